// The sysop hotkeys.
#include "door/sysop/sysop.h"

#include <array>
#include <string>

#include "door/records/program_exit.h"
#include "door/sysop/sysop_facilities.h"
#include "door/sysop/sysop_screen.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {

// Fills the table that maps the sysop's scan codes to handlers, and holds the handlers short
// enough to need no file of their own. A handler that needs only the Door goes into the table
// directly; the others are wrapped in a lambda that keeps a reference to the SysopState. The two
// handlers here that end the door do so by throwing ProgramExit.
constexpr std::size_t kLineNoiseLength = 51;
// Bytes the noise never holds: they would start codes of the door's own
// device (markup, macros, AVATAR, pauses) or stop the caller's flow.
constexpr std::array<std::uint8_t, 11> kNoNoise{1, 6, 11, 12, 17, 19, 22, 23, 25, 26, '`'};

void Quit(Door&) { throw ProgramExit{0}; }

void HangUp(Door& door) {
  // A local session has no line to drop, so the exit is thrown here at once.
  if (door.session.localSession) throw ProgramExit{0};
  SetDtr(door, false);  // the guard ends the door when the carrier goes
}

void ToggleSysopNext(Door& door, SysopState& sysop) {
  sysop.sysopNext = !sysop.sysopNext;
  RepaintStatusLine(door, sysop);
}

void LineNoise(Door& door, SysopState& sysop) {
  std::string noise;
  while (noise.size() < kLineNoiseLength) {
    // A banned byte is drawn again, so the noise is always exactly 51 bytes long.
    const auto byte = static_cast<std::uint8_t>(sysop.lineNoise() & 0xFF);
    bool allowed = true;
    for (const std::uint8_t banned : kNoNoise) allowed = allowed && byte != banned;
    if (allowed) noise.push_back(static_cast<char>(byte));
  }
  Write(door, noise);
}

void OneMinuteMore(Door& door) { AdjustTime(door, 1); }

void OneMinuteLess(Door& door) {
  // The count is overwritten, not added to, so ticks already counted in the current minute are
  // replaced by one full minute before the guard runs.
  door.guard.minuteTicks = Clock::kTicksPerMinute;
  RunGuard(door);
}

// A hotkey's handler that hands the facility the sysop's record.
template <typename Facility>
HotkeyHandler WithSysop(Facility facility, SysopState& sysop) {
  return [facility, &sysop](Door& door) { facility(door, sysop); };
}

}  // namespace

void InstallHotkeys(Door& door, SysopState& sysop) {
  auto& table = door.input.hotkeyTable;
  // Clears handlers left by an earlier call, so a key not listed below has a null entry.
  table.fill(nullptr);
  table[scan::kAltC] = SysopChat;
  table[scan::kAltE] = WithSysop(ShowCallerRecord, sysop);
  table[scan::kAltJ] = WithSysop(RunSysopShell, sysop);
  table[scan::kAltG] = WithSysop(LineNoise, sysop);
  table[scan::kAltH] = HangUp;
  table[scan::kAltL] = LockOutCaller;
  table[scan::kAltN] = WithSysop(ToggleSysopNext, sysop);
  table[scan::kAltO] = WithSysop(ChangePaging, sysop);
  table[scan::kAltQ] = Quit;
  table[scan::kAltS] = WithSysop(ChangeSecurity, sysop);
  table[scan::kUp] = OneMinuteMore;
  table[scan::kDown] = OneMinuteLess;
  door.input.hotkeysEnabled = true;
  InstallStatusLine(door, sysop);
  const LocalDateTime now = door.platform.clock.now();
  // The seed adds the clock's ticks to the seconds counted from the day of the month: day 2 at
  // 01:00:00 gives (2 * 24 + 1) * 3600 = 176400.
  sysop.lineNoise.seed(
      static_cast<unsigned>(door.platform.clock.ticks()) +
      static_cast<unsigned>(((now.day * 24 + now.hour) * 60 + now.minute) * 60 + now.second));
}

}  // namespace vorn
