#include "drop_watcher.h"

#include <sys/stat.h>

#include <iostream>

#include "page_dispatch.h"

namespace quorvel {

std::vector<std::filesystem::path> local_files_in_uri_list(std::string_view uri_list) {
  std::vector<std::filesystem::path> files;
  gchar** uris = g_uri_list_extract_uris(std::string(uri_list).c_str());
  for (gchar** uri = uris; uri && *uri; ++uri) {
    gchar* name = g_filename_from_uri(*uri, nullptr, nullptr);  // nothing unless file://
    if (!name) continue;
    struct stat info {};
    if (::stat(name, &info) == 0 && S_ISREG(info.st_mode)) files.emplace_back(name);
    g_free(name);
  }
  g_strfreev(uris);
  return files;
}

DropWatcher::~DropWatcher() {
  if (!view_) return;
  g_signal_remove_emission_hook(g_signal_lookup("drag-drop", GTK_TYPE_WIDGET), hook_id_);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
}

void DropWatcher::watch(WebKitWebView* view) {
  view_ = WEBKIT_WEB_VIEW(g_object_ref(view));
  // WebKit fetches the dragged data itself; every handler of this signal sees it.
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_data_received), this);
  // WebKit's own drop handler stops the signal, so the drop is seen from an emission hook,
  // which runs before any handler.
  hook_id_ = g_signal_add_emission_hook(g_signal_lookup("drag-drop", GTK_TYPE_WIDGET), 0, on_drop,
                                        this, nullptr);
}

void DropWatcher::on_data_received(GtkWidget*, GdkDragContext* context, gint, gint,
                                   GtkSelectionData* data, guint, guint, gpointer self) {
  auto* watcher = static_cast<DropWatcher*>(self);
  // A drag the page itself started could name any file; only outside drags count.
  if (gtk_drag_get_source_widget(context)) return;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return;
  // Nothing may escape into GTK's signal emission, which cannot pass a C++ exception on.
  try {
    std::string list;
    for (gchar** uri = uris; *uri; ++uri) list += std::string(*uri) + "\r\n";
    watcher->pending_context_ = context;
    watcher->pending_ = local_files_in_uri_list(list);
  } catch (const std::exception& e) {
    std::cerr << "quorvel: a drag onto the window could not be read: " << e.what() << "\n";
    watcher->pending_.clear();
  }
  g_strfreev(uris);
}

gboolean DropWatcher::on_drop(GSignalInvocationHint*, guint count, const GValue* values,
                              gpointer self) {
  auto* watcher = static_cast<DropWatcher*>(self);
  if (count >= 2 && g_value_get_object(&values[0]) == watcher->view_) {
    watcher->dropped(GDK_DRAG_CONTEXT(g_value_get_object(&values[1])));
  }
  return TRUE;  // stay installed
}

void DropWatcher::dropped(GdkDragContext* context) {
  if (context != pending_context_ || pending_.empty()) return;
  pending_context_ = nullptr;
  std::vector<std::filesystem::path> files = std::move(pending_);
  pending_.clear();
  std::cerr << "quorvel: " << files.size() << " file(s) dropped on the window\n";
  hand_over(std::move(files), view_);
}

void DropWatcher::hand_over(std::vector<std::filesystem::path> files, WebKitWebView* view) {
  // Called from GTK's signal emission: nothing may escape from here.
  try {
    dispatch_page_event(view, drop_event, drops_.replace(std::move(files)));
  } catch (const std::exception& e) {
    std::cerr << "quorvel: dropped files could not be handed to the page: " << e.what() << "\n";
  }
}

}  // namespace quorvel
