#pragma once
// The command line of quorvel-batch and its help text.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::batch {

// Exit statuses.
inline constexpr int kAllSucceeded = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kCannotRun = 2;  // usage errors, an unusable layout, unwritable results

struct UsageError : std::runtime_error {
  explicit UsageError(const std::string& reason) : std::runtime_error(reason) {}
};

struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<std::string> layout_path;  // none: find the array on each image
  std::string out_path;                    // empty: standard output
  std::optional<std::string> figures_dir;
  uint32_t page = 1;  // of a TIFF file, from 1
  std::vector<std::string> inputs;
};

// Throws UsageError.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

std::string usage_text();

}  // namespace quorvel::batch
