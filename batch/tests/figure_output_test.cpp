// Figures and results never take the place of what they are drawn from: not an input image, not
// the target of a link planted among them. A figure that cannot be written fails its image as a
// whole.
#include <gtest/gtest.h>

#include "test_support.h"

namespace quorvel::batch {
namespace {

using namespace testing;

TEST(Figures, AreNeverWrittenOverAnInputImage) {
  TempFolder folder;
  write_layout(folder);
  fs::create_directory(folder / "scans");
  write_blot(folder, "scans/a.png");
  write_blot(folder, "scans/b.png");
  const std::string original = read_text(folder / "scans/a.png");
  fs::create_symlink(folder / "scans", folder / "scans-link");
  // The figures folder is the scans folder itself, by its name and by a link to it.
  for (const std::string& figures : {folder / "scans/", folder / "scans-link"}) {
    const RunResult run = run_batch_program(
        folder, {"--layout", folder / "layout.quorvel", "--figures", figures, folder / "scans/"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(lines_of(run.out).size(), 1u) << run.out;  // the header alone
    EXPECT_TRUE(contains(run.err, "would replace an input image")) << run.err;
    EXPECT_TRUE(contains(run.err, "0 of 2 files measured, 0 ROIs")) << run.err;
    EXPECT_EQ(read_text(folder / "scans/a.png"), original);
    EXPECT_EQ(read_text(folder / "scans/b.png"), original);
  }
}

TEST(Results, AreNeverWrittenOverAnInputImage) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "a.png");
  const std::string original = read_text(folder / "a.png");
  fs::create_symlink(folder / "a.png", folder / "a-link.csv");
  for (const std::string& out : {folder / "a.png", folder / "a-link.csv"}) {
    const RunResult run = run_batch_program(
        folder, {"--layout", folder / "layout.quorvel", "--out", out, folder / "a.png"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(contains(run.err, "would replace an input image")) << run.err;
    EXPECT_EQ(read_text(folder / "a.png"), original);
  }
}

TEST(Figures, ReplaceAPlantedLinkInsteadOfWritingThroughIt) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "good.png");
  write_text(folder / "precious.txt", "keep me\n");
  fs::create_directory(folder / "figures");
  fs::create_symlink(folder / "precious.txt", folder / "figures/good.png");
  const RunResult run =
      run_batch_program(folder, {"--layout", folder / "layout.quorvel", "--figures",
                                 folder / "figures", folder / "good.png"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_text(folder / "precious.txt"), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(folder / "figures/good.png"));
  EXPECT_TRUE(read_text(folder / "figures/good.png").starts_with("\x89PNG"));
}

TEST(Figures, AFigureThatCannotBeWrittenFailsItsImageAndKeepsItsRowsOut) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "blocked.png");
  write_blot(folder, "good.png");
  // A folder under the figure's name: the finished figure cannot be renamed into place.
  fs::create_directories(folder / "figures/blocked.png/inside");
  const RunResult run =
      run_batch_program(folder, {"--layout", folder / "layout.quorvel", "--figures",
                                 folder / "figures", folder / "blocked.png", folder / "good.png"});
  EXPECT_EQ(run.status, 1) << run.err;
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_TRUE(lines[1].starts_with(folder / "good.png" + ",1,")) << lines[1];
  EXPECT_TRUE(contains(run.err, "1 of 2 files measured, 2 ROIs")) << run.err;
  EXPECT_TRUE(contains(run.err, "cannot write the figure " + folder / "figures/blocked.png"))
      << run.err;
  for (const auto& entry : fs::directory_iterator(folder / "figures"))
    EXPECT_FALSE(contains(entry.path().filename().string(), "partial")) << entry.path();
}

}  // namespace
}  // namespace quorvel::batch
