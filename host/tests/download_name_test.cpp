#include "download_name.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_server.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(DownloadName, NeutralisesSeparatorsDotSegmentsAndControlCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      // Valid names pass unchanged.
      {"quorvel-analysis.csv", "quorvel-analysis.csv"},
      {"結果 2025.csv", "結果 2025.csv"},
      {"a..b.csv", "a..b.csv"},
      // Names that would leave the folder, hide the file or be empty.
      {"../escape.csv", "_escape.csv"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"/etc/passwd", "_etc_passwd"},
      {"..\\..\\win.ini", "_.._win.ini"},
      {"dir/sub/file.txt", "dir_sub_file.txt"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"   ", "download"},
      {".hidden", "hidden"},
      {" . name.csv ", "name.csv"},
      {"line\nbreak\t.csv", "line_break_.csv"},
      {std::string("nul\0byte.csv", 12), "nul_byte.csv"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(sanitize_download_name(suggested), expected) << suggested;
  }
}

TEST(DownloadName, ShortensLongNamesKeepingTheExtensionAndWholeCharacters) {
  std::string stem;
  for (int i = 0; i < 120; ++i) stem += "測";  // 3 bytes each
  std::string name = sanitize_download_name(stem + ".csv");
  EXPECT_LE(name.size(), 200u);
  EXPECT_EQ(name.substr(name.size() - 4), ".csv");
  EXPECT_EQ((name.size() - 4) % 3, 0u) << "no character was cut in half";
}

TEST(DownloadName, NumbersTheStemBeforeTheExtension) {
  const std::vector<std::tuple<std::string, unsigned, std::string>> cases = {
      {"quorvel-analysis.csv", 0, "quorvel-analysis.csv"},
      {"quorvel-analysis.csv", 1, "quorvel-analysis (1).csv"},
      {"quorvel-analysis.csv", 12, "quorvel-analysis (12).csv"},
      {"archive.tar.gz", 1, "archive.tar (1).gz"},
      {"README", 2, "README (2)"},
      {"hidden", 1, "hidden (1)"},
  };
  for (const auto& [name, attempt, expected] : cases) {
    EXPECT_EQ(numbered_download_name(name, attempt), expected) << name << " #" << attempt;
  }
}

TEST(DownloadName, ReservesTheFirstFreeNameAndNeverReusesOne) {
  testing::TempDir folder;
  testing::write_file(folder.path() / "quorvel-analysis (1).csv", "kept");
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    result<fs::path> reserved = reserve_download_file(folder.path(), "quorvel-analysis.csv");
    ASSERT_TRUE(reserved.ok());
    EXPECT_EQ(reserved.value().parent_path(), folder.path());
    names.push_back(reserved.value().filename());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"quorvel-analysis.csv", "quorvel-analysis (2).csv",
                                             "quorvel-analysis (3).csv"}));
  EXPECT_EQ(testing::read_file(folder.path() / "quorvel-analysis (1).csv"), "kept");

  result<fs::path> escape = reserve_download_file(folder.path(), "../escape.csv");
  ASSERT_TRUE(escape.ok());
  EXPECT_EQ(escape.value(), folder.path() / "_escape.csv");

  EXPECT_FALSE(reserve_download_file(folder.path() / "missing", "a.csv").ok());
}

}  // namespace
}  // namespace quorvel
