// The signals a BBS sends a door. A peer that goes away must never kill the
// door, and a hang-up only marks the session over so that the door leaves
// through its exit procedure at its next poll.
#pragma once

#include <signal.h>

namespace vorn {

// Set by the hang-up handler; read through HangupRequested.
extern volatile sig_atomic_t hangupFlag;

// Ignores SIGPIPE and SIGXFSZ (a write past a file-size limit then fails as
// on a full disk, which the door handles, instead of killing it); SIGHUP,
// SIGTERM and SIGINT set the hang-up flag, and are let through even when the
// BBS started the door with them blocked. Call once, first thing in main.
void InstallSignalHandlers();

// The tools' signals: SIGXFSZ is ignored as in the door; SIGTERM, SIGINT,
// SIGHUP and SIGPIPE - those not ignored by whoever started the tool -
// remove the files marked below and then end the process as they would
// have. Call once, first thing in main.
void InstallToolSignalHandlers();

// Marks a file for removal should one of those signals end the process: a
// replacement's new file until it is renamed into place. Call it with the
// signals held (EndingSignalsHeld), so that none finds the file made but
// not yet marked. The mark, or -1 when no place is free or the path is too
// long (the file is then left behind by such an end).
int MarkForRemovalOnSignal(const char* path);
void UnmarkForRemoval(int mark);

// Holds SIGTERM, SIGINT, SIGHUP and SIGPIPE back while it lives.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// SIGHUP, SIGTERM or SIGINT has arrived. Lines then report carrier lost, and the
// host keyboard reports the end of its input.
// Inline: every look the line and the keyboard take at their state asks it.
inline bool HangupRequested() { return hangupFlag != 0; }

// Holds the hang-up signals back while it lives, so that a look at the flag
// and the wait after it cannot miss one arriving in between. A wait given
// waitMask() (ppoll's mask) lets them in only inside the wait.
class HangupsHeld {
 public:
  HangupsHeld();
  ~HangupsHeld();
  HangupsHeld(const HangupsHeld&) = delete;
  HangupsHeld& operator=(const HangupsHeld&) = delete;

  // The mask from before, with the hang-up signals let in.
  const sigset_t* waitMask() const { return &previous_; }

 private:
  sigset_t previous_;
};

}  // namespace vorn
