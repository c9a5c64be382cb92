#include "app_window.h"

#include <iostream>
#include <string>
#include <utility>

#include "context_menu.h"
#include "navigation_lock.h"
#include "resource_scheme.h"
#include "version.h"
#include "web_context.h"

namespace quorvel {
namespace {

// A file named on the command line opens as a drop does, but the page can take drops only once
// its workspace is shown, well after the document loaded. The interface announces that moment
// with this event; the script, run before the page's own, passes it on to the host.
constexpr const char* drop_listener_relay =
    "window.addEventListener('quorvel-drop-ready', () => {"
    "  window.webkit.messageHandlers.quorvel.postMessage({ op: 'drops.ready' }).catch(() => {});"
    "}, { once: true });";

}  // namespace

std::unique_ptr<Application> Application::create(const AppContext& context, LaunchOptions options) {
  std::unique_ptr<Application> app(new Application(context, std::move(options)));
  app->build_window();
  return app;
}

Application::Application(const AppContext& context, LaunchOptions options)
    : context_(context), options_(std::move(options)) {
  web_context_ = new_web_context(context_.settings.bundle_id);
  content_manager_ = webkit_user_content_manager_new();

  register_resource_scheme(web_context_, context_, drops_);
  downloads_ = std::make_unique<DownloadSaver>(web_context_);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
}

Application::~Application() {
  // Services first, so no callback reaches a view that is going away.
  bridge_.reset();
  downloads_.reset();
  recovery_.reset();
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
  g_signal_handlers_disconnect_by_data(web_context_, this);
  g_object_unref(content_manager_);
  g_object_unref(web_context_);
}

void Application::build_window() {
  const WindowSettings& w = context_.settings.window;
  view_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                   content_manager_, "is-controlled-by-automation", options_.automation, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  // The console is the interface's log; on Linux that is the terminal.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  lock_navigation(view_);
  limit_context_menu(view_);
  drop_watcher_.watch(view_);

  bridge_ = std::make_unique<ScriptBridge>(
      content_manager_, view_, context_, std::make_shared<Updater>(context_.updater),
      [this](ProcessEnd how) { return end_process(how); }, [this] { open_launch_file(); });
  if (options_.file) watch_for_drop_listener();

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window_, w.label.c_str());
  gtk_window_set_title(GTK_WINDOW(window_), w.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), w.width, w.height);
  gtk_window_set_resizable(GTK_WINDOW(window_), TRUE);
  gtk_window_set_decorated(GTK_WINDOW(window_), TRUE);
  // The view's size request is the window's minimum inner size; GTK also hands it to the
  // window manager as the minimum-size hint.
  gtk_widget_set_size_request(GTK_WIDGET(view_), w.min_width, w.min_height);
  // The notice about a restarted interface sits above the view, hidden until needed.
  recovery_ = std::make_unique<WebProcessRecovery>(view_);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(column), recovery_->bar(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), column);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_window_destroyed), this);
  // window.close() from the page, or a WebDriver session closing its window.
  g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);

  webkit_web_view_load_uri(view_, start_url);
  gtk_widget_show_all(window_);
  gtk_window_present(GTK_WINDOW(window_));
}

ProcessEnd Application::run() {
  gtk_main();
  return end_;
}

noresult Application::end_process(ProcessEnd how) {
  if (how == ProcessEnd::restart_requested) {
    noresult startable = check_restartable(context_.updater.install_target);
    if (!startable) return startable;
  }
  end_ = how;
  // Leave the loop from an idle callback, so the page's reply is sent before the window goes.
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr, nullptr);
  return nothing{};
}

void Application::watch_for_drop_listener() {
  WebKitUserScript* relay =
      webkit_user_script_new(drop_listener_relay, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_manager_, relay);
  webkit_user_script_unref(relay);
}

void Application::open_launch_file() {
  if (!options_.file || launch_file_opened_ || !view_) return;
  launch_file_opened_ = true;
  std::cerr << "quorvel: opening " << options_.file->string() << "\n";
  drop_watcher_.hand_over({*options_.file}, view_);
}

void Application::on_window_destroyed(GtkWidget*, gpointer self) {
  auto* app = static_cast<Application*>(self);
  app->window_ = nullptr;
  app->view_ = nullptr;
  gtk_main_quit();
}

void Application::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                        gpointer self) {
  auto* app = static_cast<Application*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app->context_.settings.product_name.c_str());
  if (result<Version> v = parse_version(app->context_.settings.version)) {
    webkit_application_info_set_version(info, static_cast<guint64>(v.value().major),
                                        static_cast<guint64>(v.value().minor),
                                        static_cast<guint64>(v.value().patch));
  }
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
}

WebKitWebView* Application::on_automation_create_view(WebKitAutomationSession*, gpointer self) {
  // The driver gets the one main view; the interface never opens a second window.
  return static_cast<Application*>(self)->view_;
}

}  // namespace quorvel
