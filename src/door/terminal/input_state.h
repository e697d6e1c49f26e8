// Keys from both sources, waiting to be taken, and the sysop hotkey table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "door/terminal/charset.h"

namespace vorn {

class Door;
// A handler may carry what its facility keeps (the sysop's record), which
// the installer owns.
using HotkeyHandler = std::function<void(Door&)>;

// The remote key translator: ESC and 0 sequences from the caller's terminal
// turned into PC extended keys, one byte at a time.
enum class RemoteKeyPhase : std::uint8_t { kGround, kAfterZero, kAfterEscape, kAfterBracket };
struct RemoteKeyState {
  RemoteKeyPhase phase = RemoteKeyPhase::kGround;
};

// What the caller's line (its status word) and the local keyboard last said,
// and in which tick: within the tick the guard counted last neither is asked
// again (caller_line.cpp, key_input.cpp). AskAfresh forgets both.
struct StatusLooks {
  bool lineKnown = false;     // off: the next look asks the system
  std::int32_t lineTick = 0;  // the tick it was asked last
  bool keyboardKnown = false;
  std::int32_t keyboardTick = 0;
};

// What the last poll found, kept so that a poll in the same tick which would
// find the same takes a short way (key_input.cpp). The last poll, in
// quietTick, found no key and left the line's word as the guard judged it at
// its start (quietStatus). The tick is kept here, not read from the guard: the
// guard's count also moves outside a poll (the sysop shell counts the time
// away). Whatever may change what a poll sees forgets it (ForgetQuietPoll).
struct InputPacing {
  bool remembersQuietPolls = true;  // off: every poll runs in full
  bool quietPoll = false;
  std::int32_t quietTick = 0;
  std::uint16_t quietStatus = 0;
};

struct InputState {
  static constexpr std::size_t kQueueLimit = 250;
  std::string localKeys;   // capacity 255
  std::string remoteKeys;  // capacity 255
  bool lastKeyLocal = false;
  bool remotePairPending = false;
  bool hotkeysEnabled = true;
  std::array<HotkeyHandler, 256> hotkeyTable{};
  bool sysopBusy = false;
  RemoteKeyState remote;
  // A UTF-8 caller's character, read before the remote key translation.
  Utf8KeyState utf8Keys;
  // The scan code of a local extended key read before the door started,
  // returned by the next direct read.
  std::uint8_t pendingScan = 0;
  bool scanPending = false;
  // The caller's terminal was asked where its cursor is and gave no answer in
  // time: an answer that still comes is taken out of the keys.
  bool cursorReplyAwaited = false;
};

}  // namespace vorn
