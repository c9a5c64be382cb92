#include "interrupt_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace quorvel::batch {
namespace {

// The results file and one figure are written at a time; a few spare slots cost nothing.
constexpr int kSlots = 8;
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
Slot slots[kSlots];

void remove_and_end(int signal_number) {
  for (Slot& slot : slots) {
    if (slot.used.load()) unlink(slot.path);
  }
  // Ended by the signal itself: the shell and schedulers see how the run ended.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(signal_number, &plain, nullptr);
  raise(signal_number);
}

}  // namespace

void remove_partial_files_on_interrupt() {
  struct sigaction action {};
  action.sa_handler = remove_and_end;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kInterrupts) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : kInterrupts) {
    // A signal ignored when the program started (nohup) stays ignored.
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
  }
}

PartialFileRegistration::PartialFileRegistration(const char* path) {
  const size_t length = std::strlen(path);
  if (length >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].used.load()) continue;
    std::memcpy(slots[i].path, path, length + 1);
    slots[i].used.store(true);  // only once the name is whole
    slot_ = i;
    return;
  }
}

PartialFileRegistration::~PartialFileRegistration() {
  if (slot_ >= 0) slots[slot_].used.store(false);
}

InterruptsHeld::InterruptsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal_number : kInterrupts) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &saved_);
}

InterruptsHeld::~InterruptsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace quorvel::batch
