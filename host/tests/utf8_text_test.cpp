#include "utf8_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(Utf8Text, KeepsWellFormedTextAndReplacesEveryOtherByte) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"blot 2.png", "blot 2.png"},
      {"結果 ✓ 𝄞.png", "結果 ✓ 𝄞.png"},
      // A Latin-1 name, as an old archive or a USB stick may carry.
      {"Bl\xF6t.png", "Bl" + r + "t.png"},
      {"\xFF\xFE", r + r},
      {"\x80x", r + "x"},
      // Overlong forms, a surrogate and a code point above U+10FFFF.
      {"\xC0\xAF", r + r},
      {"\xE0\x80\xAF", r + r + r},
      {"\xED\xA0\x80", r + r + r},
      {"\xF4\x90\x80\x80", r + r + r + r},
      // Cut short, at the end and before an ASCII byte.
      {"ab\xE7\xB5", "ab" + r + r},
      {"\xE7\xB5x", r + r + "x"},
      // The edges that are allowed.
      {"\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    const std::string text = with_invalid_utf8_replaced(c.bytes);
    EXPECT_EQ(text, c.text) << c.bytes;
    // What the page is sent must serialise: nlohmann-json throws on anything but UTF-8.
    EXPECT_NO_THROW((void)nlohmann::json(text).dump()) << c.bytes;
  }
}

}  // namespace
}  // namespace quorvel
