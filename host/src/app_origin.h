#pragma once

// Which addresses belong to the embedded interface. The window never leaves them: every
// navigation, new window and download is judged by these two questions (navigation_lock.h),
// and the bridge answers only a committed page they accept (script_bridge.h).

#include <string_view>

namespace quorvel {

// The interface's own origin: quorvel://app/.
inline constexpr const char* app_scheme = "quorvel";
inline constexpr std::string_view app_host = "app";
inline constexpr const char* start_url = "quorvel://app/";

// quorvel://app/… itself, or a blob: address that a page of that origin created (downloads
// of files the interface composed in memory).
bool is_app_address(std::string_view uri);

// The start document: quorvel://app/ or quorvel://app/index.html, with any query or fragment.
// The only document the main frame may show.
bool is_start_document(std::string_view uri);

}  // namespace quorvel
