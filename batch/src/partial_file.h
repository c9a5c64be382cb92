#pragma once
// A file written under a temporary name beside its final one ("<name>.partial-XXXXXX") and
// given its final name only when it is complete, so that no reader ever finds half a file under
// the name. The temporary file is created new (never an existing file, never through a link),
// and the rename replaces whatever entry holds the name, a planted link included, without
// writing through it. An interrupted run removes the temporary file (interrupt_cleanup.h).
#include <optional>
#include <stdexcept>
#include <string>

#include "interrupt_cleanup.h"

namespace quorvel::batch {

struct PartialFileError : std::runtime_error {
  PartialFileError(const std::string& action, int error);
  std::string action;  // "create", "write", "rename"
  int error;           // errno
};

class PartialFile {
 public:
  // Throws PartialFileError when the temporary file cannot be created.
  explicit PartialFile(std::string final_path);
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~PartialFile();

  int descriptor() const { return fd_; }
  const std::string& final_path() const { return final_path_; }

  // Writes all of `size` bytes. Throws PartialFileError.
  void write(const void* data, size_t size);
  // Closes the file (made durable first when asked) and gives it its final name. Throws
  // PartialFileError.
  void commit(bool durable);

 private:
  std::string final_path_;
  std::string temporary_path_;
  int fd_ = -1;
  bool committed_ = false;
  std::optional<PartialFileRegistration> registration_;
};

}  // namespace quorvel::batch
