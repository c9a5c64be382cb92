// The updater against a release server on 127.0.0.1 over HTTPS, with releases signed by
// Debian's minisign (and by scripts/sign-release.sh) using keys made for the test build. The
// packages are real programs of this machine (release_stub) that report their release.

#include "updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <sstream>

#include "child_process.h"
#include "https_client.h"
#include "process_control.h"
#include "release_comment.h"
#include "test_server.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view platform = "linux-x86_64";

MinisignPublicKey key_named(std::string_view name) {
  result<MinisignPublicKey> key = parse_minisign_public_key(read_file(test_key(name, ".pub")));
  EXPECT_TRUE(key.ok());
  return key.value();
}

// A release program: the stub, followed by the text it reports when started.
std::string program(std::string_view version) {
  return read_file(RELEASE_STUB_PATH) + "QUORVEL-STUB:" + std::string(version) + "\n";
}

// `bytes` with the byte at `offset` changed: ELF headers of other machines.
std::string patched(std::string bytes, std::size_t offset, char value) {
  bytes[offset] = value;
  return bytes;
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    https_global_init();
    ASSERT_TRUE(server_.ready());
    installed_ = dir_.path() / "bin" / "quorvel";
    write_file(installed_, program("0.2.0"));
    ::chmod(installed_.c_str(), 0755);
  }

  UpdaterConfig config(const std::string& endpoint = "") const {
    return {.endpoints = {endpoint.empty() ? server_.url(manifest_path) : endpoint},
            .key = key_named("release"),
            .ca_file = server_certificate(),
            .current_version = "0.2.0",
            .platform = std::string(platform),
            .install_target = installed_,
            .limits = {.connect_s = 10, .stall_s = 10, .manifest_s = 30, .package_s = 30}};
  }

  // Where a release's package is published: a folder per version, the file under its name.
  static std::string package_path(std::string_view version, std::string_view file) {
    return "download/v" + std::string(version) + "/" + std::string(file);
  }

  // Publishes `package` as release `version`, signed with `key` under `comment` (by default
  // the comment the release process writes; nullopt: minisign's own).
  std::string publish(std::string_view version, const std::string& package,
                      std::string_view key = "release",
                      std::optional<std::string> comment = std::string(), bool legacy = false) {
    if (comment && comment->empty()) comment = format_release_comment(version, platform);
    const std::string file = release_file_name(version, platform);
    fs::path staged = dir_.path() / "staging" / file;
    write_file(staged, package);
    std::string signature = minisign_sign_with_comment(staged, key, comment, legacy);
    publish_with_signature(version, package, signature);
    return signature;
  }
  void publish_with_signature(std::string_view version, const std::string& package,
                              const std::string& signature, std::string_view file_name = "") {
    const std::string file =
        file_name.empty() ? release_file_name(version, platform) : std::string(file_name);
    const std::string path = package_path(version, file);
    server_.put(path, package);
    server_.put(manifest_path, manifest_json({.version = std::string(version),
                                              .url = server_.url(path),
                                              .signature_file = signature}));
  }

  // What a user does: the banner's check, then its install.
  static noresult check_and_install(Updater& updater) {
    result<std::optional<UpdateInfo>> offered = updater.check();
    if (!offered) return offered.failure();
    return updater.install();
  }

  // Starts the installed program as a restart does; answers the release it reported.
  std::string run_installed() {
    const fs::path mark = dir_.path() / "ran-release";
    fs::remove(mark);
    pid_t child = ::fork();
    if (child == 0) {
      ::setenv("QUORVEL_TEST_MARK", mark.c_str(), 1);
      exec_program(installed_);
      ::_exit(99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return read_file(mark);
  }

  // The folder of the installed program holds it and nothing else.
  std::size_t files_beside_program() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(installed_.parent_path()), fs::directory_iterator()));
  }

  TempDir dir_;
  ReleaseServer server_{free_local_port()};
  fs::path installed_;
};

