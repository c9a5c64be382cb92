#include "partial_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quorvel::batch {
namespace {

// mkostemp creates its files readable by the owner alone; finished files get the usual mode.
mode_t creation_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

PartialFileError::PartialFileError(const std::string& action, int error)
    : std::runtime_error(std::strerror(error)), action(action), error(error) {}

PartialFile::PartialFile(std::string final_path) : final_path_(std::move(final_path)) {
  std::vector<char> pattern(final_path_.begin(), final_path_.end());
  const std::string suffix = ".partial-XXXXXX";
  pattern.insert(pattern.end(), suffix.begin(), suffix.end());
  pattern.push_back('\0');
  {
    const InterruptsHeld held;
    // mkostemp opens with O_CREAT | O_EXCL: a name that exists, a link included, is never
    // opened.
    fd_ = mkostemp(pattern.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) throw PartialFileError("create", errno);
    registration_.emplace(pattern.data());
  }
  temporary_path_ = pattern.data();
  fchmod(fd_, creation_mode());
}

PartialFile::~PartialFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_) unlink(temporary_path_.c_str());
}

void PartialFile::write(const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd_, bytes + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw PartialFileError("write", errno);
    }
    written += static_cast<size_t>(n);
  }
}

void PartialFile::commit(bool durable) {
  // With `durable`, the data is on the disk before the name points at it; a full disk can show
  // up here too.
  if (durable && fsync(fd_) != 0) throw PartialFileError("write", errno);
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0) throw PartialFileError("write", errno);
  if (rename(temporary_path_.c_str(), final_path_.c_str()) != 0)
    throw PartialFileError("rename", errno);
  committed_ = true;
  registration_.reset();
}

}  // namespace quorvel::batch
