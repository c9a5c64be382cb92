#include "command_line.h"

#include <fstream>

namespace quorvel {
namespace {

constexpr std::string_view file_scheme = "file://";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool looks_like_option(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

}  // namespace

std::optional<std::filesystem::path> path_of_file_uri(std::string_view uri) {
  if (uri.substr(0, file_scheme.size()) != file_scheme) return std::nullopt;
  uri.remove_prefix(file_scheme.size());
  // file:///path, or file://localhost/path; another host is not this machine's file.
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::string_view encoded = uri.substr(slash);
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  std::string path;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path += encoded[i];
      continue;
    }
    const int high = i + 2 < encoded.size() ? hex_value(encoded[i + 1]) : -1;
    const int low = i + 2 < encoded.size() ? hex_value(encoded[i + 2]) : -1;
    if (high < 0 || low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return std::nullopt;
    path += byte;
    i += 2;
  }
  return std::filesystem::path(path);
}

CommandLine parse_command_line(std::span<const std::string> args,
                               const std::filesystem::path& working_directory) {
  CommandLine line;
  auto refuse = [&line](std::string problem) {
    line.action = CommandAction::usage_error;
    line.problem = std::move(problem);
    return line;
  };
  bool only_files = false;  // after "--", a name that starts with '-' is a file too
  for (const std::string& arg : args) {
    if (!only_files && looks_like_option(arg)) {
      if (arg == "--") {
        only_files = true;
      } else if (arg == "--automation") {
        line.options.automation = true;
      } else if (arg == "--help" || arg == "-h") {
        line.action = CommandAction::show_help;
      } else if (arg == "--version") {
        line.action = CommandAction::show_version;
      } else {
        return refuse("unknown option: " + arg);
      }
      continue;
    }
    if (arg.empty()) return refuse("an empty file name");
    if (line.options.file) return refuse("only one file can be opened at a time");
    if (arg.substr(0, file_scheme.size()) == file_scheme) {
      std::optional<std::filesystem::path> path = path_of_file_uri(arg);
      if (!path) return refuse("not the address of a local file: " + arg);
      line.options.file = std::move(path);
    } else {
      line.options.file = working_directory / arg;  // an absolute argument stays as it is
    }
  }
  return line;
}

std::string usage_text(std::string_view product_name) {
  const std::string name(product_name);
  return "Usage: quorvel [FILE]\n"
         "Opens the " +
         name +
         " window. FILE, an image (PNG, JPEG) or a saved analysis (.quorvel),\n"
         "opens in it as if it were dropped on the window; a path or a file:// address.\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n";
}

std::optional<std::string> why_file_cannot_open(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) return "no such file";
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  if (!std::ifstream(file, std::ios::binary).is_open()) return "the file cannot be read";
  return std::nullopt;
}

}  // namespace quorvel
