#pragma once

// The process-control service: how the event loop ends, and starting the installed program
// again after an update.

#include <filesystem>

#include "result.h"

namespace quorvel {

enum class ProcessEnd { window_closed, exit_requested, restart_requested };

// The path this process was started from, read once at start: after an update has renamed a
// new file over it, /proc/self/exe names the deleted old one, while this path names the new.
std::filesystem::path current_executable_path();

// Checks that `executable` can be started before the page is told the restart is under way.
noresult check_restartable(const std::filesystem::path& executable);

// Replaces this process with a fresh start of `executable`; answers only on failure.
noresult exec_program(const std::filesystem::path& executable);

}  // namespace quorvel
