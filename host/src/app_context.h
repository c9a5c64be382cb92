#pragma once

// The application context: everything the window needs that can be derived and checked
// before any window exists. Built once at start on a thread with an 8 MiB stack.

#include <filesystem>
#include <span>
#include <string>

#include "app_settings.h"
#include "embedded_files.h"
#include "result.h"
#include "updater.h"

namespace quorvel {

struct AppContext {
  AppSettings settings;
  std::string csp;
  std::span<const EmbeddedFile> files;
  UpdaterConfig updater;
};

// Validates the settings (HTTPS endpoints, a readable minisign key, well-formed origins and
// version) and the embedded table (sorted, with a start document).
result<AppContext> build_app_context(const AppSettings& settings,
                                     std::span<const EmbeddedFile> files,
                                     const std::filesystem::path& installed_executable);

}  // namespace quorvel
