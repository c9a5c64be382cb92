#pragma once
// Where the CSV goes: standard output, or a file that appears under its name only when it is
// complete. A file is written beside its final name under a temporary one and renamed at the
// end, so a full disk or an interrupted run never leaves a cut-off table under the name.
// Names that are not regular files (/dev/stdout, a pipe, a device) are written directly.
#include <optional>
#include <stdexcept>
#include <string>

#include "partial_file.h"

namespace quorvel::batch {

struct OutputError : std::runtime_error {
  explicit OutputError(const std::string& reason) : std::runtime_error(reason) {}
};

class ResultsOutput {
 public:
  // Standard output when `path` is empty. Throws OutputError when the file cannot be created.
  explicit ResultsOutput(const std::string& path);
  ResultsOutput(const ResultsOutput&) = delete;
  ResultsOutput& operator=(const ResultsOutput&) = delete;
  // The temporary file goes unless the output was finished.
  ~ResultsOutput();

  // Buffers text; throws OutputError when writing fails.
  void write(const std::string& text);
  // Hands what is buffered to the system, so that readers of a pipe see each image's lines.
  void flush();
  // Writes the rest, makes it durable and gives the file its name. Throws OutputError.
  void finish();

  const std::string& name() const { return display_name_; }

 private:
  [[noreturn]] void fail(const std::string& action, int error);

  std::optional<PartialFile> file_;  // none when writing directly
  std::string display_name_;
  int fd_ = -1;
  bool owns_fd_ = false;
  std::string buffer_;
};

}  // namespace quorvel::batch
