#include "bridge_service.h"

#include "bridge_protocol.h"

namespace quorvel {

BridgeService::BridgeService(const AppContext& app, std::shared_ptr<Updater> updater,
                             Platform platform)
    : app_(app), updater_(std::move(updater)), platform_(std::move(platform)) {}

void BridgeService::handle(std::string_view message, bool from_app_page, const Answer& answer) {
  auto reject = [&](std::string why) {
    answer(fail(error_code::invalid_argument, std::move(why)));
  };
  // The services may change the installed program, so only our own page may call them.
  if (!from_app_page) return reject("the bridge answers only the embedded interface");
  result<BridgeMessage> parsed = parse_bridge_message(message);
  if (!parsed) return answer(parsed.failure());

  switch (parsed.value().op) {
    case BridgeOp::probe:
      return answer(probe_reply(app_.settings.product_name, app_.settings.version));
    case BridgeOp::update_check:
      return platform_.run_in_background(
          [updater = updater_, prereleases = parsed.value().prereleases]() -> result<std::string> {
            result<std::optional<UpdateInfo>> update = updater->check(prereleases);
            if (!update) return update.failure();
            return update_check_reply(update.value());
          },
          answer);
    case BridgeOp::update_install:
      return platform_.run_in_background(
          [updater = updater_, version = parsed.value().version]() -> result<std::string> {
            noresult installed = updater->install(version);
            if (!installed) return installed.failure();
            return std::string("null");
          },
          answer);
    case BridgeOp::process_exit:
    case BridgeOp::process_restart: {
      noresult ending = platform_.end_process(parsed.value().op == BridgeOp::process_exit
                                                  ? ProcessEnd::exit_requested
                                                  : ProcessEnd::restart_requested);
      if (!ending) return answer(ending.failure());
      return answer(std::string("null"));
    }
    case BridgeOp::drops_ready: answer(std::string("null")); return platform_.drops_ready();
  }
}

}  // namespace quorvel
