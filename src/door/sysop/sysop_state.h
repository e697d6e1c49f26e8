// The sysop's side of the session: what the status line last painted and the
// flags the hotkeys switch. Whoever installs the hotkeys owns it and hands it
// to them; the door kit below never sees it.
#pragma once

#include <cstdint>
#include <random>

namespace vorn {

struct SysopState {
  bool sysopNext = false;
  // A facility prompts on the status rows: the refresh leaves them alone.
  bool statusRowsTaken = false;
  // What the status line showed when it was last painted, so the refresh
  // paints only what changed; -1 is "not painted yet".
  std::int32_t paintedMinutesLeft = -1;
  std::int32_t paintedChatRequest = -1;
  std::int32_t paintedClockMinute = -1;
  // The line-noise hotkey's bytes; seeded when the hotkeys are installed.
  std::minstd_rand lineNoise;
};

}  // namespace vorn
