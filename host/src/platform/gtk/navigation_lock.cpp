#include "navigation_lock.h"

#include <iostream>

#include "app_origin.h"

namespace quorvel {
namespace {

void refuse(WebKitPolicyDecision* decision, const char* what, const char* uri) {
  std::cerr << "quorvel: refused " << what << " to " << (uri ? uri : "(none)") << "\n";
  webkit_policy_decision_ignore(decision);
}

// Navigations of any frame, the page's own downloads included: only our origin.
void decide_navigation(WebKitNavigationPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && is_app_address(uri)) {
    webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
  } else {
    refuse(WEBKIT_POLICY_DECISION(decision), "a navigation", uri);
  }
}

// The document a frame is about to show. The main frame shows the start document only, so no
// other file of ours (a script, the engine module) can replace the interface either; a type
// WebKit cannot show would become a download the page never asked for.
void decide_response(WebKitResponsePolicyDecision* decision) {
  const char* uri =
      webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(decision));
  const bool shown = webkit_response_policy_decision_is_mime_type_supported(decision);
  const bool main_frame = webkit_response_policy_decision_is_main_frame_main_resource(decision);
  if (uri && shown && (main_frame ? is_start_document(uri) : is_app_address(uri))) {
    webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
  } else {
    refuse(WEBKIT_POLICY_DECISION(decision), "a document", uri);
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      decide_navigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      // The interface has one window; window.open and target="_blank" open nothing.
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      refuse(decision, "a new window",
             webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      decide_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
      return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void lock_navigation(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace quorvel
