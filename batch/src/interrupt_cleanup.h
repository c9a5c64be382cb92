#pragma once
// Files under a temporary name ("*.partial-XXXXXX") that must not outlive an interrupted run.
// On SIGINT, SIGTERM or SIGHUP the handler removes every one registered here, then ends the
// program by the same signal, as if it had not been caught. The names are kept in a fixed
// table, since a signal handler can neither allocate nor lock.
#include <signal.h>

#include <cstddef>

namespace quorvel::batch {

// Installs the handlers; called once at the start of a run.
void remove_partial_files_on_interrupt();

// A slot of the table, or -1 when the name does not fit (the file is then not protected).
class PartialFileRegistration {
 public:
  PartialFileRegistration() = default;
  explicit PartialFileRegistration(const char* path);
  PartialFileRegistration(const PartialFileRegistration&) = delete;
  PartialFileRegistration& operator=(const PartialFileRegistration&) = delete;
  ~PartialFileRegistration();

 private:
  int slot_ = -1;
};

// Signals that would remove partial files are held back while the returned guard lives: between
// a file's creation and its registration, no signal may come.
class InterruptsHeld {
 public:
  InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
  ~InterruptsHeld();

 private:
  sigset_t saved_;  // the mask before
};

}  // namespace quorvel::batch
