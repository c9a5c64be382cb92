#include "updater.h"

#include "atomic_replace.h"
#include "https_client.h"
#include "native_executable.h"

namespace quorvel {
namespace {

constexpr std::size_t max_manifest_bytes = 1 << 20;
constexpr std::size_t max_package_bytes = std::size_t{512} << 20;

// A copy installed by a system package belongs to the package manager, which updates it: no
// release is offered and none is installed over it (CMake option QUORVEL_PACKAGED).
#ifdef QUORVEL_PACKAGED
constexpr bool packaged = true;
#else
constexpr bool packaged = false;
#endif

error mismatch(const std::string& what, const std::string& signed_value,
               const std::string& stated) {
  return fail(error_code::bad_signature, "the release signature names " + what + " " +
                                             signed_value + ", the manifest " + stated);
}

}  // namespace

bool is_prerelease(const Version& version, std::string_view channel) {
  return !version.prerelease.empty() || channel != stable_channel;
}

Updater::Updater(UpdaterConfig config) : config_(std::move(config)) {
  // The context validated the version before building the updater; 0.0.0 is only a guard.
  result<Version> parsed = parse_version(config_.current_version);
  if (parsed) current_ = parsed.value();
  if (!packaged && !config_.install_target.empty()) {
    remove_stale_replacements(config_.install_target);
  }
}

result<Updater::Release> Updater::fetch_release() const {
  error last = fail(error_code::invalid_argument, "no update endpoint is configured");
  const HttpsOptions options{.ca_file = config_.ca_file,
                             .max_bytes = max_manifest_bytes,
                             .connect_timeout_s = config_.limits.connect_s,
                             .stall_timeout_s = config_.limits.stall_s,
                             .total_timeout_s = config_.limits.manifest_s};
  // Endpoints are tried in order; the first one that yields a valid manifest decides.
  for (const std::string& endpoint : config_.endpoints) {
    result<std::string> body = https_get(endpoint, options);
    if (!body) {
      last = body.failure();
      continue;
    }
    result<ReleaseManifest> manifest = parse_release_manifest(body.value(), config_.platform);
    if (!manifest) {
      last = manifest.failure();
      continue;
    }
    const ReleaseManifest& m = manifest.value();
    // The signed comment says which release this is; the manifest only points to it.
    result<MinisignSignature> signature = parse_minisign_signature(m.signature_file);
    if (!signature) return signature.failure();
    noresult vouched = verify_trusted_comment(config_.key, signature.value());
    if (!vouched) return vouched.failure();
    result<ReleaseComment> comment = parse_release_comment(signature.value().trusted_comment);
    if (!comment) return comment.failure();
    const ReleaseComment& c = comment.value();
    if (c.version != m.version) return mismatch("version", c.version, m.version);
    if (c.platform != config_.platform) return mismatch("platform", c.platform, config_.platform);
    if (c.file != m.package_file) return mismatch("file", c.file, m.package_file);
    Version version = parse_version(c.version).value();  // checked by parse_release_comment
    return Release{std::move(manifest).value(), std::move(signature).value(),
                   std::move(comment).value(), std::move(version)};
  }
  return last;
}

result<std::optional<UpdateInfo>> Updater::check(Prereleases prereleases) {
  if constexpr (packaged) return std::optional<UpdateInfo>{};
  result<Release> release = fetch_release();
  std::lock_guard lock(offer_mutex_);
  offered_.reset();
  if (!release) return release.failure();
  const ReleaseComment& signed_release = release.value().signed_release;
  if (compare_versions(release.value().version, current_) <= 0) {
    return std::optional<UpdateInfo>{};
  }
  if (prereleases == Prereleases::refused &&
      is_prerelease(release.value().version, signed_release.channel)) {
    return std::optional<UpdateInfo>{};
  }
  UpdateInfo info{signed_release.version, config_.current_version, signed_release.channel,
                  release.value().manifest.date, signed_release.notes};
  offered_ = std::move(release).value();
  return std::optional<UpdateInfo>{std::move(info)};
}

noresult Updater::install(const std::optional<std::string>& version) {
  if constexpr (packaged) {
    return fail(error_code::unavailable, "this copy is updated by the system's package manager");
  }
  if (installing_.exchange(true)) return fail(error_code::busy, "an install is already running");
  struct Done {
    std::atomic<bool>& flag;
    ~Done() { flag = false; }
  } done{installing_};

  std::optional<Release> release;
  {
    std::lock_guard lock(offer_mutex_);
    release = offered_;
  }
  if (!release) {
    return fail(error_code::not_found, "no newer release was offered; check for one first");
  }
  if (version && *version != release->signed_release.version) {
    return fail(error_code::invalid_argument,
                "the offered release is " + release->signed_release.version + ", not " + *version);
  }
  return install_release(*release);
}

noresult Updater::install_release(const Release& release) const {
  result<std::string> package =
      https_get(release.manifest.package_url, {.ca_file = config_.ca_file,
                                               .max_bytes = max_package_bytes,
                                               .connect_timeout_s = config_.limits.connect_s,
                                               .stall_timeout_s = config_.limits.stall_s,
                                               .total_timeout_s = config_.limits.package_s});
  if (!package) return package.failure();
  const auto* bytes = reinterpret_cast<const unsigned char*>(package.value().data());
  std::span<const unsigned char> contents(bytes, package.value().size());

  noresult verified = verify_minisign(config_.key, release.signature, contents);
  if (!verified) return verified;
  noresult runnable = check_native_executable(contents);
  if (!runnable) return runnable;
  return replace_file_atomically(config_.install_target, contents);
}

}  // namespace quorvel
