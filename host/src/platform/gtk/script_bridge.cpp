#include "script_bridge.h"

#include <iostream>
#include <optional>
#include <string>

#include "app_origin.h"

namespace quorvel {
namespace {

// Holds the reply and the JavaScript context it was posted from until the answer is known,
// which for the updater is after a worker thread finished. Answers exactly once.
class PendingReply {
 public:
  PendingReply(JSCContext* context, WebKitScriptMessageReply* reply)
      : context_(JSC_CONTEXT(g_object_ref(context))),
        reply_(webkit_script_message_reply_ref(reply)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    if (reply_) reject("the host stopped before answering");
    g_object_unref(context_);
  }

  void resolve(const std::string& json) {
    JSCValue* value = jsc_value_new_from_json(context_, json.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
    release();
  }
  void reject(const std::string& message) {
    webkit_script_message_reply_return_error_message(reply_, message.c_str());
    release();
  }
  void answer(const result<std::string>& outcome) {
    if (outcome)
      resolve(outcome.value());
    else
      reject(outcome.failure().message);
  }

 private:
  void release() {
    webkit_script_message_reply_unref(reply_);
    reply_ = nullptr;
  }
  JSCContext* context_;
  WebKitScriptMessageReply* reply_;
};

// Runs `work` on GLib's worker pool and hands its outcome to `done` on the main thread.
struct WorkerJob {
  BridgeService::Work work;
  BridgeService::Answer done;
  std::optional<result<std::string>> outcome;
};

void run_job(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<WorkerJob*>(data);
  job->outcome = job->work();
  g_task_return_boolean(task, TRUE);
}

void finish_job(GObject*, GAsyncResult*, gpointer data) {
  std::unique_ptr<WorkerJob> job(static_cast<WorkerJob*>(data));
  job->done(*job->outcome);
}

void run_in_worker(BridgeService::Work work, BridgeService::Answer done) {
  auto* job = new WorkerJob{std::move(work), std::move(done), std::nullopt};
  GTask* task = g_task_new(nullptr, nullptr, finish_job, job);
  g_task_set_task_data(task, job, nullptr);
  g_task_run_in_thread(task, run_job);
  g_object_unref(task);
}

// The message as JSON text: a string is taken as JSON text, anything else is serialised.
std::optional<std::string> message_text(JSCValue* value) {
  char* text =
      jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
  if (!text) return std::nullopt;
  std::string out(text);
  g_free(text);
  return out;
}

}  // namespace

ScriptBridge::ScriptBridge(WebKitUserContentManager* manager, WebKitWebView* view,
                           const AppContext& app, std::shared_ptr<Updater> updater,
                           std::function<noresult(ProcessEnd)> end_process,
                           std::function<void()> drops_ready)
    : manager_(manager),
      view_(WEBKIT_WEB_VIEW(g_object_ref(view))),  // the window may destroy it before us
      service_(app, std::move(updater),
               {.run_in_background = run_in_worker,
                .end_process = std::move(end_process),
                .drops_ready = std::move(drops_ready)}) {
  handler_id_ = g_signal_connect(manager_, "script-message-with-reply-received::quorvel",
                                 G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_, bridge_name,
                                                                         nullptr);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
}

ScriptBridge::~ScriptBridge() {
  // Disconnect first so no message reaches a half-destroyed bridge.
  g_signal_handler_disconnect(manager_, handler_id_);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
  webkit_user_content_manager_unregister_script_message_handler(manager_, bridge_name);
}

gboolean ScriptBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer self) {
  // Nothing may escape into GTK's signal emission; an unanswered reply is rejected as it goes.
  try {
    static_cast<ScriptBridge*>(self)->handle(value, reply);
  } catch (const std::exception& e) {
    std::cerr << "quorvel: a bridge message failed: " << e.what() << "\n";
  }
  return TRUE;  // the reply is ours to answer, possibly later
}

void ScriptBridge::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  static_cast<ScriptBridge*>(self)->committed_app_page_ = uri && is_app_address(uri);
}

void ScriptBridge::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                             gpointer self) {
  static_cast<ScriptBridge*>(self)->committed_app_page_ = false;
}

void ScriptBridge::handle(JSCValue* value, WebKitScriptMessageReply* raw_reply) {
  // Shared by the answer, which may outlive this call when the work runs on a worker.
  auto reply = std::make_shared<PendingReply>(jsc_value_get_context(value), raw_reply);
  std::optional<std::string> text = message_text(value);
  // A page not ours is refused by the service whatever it sent.
  if (!text && committed_app_page_) return reply->reject("message is not JSON");
  service_.handle(text.value_or(""), committed_app_page_,
                  [reply](const result<std::string>& outcome) { reply->answer(outcome); });
}

}  // namespace quorvel
