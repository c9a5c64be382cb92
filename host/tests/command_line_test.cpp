#include "command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_server.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

CommandLine parse(const std::vector<std::string>& args) {
  return parse_command_line(args, "/home/lab/scans");
}

TEST(CommandLine, TakesOneFileAsAPathOrALocalFileAddress) {
  struct Case {
    std::vector<std::string> args;
    std::optional<fs::path> file;
    bool automation;
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt, false},
      {{"--automation"}, std::nullopt, true},
      {{"blot.png"}, "/home/lab/scans/blot.png", false},
      {{"../run 3.quorvel"}, "/home/lab/scans/../run 3.quorvel", false},
      {{"/data/blot.jpg", "--automation"}, "/data/blot.jpg", true},
      // As desktop launchers pass %u: escapes decoded, even to bytes that are not UTF-8.
      {{"file:///data/run%203%20%E7%B5%90%E6%9E%9C.quorvel"}, "/data/run 3 結果.quorvel", false},
      {{"file://localhost/data/Bl%F6t.png"}, "/data/Bl\xF6t.png", false},
      // After "--" a name may start with a hyphen.
      {{"--", "-odd name.png"}, "/home/lab/scans/-odd name.png", false},
      {{"-"}, "/home/lab/scans/-", false},
      {{"file:blot.png"}, "/home/lab/scans/file:blot.png", false},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.action, CommandAction::run) << c.args.size() << ": " << line.problem;
    EXPECT_EQ(line.options.file, c.file);
    EXPECT_EQ(line.options.automation, c.automation);
  }
}

TEST(CommandLine, AnswersHelpAndVersionAndRefusesEverythingElse) {
  EXPECT_EQ(parse({"--help"}).action, CommandAction::show_help);
  EXPECT_EQ(parse({"-h"}).action, CommandAction::show_help);
  EXPECT_EQ(parse({"--version"}).action, CommandAction::show_version);

  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"--verbose"}, "unknown option: --verbose"},
      {{"-x", "blot.png"}, "unknown option: -x"},
      {{"--automation=1"}, "unknown option: --automation=1"},
      {{"a.png", "b.png"}, "only one file can be opened at a time"},
      {{"--", "a.png", "b.png"}, "only one file can be opened at a time"},
      {{""}, "an empty file name"},
      {{"file://lab-server/share/blot.png"},
       "not the address of a local file: file://lab-server/share/blot.png"},
      {{"file:///data/bad%2"}, "not the address of a local file: file:///data/bad%2"},
      {{"file:///data/nul%00.png"}, "not the address of a local file: file:///data/nul%00.png"},
  };
  for (const auto& [args, problem] : refused) {
    const CommandLine line = parse(args);
    EXPECT_EQ(line.action, CommandAction::usage_error) << problem;
    EXPECT_EQ(line.problem, problem);
  }
  EXPECT_NE(usage_text("Quorvel").find("Usage: quorvel [FILE]\n"), std::string::npos);
}

TEST(CommandLine, TellsWhyAFileCannotBeOpened) {
  testing::TempDir dir;
  testing::write_file(dir.path() / "blot.png", "png");
  testing::write_file(dir.path() / "locked.png", "png");
  ::chmod((dir.path() / "locked.png").c_str(), 0);
  EXPECT_EQ(why_file_cannot_open(dir.path() / "blot.png"), std::nullopt);
  EXPECT_EQ(why_file_cannot_open(dir.path() / "missing.png"), "no such file");
  EXPECT_EQ(why_file_cannot_open(dir.path()), "not a regular file");
  // Root reads any file, so the unreadable case is only seen by other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(why_file_cannot_open(dir.path() / "locked.png"), "the file cannot be read");
  }
}

}  // namespace
}  // namespace quorvel
