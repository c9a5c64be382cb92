#include "results_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel::batch {
namespace {

constexpr size_t kBufferBytes = 1 << 16;

}  // namespace

ResultsOutput::ResultsOutput(const std::string& path) {
  if (path.empty()) {
    display_name_ = "standard output";
    fd_ = STDOUT_FILENO;
    return;
  }
  display_name_ = path;
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode))
      throw OutputError("cannot write the results to " + path + ": it is a folder");
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) fail("open", errno);
    owns_fd_ = true;
    return;
  }
  try {
    file_.emplace(path);
  } catch (const PartialFileError& error) {
    fail(error.action, error.error);
  }
}

ResultsOutput::~ResultsOutput() {
  if (owns_fd_ && fd_ >= 0) close(fd_);
}

void ResultsOutput::fail(const std::string& action, int error) {
  throw OutputError("cannot " + action + " the results file " + display_name_ + ": " +
                    std::strerror(error));
}

void ResultsOutput::write(const std::string& text) {
  buffer_ += text;
  if (buffer_.size() >= kBufferBytes) flush();
}

void ResultsOutput::flush() {
  if (file_) {
    try {
      file_->write(buffer_.data(), buffer_.size());
    } catch (const PartialFileError& error) {
      fail(error.action, error.error);
    }
    buffer_.clear();
    return;
  }
  size_t written = 0;
  while (written < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write", errno);
    }
    written += static_cast<size_t>(n);
  }
  buffer_.clear();
}

void ResultsOutput::finish() {
  flush();
  if (!file_) return;
  try {
    // The data must be on the disk before the name points at it.
    file_->commit(true);
  } catch (const PartialFileError& error) {
    fail(error.action, error.error);
  }
}

}  // namespace quorvel::batch
