// What the fuzz targets share: the door on the test fakes, a directory for
// the files an input becomes, and the check that stops the run where a
// property fails.
#pragma once

#include <cstdlib>
#include <string>

#include "door/door.h"
#include "platform/environment.h"
#include "support/fake_child_processes.h"
#include "support/fake_clock.h"
#include "support/fake_keyboard.h"
#include "support/fake_line.h"

namespace vorn::testing {

// Stops the fuzzer with a report where a property does not hold.
inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A directory made on first use and kept for the whole run (each input
// rewrites its files); name tells the runs of different targets apart.
inline std::string MakeFuzzDirectory(const char* name) {
  std::string pattern = std::string("/tmp/vorn-fuzz-") + name + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// A fresh door on the fakes, its relative file names in the directory.
struct FakeDoor {
  explicit FakeDoor(const std::string& directory = "") {
    if (!directory.empty()) files.setCurrentDirectory(directory);
  }
  FakeDoor(const FakeDoor&) = delete;
  FakeDoor& operator=(const FakeDoor&) = delete;

  TextScreen screen;
  FakeClock clock;
  FakeLine line;
  FakeKeyboard keyboard;
  Environment environment;
  DosFiles files;
  FakeChildProcesses children;
  Door door{PlatformParts{screen, clock, line, keyboard, files, environment, children}};
};

}  // namespace vorn::testing
