#pragma once

// What the host tells the page without being asked: a CustomEvent dispatched on the page's
// window, in the page's own script world, carrying a JSON value as its `detail`. Sent only
// while the view shows the embedded interface. Each platform runs the script below with
// `name` and `detail` as arguments (platform/gtk/page_dispatch.h).

#include <nlohmann/json.hpp>
#include <string>

namespace quorvel {

// The script a dispatch runs; `name` and `detail` (JSON text) are its arguments, never pasted
// into its text, so no file name or message can become code.
inline constexpr const char* page_event_script =
    "window.dispatchEvent(new CustomEvent(name, { detail: JSON.parse(detail) }));";

// The detail as JSON text. Never throws: any string that is not UTF-8 has its bad bytes
// replaced by U+FFFD, so no text from the file system can end the host.
std::string page_event_detail_text(const nlohmann::json& detail);

}  // namespace quorvel
