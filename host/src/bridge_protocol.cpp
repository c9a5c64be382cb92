#include "bridge_protocol.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace quorvel {

using nlohmann::json;

result<BridgeMessage> parse_bridge_message(std::string_view json_text) {
  if (json_text.size() > max_bridge_message_bytes) {
    return fail(error_code::invalid_argument, "message too large");
  }
  const json message = json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object()) {
    return fail(error_code::invalid_argument, "message is not a JSON object");
  }
  auto op = message.find("op");
  if (op == message.end() || !op->is_string()) {
    return fail(error_code::invalid_argument, "message has no \"op\"");
  }
  static constexpr std::array<std::pair<std::string_view, BridgeOp>, 6> ops{{
      {"probe", BridgeOp::probe},
      {"update.check", BridgeOp::update_check},
      {"update.install", BridgeOp::update_install},
      {"process.exit", BridgeOp::process_exit},
      {"process.restart", BridgeOp::process_restart},
      {"drops.ready", BridgeOp::drops_ready},
  }};
  const std::string& name = op->get_ref<const std::string&>();
  for (const auto& [known, value] : ops) {
    if (name != known) continue;
    BridgeMessage parsed{value, std::nullopt, Prereleases::refused};
    auto version = message.find("version");
    if (value == BridgeOp::update_install && version != message.end()) {
      if (!version->is_string()) {
        return fail(error_code::invalid_argument, "\"version\" is not a string");
      }
      parsed.version = version->get<std::string>();
    }
    auto prereleases = message.find("prereleases");
    if (value == BridgeOp::update_check && prereleases != message.end()) {
      if (!prereleases->is_boolean()) {
        return fail(error_code::invalid_argument, "\"prereleases\" is not a boolean");
      }
      if (prereleases->get<bool>()) parsed.prereleases = Prereleases::offered;
    }
    return parsed;
  }
  // Bounded so an absurd op name cannot bloat the error text.
  return fail(error_code::invalid_argument, "unknown op: " + name.substr(0, 64));
}

std::string probe_reply(std::string_view product_name, std::string_view version) {
  return json{{"name", product_name}, {"version", version}, {"platform", "linux"}}.dump();
}

std::string update_check_reply(const std::optional<UpdateInfo>& update) {
  if (!update) return "null";
  auto optional = [](const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); };
  return json{{"version", update->version},
              {"currentVersion", update->current_version},
              {"channel", update->channel},
              {"date", optional(update->date)},
              {"body", optional(update->body)}}
      .dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace quorvel
