// A Door on fake platform parts, with a temporary directory for the BBS's
// files. Each test builds a fresh one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "door/door.h"
#include "support/fake_child_processes.h"
#include "support/fake_clock.h"
#include "support/fake_keyboard.h"
#include "support/fake_line.h"
#include "support/temp_dir.h"

namespace vorn::testing {

struct DoorFixture {
  DoorFixture();

  // Makes the door look started for a caller with the given emulation and
  // speed (0: local), without reading any file: the state StartDoor leaves.
  void startAs(bool ansi, bool avatar, std::uint16_t speed = 0);

  TempDir dir;
  TextScreen screen;
  FakeClock clock;
  FakeLine line;
  FakeKeyboard keyboard;
  Environment environment;
  DosFiles files;
  FakeChildProcesses children;
  std::unique_ptr<Door> door;
};

}  // namespace vorn::testing
