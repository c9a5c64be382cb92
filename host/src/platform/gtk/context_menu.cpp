/*
 * Cuts WebKit's context menu down to editing entries. limit_context_menu connects on_context_menu,
 * which runs filter_context_menu on each menu before it is shown: first every item whose stock
 * action keeps_context_menu_action rejects is removed, then the separators that removal leaves
 * stranded. When nothing is left, the handler returns TRUE and no menu appears.
 */
#include "context_menu.h"

#include <vector>

namespace quorvel {

bool keeps_context_menu_action(WebKitContextMenuAction action) {
  // A list of what stays rather than of what goes: an entry a later WebKit adds is left out
  // until someone decides it is harmless.
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION:  // separators
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR: return true;
    default: return false;
  }
}

bool filter_context_menu(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> doomed;
  // Items are only collected here and removed after the walk, since webkit_context_menu_remove
  // changes the very list being walked.
  for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    if (!keeps_context_menu_action(webkit_context_menu_item_get_stock_action(entry)))
      doomed.push_back(entry);
  }
  for (WebKitContextMenuItem* entry : doomed) webkit_context_menu_remove(menu, entry);

  // Separators only between two groups of entries.
  doomed.clear();
  bool after_entry = false;
  WebKitContextMenuItem* pending_separator = nullptr;
  for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    if (webkit_context_menu_item_is_separator(entry)) {
      // A separator is dropped when no entry precedes it or another is already waiting; e.g. [sep,
      // Copy, sep, sep, Paste, sep] keeps the second, drops the first and third, and Paste clears
      // the wait, leaving the last pending.
      if (!after_entry || pending_separator) {
        doomed.push_back(entry);
      } else {
        pending_separator = entry;
      }
    } else {
      after_entry = true;
      pending_separator = nullptr;
    }
  }
  // A separator still pending has no entry after it; in the example this leaves [Copy, sep,
  // Paste].
  if (pending_separator) doomed.push_back(pending_separator);
  for (WebKitContextMenuItem* entry : doomed) webkit_context_menu_remove(menu, entry);
  return webkit_context_menu_get_n_items(menu) > 0;
}

namespace {

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  return !filter_context_menu(menu);  // TRUE: nothing is shown
}

}  // namespace

void limit_context_menu(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace quorvel
