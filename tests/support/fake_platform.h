// Every platform part as a fake, for the tests, the fuzzers and the
// benchmarks: the local text screen, a clock that moves only when the door
// waits, the caller's line, the sysop's keyboard, the DOS files over the
// real file system, an environment of its own and child programs that only
// record that they ran.
#pragma once

#include "door/terminal/door.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/text_screen.h"
#include "support/fake_child_processes.h"
#include "support/fake_clock.h"
#include "support/fake_keyboard.h"
#include "support/fake_line.h"

namespace vorn::testing {

struct FakePlatform {
  FakePlatform() = default;
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // The parts a Door refers to; they must outlive it.
  PlatformParts parts() {
    return PlatformParts{screen, clock, line, keyboard, files, environment, children};
  }

  TextScreen screen;
  FakeClock clock;
  FakeLine line;
  FakeKeyboard keyboard;
  Environment environment;
  DosFiles files;
  FakeChildProcesses children;
};

}  // namespace vorn::testing
