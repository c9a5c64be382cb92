#pragma once

// The "quorvel" script message handler of WebKitGTK: page → host calls that answer a promise.
// What each call does is bridge_service.h's; this file owns the WebKit wiring, tracks whether
// the committed page is ours, and runs the updater's blocking work on GLib worker threads.

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "app_context.h"
#include "bridge_service.h"
#include "process_control.h"
#include "result.h"
#include "updater.h"

namespace quorvel {

inline constexpr const char* bridge_name = "quorvel";

class ScriptBridge {
 public:
  // `end_process` ends the event loop; it answers an error when the end cannot happen
  // (a restart whose program cannot be started), which is passed on to the page.
  // `drops_ready` is called when the page says it takes dropped files now, after the answer.
  ScriptBridge(WebKitUserContentManager* manager, WebKitWebView* view, const AppContext& app,
               std::shared_ptr<Updater> updater, std::function<noresult(ProcessEnd)> end_process,
               std::function<void()> drops_ready);
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;
  ~ScriptBridge();

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                        gpointer self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);

  WebKitUserContentManager* manager_;
  WebKitWebView* view_;
  BridgeService service_;
  gulong handler_id_ = 0;
  // Whether the page committed in the view is the embedded interface. Tracked at commit,
  // not read from the view's address, which names a page still loading as soon as a load
  // starts, while the page that posts messages is still the old one.
  bool committed_app_page_ = false;
};

}  // namespace quorvel
