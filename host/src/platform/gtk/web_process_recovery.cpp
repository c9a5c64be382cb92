#include "web_process_recovery.h"

#include <iostream>

#include "host_texts.h"
#include "app_origin.h"

namespace quorvel {
namespace {

// Ends in a row, without a finished load between them, after which reloading stops.
constexpr unsigned max_reloads_in_a_row = 3;
constexpr gint reload_response = 1;

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was terminated";
  }
  return "ended";
}

}  // namespace

WebProcessRecovery::WebProcessRecovery(WebKitWebView* view)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))) {
  // Our own references: the window may destroy both widgets before we go.
  bar_ = GTK_WIDGET(g_object_ref_sink(gtk_info_bar_new()));
  gtk_widget_set_name(bar_, "web-process-notice");
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar_), GTK_MESSAGE_WARNING);
  gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar_), TRUE);
  message_ = gtk_label_new(nullptr);
  gtk_label_set_line_wrap(GTK_LABEL(message_), TRUE);
  gtk_label_set_xalign(GTK_LABEL(message_), 0);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar_))), message_);
  reload_button_ =
      gtk_info_bar_add_button(GTK_INFO_BAR(bar_), host_texts::reload_button, reload_response);
  gtk_widget_show(message_);
  // Hidden until the first end, and not shown by the window's gtk_widget_show_all().
  gtk_widget_set_no_show_all(bar_, TRUE);

  g_signal_connect(bar_, "response", G_CALLBACK(on_bar_response), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

WebProcessRecovery::~WebProcessRecovery() {
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(bar_, this);
  g_object_unref(bar_);
  g_object_unref(view_);
}

void WebProcessRecovery::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                       gpointer self) {
  auto* recovery = static_cast<WebProcessRecovery*>(self);
  ++recovery->ends_before_load_;
  const bool again = recovery->ends_before_load_ <= max_reloads_in_a_row;
  std::cerr << "quorvel: the web process " << reason_text(reason)
            << (again ? "; reloading the interface\n" : "; reloading stopped\n");
  gtk_label_set_text(GTK_LABEL(recovery->message_),
                     again ? host_texts::web_process_reloaded : host_texts::web_process_stopped);
  gtk_widget_set_visible(recovery->reload_button_, !again);
  gtk_widget_show(recovery->bar_);
  if (again) recovery->reload();
}

void WebProcessRecovery::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<WebProcessRecovery*>(self)->ends_before_load_ = 0;
}

void WebProcessRecovery::on_bar_response(GtkInfoBar*, gint response, gpointer self) {
  auto* recovery = static_cast<WebProcessRecovery*>(self);
  gtk_widget_hide(recovery->bar_);
  if (response == reload_response) {
    recovery->ends_before_load_ = 0;
    recovery->reload();
  }
}

void WebProcessRecovery::reload() { webkit_web_view_load_uri(view_, start_url); }

}  // namespace quorvel
