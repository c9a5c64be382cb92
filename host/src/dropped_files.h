#pragma once

// Files the user drags from another application onto the window, or names on the command
// line. WebKitGTK hands the page only the addresses of dropped files, never their contents (it
// cannot tell a file the user chose from one a page made up), so the host, which sees the drag
// come from outside, serves each file of the latest drop under our own origin and tells the
// page (page_events.h):
//
//   window event "quorvel-drop", detail
//     { "files": [ { "name": "blot 2.png", "url": "quorvel://app/.dropped/<token>/0",
//                    "size": 123456 } ] }
//
// The page fetches the url as it fetches any file of the interface. Each drop replaces the
// previous one. How drops are seen is the platform's (platform/gtk/drop_watcher.h).

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

inline constexpr const char* drop_event = "quorvel-drop";
inline constexpr std::string_view dropped_path_prefix = "/.dropped/";

// The request path of file `index` of the drop `token`, and back.
std::string dropped_file_path(std::string_view token, std::size_t index);
struct DroppedFileRef {
  std::string token;
  std::size_t index = 0;
};
std::optional<DroppedFileRef> parse_dropped_file_path(std::string_view request_path);

// The detail of the drop event for `files` served under `token`. Names are the files' own,
// with bytes that are not UTF-8 shown as U+FFFD (utf8_text.h); the page needs them only to
// tell an image from an analysis and to show them, never to find the file.
nlohmann::json drop_event_detail(std::string_view token,
                                 const std::vector<std::filesystem::path>& files);

// The files of the latest drop, which the resource scheme serves.
class DroppedFiles {
 public:
  DroppedFiles() = default;
  DroppedFiles(const DroppedFiles&) = delete;
  DroppedFiles& operator=(const DroppedFiles&) = delete;

  // The file a request path names when it is one of the latest drop's.
  std::optional<std::filesystem::path> find(std::string_view request_path) const;

  // Serves `files` from now on in place of the drop before, under a new random token;
  // answers the detail of the drop event that tells the page.
  nlohmann::json replace(std::vector<std::filesystem::path> files);

 private:
  std::string token_;
  std::vector<std::filesystem::path> files_;
};

}  // namespace quorvel
