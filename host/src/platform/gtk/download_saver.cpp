#include "download_saver.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "app_origin.h"
#include "download_name.h"
#include "page_dispatch.h"
#include "result.h"

namespace quorvel {
namespace {

constexpr const char* job_key = "quorvel-download-job";

// What the saver knows about one download between WebKit's signals.
struct DownloadJob {
  std::string url;
  std::string suggested;
  std::filesystem::path temp;  // empty until a destination was chosen
  std::string failure;         // why the host refused or rejected the download
  bool failed = false;
};

DownloadJob& job_of(WebKitDownload* download) {
  return *static_cast<DownloadJob*>(g_object_get_data(G_OBJECT(download), job_key));
}

void report(WebKitDownload* download, const DownloadJob& job, const result<std::string>& saved) {
  if (saved) {
    dispatch_page_event(
        webkit_download_get_web_view(download), download_event,
        {{"url", job.url}, {"saved", true}, {"file", saved.value()}, {"message", nullptr}});
  } else {
    std::cerr << "quorvel: download failed: " << saved.failure().message << "\n";
    dispatch_page_event(webkit_download_get_web_view(download), download_event,
                        {{"url", job.url},
                         {"saved", false},
                         {"file", nullptr},
                         {"message", saved.failure().message}});
  }
}

// WebKit may write through a file of its own beside the destination.
void remove_partial_files(const std::filesystem::path& temp) {
  if (temp.empty()) return;
  g_unlink(temp.c_str());
  g_unlink((temp.string() + ".wkdownload").c_str());
}

// WebKit reports a write that ran out of room only as a cancelled load; with the partial file
// gone, the folder's free space tells whether that was the reason.
std::string failure_reason(WebKitDownload* download, const DownloadJob& job, const GError* error) {
  std::string reason = error ? error->message : "the download failed";
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 needed = response ? webkit_uri_response_get_content_length(response) : 0;
  struct statvfs space {};
  if (!job.temp.empty() && needed > 0 && ::statvfs(job.temp.parent_path().c_str(), &space) == 0) {
    const guint64 available = static_cast<guint64>(space.f_bavail) * space.f_frsize;
    if (needed > available) {
      reason = "not enough space in " + job.temp.parent_path().string() + ": " +
               std::to_string(needed) + " bytes needed, " + std::to_string(available) + " free";
    }
  }
  return reason;
}

// The file holds every byte WebKit received and the response announced, and is on disk.
noresult check_complete(WebKitDownload* download, const std::filesystem::path& temp) {
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return fail(error_code::io, "cannot read " + temp.string() + ": " + std::strerror(errno));
  struct stat written {};
  const bool flushed = ::fstat(fd, &written) == 0 && ::fsync(fd) == 0;
  const int saved_errno = errno;
  ::close(fd);
  if (!flushed) {
    return fail(error_code::io,
                "cannot write " + temp.string() + ": " + std::strerror(saved_errno));
  }
  const auto size = static_cast<guint64>(written.st_size);
  const guint64 received = webkit_download_get_received_data_length(download);
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 announced = response ? webkit_uri_response_get_content_length(response) : 0;
  if (size != received || (announced != 0 && size != announced)) {
    return fail(error_code::io, "the file was not written completely (" + std::to_string(size) +
                                    " of " + std::to_string(announced ? announced : received) +
                                    " bytes); the disk may be full");
  }
  return nothing{};
}

}  // namespace

std::filesystem::path downloads_folder() {
  const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (xdg && *xdg) return xdg;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

DownloadSaver::DownloadSaver(WebKitWebContext* context) : context_(context) {
  remove_stale_download_temps(downloads_folder());
  handler_id_ =
      g_signal_connect(context_, "download-started", G_CALLBACK(on_download_started), nullptr);
}

DownloadSaver::~DownloadSaver() { g_signal_handler_disconnect(context_, handler_id_); }

void DownloadSaver::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  auto* job = new DownloadJob;
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  job->url = uri ? uri : "";
  g_object_set_data_full(G_OBJECT(download), job_key, job,
                         [](gpointer data) { delete static_cast<DownloadJob*>(data); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

gboolean DownloadSaver::on_decide_destination(WebKitDownload* download, gchar* suggested,
                                              gpointer) {
  DownloadJob& job = job_of(download);
  job.suggested = suggested ? suggested : "";
  // Only files the interface composed itself are saved.
  if (!is_app_address(job.url)) {
    job.failure = "downloads are accepted from the interface only";
    webkit_download_cancel(download);
    return TRUE;
  }
  const std::filesystem::path folder = downloads_folder();
  g_mkdir_with_parents(folder.c_str(), 0755);
  result<std::filesystem::path> temp = create_download_temp(folder);
  if (!temp) {
    job.failure = temp.failure().message;
    webkit_download_cancel(download);
    return TRUE;
  }
  job.temp = temp.value();
  // The temporary file is ours and empty, so letting WebKit overwrite it replaces nothing.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, job.temp.c_str());
  return TRUE;
}

void DownloadSaver::on_failed(WebKitDownload* download, GError* error, gpointer) {
  DownloadJob& job = job_of(download);
  job.failed = true;
  remove_partial_files(job.temp);
  // A refusal of ours says why; WebKit would only say the download was cancelled.
  if (job.failure.empty()) job.failure = failure_reason(download, job, error);
  report(download, job, fail(error_code::io, job.failure));
}

void DownloadSaver::on_finished(WebKitDownload* download, gpointer) {
  DownloadJob& job = job_of(download);
  if (job.failed) return;  // reported by on_failed
  noresult complete = check_complete(download, job.temp);
  result<std::filesystem::path> saved =
      complete ? claim_download_name(job.temp, job.suggested) : complete.failure();
  if (!saved) {
    remove_partial_files(job.temp);
    return report(download, job, saved.failure());
  }
  // The new name is durable only once the folder entry is on disk.
  const int folder =
      ::open(saved.value().parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  report(download, job, saved.value().filename().string());
}

}  // namespace quorvel