TEST_F(UpdaterTest, CheckAnswersANewerReleaseAndNothingOtherwise) {
  publish("0.3.0", program("0.3.0"));
  Updater updater(config());
  result<std::optional<UpdateInfo>> newer = updater.check();
  ASSERT_TRUE(newer.ok()) << newer.failure().message;
  ASSERT_TRUE(newer.value().has_value());
  EXPECT_EQ(newer.value()->version, "0.3.0");
  EXPECT_EQ(newer.value()->current_version, "0.2.0");
  EXPECT_EQ(newer.value()->channel, "stable");
  EXPECT_EQ(newer.value()->date, "2025-05-01T12:00:00Z");
  // The manifest's notes are not signed: not shown.
  EXPECT_EQ(newer.value()->body, std::nullopt);

  // The same, an older or a rebuilt version is not newer.
  for (const char* version : {"0.2.0", "0.1.9", "0.2.0+build.7"}) {
    publish(version, program(version));
    result<std::optional<UpdateInfo>> answer = updater.check(Prereleases::offered);
    ASSERT_TRUE(answer.ok()) << version << ": " << answer.failure().message;
    EXPECT_FALSE(answer.value().has_value()) << version;
  }
}

// A pre-release is offered only to a user who asked for them; the signed comment, not the
// manifest, says which channel a release is on and what its notes are.
TEST_F(UpdaterTest, PreReleasesAreOfferedOnlyWhenAskedAndNotesAreTheSignedOnes) {
  struct Case {
    std::string version;
    std::string channel;
    bool offered_by_default;
  };
  const std::vector<Case> cases = {
      {"0.3.0", "stable", true}, {"0.3.0-beta.1", "stable", false}, {"0.3.0-rc.1", "beta", false},
      {"0.3.0", "beta", false},  {"1.0.0", "nightly", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + " on " + c.channel);
    publish(c.version, program(c.version), "release",
            format_release_comment(c.version, platform, c.channel, "Signed notes ✓"));
    Updater updater(config());
    result<std::optional<UpdateInfo>> by_default = updater.check();
    ASSERT_TRUE(by_default.ok()) << by_default.failure().message;
    EXPECT_EQ(by_default.value().has_value(), c.offered_by_default);
    if (!c.offered_by_default) {
      EXPECT_EQ(updater.install().failure().code, error_code::not_found) << "nothing offered";
    }

    result<std::optional<UpdateInfo>> asked = updater.check(Prereleases::offered);
    ASSERT_TRUE(asked.ok()) << asked.failure().message;
    ASSERT_TRUE(asked.value().has_value());
    EXPECT_EQ(asked.value()->version, c.version);
    EXPECT_EQ(asked.value()->channel, c.channel);
    EXPECT_EQ(asked.value()->body, "Signed notes ✓") << "not the manifest's notes";
  }
}

TEST_F(UpdaterTest, CheckFailsWithoutAServerOrAManifest) {
  Updater offline(
      config("https://127.0.0.1:" + std::to_string(free_local_port()) + "/latest.json"));
  result<std::optional<UpdateInfo>> answer = offline.check();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.failure().code, error_code::network);

  server_.put(manifest_path, "<html>Not JSON</html>");
  result<std::optional<UpdateInfo>> garbage = Updater(config()).check();
  ASSERT_FALSE(garbage.ok());
  EXPECT_EQ(garbage.failure().code, error_code::bad_manifest);
}

TEST_F(UpdaterTest, CheckRefusesAPlainHttpEndpoint) {
  publish("0.3.0", program("0.3.0"));
  std::string plain = server_.url(manifest_path);
  plain.replace(0, 5, "http");
  result<std::optional<UpdateInfo>> answer = Updater(config(plain)).check();
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.failure().message.find("non-HTTPS"), std::string::npos);
}

