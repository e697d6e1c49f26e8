// The board of the end-to-end tests: the sample BBS written into a temporary
// directory, dated today as the door's clock sees it, and a run of a built
// program on it as the BBS would start it.
#pragma once

#include <cstddef>
#include <string>

#include "sample/sample_bbs.h"
#include "support/door_process.h"
#include "support/temp_dir.h"

namespace vorn::testing {

// What a caller reads at the door's pauses, and at the end of the sample
// board's menu.
inline const std::string kPrompt = "Press <\xC4\xD9 to continue";
inline const std::string kMenuEnd = "Your choice: ";
// The prompt as a terminal that takes UTF-8 gets it.
inline const std::string kUtf8Prompt = "Press <\u2500\u2518 to continue";

// Presses a menu key once the menu waits for it. The menu drops keys typed
// while its file is still being shown, and only the door knows when that
// ends: a key that brought no clearScreen after `from` within a while is
// pressed again. False when none did.
bool PressMenuKey(DoorProcess& door, char key, std::size_t from, const std::string& clearScreen);

struct SampleBoard {
  explicit SampleBoard(const fixtures::SampleOptions& sample = {});

  // A run of the program (the built door when none is named) in the
  // board's run directory, with RA and VORN_DIR naming its RA and VORN
  // directories.
  DoorProcess::Options run(const std::string& executable = "") const;
  // A run of the built door that leaves its last screen in screenDumpFile().
  DoorProcess::Options dumpingRun() const;
  // The file a run's VORN_SCREEN_DUMP names, and the picture the door left in it.
  std::string screenDumpFile() const { return dir.file("screen.txt"); }
  std::string dumpPicture() const;
  // The BBS's log, RA/RA.LOG.
  std::string log() const { return dir.read("RA/RA.LOG"); }

  TempDir dir;
  fixtures::SampleOptions options;
};

}  // namespace vorn::testing
