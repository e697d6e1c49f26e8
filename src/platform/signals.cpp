// The definitions of what signals.h declares.
#include "platform/signals.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace vorn {

// Process-wide state, and only what the signal handlers need: they can
// reach nothing else.
volatile sig_atomic_t hangupFlag = 0;

namespace {

void MarkHangup(int) { hangupFlag = 1; }

// The files a signal's end removes. A handler may touch nothing but memory
// set aside beforehand, so each place holds a whole path; a place counts only
// once its path is written.
constexpr std::size_t kRemovalPlaces = 4;
struct RemovalPlace {
  volatile sig_atomic_t taken = 0;
  char path[PATH_MAX] = {};
};
std::array<RemovalPlace, kRemovalPlaces> removals;

constexpr std::array<int, 4> kEndingSignals{SIGTERM, SIGINT, SIGHUP, SIGPIPE};

void RemoveMarkedFilesAndEnd(int number) {
  for (const RemovalPlace& place : removals) {
    if (place.taken != 0) ::unlink(place.path);
  }
  // The signal is held while its handler runs: raised again with its
  // default action, it ends the process as soon as the handler returns.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(number, &standard, nullptr);
  ::raise(number);
}

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

sigset_t EndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int number : kEndingSignals) sigaddset(&ending, number);
  return ending;
}

sigset_t HangupSignals() {
  sigset_t hangups;
  sigemptyset(&hangups);
  sigaddset(&hangups, SIGHUP);
  sigaddset(&hangups, SIGTERM);
  sigaddset(&hangups, SIGINT);
  return hangups;
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  IgnoreFileSizeSignal();

  struct sigaction hangup {};
  hangup.sa_handler = MarkHangup;
  sigemptyset(&hangup.sa_mask);
  // Restarted system calls keep ordinary reads intact; poll() and nanosleep()
  // still return early, so a waiting door notices at once.
  hangup.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &hangup, nullptr);
  ::sigaction(SIGTERM, &hangup, nullptr);
  // Ctrl-C on the terminal the BBS runs in reaches its door as well: the
  // door leaves through its exit procedure then too, instead of dying with
  // the drop file not handed back and the sysop's terminal left raw.
  ::sigaction(SIGINT, &hangup, nullptr);

  // A BBS that starts the door with these signals blocked must still be able
  // to end it.
  const sigset_t hangups = HangupSignals();
  ::sigprocmask(SIG_UNBLOCK, &hangups, nullptr);
}

void InstallToolSignalHandlers() {
  IgnoreFileSizeSignal();
  for (const int number : kEndingSignals) {
    struct sigaction previous {};
    ::sigaction(number, nullptr, &previous);
    // A tool started with a signal ignored (nohup) keeps it ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction removing {};
    removing.sa_handler = RemoveMarkedFilesAndEnd;
    removing.sa_mask = EndingSignals();
    ::sigaction(number, &removing, nullptr);
  }
}

int MarkForRemovalOnSignal(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  for (std::size_t index = 0; index < removals.size(); ++index) {
    RemovalPlace& place = removals[index];
    if (place.taken != 0) continue;
    std::memcpy(place.path, path, length + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    place.taken = 1;
    return static_cast<int>(index);
  }
  return -1;
}

void UnmarkForRemoval(int mark) {
  if (mark >= 0 && static_cast<std::size_t>(mark) < removals.size())
    removals[static_cast<std::size_t>(mark)].taken = 0;
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = EndingSignals();
  ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

HangupsHeld::HangupsHeld() {
  const sigset_t hangups = HangupSignals();
  ::pthread_sigmask(SIG_BLOCK, &hangups, &previous_);
}

HangupsHeld::~HangupsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace vorn
