#pragma once

// Fixtures for the updater: a release server over HTTPS on 127.0.0.1 (Debian's openssl
// s_server serving a folder), releases signed with Debian's minisign, and temporary folders.

#include <filesystem>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <string_view>

#include "child_process.h"

namespace quorvel::testing {

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view contents);
std::string read_file(const std::filesystem::path& path);

// The key pairs made at configure time: "release" (compiled into the test build) and "other".
std::filesystem::path test_key(std::string_view name, std::string_view extension);
std::string server_certificate();

// Signs `file` with the named test key; answers the .minisig text.
std::string minisign_sign(const std::filesystem::path& file, std::string_view key_name,
                          bool legacy = false);
// The same under the given trusted comment, or minisign's own default comment without one.
std::string minisign_sign_with_comment(const std::filesystem::path& file, std::string_view key_name,
                                       const std::optional<std::string>& comment,
                                       bool legacy = false);

// A release signed as the release process signs it, by scripts/sign-release.sh: the package
// is copied to `out`/quorvel-<version>-<platform>.
struct SignedRelease {
  std::filesystem::path package;
  std::string signature_file;  // the .minisig text
  std::string printed;         // what the script printed
  int status = -1;             // its exit status
};
// `options` go before the positional arguments (--channel, --notes).
SignedRelease sign_release(const std::filesystem::path& executable, std::string_view key_name,
                           std::string_view version, std::string_view platform,
                           const std::filesystem::path& out,
                           const std::vector<std::string>& options = {});

std::string base64(std::string_view bytes);

struct ManifestFields {
  std::string version;
  std::string url;
  std::string signature_file;  // .minisig text; encoded into the manifest here
  std::string notes = "Fixes and speed-ups.";
  std::string date = "2025-05-01T12:00:00Z";
};
std::string manifest_json(const ManifestFields& fields);

class ReleaseServer {
 public:
  explicit ReleaseServer(int port);
  const std::filesystem::path& root() const { return www_.path(); }
  std::string url(std::string_view path) const;
  void put(std::string_view path, std::string_view contents) const;
  bool ready() const;

 private:
  int port_;
  TempDir www_;
  std::unique_ptr<ChildProcess> server_;
};

// An HTTPS server (Debian's openssl s_server) whose single answer the test writes by hand
// while the transfer runs: a head that promises a body, then as much of the body as the test
// feeds, when it feeds it. Any path gets that answer.
class HandFedServer {
 public:
  explicit HandFedServer(int port);
  HandFedServer(const HandFedServer&) = delete;
  HandFedServer& operator=(const HandFedServer&) = delete;
  ~HandFedServer();
  std::string url(std::string_view path) const;
  bool ready() const;
  void send(std::string_view bytes);
  // One byte every `interval_ms`, from a thread, until the server goes.
  void trickle(int interval_ms);

 private:
  int port_;
  std::unique_ptr<ChildProcess> server_;
  std::atomic<bool> stopping_{false};
  std::thread trickler_;
};

inline constexpr std::string_view manifest_path = "releases/latest/download/latest.json";

}  // namespace quorvel::testing
