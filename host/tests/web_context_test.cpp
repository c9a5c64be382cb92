#include "web_context.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace quorvel {
namespace {

// WebKit checks the values only with warnings and keeps its defaults for a refused one, so the
// policy is read back from the record it was written to.
TEST(WebContext, CarriesTheMemoryPolicyAndTheDocumentViewerCacheModel) {
  WebKitMemoryPressureSettings* memory = new_memory_pressure_settings(web_memory_policy);
  EXPECT_EQ(webkit_memory_pressure_settings_get_memory_limit(memory), 2048u);
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_conservative_threshold(memory), 0.25);
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_strict_threshold(memory), 0.5);
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_kill_threshold(memory), 0);
  EXPECT_DOUBLE_EQ(webkit_memory_pressure_settings_get_poll_interval(memory), 5);
  webkit_memory_pressure_settings_free(memory);

  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "the web context needs a display";
  WebKitWebContext* context = new_web_context("com.quorvel.app.test");
  EXPECT_EQ(webkit_web_context_get_cache_model(context), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  g_object_unref(context);
}

}  // namespace
}  // namespace quorvel
