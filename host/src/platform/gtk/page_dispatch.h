#pragma once

// Page events (page_events.h) on WebKitGTK: the dispatch script run in the view's page.

#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>
#include <string>

#include "page_events.h"

namespace quorvel {

void dispatch_page_event(WebKitWebView* view, const std::string& name,
                         const nlohmann::json& detail);

}  // namespace quorvel
