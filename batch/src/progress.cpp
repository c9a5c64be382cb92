#include "progress.h"

#include "terminal_text.h"

namespace quorvel::batch {
namespace {

constexpr int kBarWidth = 30;
constexpr size_t kShownNameLength = 40;

// The end of a long name, which tells files of one folder apart.
std::string shortened(const std::string& name) {
  if (name.size() <= kShownNameLength) return name;
  return "..." + name.substr(name.size() - (kShownNameLength - 3));
}

}  // namespace

Progress::Progress(size_t total, bool terminal, std::FILE* stream)
    : total_(total), terminal_(terminal), stream_(stream) {}

void Progress::clear_line() {
  if (!line_shown_) return;
  std::fputs("\r\033[K", stream_);
  line_shown_ = false;
}

void Progress::draw(size_t done, const std::string& file) {
  const int filled = total_ == 0 ? kBarWidth : static_cast<int>(done * kBarWidth / total_);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kBarWidth - filled), '.');
  std::fprintf(stream_, "\r\033[K[%s] %zu/%zu %s", bar.c_str(), done, total_,
               shortened(terminal_safe(file)).c_str());
  std::fflush(stream_);
  line_shown_ = true;
}

void Progress::started(size_t index, const std::string& file) {
  if (terminal_) draw(index, file);
}

void Progress::succeeded(size_t index, const std::string& file, size_t rois) {
  if (terminal_) {
    draw(index + 1, file);
    return;
  }
  std::fprintf(stream_, "quorvel-batch: [%zu/%zu] %s: %zu ROI%s\n", index + 1, total_,
               terminal_safe(file).c_str(), rois, rois == 1 ? "" : "s");
  std::fflush(stream_);
}

void Progress::failed(size_t index, const std::string& file, const std::string& reason) {
  clear_line();
  std::fprintf(stream_, "quorvel-batch: [%zu/%zu] %s: failed: %s\n", index + 1, total_,
               terminal_safe(file).c_str(), terminal_safe(reason).c_str());
  std::fflush(stream_);
}

void Progress::note(const std::string& text) {
  clear_line();
  std::fprintf(stream_, "quorvel-batch: note: %s\n", terminal_safe(text).c_str());
  std::fflush(stream_);
}

void Progress::finish() {
  clear_line();
  std::fflush(stream_);
}

}  // namespace quorvel::batch
