// The sysop hotkeys and the text macros.
//
// ^F (user information), code letter in either case:
//   A name  B city  C security level  D minutes left  E minutes used today
//   F times called  G messages posted
// ^K (system information), code letter upper-cased by the device:
//   A date (DD-MM-YY)  B time (HH:MM)  C BBS name  D sysop name  E node number
// Any other code gives an empty text.
#include "door/terminal/sysop.h"

#include <array>
#include <string>

#include "door/door.h"
#include "door/session/program_exit.h"
#include "door/terminal/guard.h"
#include "door/terminal/line_ops.h"
#include "door/terminal/output_device.h"
#include "door/terminal/strings.h"
#include "door/terminal/sysop_facilities.h"
#include "door/terminal/sysop_screen.h"

namespace vorn {

namespace {

constexpr std::size_t kLineNoiseLength = 51;
// Bytes the noise never holds: they would start codes of the door's own
// device (markup, macros, AVATAR, pauses) or stop the caller's flow.
constexpr std::array<std::uint8_t, 11> kNoNoise{1, 6, 11, 12, 17, 19, 22, 23, 25, 26, '`'};

void Quit(Door&) { throw ProgramExit{0}; }

void HangUp(Door& door) {
  if (door.session.localSession) throw ProgramExit{0};
  SetDtr(door, false);  // the guard ends the door when the carrier goes
}

void ToggleSysopNext(Door& door) {
  door.sysop.sysopNext = !door.sysop.sysopNext;
  RepaintStatusLine(door);
}

void LineNoise(Door& door) {
  std::string noise;
  while (noise.size() < kLineNoiseLength) {
    const auto byte = static_cast<std::uint8_t>(door.sysop.lineNoise() & 0xFF);
    bool allowed = true;
    for (const std::uint8_t banned : kNoNoise) allowed = allowed && byte != banned;
    if (allowed) noise.push_back(static_cast<char>(byte));
  }
  Write(door, noise);
}

void OneMinuteMore(Door& door) { AdjustTime(door, 1); }

void OneMinuteLess(Door& door) {
  door.guard.minuteTicks = Clock::kTicksPerMinute;
  RunGuard(door);
}

std::string TwoDigits(int value) { return PadLeft(Decimal(value), 2, '0'); }

}  // namespace

void InstallHotkeys(Door& door) {
  auto& table = door.input.hotkeyTable;
  table.fill(nullptr);
  table[scan::kAltC] = SysopChat;
  table[scan::kAltE] = ShowCallerRecord;
  table[scan::kAltJ] = RunSysopShell;
  table[scan::kAltG] = LineNoise;
  table[scan::kAltH] = HangUp;
  table[scan::kAltL] = LockOutCaller;
  table[scan::kAltN] = ToggleSysopNext;
  table[scan::kAltO] = ChangePaging;
  table[scan::kAltQ] = Quit;
  table[scan::kAltS] = ChangeSecurity;
  table[scan::kUp] = OneMinuteMore;
  table[scan::kDown] = OneMinuteLess;
  door.input.hotkeysEnabled = true;
  const LocalDateTime now = door.clock.now();
  door.sysop.lineNoise.seed(
      static_cast<unsigned>(door.clock.ticks()) +
      static_cast<unsigned>(((now.day * 24 + now.hour) * 60 + now.minute) * 60 + now.second));
}

std::string UserInformationMacro(Door& door, std::uint8_t code) {
  const ConstByteView caller = door.session.caller();
  switch (UpCaseChar(code)) {
    case 'A':
      return door.session.callerName();
    case 'B':
      return caller.str(user_record::kCity, user_record::kCityCapacity);
    case 'C':
      return Decimal(caller.u16(user_record::kSecurity));
    case 'D':
      return Decimal(MinutesLeft(door));
    case 'E':
      return Decimal(caller.u16(user_record::kMinutesUsed));
    case 'F':
      return Decimal(caller.i32(user_record::kTimesCalled));
    case 'G':
      return Decimal(caller.u16(user_record::kMessagesPosted));
    default:
      return {};
  }
}

std::string SystemInformationMacro(Door& door, std::uint8_t code) {
  switch (UpCaseChar(code)) {
    case 'A': {
      const LocalDateTime now = door.clock.now();
      return TwoDigits(now.day) + "-" + TwoDigits(now.month) + "-" + TwoDigits(now.year % 100);
    }
    case 'B': {
      const LocalDateTime now = door.clock.now();
      return TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
    }
    case 'C':
      return door.session.bbsName;
    case 'D':
      return door.session.sysopName;
    case 'E':
      return Decimal(door.session.nodeNumber);
    default:
      return {};
  }
}

}  // namespace vorn
