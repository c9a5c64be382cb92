#include "release_comment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

TEST(ReleaseComment, IsWrittenInOneFormAndReadBack) {
  EXPECT_EQ(release_file_name("0.3.0", "linux-x86_64"), "quorvel-0.3.0-linux-x86_64");
  const std::string comment = format_release_comment("1.2.3-rc.1+b7", "linux-aarch64");
  EXPECT_EQ(comment,
            "quorvel-release version=1.2.3-rc.1+b7 platform=linux-aarch64 "
            "file=quorvel-1.2.3-rc.1+b7-linux-aarch64");
  result<ReleaseComment> parsed = parse_release_comment(comment);
  ASSERT_TRUE(parsed.ok()) << parsed.failure().message;
  EXPECT_EQ(parsed.value().version, "1.2.3-rc.1+b7");
  EXPECT_EQ(parsed.value().platform, "linux-aarch64");
  EXPECT_EQ(parsed.value().file, "quorvel-1.2.3-rc.1+b7-linux-aarch64");
}

// A channel and notes follow the three fields; a stable release without notes keeps the form
// that hosts up to 0.2.0 read.
TEST(ReleaseComment, CarriesAChannelAndNotesWhenGiven) {
  const std::string notes = "Faster detection.\n更快的偵測。";
  struct Case {
    std::string channel;
    std::optional<std::string> notes;
    std::string tail;  // what follows the file field
  };
  const std::vector<Case> cases = {
      {"stable", std::nullopt, ""},
      {"beta", std::nullopt, " channel=beta"},
      {"stable", notes, " notes=RmFzdGVyIGRldGVjdGlvbi4K5pu05b+r55qE5YG15ris44CC"},
      {"nightly-2", std::nullopt, " channel=nightly-2"},
  };
  for (const Case& c : cases) {
    const std::string comment = format_release_comment("0.4.0", "linux-x86_64", c.channel, c.notes);
    EXPECT_EQ(
        comment,
        "quorvel-release version=0.4.0 platform=linux-x86_64 file=quorvel-0.4.0-linux-x86_64" +
            c.tail);
    result<ReleaseComment> parsed = parse_release_comment(comment);
    ASSERT_TRUE(parsed.ok()) << comment << ": " << parsed.failure().message;
    EXPECT_EQ(parsed.value().channel, c.channel) << comment;
    EXPECT_EQ(parsed.value().notes, c.notes) << comment;
    EXPECT_EQ(parsed.value().version, "0.4.0") << comment;
  }
}

TEST(ReleaseComment, RefusesAnythingElse) {
  const std::vector<std::string> refused = {
      "",
      // minisign's own comment, as a release signed without the release script carries.
      "timestamp:1746100000\tfile:quorvel-0.3.0-linux-x86_64\thashed",
      "quorvel-release",
      "quorvel-release version=0.3.0",
      "quorvel-release version=0.3.0 platform=linux-x86_64",
      "quorvel-release version=0.3.0 platform=linux-x86_64 file=",
      "quorvel-release version= platform=linux-x86_64 file=quorvel--linux-x86_64",
      // Fields out of order, doubled, spaced differently or followed by more.
      "quorvel-release platform=linux-x86_64 version=0.3.0 file=quorvel-0.3.0-linux-x86_64",
      std::string("quorvel-release version=0.3.0 version=0.4.0 platform=linux-x86_64 ") +
          "file=quorvel-0.3.0-linux-x86_64",
      "quorvel-release  version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64",
      "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ",
      "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 x=1",
      "Quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64",
      // A version the updater cannot compare, or a file of another release.
      "quorvel-release version=0.3 platform=linux-x86_64 file=quorvel-0.3-linux-x86_64",
      "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.1.0-linux-x86_64",
      "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-aarch64",
      // Channels and notes: out of order, doubled, empty, malformed, or notes that are not
      // base64 of UTF-8 text.
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "notes=SGk= channel=beta",
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "channel=beta channel=stable",
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "channel=",
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "channel=Beta",
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "channel=be_ta",
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "channel=" + std::string(33, 'b'),
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "notes=not-base64",
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "notes=",
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "notes=/w==",  // the byte 0xFF
      std::string(
          "quorvel-release version=0.3.0 platform=linux-x86_64 file=quorvel-0.3.0-linux-x86_64 ") +
          "channel=beta notes=SGk= x=1",
  };
  for (const std::string& text : refused) {
    result<ReleaseComment> parsed = parse_release_comment(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.failure().code, error_code::bad_signature) << text;
  }
}

}  // namespace
}  // namespace quorvel
