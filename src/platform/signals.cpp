#include "platform/signals.h"

#include <pthread.h>
#include <signal.h>

namespace vorn {

// The one piece of process-wide state: a signal handler can reach nothing else.
volatile sig_atomic_t hangupFlag = 0;

namespace {

void MarkHangup(int) { hangupFlag = 1; }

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

HangupsHeld::HangupsHeld() {
  const sigset_t hangups = HangupSignals();
  ::pthread_sigmask(SIG_BLOCK, &hangups, &previous_);
}

HangupsHeld::~HangupsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace vorn