TEST_F(UpdaterTest, InstallReplacesTheProgramAndRestartRunsIt) {
  const std::string package = program("0.3.0");
  const fs::path built = dir_.path() / "build" / "quorvel";
  write_file(built, package);
  ::chmod(built.c_str(), 0755);

  // Signed by the release script, prehashed; and by hand in minisign's legacy form.
  const SignedRelease scripted =
      sign_release(built, "release", "0.3.0", platform, dir_.path() / "release");
  ASSERT_EQ(scripted.status, 0) << scripted.printed;
  EXPECT_EQ(scripted.printed, base64(scripted.signature_file) + "\n");
  EXPECT_EQ(read_file(scripted.package), package);
  EXPECT_NE(scripted.signature_file.find("trusted comment: quorvel-release version=0.3.0 "
                                         "platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64\n"),
            std::string::npos);

  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy signature" : "signature by the release script");
    write_file(installed_, program("0.2.0"));
    if (legacy) {
      publish("0.3.0", package, "release", std::string(), true);
    } else {
      publish_with_signature("0.3.0", package, scripted.signature_file);
    }

    Updater updater(config());
    noresult installed = check_and_install(updater);
    ASSERT_TRUE(installed.ok()) << installed.failure().message;
    EXPECT_EQ(read_file(installed_), package);
    EXPECT_EQ(::access(installed_.c_str(), X_OK), 0) << "the mode of the old file is kept";
    EXPECT_EQ(files_beside_program(), 1u);

    // Restart replaces the process with the installed program, which now is the new one.
    EXPECT_EQ(run_installed(), "0.3.0\n");
  }
}

// The release script signs only what the updater would install.
TEST_F(UpdaterTest, TheReleaseScriptRefusesWhatTheUpdaterWouldRefuse) {
  const fs::path text = dir_.path() / "notes.txt";
  write_file(text, "not a program");
  const fs::path arm = dir_.path() / "quorvel-arm";
  write_file(arm, patched(program("0.3.0"), 18, '\xb7'));  // EM_AARCH64
  const fs::path good = dir_.path() / "quorvel";
  write_file(good, program("0.3.0"));
  struct Case {
    fs::path executable;
    std::string version;
    std::string platform;
    std::string complaint;
  };
  const std::vector<Case> cases = {
      {text, "0.3.0", "linux-x86_64", "is not an ELF file"},
      {arm, "0.3.0", "linux-x86_64", "is not built for linux-x86_64"},
      {good, "0.3.0", "linux-aarch64", "is not built for linux-aarch64"},
      {good, "0.3", "linux-x86_64", "not a release version: 0.3"},
      {good, "0.3.0 platform=x", "linux-x86_64", "not a release version"},
      {good, "0.3.0", "windows-x86_64", "unknown platform: windows-x86_64"},
  };
  for (const Case& c : cases) {
    const SignedRelease release =
        sign_release(c.executable, "release", c.version, c.platform, dir_.path() / "out");
    EXPECT_NE(release.status, 0) << c.complaint;
    EXPECT_NE(release.printed.find(c.complaint), std::string::npos) << release.printed;
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "out" / "quorvel-0.3.0-linux-x86_64.minisig"));
}

