#pragma once

// Checks the release manifest and installs a newer signed release in place of the running
// executable. Both calls block; the bridge runs them on worker threads. The configuration
// comes from the compiled-in settings only (see app_context.cpp); tests build their own.

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "minisign.h"
#include "result.h"
#include "version.h"

namespace quorvel {

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  MinisignPublicKey key;
  std::string ca_file;
  std::string current_version;
  std::string platform;
  std::filesystem::path install_target;  // the executable that an install replaces
};

struct UpdateInfo {
  std::string version;
  std::string current_version;
  std::optional<std::string> date;
  std::optional<std::string> body;
};

class Updater {
 public:
  explicit Updater(UpdaterConfig config);
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Nothing when the manifest's release is not newer than the running version.
  result<std::optional<UpdateInfo>> check() const;
  // Fetches the manifest again, downloads the newer release, verifies it and only then
  // replaces install_target. Any failure leaves the installed file as it was.
  noresult install();

 private:
  struct Release;
  result<Release> fetch_newer_release() const;

  UpdaterConfig config_;
  Version current_;
  std::atomic<bool> installing_{false};
};

}  // namespace quorvel
