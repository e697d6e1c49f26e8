// A Door on the fake platform, with a temporary directory for the BBS's
// files. Each test builds a fresh one.
#pragma once

#include <cstdint>
#include <memory>

#include "door/sysop/sysop_state.h"
#include "door/terminal/door.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace vorn::testing {

struct DoorFixture : FakePlatform {
  DoorFixture();

  // Starts the door for a caller with the given emulation and speed (0:
  // local), without reading any file: the state StartDoor leaves.
  void startAs(bool ansi, bool avatar, std::uint16_t speed = 0);

  TempDir dir;
  // The sysop facilities' record, which the status line (and the hotkeys,
  // when a test installs them) paint from; it outlives the door.
  SysopState sysop;
  std::unique_ptr<Door> door;
};

}  // namespace vorn::testing
