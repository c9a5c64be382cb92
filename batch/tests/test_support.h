#pragma once
// Support for the batch's tests: a fresh folder per test, small image fixtures written into
// it, and runs of the built quorvel-batch with its output and status.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "images.h"
#include "png_encoder.h"

namespace quorvel::batch::testing {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quorvel-batch-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// A gray image as RGBA with R = G = B, from a function of the pixel position.
template <class Value>
DecodedImage gray_rgba(uint32_t width, uint32_t height, Value value) {
  DecodedImage image{width, height, std::vector<uint8_t>(uint64_t{width} * height * 4)};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &image.pixels[(uint64_t{y} * width + x) * 4];
      p[0] = p[1] = p[2] = static_cast<uint8_t>(value(x, y));
      p[3] = 255;
    }
  }
  return image;
}

// A light membrane of 200 with dark dots of 50 (radius 3) at the given centres.
inline DecodedImage dot_image(uint32_t width, uint32_t height,
                              const std::vector<std::pair<int, int>>& dots) {
  return gray_rgba(width, height, [&](uint32_t x, uint32_t y) {
    for (const auto& [cx, cy] : dots) {
      const int dx = static_cast<int>(x) - cx, dy = static_cast<int>(y) - cy;
      if (dx * dx + dy * dy <= 9) return 50;
    }
    return 200;
  });
}

struct RunResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs quorvel-batch with the arguments, standard output and error caught in files of
// `folder`. `file_size_limit` (bytes, 0 for none) makes writes beyond it fail as on a full disk;
// `address_space_limit` (bytes, 0 for none) stands for `ulimit -v`.
inline RunResult run_batch_program(const TempFolder& folder,
                                   const std::vector<std::string>& arguments,
                                   rlim_t file_size_limit = 0, rlim_t address_space_limit = 0) {
  const std::string out_path = folder / ".stdout", err_path = folder / ".stderr";
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (file_size_limit != 0) {
      signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the program
      const rlimit limit{file_size_limit, file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (address_space_limit != 0) {
      const rlimit limit{address_space_limit, address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(QUORVEL_BATCH_EXECUTABLE)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(QUORVEL_BATCH_EXECUTABLE, argv.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  RunResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.out = read_text(out_path);
  result.err = read_text(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  return result;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline constexpr const char* kHeader =
    "\xEF\xBB\xBF"
    "File,ROI,Label,Group,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,RawIntDen,CTCF,"
    "Saturated%";

// A layout of two ROIs on the dots of dot_image(40, 30, {{10, 10}, {30, 20}}).
inline void write_layout(const TempFolder& folder) {
  const nlohmann::json layout = {
      {"format", "quorvel-analysis"},
      {"formatVersion", "1.0"},
      {"image", {{"width", 40}, {"height", 30}}},
      {"rois",
       {{{"id", 1},
         {"cx", 10},
         {"cy", 10},
         {"radius", 3},
         {"type", "sample"},
         {"label", "A1"},
         {"group", "WT"}},
        {{"id", 2}, {"cx", 30}, {"cy", 20}, {"radius", 3}, {"type", "standard"}, {"label", "A2"}}}},
      {"settings",
       {{"polarity", "dark-on-light"},
        {"quantMode", "grayscale"},
        {"backgroundMethod", "annular"},
        {"rollingBallRadius", 9},
        {"saturationWarnPercent", 5}}}};
  write_text(folder / "layout.quorvel", layout.dump());
}

inline void write_blot(const TempFolder& folder, const std::string& name) {
  write_png(folder / name, dot_image(40, 30, {{10, 10}, {30, 20}}));
}

}  // namespace quorvel::batch::testing
