#pragma once

// Fixtures for the updater: a release server over HTTPS on 127.0.0.1 (Debian's openssl
// s_server serving a folder), releases signed with Debian's minisign, and temporary folders.

#include <filesystem>
#include <memory>
#include <string>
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

inline constexpr std::string_view manifest_path = "releases/latest/download/latest.json";

}  // namespace quorvel::testing
