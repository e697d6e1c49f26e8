// The signals a BBS sends a door. A peer that goes away must never kill the
// door, and a hang-up only marks the session over so that the door leaves
// through its exit procedure at its next poll.
#pragma once

namespace vorn {

// Ignores SIGPIPE; SIGHUP, SIGTERM and SIGINT set the hang-up flag, and are
// let through even when the BBS started the door with them blocked. Call once,
// first thing in main.
void InstallSignalHandlers();

// SIGHUP, SIGTERM or SIGINT has arrived. Lines then report carrier lost, and the
// host keyboard reports the end of its input.
bool HangupRequested();

}  // namespace vorn
