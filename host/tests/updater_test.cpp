// The updater against a release server on 127.0.0.1 over HTTPS, with releases signed by
// Debian's minisign using keys made for the test build.

#include "updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "child_process.h"
#include "https_client.h"
#include "process_control.h"
#include "test_server.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

MinisignPublicKey key_named(std::string_view name) {
  result<MinisignPublicKey> key = parse_minisign_public_key(read_file(test_key(name, ".pub")));
  EXPECT_TRUE(key.ok());
  return key.value();
}

// A stand-in for an installed executable: a script that leaves a mark when it runs.
std::string program_text(std::string_view version, const fs::path& mark) {
  return "#!/bin/sh\necho " + std::string(version) + " > '" + mark.string() + "'\n";
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    https_global_init();
    ASSERT_TRUE(server_.ready());
    installed_ = dir_.path() / "bin" / "quorvel";
    write_file(installed_, program_text("0.2.0", mark()));
    ::chmod(installed_.c_str(), 0755);
  }

  fs::path mark() const { return dir_.path() / "ran-version"; }

  UpdaterConfig config(std::string endpoint = "") const {
    return {.endpoints = {endpoint.empty() ? server_.url(manifest_path) : endpoint},
            .key = key_named("release"),
            .ca_file = server_certificate(),
            .current_version = "0.2.0",
            .platform = "linux-x86_64",
            .install_target = installed_};
  }

  // Publishes `package` as version `version`, signed with `key` unless a signature is given.
  void publish(std::string_view version, const std::string& package, std::string_view key = "release",
               bool legacy = false) {
    fs::path file = dir_.path() / "staging" / ("quorvel-" + std::string(version));
    write_file(file, package);
    std::string signature = minisign_sign(file, key, legacy);
    publish_with_signature(version, package, signature);
  }
  void publish_with_signature(std::string_view version, const std::string& package,
                              const std::string& signature) {
    std::string name = "download/quorvel-" + std::string(version);
    server_.put(name, package);
    server_.put(manifest_path, manifest_json({.version = std::string(version),
                                              .url = server_.url(name),
                                              .signature_file = signature}));
  }

  TempDir dir_;
  ReleaseServer server_{free_local_port()};
  fs::path installed_;
};

TEST_F(UpdaterTest, CheckAnswersANewerReleaseAndNothingOtherwise) {
  publish("0.3.0", "new");
  Updater updater(config());
  result<std::optional<UpdateInfo>> newer = updater.check();
  ASSERT_TRUE(newer.ok()) << newer.failure().message;
  ASSERT_TRUE(newer.value().has_value());
  EXPECT_EQ(newer.value()->version, "0.3.0");
  EXPECT_EQ(newer.value()->current_version, "0.2.0");
  EXPECT_EQ(newer.value()->date, "2025-05-01T12:00:00Z");
  EXPECT_EQ(newer.value()->body, "Fixes and speed-ups.");

  for (const char* version : {"0.2.0", "0.1.9", "0.2.0+build.7", "0.3.0-rc.1"}) {
    publish_with_signature(version, "x", "unused\n");
    if (std::string_view(version) == "0.3.0-rc.1") {
      // A pre-release of a later version is newer.
      EXPECT_TRUE(updater.check().value().has_value()) << version;
    } else {
      result<std::optional<UpdateInfo>> same = updater.check();
      ASSERT_TRUE(same.ok()) << version;
      EXPECT_FALSE(same.value().has_value()) << version;
    }
  }
}
}  // namespace
}  // namespace quorvel::testing
