#include "terminal_text.h"

#include <cstdio>

namespace quorvel::batch {
namespace {

void append_escaped(std::string& out, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  out += escaped;
}

}  // namespace

std::string terminal_safe(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      append_escaped(shown, byte);
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F: C1 controls, such as the one-character CSI.
      append_escaped(shown, byte);
      append_escaped(shown, static_cast<unsigned char>(text[++i]));
    } else if (byte == '\\') {
      shown += "\\\\";
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace quorvel::batch
