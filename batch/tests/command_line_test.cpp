// quorvel-batch as users run it: exit statuses, messages, the table's shape, and what happens
// to the output when it cannot be written.
#include "command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace quorvel::batch {
namespace {

using namespace testing;

TEST(CommandLine, ParsesOptionsInBothForms) {
  const CommandLine command = parse_command_line(
      {"--layout=a.quorvel", "-o", "r.csv", "--figures", "figs", "x.png", "--", "-y.png"});
  EXPECT_EQ(command.layout_path, "a.quorvel");
  EXPECT_EQ(command.out_path, "r.csv");
  EXPECT_EQ(command.figures_dir, "figs");
  EXPECT_EQ(command.inputs, (std::vector<std::string>{"x.png", "-y.png"}));
  EXPECT_TRUE(parse_command_line({"--help"}).help);
  EXPECT_FALSE(parse_command_line({"--find-array", "x.png"}).layout_path);
}

TEST(CommandLine, UsageErrorsExitWith2) {
  TempFolder folder;
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "no image files or folders given"},
      {{"--layout", "a.quorvel", "--find-array", "x.png"},
       "--layout and --find-array exclude each other"},
      {{"--colour", "x.png"}, "unknown option --colour"},
      {{"x.png", "--out"}, "option --out needs a value"},
      {{"--out", "a.csv", "--out", "b.csv", "x.png"}, "--out is given twice"},
  };
  for (const auto& [arguments, message] : cases) {
    const RunResult run = run_batch_program(folder, arguments);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_TRUE(contains(run.err, "quorvel-batch: " + message)) << run.err;
    EXPECT_TRUE(contains(run.err, "--help")) << run.err;
    EXPECT_EQ(run.out, "");
  }
  const RunResult help = run_batch_program(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.out, "Usage: quorvel-batch [--layout FILE.quorvel | --find-array]"));
  EXPECT_TRUE(contains(help.out, "Exit status: 0"));
}

TEST(CommandLine, WritesOneTidyLinePerRoiOfEveryImage) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "b.png");
  write_blot(folder, "a.png");
  fs::create_directory(folder / "plates");
  write_blot(folder, "plates/c.png");
  const RunResult run =
      run_batch_program(folder, {"--layout", folder / "layout.quorvel", folder.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], kHeader);
  // Folder files in name order; the subfolder is not searched but named in a note.
  EXPECT_EQ(lines[1], folder / "a.png" + ",1,A1,WT,sample,50,150,1450,200,150,100,1450,-4350,0");
  EXPECT_EQ(lines[2], folder / "a.png" + ",2,A2,,standard,50,150,1450,200,150,100,1450,-4350,0");
  EXPECT_TRUE(lines[3].starts_with(folder / "b.png" + ",1,A1,"));
  EXPECT_EQ(run.out.back(), '\n');
  EXPECT_TRUE(contains(run.err, "note: " + folder.path() + ": 1 subfolder not searched"))
      << run.err;
  // Not a terminal: one plain line per image.
  EXPECT_TRUE(contains(run.err, "quorvel-batch: [1/2] " + folder / "a.png" + ": 2 ROIs"))
      << run.err;
}

TEST(CommandLine, ListsFailedFilesWithTheReasonAndMeasuresTheRest) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "good.png");
  write_text(folder / "notes.png", "this is text, not an image\n");
  fs::create_directory(folder / "empty");
  std::vector<uint8_t> cut;
  {
    const std::string whole = read_text(folder / "good.png");
    write_text(folder / "cut.png", whole.substr(0, whole.size() - 20));
  }
  const RunResult run = run_batch_program(
      folder, {"--layout", folder / "layout.quorvel", folder / "missing.png", folder / "notes.png",
               folder / "empty", folder / "cut.png", folder / "good.png"});
  EXPECT_EQ(run.status, 1);
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 3u);  // the header and the good file's two ROIs
  EXPECT_TRUE(lines[1].starts_with(folder / "good.png" + ",1,"));
  EXPECT_TRUE(contains(run.err, "4 of 5 files failed:")) << run.err;
  EXPECT_TRUE(contains(run.err, "  " + folder / "missing.png" + ": No such file or directory"))
      << run.err;
  EXPECT_TRUE(contains(run.err, "  " + folder / "notes.png" + ": not a PNG, JPEG or TIFF image"))
      << run.err;
  EXPECT_TRUE(
      contains(run.err, "  " + folder / "empty" + ": the folder holds no PNG, JPEG or TIFF files"))
      << run.err;
  EXPECT_TRUE(
      contains(run.err, "  " + folder / "cut.png" + ": the PNG file is cut off before its end"))
      << run.err;
}

