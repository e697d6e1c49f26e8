// Arbitrary vorn.cfg, range files, USERS.BBS and MSGINFO.BBS through the
// configuration loader, the user-base scan and the message-base reader. The
// input is cut at each "\xFE\xFE\xFE" into the six files in that order; a file
// the input does not reach is missing. Every run must end in figures, the
// documented message (ProgramExit) or a run-time error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/stats_config.h"
#include "door/records/bbs_formats.h"
#include "door/records/program_exit.h"
#include "door/terminal/door.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "sample/record_file.h"
#include "stats/general_stats.h"
#include "stats/user_scan.h"
#include "support/fake_platform.h"
#include "support/fuzz_door.h"
#include "support/started_door.h"

namespace {

using namespace vorn;

constexpr std::string_view kSeparator = "\xFE\xFE\xFE";
constexpr std::string_view kFiles[] = {"vorn.cfg",     "message.cfg", "caller.cfg",
                                       "download.cfg", "USERS.BBS",   "MSGINFO.BBS"};
// Keeps a run short: the scan is linear, so large user bases add nothing.
constexpr std::size_t kLargestFile = 64 * 1024;

const std::string& WorkDirectory() {
  static const std::string directory = vorn::testing::MakeFuzzDirectory("stats");
  return directory;
}

std::vector<std::string_view> Split(std::string_view input) {
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < std::size(kFiles)) {
    const std::size_t cut = input.find(kSeparator);
    if (cut == std::string_view::npos) break;
    pieces.push_back(input.substr(0, cut));
    input.remove_prefix(cut + kSeparator.size());
  }
  pieces.push_back(input);
  return pieces;
}

// A local session over the run's directory.
struct FuzzDoor {
  FuzzDoor() {
    platform.files.setCurrentDirectory(WorkDirectory());
    DoorSession& session = door.session;
    session.programDir = WorkDirectory() + "/";
    session.logFileName = WorkDirectory() + "/vorn.log";
    session.exitInfo().setI32(exit_info::kTotalCalls, 1000);
    session.configRa().setStr(config_ra::kMessageBaseDirectory, config_ra::kDirectoryCapacity,
                              WorkDirectory());
    // Every prompt on the way ends at the next key.
    platform.keyboard.type(std::string(16, '\r'));
    app.today = {1995, 2, 10};
  }

  testing::FakePlatform platform;
  testing::StartedDoor started{platform, {.minutesLeft = 600}};
  Door& door = started.door;
  App app{door};
};

template <typename Step>
bool Run(Step step) {
  try {
    step();
    return true;
  } catch (const ProgramExit&) {
  } catch (const RunTimeError&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> pieces = Split(input);
  for (std::size_t index = 0; index < std::size(kFiles); ++index) {
    const std::string path = WorkDirectory() + "/" + std::string(kFiles[index]);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (index < pieces.size()) {
      fixtures::WriteFileBytes(path, pieces[index].substr(0, kLargestFile));
    }
  }
  std::filesystem::remove(WorkDirectory() + "/vorn.log");

  FuzzDoor fuzz;
  App& app = fuzz.app;
  Run([&] { LoadStatsConfig(app); });
  Run([&] {
    LoadRangeFiles(app);
    app.ranges = BuildRangeTables(app.config);
  });
  MoveCursor(fuzz.door, 1, 8);
  Run([&] { CompileUserBase(app); });
  Run([&] { ReadMessageBaseInfo(app); });
  return 0;
}
