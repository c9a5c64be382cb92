#pragma once

// Keeps the window on the embedded interface. WebKit asks the view before every navigation,
// new window and document response; anything that would take the window away from the start
// document (a dropped file, a link, window.open, a response that would replace the page or
// turn into an unasked download) is refused, so the user's work can never be replaced.

#include <webkit2/webkit2.h>

namespace quorvel {

// Connects the policy handler to `view` for the view's lifetime.
void lock_navigation(WebKitWebView* view);

}  // namespace quorvel
