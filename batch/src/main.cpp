// quorvel-batch: the command-line front end over Quorvel's analysis engine.
#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "batch_run.h"
#include "command_line.h"
#include "terminal_text.h"

int main(int argc, char** argv) {
  using namespace quorvel::batch;
  // Every image takes buffers of the same few sizes. Served from the heap and kept there, they
  // are reused from one image to the next, instead of being mapped fresh for each image and
  // paying for every page again (a large share of the time on some virtual machines).
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  CommandLine command;
  try {
    command = parse_command_line(arguments);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "quorvel-batch: %s\nTry 'quorvel-batch --help' for more.\n",
                 terminal_safe(error.what()).c_str());
    return kCannotRun;
  }
  if (command.help) {
    std::fputs(usage_text().c_str(), stdout);
    return kAllSucceeded;
  }
  if (command.version) {
    std::printf("quorvel-batch %s\n", QUORVEL_VERSION);
    return kAllSucceeded;
  }
  return run_batch(command, stderr, isatty(STDERR_FILENO) != 0);
}
