#include "web_context.h"

namespace quorvel {

WebKitMemoryPressureSettings* new_memory_pressure_settings(const WebMemoryPolicy& policy) {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, policy.limit_mb);
  // The strict threshold must stay above the conservative one, so it is set first.
  webkit_memory_pressure_settings_set_strict_threshold(settings, policy.strict);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, policy.conservative);
  webkit_memory_pressure_settings_set_kill_threshold(settings, policy.kill);
  webkit_memory_pressure_settings_set_poll_interval(settings, policy.poll_interval_s);
  return settings;
}

WebKitWebContext* new_web_context(const std::string& bundle_id) {
  WebKitMemoryPressureSettings* memory = new_memory_pressure_settings(web_memory_policy);
  // Network processes take the settings in force when their data manager is made.
  webkit_website_data_manager_set_memory_pressure_settings(memory);

  // Storage lives under the bundle identifier, so the test build never shares it with the
  // installed application.
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), bundle_id.c_str(), nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), bundle_id.c_str(), nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  g_free(data_dir);
  g_free(cache_dir);

  // The web processes' settings can only be given when the context is made.
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                      "memory-pressure-settings", memory, nullptr));
  g_object_unref(data);
  webkit_memory_pressure_settings_free(memory);
  webkit_web_context_set_cache_model(context, web_cache_model);
  return context;
}

}  // namespace quorvel
