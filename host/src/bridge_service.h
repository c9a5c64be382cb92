#pragma once

// The bridge's operations, whatever web view carries the messages (BRIDGE.md): who may call,
// what each op does, which work runs away from the main thread, and what the page is answered.
// The platform delivers the message text and the answer (platform/gtk/script_bridge.h).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app_context.h"
#include "process_control.h"
#include "result.h"
#include "updater.h"

namespace quorvel {

class BridgeService {
 public:
  // Resolves the page's promise with JSON text, or rejects it with the failure's message.
  // Called exactly once, on the main thread.
  using Answer = std::function<void(const result<std::string>&)>;
  using Work = std::function<result<std::string>()>;

  struct Platform {
    // Runs `work` away from the main thread, then `done` with its outcome on the main thread.
    std::function<void(Work work, Answer done)> run_in_background;
    // Ends the event loop; an error when the end cannot happen (a restart whose program cannot
    // be started), which is passed on to the page.
    std::function<noresult(ProcessEnd)> end_process;
    // The page takes dropped files now; called after it was answered.
    std::function<void()> drops_ready;
  };

  BridgeService(const AppContext& app, std::shared_ptr<Updater> updater, Platform platform);

  // `message` is the message as JSON text; `from_app_page` whether the page committed in the
  // view is the embedded interface.
  void handle(std::string_view message, bool from_app_page, const Answer& answer);

 private:
  const AppContext& app_;
  std::shared_ptr<Updater> updater_;
  Platform platform_;
};

}  // namespace quorvel
