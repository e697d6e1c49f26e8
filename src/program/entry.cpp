// The program's entry: the door kit comes up first, then the application in a
// fixed order, each step relying on what the earlier ones left. Every
// ordinary run ends in the exit banner; the exit procedure itself runs in
// main, once, on every way out.
#include "program/entry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/screen_frame.h"
#include "app/stats_config.h"
#include "app/version.h"
#include "board/board_option.h"
#include "board/board_sources.h"
#include "door/records/program_exit.h"
#include "door/session/activity_log.h"
#include "door/session/start_up.h"
#include "door/sysop/sysop.h"
#include "door/terminal/door.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "history/last_callers.h"
#include "history/mail_history.h"
#include "program/main_menu.h"
#include "stats/general_stats.h"
#include "stats/rankings.h"

namespace vorn {

namespace {

constexpr int kWrongCommandLine = 2;

enum class RunKind { kOrdinary, kLastCallers, kMailHistory, kBoth };

struct Switch {
  std::string_view parameter;
  RunKind kind;
};

// The first parameter is compared whole and case-sensitively: only these
// forms are switches ("-Li" or "LI" is an ordinary run).
constexpr std::array<Switch, 12> kSwitches{{
    {"-H", RunKind::kLastCallers},
    {"-h", RunKind::kLastCallers},
    {"/H", RunKind::kLastCallers},
    {"/h", RunKind::kLastCallers},
    {"-I", RunKind::kMailHistory},
    {"-i", RunKind::kMailHistory},
    {"/I", RunKind::kMailHistory},
    {"/i", RunKind::kMailHistory},
    {"-LI", RunKind::kBoth},
    {"-li", RunKind::kBoth},
    {"/LI", RunKind::kBoth},
    {"/li", RunKind::kBoth},
}};

RunKind KindOf(const Door& door) {
  if (door.arguments.size() < 2) return RunKind::kOrdinary;
  for (const Switch& form : kSwitches) {
    if (door.arguments[1] == form.parameter) return form.kind;
  }
  return RunKind::kOrdinary;
}

void ReadToday(App& app) {
  const LocalDateTime now = app.door.platform.clock.now();
  app.today.year = static_cast<std::uint16_t>(now.year);
  app.today.month = static_cast<std::uint16_t>(now.month);
  app.today.day = static_cast<std::uint16_t>(now.day);
}

// A caller without ANSI cannot see the screens: say so, wait for Enter, leave.
[[noreturn]] void RefuseWithoutAnsi(App& app) {
  Door& door = app.door;
  WriteLine(door, "This Door Needs ANSI!, please change your configuration!");
  WriteLine(door, "Press <\xC4\xD9 to continue");
  ReadInputLine(door);
  ShowExitBanner(app);
}

}  // namespace

void RunVorn(App& app) {
  Door& door = app.door;
  // A refused --board is a wrong command line: nothing has started yet.
  if (const std::optional<std::string> refused = TakeBoardOption(door.arguments, app.board)) {
    door.tellSysop("vorn: " + *refused);
    throw ProgramExit{kWrongCommandLine};
  }
  InstallHotkeys(door, app.sysop);
  ClearRankings(app.stats);
  ReadToday(app);
  door.settingsNames = PeekSettingsDosNames(door.platform.files, door.session.programDir);
  StartDoor(door);
  TakeCallerFromHost(app);
  const std::string version(kVornVersion);
  WriteActivity(door, "User is Using Brimlow Statistics generator " + version);
  WriteLogLine(door, "Brimlow Statistics Generator " + version + " was opened!");
  ClearScreen(door);
  LoadStatsConfig(app);
  if (!door.session.ansi) RefuseWithoutAnsi(app);
  LoadRangeFiles(app);
  app.ranges = BuildRangeTables(app.config);

  switch (KindOf(door)) {
    case RunKind::kLastCallers:
      ShowLastCallers(app);
      break;
    case RunKind::kMailHistory:
      ShowMailHistory(app);
      break;
    case RunKind::kBoth:
      ShowLastCallers(app);
      ShowMailHistory(app);
      break;
    case RunKind::kOrdinary:
      ShowStartupStatistics(app);
      RunMainMenu(app);
      break;
  }
  ShowExitBanner(app);
}

}  // namespace vorn