// The channel and the notes go into the signed comment, which is where the updater reads them.
TEST_F(UpdaterTest, TheReleaseScriptSignsTheChannelAndTheNotes) {
  const fs::path good = dir_.path() / "quorvel";
  write_file(good, program("0.4.0-beta.1"));
  const fs::path notes = dir_.path() / "notes.txt";
  write_file(notes, "Faster Find Array.\nRaw scans: 16-bit TIFF.");
  const SignedRelease release =
      sign_release(good, "release", "0.4.0-beta.1", platform, dir_.path() / "beta",
                   {"--channel", "beta", "--notes", notes.string()});
  ASSERT_EQ(release.status, 0) << release.printed;
  const std::string marker = "\ntrusted comment: ";  // not the untrusted one above it
  const size_t start = release.signature_file.find(marker);
  ASSERT_NE(start, std::string::npos);
  const size_t end = release.signature_file.find('\n', start + 1);
  const result<ReleaseComment> comment =
      parse_release_comment(std::string_view(release.signature_file)
                                .substr(start + marker.size(), end - start - marker.size()));
  ASSERT_TRUE(comment.ok()) << comment.failure().message;
  EXPECT_EQ(comment.value().channel, "beta");
  EXPECT_EQ(comment.value().notes, "Faster Find Array.\nRaw scans: 16-bit TIFF.");

  const fs::path latin1 = dir_.path() / "latin1.txt";
  write_file(latin1,
             "Gr\xfc\xdf"
             "e");
  const fs::path long_notes = dir_.path() / "long.txt";
  write_file(long_notes, std::string(800, 'x'));
  struct Case {
    std::vector<std::string> options;
    std::string complaint;
  };
  const std::vector<Case> cases = {
      {{"--channel", "Beta 2"}, "not a channel name"},
      {{"--notes", latin1.string()}, "not UTF-8 text"},
      {{"--notes", long_notes.string()}, "too long for the signature"},
      {{"--notes", (dir_.path() / "none.txt").string()}, "no notes file"},
      {{"--channel"}, "usage"},
  };
  for (const Case& c : cases) {
    const SignedRelease refused =
        sign_release(good, "release", "0.4.0-beta.1", platform, dir_.path() / "out", c.options);
    EXPECT_NE(refused.status, 0) << c.complaint;
    EXPECT_NE(refused.printed.find(c.complaint), std::string::npos) << refused.printed;
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "out" / "quorvel-0.4.0-beta.1-linux-x86_64.minisig"));
}

// Every way a release can be untrustworthy or wrong for this machine: the check or the
// install answers an error and the installed program stays byte for byte what it was.
TEST_F(UpdaterTest, InstallRefusesUntrustedOrUnfitReleasesAndReplacesNothing) {
  const std::string original = read_file(installed_);
  const std::string package = program("0.3.0");
  fs::path staged = dir_.path() / "staging" / "good";
  write_file(staged, package);
  const std::string good_comment = format_release_comment("0.3.0", platform);
  const std::string good_signature = minisign_sign_with_comment(staged, "release", good_comment);
  auto with_lines = [&](const std::function<void(std::vector<std::string>&)>& edit) {
    std::vector<std::string> lines;
    std::istringstream in(good_signature);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    edit(lines);
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  };

  struct Case {
    std::string name;
    std::function<void()> publish;
    error_code expected;
  };
  const std::vector<Case> cases = {
      {"signed with another key", [&] { publish("0.3.0", package, "other"); },
       error_code::bad_signature},
      {"tampered package",
       [&] { publish_with_signature("0.3.0", package + "echo injected\n", good_signature); },
       error_code::bad_signature},
      {"signature of another file",
       [&] {
         fs::path other = dir_.path() / "staging" / "other";
         write_file(other, "something else");
         publish_with_signature("0.3.0", package,
                                minisign_sign_with_comment(other, "release", good_comment));
       },
       error_code::bad_signature},
      {"edited trusted comment",
       [&] {
         publish_with_signature("0.3.0", package, with_lines([](auto& l) {
                                  l[2] =
                                      "trusted comment: quorvel-release version=9.9.9 "
                                      "platform=linux-x86_64 file=quorvel-9.9.9-linux-x86_64";
                                }));
       },
       error_code::bad_signature},
      {"signature that is not minisign",
       [&] { publish_with_signature("0.3.0", package, "not a signature"); },
       error_code::bad_signature},
      // The trusted comment must say which release this is.
      {"minisign's own trusted comment", [&] { publish("0.3.0", package, "release", {}); },
       error_code::bad_signature},
      {"a comment without platform and file",
       [&] { publish("0.3.0", package, "release", "quorvel-release version=0.3.0"); },
       error_code::bad_signature},
      {"an old release offered as a newer one",
       [&] {
         fs::path old = dir_.path() / "staging" / "old";
         write_file(old, program("0.1.0"));
         publish_with_signature(
             "9.9.9", program("0.1.0"),
             minisign_sign_with_comment(old, "release", format_release_comment("0.1.0", platform)),
             release_file_name("0.1.0", platform));
       },
       error_code::bad_signature},
      {"the old release as what it is", [&] { publish("0.1.0", program("0.1.0")); },
       error_code::not_found},
      {"no newer release", [&] { publish("0.2.0", package); }, error_code::not_found},
      {"a release signed for another platform",
       [&] {
         fs::path arm = dir_.path() / "staging" / "arm";
         write_file(arm, patched(package, 18, '\xb7'));
         publish_with_signature(
             "0.3.0", read_file(arm),
             minisign_sign_with_comment(arm, "release",
                                        format_release_comment("0.3.0", "linux-aarch64")),
             release_file_name("0.3.0", "linux-aarch64"));
       },
       error_code::bad_signature},
      {"a package under another file name",
       [&] { publish_with_signature("0.3.0", package, good_signature, "quorvel-latest"); },
       error_code::bad_signature},
      // Signed as this platform's release, but not a program this machine runs.
      {"a program for another processor", [&] { publish("0.3.0", patched(package, 18, '\xb7')); },
       error_code::bad_package},
      {"a 32-bit program", [&] { publish("0.3.0", patched(package, 4, '\x01')); },
       error_code::bad_package},
      {"a big-endian program", [&] { publish("0.3.0", patched(package, 5, '\x02')); },
       error_code::bad_package},
      {"a text file", [&] { publish("0.3.0", "#!/bin/sh\necho 0.3.0\n"); },
       error_code::bad_package},
      {"manifest that is not JSON", [&] { server_.put(manifest_path, "{\"version\": \"0.3.0\""); },
       error_code::bad_manifest},
      {"package served over plain HTTP",
       [&] {
         std::string url = server_.url(package_path("0.3.0", release_file_name("0.3.0", platform)));
         url.replace(0, 5, "http");
         server_.put(
             manifest_path,
             manifest_json({.version = "0.3.0", .url = url, .signature_file = good_signature}));
       },
       error_code::bad_manifest},
  };
  for (const Case& c : cases) {
    c.publish();
    Updater updater(config());
    noresult installed = check_and_install(updater);
    ASSERT_FALSE(installed.ok()) << c.name;
    EXPECT_EQ(installed.failure().code, c.expected)
        << c.name << ": " << installed.failure().message;
    EXPECT_EQ(read_file(installed_), original) << c.name;
    EXPECT_EQ(files_beside_program(), 1u) << c.name;
  }

  // A plain-HTTP endpoint is refused before anything is fetched.
  publish("0.3.0", package);
  std::string plain = server_.url(manifest_path);
  plain.replace(0, 5, "http");
  Updater insecure(config(plain));
  EXPECT_FALSE(check_and_install(insecure).ok());
  EXPECT_EQ(read_file(installed_), original);
}

