#include "dropped_files.h"

#include <gtest/gtest.h>

#include "drop_watcher.h"
#include "page_events.h"
#include "test_server.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(DroppedFiles, TakesOnlyLocalRegularFilesFromAUriList) {
  testing::TempDir dir;
  testing::write_file(dir.path() / "blot one.png", "png");
  testing::write_file(dir.path() / "結果.jpg", "jpg");
  fs::create_directory(dir.path() / "folder");
  const std::string base = "file://" + dir.path().string();
  const std::string list = "# a comment line\r\n" + base + "/blot%20one.png\r\n" + base +
                           "/folder\r\n" + base + "/missing.png\r\n" +
                           "https://example.org/blot.png\r\n" + base + "/%E7%B5%90%E6%9E%9C.jpg\n";
  EXPECT_EQ(local_files_in_uri_list(list),
            (std::vector<fs::path>{dir.path() / "blot one.png", dir.path() / "結果.jpg"}));
  EXPECT_TRUE(local_files_in_uri_list("").empty());
}

TEST(DroppedFiles, NamesEachFileOfADropByTokenAndIndex) {
  EXPECT_EQ(dropped_file_path("5a0c", 0), "/.dropped/5a0c/0");
  EXPECT_EQ(dropped_file_path("5a0c", 12), "/.dropped/5a0c/12");

  std::optional<DroppedFileRef> ref = parse_dropped_file_path("/.dropped/5a0c/12");
  ASSERT_TRUE(ref.has_value());
  EXPECT_EQ(ref->token, "5a0c");
  EXPECT_EQ(ref->index, 12u);
  for (const char* bad :
       {"/.dropped/", "/.dropped/5a0c", "/.dropped/5a0c/", "/.dropped//0", "/.dropped/5a0c/x",
        "/.dropped/5a0c/1x", "/.dropped/5a0c/-1", "/.dropped/5a0c/99999999999999999999999",
        "/assets/.dropped/5a0c/0", "/index.html"}) {
    EXPECT_FALSE(parse_dropped_file_path(bad).has_value()) << bad;
  }
  // Nothing was dropped yet: no address serves a file.
  DroppedFiles none;
  EXPECT_FALSE(none.find("/.dropped/5a0c/0").has_value());
}

// A name that is not UTF-8 (a Latin-1 archive, a USB stick) reaches the page readable, with
// U+FFFD for its bad bytes, and still names the file it was dropped as.
TEST(DroppedFiles, DescribesADropWithNamesThePageCanRead) {
  testing::TempDir dir;
  const fs::path latin1 = dir.path() / "Bl\xF6t.png";
  testing::write_file(latin1, "1234");
  const fs::path plain = dir.path() / "blot 2.png";
  testing::write_file(plain, "12");

  const nlohmann::json detail = drop_event_detail("5a0c", {latin1, plain});
  EXPECT_EQ(detail, nlohmann::json::parse(R"({"files": [
      {"name": "Bl\uFFFDt.png", "url": "quorvel://app/.dropped/5a0c/0", "size": 4},
      {"name": "blot 2.png", "url": "quorvel://app/.dropped/5a0c/1", "size": 2}]})"));
  EXPECT_NO_THROW((void)page_event_detail_text(detail));

  // Whatever else carries such bytes into an event is sent with U+FFFD too, never thrown.
  EXPECT_EQ(page_event_detail_text({{"message", "Bl\xF6t"}}), "{\"message\":\"Bl\xEF\xBF\xBDt\"}");
}

}  // namespace
}  // namespace quorvel
