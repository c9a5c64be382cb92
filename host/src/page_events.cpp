#include "page_events.h"

namespace quorvel {

std::string page_event_detail_text(const nlohmann::json& detail) {
  return detail.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quorvel