// The install takes the release the check offered, not whatever the manifest says later.
TEST_F(UpdaterTest, InstallTakesExactlyTheReleaseTheCheckOffered) {
  const std::string original = read_file(installed_);
  Updater updater(config());
  noresult unchecked = updater.install();
  ASSERT_FALSE(unchecked.ok());
  EXPECT_EQ(unchecked.failure().code, error_code::not_found) << "nothing was offered yet";

  publish("0.3.0", program("0.3.0"));
  ASSERT_TRUE(updater.check().value().has_value());
  publish("0.4.0", program("0.4.0"));  // the manifest moves on after the banner appeared

  noresult other_version = updater.install("0.4.0");
  ASSERT_FALSE(other_version.ok());
  EXPECT_EQ(other_version.failure().code, error_code::invalid_argument);
  EXPECT_EQ(read_file(installed_), original);

  noresult installed = updater.install("0.3.0");
  ASSERT_TRUE(installed.ok()) << installed.failure().message;
  EXPECT_EQ(run_installed(), "0.3.0\n");

  // The offered package changed on the server since the check: its signature no longer fits.
  write_file(installed_, original);
  server_.put(package_path("0.3.0", release_file_name("0.3.0", platform)), program("0.4.0"));
  noresult swapped = updater.install();
  ASSERT_FALSE(swapped.ok());
  EXPECT_EQ(swapped.failure().code, error_code::bad_signature);
  EXPECT_EQ(read_file(installed_), original);

  // A check that finds nothing newer withdraws the offer.
  publish("0.2.0", program("0.2.0"));
  EXPECT_FALSE(updater.check().value().has_value());
  EXPECT_EQ(updater.install().failure().code, error_code::not_found);
}

