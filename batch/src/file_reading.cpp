#include "file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvel::batch {
namespace {

// Closes the descriptor on every path.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// Opens without waiting (a FIFO without a writer would block the open itself) and checks
// what was opened, not what the name led to a moment before.
int open_regular(const std::string& path, struct stat& info) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw FileError(std::strerror(errno));
  Descriptor guard{fd};
  if (fstat(fd, &info) != 0) throw FileError(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) throw FileError("is a folder");
  if (!S_ISREG(info.st_mode)) throw FileError("is not a regular file");
  guard.fd = -1;
  return fd;
}

size_t read_into(int fd, uint8_t* out, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = read(fd, out + filled, count - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError(std::strerror(errno));
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  return filled;
}

// Reads on from the bytes already in `bytes` (the start of the file), up to max_bytes + 1.
void read_rest(int fd, const struct stat& info, std::vector<uint8_t>& bytes, size_t max_bytes) {
  // The size the file had when opened; it may still grow or shrink while it is read.
  const size_t wanted = max_bytes + 1;
  size_t filled = bytes.size();
  if (filled >= wanted) {
    bytes.resize(wanted);
    return;
  }
  const size_t expected = std::min(static_cast<size_t>(info.st_size), wanted);
  if (expected > filled) {
    bytes.resize(expected);
    filled += read_into(fd, bytes.data() + filled, expected - filled);
  }
  if (filled == bytes.size() && filled < wanted) {
    uint8_t chunk[1 << 16];
    for (;;) {
      const size_t got = read_into(fd, chunk, std::min(sizeof chunk, wanted - filled));
      bytes.insert(bytes.end(), chunk, chunk + got);
      filled += got;
      if (got == 0 || filled == wanted) break;
    }
  }
  bytes.resize(filled);
}

}  // namespace

std::vector<uint8_t> read_file(const std::string& path, size_t max_bytes) {
  struct stat info;
  Descriptor file{open_regular(path, info)};
  std::vector<uint8_t> bytes;
  read_rest(file.fd, info, bytes, max_bytes);
  return bytes;
}

std::vector<uint8_t> read_file(
    const std::string& path,
    const std::function<std::optional<size_t>(std::span<const uint8_t> head)>& limit_for_head) {
  struct stat info;
  Descriptor file{open_regular(path, info)};
  std::vector<uint8_t> bytes(kHeadBytes);
  bytes.resize(read_into(file.fd, bytes.data(), bytes.size()));
  const size_t max_bytes = limit_for_head(bytes).value_or(std::numeric_limits<size_t>::max() - 1);
  read_rest(file.fd, info, bytes, max_bytes);
  return bytes;
}

std::vector<uint8_t> read_file_head(const std::string& path, size_t count) {
  std::vector<uint8_t> head(count);
  try {
    struct stat info;
    Descriptor file{open_regular(path, info)};
    head.resize(read_into(file.fd, head.data(), count));
  } catch (const FileError&) {
    return {};
  }
  return head;
}

}  // namespace quorvel::batch
