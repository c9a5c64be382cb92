#pragma once

// Accepts every download the interface starts and saves it in the user's Downloads folder
// under a free name (see download_name.h), without asking. The file is written under a
// temporary name and moved to its real name only when complete and checked; a download that
// fails leaves nothing behind. Either way the page is told (page_events.h):
//
//   window event "quorvel-download", detail
//     { "url": "blob:quorvel://app/…", "saved": true,  "file": "name (1).csv", "message": null }
//     { "url": "blob:quorvel://app/…", "saved": false, "file": null, "message": "why" }
//
// `url` is the address the page downloaded, so it can tell which of its downloads ended.

#include <webkit2/webkit2.h>

#include <filesystem>

namespace quorvel {

inline constexpr const char* download_event = "quorvel-download";

// The XDG download directory, or ~/Downloads when none is configured.
std::filesystem::path downloads_folder();

class DownloadSaver {
 public:
  explicit DownloadSaver(WebKitWebContext* context);
  DownloadSaver(const DownloadSaver&) = delete;
  DownloadSaver& operator=(const DownloadSaver&) = delete;
  ~DownloadSaver();

 private:
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer);
  static void on_failed(WebKitDownload* download, GError* error, gpointer);
  static void on_finished(WebKitDownload* download, gpointer);

  WebKitWebContext* context_;
  gulong handler_id_ = 0;
};

}  // namespace quorvel
