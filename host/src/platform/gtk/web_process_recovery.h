#pragma once

// When the web process behind the view ends (it crashed or exceeded its memory), the window
// would stay blank. The host says so in a bar above the view and loads the interface again.
// Should the process end again before the interface has finished loading a few times in a
// row, it stops reloading and leaves a Reload button in the bar instead, so a start-up crash
// cannot spin forever.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace quorvel {

class WebProcessRecovery {
 public:
  // Builds the bar (hidden until needed); the caller packs bar() above the view.
  explicit WebProcessRecovery(WebKitWebView* view);
  WebProcessRecovery(const WebProcessRecovery&) = delete;
  WebProcessRecovery& operator=(const WebProcessRecovery&) = delete;
  ~WebProcessRecovery();

  GtkWidget* bar() const { return bar_; }

 private:
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_bar_response(GtkInfoBar*, gint response, gpointer self);
  void reload();

  WebKitWebView* view_;
  GtkWidget* bar_;
  GtkWidget* message_;
  GtkWidget* reload_button_;
  unsigned ends_before_load_ = 0;
};

}  // namespace quorvel
