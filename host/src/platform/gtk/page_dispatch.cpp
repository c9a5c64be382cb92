/*
 * Delivers a named event with JSON detail to the page by calling page_event_script with both
 * passed as strings. Nothing is sent when there is no view or it is not showing an app address, so
 * no other page receives events.
 */
#include "page_dispatch.h"

#include <iostream>

#include "app_origin.h"

namespace quorvel {

void dispatch_page_event(WebKitWebView* view, const std::string& name,
                         const nlohmann::json& detail) {
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  if (!uri || !is_app_address(uri)) return;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&arguments, "{sv}", "name", g_variant_new_string(name.c_str()));
  g_variant_builder_add(&arguments, "{sv}", "detail",
                        g_variant_new_string(page_event_detail_text(detail).c_str()));
  // -1 means the script is NUL-terminated, and no world name runs it in the page's own world. The
  // callback discards the result and only logs a failed delivery.
  webkit_web_view_call_async_javascript_function(
      view, page_event_script, -1, g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* outcome, gpointer) {
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), outcome, &error);
        if (value) g_object_unref(value);
        if (error) {
          std::cerr << "quorvel: a page event was not delivered: " << error->message << "\n";
          g_error_free(error);
        }
      },
      nullptr);
}

}  // namespace quorvel
