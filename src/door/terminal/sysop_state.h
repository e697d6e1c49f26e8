// The sysop's side of the session: the status line and the flags the hotkeys
// switch.
#pragma once

#include <cstdint>

namespace vorn {

struct SysopState {
  static constexpr std::uint8_t kNoStatusLine = 10;
  std::uint8_t statusLineMode = kNoStatusLine;
  bool sysopNext = false;
};

}  // namespace vorn