TEST(CommandLine, AnUnreadableFileFailsWithItsReason) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "locked.png");
  chmod((folder / "locked.png").c_str(), 0);
  const RunResult run =
      run_batch_program(folder, {"--layout", folder / "layout.quorvel", folder / "locked.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.err, folder / "locked.png" + ": Permission denied")) << run.err;
}

TEST(CommandLine, AMissingOrBrokenLayoutStopsTheRun) {
  TempFolder folder;
  write_blot(folder, "good.png");
  RunResult run =
      run_batch_program(folder, {"--layout", folder / "nowhere.quorvel", folder / "good.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(contains(
      run.err, "cannot read the layout file " + folder / "nowhere.quorvel" + ": No such file"))
      << run.err;
  write_text(folder / "table.quorvel", "ROI,Label\n");
  run = run_batch_program(folder, {"--layout", folder / "table.quorvel", folder / "good.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "not valid JSON")) << run.err;
}

TEST(CommandLine, AnImageWithoutAnArrayFailsUnderFindArray) {
  TempFolder folder;
  write_png(folder / "blank.png", gray_rgba(300, 200, [](uint32_t, uint32_t) { return 190; }));
  const std::string plate = std::string(QUORVEL_REPOSITORY) +
                            "/testdata/synthetic-chemilum-light-on-dark-3x4-8bit-export.png";
  const RunResult run = run_batch_program(folder, {folder / "blank.png", plate});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.err, folder / "blank.png" + ": no array of dots found")) << run.err;
  // The plate's array is measured: labelled ROIs of the light-on-dark dots.
  const auto lines = lines_of(run.out);
  ASSERT_GT(lines.size(), 10u);
  EXPECT_TRUE(lines[1].starts_with(plate + ",1,A1,,sample,")) << lines[1];
}

TEST(CommandLine, UnwritableResultsFailClearlyAndLeaveNothingUnderTheName) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "good.png");
  const std::string layout = folder / "layout.quorvel";

  // A device that is always full.
  RunResult run =
      run_batch_program(folder, {"--layout", layout, "--out", "/dev/full", folder / "good.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "cannot write the results file /dev/full: No space left on device"))
      << run.err;

  // A folder that does not exist.
  run = run_batch_program(
      folder, {"--layout", layout, "--out", folder / "no/such/results.csv", folder / "good.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "cannot create the results file " + folder / "no/such/results.csv"))
      << run.err;

  // A disk that fills up in the middle of the table (a file size limit stands in for it); an
  // older table under the name is kept as it was.
  write_text(folder / "results.csv", "older table\n");
  std::vector<std::string> many = {"--layout", layout, "--out", folder / "results.csv"};
  for (int i = 0; i < 300; ++i) many.push_back(folder / "good.png");
  run = run_batch_program(folder, many, 4096);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.err, "cannot write the results file " + folder / "results.csv"))
      << run.err;
  EXPECT_EQ(read_text(folder / "results.csv"), "older table\n");
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_FALSE(contains(entry.path().filename().string(), "partial")) << entry.path();
  }

  // A read-only folder.
  if (geteuid() != 0) {
    fs::create_directory(folder / "locked");
    chmod((folder / "locked").c_str(), 0555);
    run = run_batch_program(
        folder, {"--layout", layout, "--out", folder / "locked/results.csv", folder / "good.png"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.err, "Permission denied")) << run.err;
  }

  // And when it can be written, the file holds the whole table.
  run = run_batch_program(
      folder, {"--layout", layout, "--out", folder / "results.csv", folder / "good.png"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(lines_of(read_text(folder / "results.csv")).size(), 3u);
}

TEST(CommandLine, DrawsAFigurePerImage) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "good.png");
  fs::create_directory(folder / "other");
  write_blot(folder, "other/good.png");
  const RunResult run = run_batch_program(
      folder, {"--layout", folder / "layout.quorvel", "--figures", folder / "figures",
               folder / "good.png", folder / "other/good.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(folder / "figures/good.png"));
  EXPECT_TRUE(fs::exists(folder / "figures/good (2).png"));
}

}  // namespace
}  // namespace quorvel::batch
