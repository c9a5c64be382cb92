#pragma once

// Drops onto the view on GTK. Only regular local files of a drop that came from outside the
// process and landed on the view are handed to the page (dropped_files.h).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "dropped_files.h"

namespace quorvel {

// The local regular files a text/uri-list names, in order; anything else is left out.
std::vector<std::filesystem::path> local_files_in_uri_list(std::string_view uri_list);

class DropWatcher {
 public:
  // `drops` must outlive this object.
  explicit DropWatcher(DroppedFiles& drops) : drops_(drops) {}
  DropWatcher(const DropWatcher&) = delete;
  DropWatcher& operator=(const DropWatcher&) = delete;
  ~DropWatcher();

  // Starts watching drags onto `view`; the view must outlive this object.
  void watch(WebKitWebView* view);

  // Serves `files` as the latest drop and tells the page of `view`, as a drop on the window
  // does. Also how a file named on the command line is opened.
  void hand_over(std::vector<std::filesystem::path> files, WebKitWebView* view);

 private:
  static void on_data_received(GtkWidget*, GdkDragContext* context, gint, gint,
                               GtkSelectionData* data, guint, guint, gpointer self);
  static gboolean on_drop(GSignalInvocationHint*, guint count, const GValue* values, gpointer self);
  void dropped(GdkDragContext* context);

  DroppedFiles& drops_;
  WebKitWebView* view_ = nullptr;
  gulong hook_id_ = 0;
  // The files of the drag in progress, known before it is dropped (WebKit fetches the data
  // as soon as the drag enters); only compared, never dereferenced.
  const GdkDragContext* pending_context_ = nullptr;
  std::vector<std::filesystem::path> pending_;
};

}  // namespace quorvel
