#pragma once
// Whole files into memory, with the reason in words when that fails. Only regular files are
// read: a FIFO would hang the run waiting for a writer, and a device such as /dev/zero never
// ends.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::batch {

struct FileError : std::runtime_error {
  explicit FileError(const std::string& reason) : std::runtime_error(reason) {}
};

// The file's bytes, at most `max_bytes` + 1 of them: a caller with a limit sees that the file
// is beyond it without reading it all. Throws FileError ("No such file or directory", "is a
// folder", "is not a regular file", ...).
std::vector<uint8_t> read_file(const std::string& path,
                               size_t max_bytes = std::numeric_limits<size_t>::max() - 1);

// The same, with the limit that the file's first kHeadBytes bytes (fewer in a shorter file) call
// for: the file is opened and read once, and its kind decides how much of it is read.
inline constexpr size_t kHeadBytes = 32;
std::vector<uint8_t> read_file(
    const std::string& path,
    const std::function<std::optional<size_t>(std::span<const uint8_t> head)>& limit_for_head);

// The first bytes of a regular file (fewer when it is shorter); empty when it cannot be read.
std::vector<uint8_t> read_file_head(const std::string& path, size_t count);

}  // namespace quorvel::batch
