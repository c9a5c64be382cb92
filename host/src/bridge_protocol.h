#pragma once

// The messages the page posts to window.webkit.messageHandlers.quorvel and the JSON the host
// answers with (documented for the interface in BRIDGE.md). Pure, so every malformed input
// is tested without a window.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"
#include "updater.h"

namespace quorvel {

enum class BridgeOp {
  probe,
  update_check,
  update_install,
  process_exit,
  process_restart,
  drops_ready,
};

struct BridgeMessage {
  BridgeOp op;
  // update.install: the version the user was offered; the host installs only that one.
  std::optional<std::string> version;
  // update.check: whether the user asked to be offered pre-releases.
  Prereleases prereleases = Prereleases::refused;
};

inline constexpr std::size_t max_bridge_message_bytes = 64 * 1024;

// `json_text` is the message serialised as JSON: an object whose "op" names an operation.
// Members other than "op" are ignored, except "version" of update.install, which must be a
// string when present, and "prereleases" of update.check, which must be a boolean.
result<BridgeMessage> parse_bridge_message(std::string_view json_text);

std::string probe_reply(std::string_view product_name, std::string_view version);
std::string update_check_reply(const std::optional<UpdateInfo>& update);

}  // namespace quorvel
