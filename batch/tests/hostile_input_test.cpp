// What the command line is handed need not be what it expects: devices, FIFOs and layouts built
// to exhaust the parser are refused with their reason, and the other files are still measured.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace quorvel::batch {
namespace {

using namespace testing;

TEST(HostileInput, OnlyRegularFilesAreRead) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "good.png");
  ASSERT_EQ(mkfifo((folder / "waiting.png").c_str(), 0644), 0);
  const RunResult run =
      run_batch_program(folder, {"--layout", folder / "layout.quorvel", folder / "waiting.png",
                                 "/dev/zero", folder / "good.png"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(lines_of(run.out).size(), 3u) << run.out;
  EXPECT_TRUE(contains(run.err, "  " + folder / "waiting.png" + ": is not a regular file"))
      << run.err;
  EXPECT_TRUE(contains(run.err, "  /dev/zero: is not a regular file")) << run.err;
}

TEST(HostileInput, AnUnusableLayoutIsRefusedWithStatus2) {
  TempFolder folder;
  write_blot(folder, "good.png");
  write_layout(folder);
  std::string huge_number = read_text(folder / "layout.quorvel");
  huge_number.replace(huge_number.find("\"cx\":10"), 7, "\"cx\":1e400");
  write_text(folder / "huge-number.quorvel", huge_number);
  const std::pair<std::string, std::string> cases[] = {
      {folder / "huge-number.quorvel", "not valid JSON"},
      {"/dev/zero", "cannot read the layout file /dev/zero: is not a regular file"},
  };
  for (const auto& [layout, message] : cases) {
    const RunResult run = run_batch_program(folder, {"--layout", layout, folder / "good.png"});
    EXPECT_EQ(run.status, 2) << layout << ": " << run.err;
    EXPECT_TRUE(contains(run.err, message)) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(HostileInput, ControlCharactersInNamesReachTheTerminalEscaped) {
  TempFolder folder;
  write_layout(folder);
  const std::string name =
      "red\x1b[31m\x07\xc2\x9b"
      "2J.png";
  write_text(folder / name, "not an image\n");
  const RunResult run =
      run_batch_program(folder, {"--layout", folder / "layout.quorvel", folder / name});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(contains(run.err, "red\\x1b[31m\\x07\\xc2\\x9b2J.png: not a PNG, JPEG or TIFF image"))
      << run.err;
  EXPECT_EQ(run.err.find_first_of("\x1b\x07"), std::string::npos) << run.err;
  EXPECT_FALSE(contains(run.err, "\xc2\x9b")) << run.err;
}

bool holds_partial_file(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (contains(entry.path().filename().string(), ".partial-")) return true;
  }
  return false;
}

TEST(HostileInput, AnInterruptedRunLeavesNoPartialFiles) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    TempFolder folder;
    write_layout(folder);
    // Many names of one large image: a run long enough to be interrupted in the middle.
    fs::create_directory(folder / "scans");
    write_png(folder / "scans/0.png", dot_image(1500, 1500, {{10, 10}, {30, 20}}));
    for (int i = 1; i < 400; ++i)
      fs::create_hard_link(folder / "scans/0.png",
                           folder / ("scans/" + std::to_string(i) + ".png"));
    fs::create_directory(folder / "figures");
    std::vector<std::string> arguments = {
        QUORVEL_BATCH_EXECUTABLE, "--layout",  folder / "layout.quorvel", "--out",
        folder / "results.csv",   "--figures", folder / "figures",        folder / "scans"};
    const pid_t child = fork();
    if (child == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDERR_FILENO);
      std::vector<char*> argv;
      argv.reserve(arguments.size() + 1);
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Interrupted while the table is being written.
    int status = 0;
    bool ended = false;
    while (!holds_partial_file(folder.path()) && !ended)
      ended = waitpid(child, &status, WNOHANG) != 0;
    ASSERT_FALSE(ended) << "the run ended before it could be interrupted: " << status;
    kill(child, signal_number);
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_FALSE(holds_partial_file(folder.path()));
    EXPECT_FALSE(holds_partial_file(folder / "figures"));
    EXPECT_FALSE(fs::exists(folder / "results.csv"));
  }
}

TEST(HostileInput, AnEngineThatCannotReserveItsMemoryIsReported) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "good.png");
  const RunResult run = run_batch_program(
      folder,
      {"--layout", folder / "layout.quorvel", "--out", folder / "results.csv", folder / "good.png"},
      0, rlim_t{1} << 30);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(contains(run.err, "cannot reserve the 4 GiB of address space")) << run.err;
  EXPECT_FALSE(holds_partial_file(folder.path()));
}

}  // namespace
}  // namespace quorvel::batch
