#pragma once

// The WebKit web context behind the window: where the page's storage lives, and how much
// memory its processes may keep.
//
// The interface is one page that holds a few large images at a time (a 4096 px scan is 64 MB
// of pixels, plus its canvases and gray copy) and replaces them as the user opens the next
// one. WebKit's defaults suit a browser: a cache model that keeps decoded pages and resources
// for going back, and a memory check every 30 s against a limit of all RAM (at most 3 GB), so
// memory the page freed may stay with the web process for a long time. The document-viewer
// cache model keeps no back-forward pages and the smallest caches, and an earlier, more
// frequent check makes the web process release caches and collect garbage once it grows past
// a few hundred megabytes. It is never killed for its size: the user's unsaved work is in it.

#include <webkit2/webkit2.h>

#include <string>

namespace quorvel {

struct WebMemoryPolicy {
  guint limit_mb;          // the footprint the thresholds are fractions of
  double conservative;     // from here caches are released
  double strict;           // from here everything that can be is released
  double kill;             // 0: the process is never ended for its size
  double poll_interval_s;  // how often the footprint is read
};

inline constexpr WebMemoryPolicy web_memory_policy{
    .limit_mb = 2048, .conservative = 0.25, .strict = 0.5, .kill = 0, .poll_interval_s = 5};

inline constexpr WebKitCacheModel web_cache_model = WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;

// A new settings record of `policy`; free it with webkit_memory_pressure_settings_free().
WebKitMemoryPressureSettings* new_memory_pressure_settings(const WebMemoryPolicy& policy);

// The context of the window: persistent storage (theme, ROI templates) under the bundle
// identifier in the XDG data and cache folders, the memory policy above for its web and
// network processes, and the document-viewer cache model. A full reference for the caller.
WebKitWebContext* new_web_context(const std::string& bundle_id);

}  // namespace quorvel
