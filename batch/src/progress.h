#pragma once
// What the user sees on standard error while the batch runs: on a terminal, one progress line
// redrawn in place; otherwise (a log file, a cluster job's output) one plain line per image.
// Failures and notes are full lines in both cases. Names and reasons are shown terminal-safe
// (terminal_text.h).
#include <cstdio>
#include <string>

namespace quorvel::batch {

class Progress {
 public:
  Progress(size_t total, bool terminal, std::FILE* stream = stderr);

  void started(size_t index, const std::string& file);
  void succeeded(size_t index, const std::string& file, size_t rois);
  void failed(size_t index, const std::string& file, const std::string& reason);
  void note(const std::string& text);
  // Clears the progress line.
  void finish();

 private:
  void clear_line();
  void draw(size_t done, const std::string& file);

  size_t total_;
  bool terminal_;
  std::FILE* stream_;
  bool line_shown_ = false;
};

}  // namespace quorvel::batch
