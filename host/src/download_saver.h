#pragma once

// Accepts every download the page starts and saves it in the user's Downloads folder under
// a free name (see download_name.h), without asking and without a notification.

#include <webkit2/webkit2.h>

#include <filesystem>

namespace quorvel {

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

  WebKitWebContext* context_;
  gulong handler_id_ = 0;
};

}  // namespace quorvel
