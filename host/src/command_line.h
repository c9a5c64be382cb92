#pragma once

// What the executable is told on its command line:
//
//   quorvel [FILE]            opens the window; FILE (an image or a saved .quorvel analysis)
//                             opens in it as if dropped on it
//   quorvel --help | --version
//
// FILE is a path (relative ones are taken from the working directory) or a file:// address,
// as desktop launchers pass them. `--automation` is added by WebKitWebDriver so that a
// WebDriver session can drive the window; it changes no setting. Anything else that looks
// like an option, or a second file, is a usage error (exit status 2).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

inline constexpr int usage_error_status = 2;

struct LaunchOptions {
  // Set by WebKitWebDriver's "--automation": lets a WebDriver session drive the window.
  bool automation = false;
  // The file to open once the interface is ready; absolute.
  std::optional<std::filesystem::path> file;
};

enum class CommandAction { run, show_help, show_version, usage_error };

struct CommandLine {
  CommandAction action = CommandAction::run;
  LaunchOptions options;
  std::string problem;  // for usage_error: what was wrong, in one line
};

// `args` excludes the program name.
CommandLine parse_command_line(std::span<const std::string> args,
                               const std::filesystem::path& working_directory);

// The path a local file:// address names, percent escapes decoded; nothing for an address
// of another host or a malformed one.
std::optional<std::filesystem::path> path_of_file_uri(std::string_view uri);

std::string usage_text(std::string_view product_name);

// Why `file` cannot be opened (missing, not a regular file, unreadable), or nothing when it
// can. The window then starts without it.
std::optional<std::string> why_file_cannot_open(const std::filesystem::path& file);

}  // namespace quorvel
