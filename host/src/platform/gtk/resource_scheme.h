#pragma once

// The quorvel:// scheme of WebKitGTK: serves the embedded interface under quorvel://app/ and
// the files of the latest drop under quorvel://app/.dropped/, as resource_routes.h answers.

#include <webkit2/webkit2.h>

#include "app_context.h"
#include "app_origin.h"
#include "dropped_files.h"

namespace quorvel {

// Registers the scheme on `context` as secure and CORS-enabled. `app` and `drops` must
// outlive the web context.
void register_resource_scheme(WebKitWebContext* context, const AppContext& app,
                              const DroppedFiles& drops);

}  // namespace quorvel
