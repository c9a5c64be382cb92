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

}  // namespace

std::vector<uint8_t> read_file(const std::string& path, size_t max_bytes) {
  struct stat info;
  Descriptor file{open_regular(path, info)};
  // The size the file had when opened; it may still grow or shrink while it is read.
  const size_t wanted = max_bytes + 1;
  std::vector<uint8_t> bytes(std::min(static_cast<size_t>(info.st_size), wanted));
  size_t filled = read_into(file.fd, bytes.data(), bytes.size());
  if (filled == bytes.size() && filled < wanted) {
    uint8_t chunk[1 << 16];
    for (;;) {
      const size_t got = read_into(file.fd, chunk, std::min(sizeof chunk, wanted - filled));
      bytes.insert(bytes.end(), chunk, chunk + got);
      filled += got;
      if (got == 0 || filled == wanted) break;
    }
  }
  bytes.resize(filled);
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
