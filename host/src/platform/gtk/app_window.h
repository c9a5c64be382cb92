#pragma once

// The running application on WebKitGTK: the web context with the resource scheme, the bridge and
// the download saver, and the one window "main" that shows the embedded interface and nothing else
// (navigation_lock.h, context_menu.h), reloading it should its web process end.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "app_context.h"
#include "command_line.h"
#include "download_saver.h"
#include "drop_watcher.h"
#include "dropped_files.h"
#include "process_control.h"
#include "result.h"
#include "script_bridge.h"
#include "web_process_recovery.h"

namespace quorvel {

class Application {
 public:
  // Needs gtk_init_check() to have succeeded. `context` must outlive the application.
  static std::unique_ptr<Application> create(const AppContext& context, LaunchOptions options);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  // Runs the event loop until the window closes or the page ends the process.
  ProcessEnd run();

 private:
  Application(const AppContext& context, LaunchOptions options);
  noresult end_process(ProcessEnd how);
  void watch_for_drop_listener();
  void open_launch_file();
  void build_window();
  static void on_window_destroyed(GtkWidget*, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer self);

  const AppContext& context_;
  LaunchOptions options_;
  WebKitWebContext* web_context_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<ScriptBridge> bridge_;
  std::unique_ptr<DownloadSaver> downloads_;
  // Read by the scheme handler; lives as long as the application.
  DroppedFiles drops_;
  DropWatcher drop_watcher_{drops_};
  std::unique_ptr<WebProcessRecovery> recovery_;
  ProcessEnd end_ = ProcessEnd::window_closed;
  // The file named on the command line has been handed to the page (once per process).
  bool launch_file_opened_ = false;
};

}  // namespace quorvel
