#pragma once

// What a request for the interface's own origin answers, whatever web view asks: a file of the
// embedded interface (the start document with the content security policy), a file of the
// latest drop (read from disk as it is sent), or 404. The platform turns the answer into its
// web view's response (platform/gtk/resource_scheme.h).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app_context.h"
#include "dropped_files.h"

namespace quorvel {

struct ResourceAnswer {
  unsigned status = 200;
  std::string content_type;
  std::string body;                                    // empty when `file` is given
  std::optional<std::filesystem::path> file;           // a dropped file, streamed from disk
  std::optional<std::string> content_security_policy;  // the start document's
  bool no_store = false;                               // never cached (dropped files change)
};

// `path` is the decoded path of a request for quorvel://app (nothing when the request was for
// another host or its path could not be decoded).
ResourceAnswer answer_resource_request(const std::optional<std::string>& path,
                                       const AppContext& app, const DroppedFiles& drops);

}  // namespace quorvel
