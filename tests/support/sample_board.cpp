// The definitions of what sample_board.h declares.
#include "support/sample_board.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "support/screen_picture.h"

namespace vorn::testing {

// Writes the sample BBS into a temporary directory, prepares runs of a program on it and reads
// back the screen a run dumped. The date is set before the BBS is written and replaces any in the
// given options, and run() uses these same options to find the run directory.
SampleBoard::SampleBoard(const fixtures::SampleOptions& sample) : options(sample) {
  options.today = MakeSystemClock()->now();
  EXPECT_TRUE(fixtures::WriteSampleBbs(dir.path(), options));
}

DoorProcess::Options SampleBoard::run(const std::string& executable) const {
  DoorProcess::Options run;
  run.executable = executable;
  run.directory = fixtures::SampleRunDirectory(dir.path(), options);
  run.environment = {{"RA", dir.path() + "/RA"}, {"VORN_DIR", dir.path() + "/VORN"}};
  return run;
}

DoorProcess::Options SampleBoard::dumpingRun() const {
  DoorProcess::Options dumping = run();
  dumping.environment["VORN_SCREEN_DUMP"] = screenDumpFile();
  return dumping;
}

bool PressMenuKey(DoorProcess& door, char key, std::size_t from, const std::string& clearScreen) {
  using namespace std::chrono_literals;
  door.drain(100ms);
  // Up to five presses, a second's wait after each. `from` stays the same, so a late answer to an
  // earlier press counts too.
  for (int attempt = 0; attempt < 5; ++attempt) {
    door.send(std::string(1, key));
    if (door.waitFor(clearScreen, 1s, from)) return true;
  }
  return false;
}

std::string SampleBoard::dumpPicture() const {
  return PictureFromScreenDump(dir.read("screen.txt"));
}

}  // namespace vorn::testing
