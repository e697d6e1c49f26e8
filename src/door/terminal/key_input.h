// Keys from the sysop's keyboard and the caller's line, merged into one
// stream; the caller's terminal keys become PC extended keys; sysop hotkeys
// run inside the poll.
//
// One of four files that call each other by design (README, "Finding your
// way"): the output device's pauses and flushes poll here, every poll runs
// the session guard (guard.h), whose warnings go out through the output
// device (output_device.h), and the waits on the caller's line
// (caller_line.h) poll here while they wait.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

class Door;

// Runs the guard, moves at most one key from each source into its queue,
// runs hotkeys; true when a key is queued.
bool PollInput(Door& door);
// The next poll runs in full. Called wherever the line, the keyboard or the
// guard's judgement may have changed behind the poll's back.
void ForgetQuietPoll(Door& door);
std::uint8_t GetKey(Door& door);
// GetKey until the key is in the set; an extended key counts as byte 0.
std::uint8_t WaitForKey(Door& door, std::string_view keys);
void FlushInput(Door& door);
// Queues bytes the caller sent before they could be read as keys (while the
// start-up probed the terminal), decoded and translated as any key is.
void QueueRemoteBytes(Door& door, std::string_view bytes);
// Puts a key back at the front of the queue it came from (by lastKeyLocal).
void PutBackKey(Door& door, std::uint8_t key);

}  // namespace vorn
