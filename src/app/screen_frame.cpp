// The definitions of what screen_frame.h declares.
#include "app/screen_frame.h"

#include <string>

#include "app/app.h"
#include "app/version.h"
#include "door/records/program_exit.h"
#include "door/session/activity_log.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"

namespace vorn {

namespace {

constexpr char kHorizontalLine = '\xC4';
constexpr std::uint16_t kBannerPause = 1500;

// 77 line bytes after the ":" that closes the colour code.
std::string ScreenSeparator() { return ":" + std::string(77, kHorizontalLine); }
// A blank, then 76 line bytes: 78 bytes after the colour number as well.
std::string BannerSeparator() { return ": " + std::string(76, kHorizontalLine); }

}  // namespace

void WriteSeparator(App& app) {
  WriteLine(app.door, "`a", app.config.separatorColour(), ScreenSeparator());
}

// Writes four lines (title, separator, heading, separator) from wherever the cursor stands and
// clears nothing itself; BeginStatisticsScreen clears first, which puts them on rows 1 to 4.
void WriteScreenHeader(App& app, std::string_view heading) {
  WriteLine(app.door, "`a15:Brimlow Statistics Generator ", kVornVersion);
  WriteSeparator(app);
  WriteLine(app.door, "`a", app.config.headingColour(), heading);
  WriteSeparator(app);
}

void BeginStatisticsScreen(App& app, std::string_view logLine, std::string_view heading,
                           std::string_view columnHeadings) {
  Door& door = app.door;
  WriteLogLine(door, logLine);
  ClearScreen(door);
  WriteScreenHeader(app, heading);
  WriteLine(door);
  WriteLine(door, "`a", app.config.headingColour(), columnHeadings);
}

void PressEnter(App& app) {
  // Write instead of WriteLine leaves the cursor behind the prompt during the wait; PressEnterLine
  // ends the line first.
  Write(app.door, "`a", app.config.promptColour(), ":Press <\xC4\xD9 to continue");
  // The key is discarded, so whichever one GetKey returns continues, not only Enter.
  GetKey(app.door);
}

// Leaves by throwing, so code after a call never runs and local objects are destroyed on the way
// to the handler. A catch-all in between that does not rethrow would swallow the exit.
void ShowExitBanner(App& app) {
  Door& door = app.door;
  ClearScreen(door);
  SetForeground(door, 15);
  WriteLine(door, "`a", app.config.separatorColour(), BannerSeparator());
  // The blank after the colon matches the one in BannerSeparator, so the title starts in the same
  // column as the lines.
  WriteLine(door, "`a", app.config.headingColour(), ": Brimlow Statistics Generator");
  WriteLine(door, "`a", app.config.separatorColour(), BannerSeparator());
  WriteLine(door);
  WriteLine(door, "`a15: Thank your SysOp for using VORN ", kVornVersion, "!");
  WriteLine(door);
  WriteLine(door);
  WriteLine(door, " Now let's return to: `a14:", door.session.bbsName);
  // Logged before the pause, so the entry does not depend on the wait running to its end.
  WriteLogLine(door, "VORN " + std::string(kVornVersion) + ", returning to the BBS");
  DoorDelay(door, kBannerPause);
  throw ProgramExit{0};
}

}  // namespace vorn
