#pragma once

// The web view's own context menu, cut down to editing. WebKit offers reload, back and
// forward, opening links and images in new windows, downloads and full screen; each of
// them would leave or replace the interface, so only the entries that work on text and the
// clipboard stay (copy, cut, paste, select all, spelling, input methods, emoji).

#include <webkit2/webkit2.h>

namespace quorvel {

bool keeps_context_menu_action(WebKitContextMenuAction action);

// Removes every entry whose action is not kept, then separators left at either end or next
// to each other. Answers whether anything is left to show.
bool filter_context_menu(WebKitContextMenu* menu);

// Filters every context menu of `view`; an empty one is not shown at all.
void limit_context_menu(WebKitWebView* view);

}  // namespace quorvel
