#pragma once

// Checks the release manifest and installs a newer signed release in place of the running
// executable. Both calls block; the bridge runs them on worker threads. The configuration
// comes from the compiled-in settings only (see app_context.cpp); tests build their own.
//
// What is trusted comes from the signature, not from the manifest: the version, platform and
// file name in its trusted comment (release_comment.h) must repeat the manifest's, "newer" is
// decided from the signed version, the channel and the notes shown are the signed ones (the
// manifest's notes are ignored), and the install takes exactly the release the last check
// offered. A pre-release (a version such as 0.3.0-beta.1, or any channel but stable) is
// offered only to a user who asked for pre-releases. Before anything is replaced the package must
// verify and be a program for this machine (native_executable.h).

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "minisign.h"
#include "release_comment.h"
#include "release_manifest.h"
#include "result.h"
#include "version.h"

namespace quorvel {

// Seconds. A transfer fails when it cannot connect in time, when less than one byte a second
// arrives for `stall_s`, or when it has not finished within its overall limit.
struct UpdateTimeLimits {
  long connect_s = 15;
  long stall_s = 30;
  long manifest_s = 60;
  long package_s = 600;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  MinisignPublicKey key;
  std::string ca_file;
  std::string current_version;
  std::string platform;
  std::filesystem::path install_target;  // the executable that an install replaces
  UpdateTimeLimits limits;
};

struct UpdateInfo {
  std::string version;
  std::string current_version;
  std::string channel;
  std::optional<std::string> date;
  std::optional<std::string> body;  // the signed notes
};

// Whether the user asked to be offered pre-releases; off unless they did.
enum class Prereleases { refused, offered };

// A version with a pre-release part, or a release on any channel but stable.
bool is_prerelease(const Version& version, std::string_view channel);

class Updater {
 public:
  // Removes temporary files that an install interrupted earlier left beside install_target.
  explicit Updater(UpdaterConfig config);
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Nothing when the signed version of the manifest's release is not newer than the running
  // version, or is a pre-release that `prereleases` refuses. A newer release is offered: it
  // is what install() takes. Every check replaces the offer, a failed one included.
  result<std::optional<UpdateInfo>> check(Prereleases prereleases = Prereleases::refused);

  // Downloads the offered release (its address and signature as checked, whatever the
  // manifest says by now), verifies it and only then replaces install_target. `version`,
  // when given, must be the offered version. Any failure leaves the installed file as it was.
  noresult install(const std::optional<std::string>& version = std::nullopt);

 private:
  struct Release {
    ReleaseManifest manifest;
    MinisignSignature signature;
    ReleaseComment signed_release;
    Version version;
  };
  result<Release> fetch_release() const;
  noresult install_release(const Release& release) const;

  UpdaterConfig config_;
  Version current_;
  std::mutex offer_mutex_;
  std::optional<Release> offered_;
  std::atomic<bool> installing_{false};
};

}  // namespace quorvel