// A server that stops sending, or sends too slowly to ever finish, fails the transfer.
TEST_F(UpdaterTest, TransfersThatStallOrNeverFinishFail) {
  const std::string original = read_file(installed_);
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";
  struct Case {
    std::string name;
    bool trickle;       // a byte every 100 ms: never a stall, never done
    bool manifest;      // the manifest, rather than the package, comes from the slow server
    long overall_s;     // the overall limit; the stall limit is one second
    std::string error;  // libcurl's words
  };
  const std::vector<Case> cases = {
      {"a package that stops coming", false, false, 30, "too slow"},
      {"a package that trickles", true, false, 3, "timed out"},
      {"a manifest that trickles", true, true, 3, "timed out"},
  };
  for (const Case& c : cases) {
    HandFedServer slow(free_local_port());
    ASSERT_TRUE(eventually([&] { return slow.ready(); }, 5000));
    slow.send(head + "partial");
    if (c.trickle) slow.trickle(100);

    UpdaterConfig cfg = config();
    cfg.limits = {
        .connect_s = 5, .stall_s = 1, .manifest_s = c.overall_s, .package_s = c.overall_s};
    noresult outcome = nothing{};
    if (c.manifest) {
      cfg.endpoints = {slow.url("latest.json")};
      Updater updater(cfg);
      outcome = check_and_install(updater);
    } else {
      const std::string signature = publish("0.3.0", program("0.3.0"));
      server_.put(manifest_path, manifest_json({.version = "0.3.0",
                                                .url = slow.url(package_path(
                                                    "0.3.0", release_file_name("0.3.0", platform))),
                                                .signature_file = signature}));
      Updater updater(cfg);
      outcome = check_and_install(updater);
    }
    ASSERT_FALSE(outcome.ok()) << c.name;
    EXPECT_EQ(outcome.failure().code, error_code::network) << c.name;
    EXPECT_NE(outcome.failure().message.find(c.error), std::string::npos)
        << c.name << ": " << outcome.failure().message;
    EXPECT_EQ(read_file(installed_), original) << c.name;
    EXPECT_EQ(files_beside_program(), 1u) << c.name;
  }
}

TEST_F(UpdaterTest, InstallIntoAnUnwritableFolderLeavesTheProgram) {
  const std::string original = read_file(installed_);
  publish("0.3.0", program("0.3.0"));
  // Root ignores folder permissions, so a missing target stands in for an unwritable one.
  UpdaterConfig missing = config();
  missing.install_target = dir_.path() / "nowhere" / "quorvel";
  Updater updater(missing);
  noresult installed = check_and_install(updater);
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.failure().code, error_code::io);
  EXPECT_FALSE(fs::exists(dir_.path() / "nowhere"));
  EXPECT_EQ(read_file(installed_), original);
}

// An install that ended half-way (the process was killed) left its temporary file beside the
// program; the next start removes it, and only it.
TEST_F(UpdaterTest, StartRemovesTemporaryFilesOfAnInterruptedInstall) {
  const fs::path bin = installed_.parent_path();
  const std::vector<std::string> stale = {".quorvel.update-Ab12Cd", ".quorvel.update-zzzzzz"};
  const std::vector<std::string> kept = {".quorvel.update-toolong", ".quorvel.update-short",
                                         ".other.update-Ab12Cd", "quorvel.update-Ab12Cd",
                                         "notes.txt"};
  for (const std::string& name : stale) write_file(bin / name, "half a program");
  for (const std::string& name : kept) write_file(bin / name, "someone else's");

  Updater updater(config());
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(bin / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(bin / name)) << name;
  EXPECT_TRUE(fs::exists(installed_));
}

}  // namespace
}  // namespace quorvel::testing
