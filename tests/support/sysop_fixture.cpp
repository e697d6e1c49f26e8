// The definitions of what sysop_fixture.h declares.
#include "support/sysop_fixture.h"

#include "door/records/program_exit.h"
#include "door/sysop/sysop.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"

namespace vorn::testing {

// Drives a started door from the sysop's keyboard and reads back what came of it. start() has to
// come first, since the other methods work on the door it starts. press() queues a key and
// pollAll() lets the door take it; the effect then shows in the caller's record, the log or the
// status rows.
std::string RowBytes(const TextScreen& screen, int row) {
  std::string bytes;
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    bytes.push_back(static_cast<char>(screen.cell(column, row).character));
  }
  // On a blank row find_last_not_of() gives npos, and npos + 1 is 0, so the whole row is erased.
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return bytes;
}

bool RowInAttribute(const TextScreen& screen, int row, std::uint8_t attribute) {
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    if (screen.cell(column, row).attribute != attribute) return false;
  }
  return true;
}

void SysopTest::start(std::uint16_t speed) {
  fx.startAs(true, false, speed);
  InstallHotkeys(door(), fx.sysop);
  ByteView config = door().session.configRa();
  // 14 on 1 makes 0x1E, kStatusAttribute. 15 on 4 makes 0x4F, and with the blink bit 0x80 it is
  // 0xCF, kMarkerAttribute.
  config.setU8(config_ra::kStatusForeground, 14);
  config.setU8(config_ra::kStatusBackground, 1);
  config.setU8(config_ra::kChatMarkerForeground, 15);
  config.setU8(config_ra::kChatMarkerBackground, 4);
  door().session.logFileName = "VOVE.LOG";
  door().session.raSystemDir = fx.dir.path() + "/";
  caller().setStr(user_record::kCity, user_record::kCityCapacity, "Springfield");
  caller().setU16(user_record::kSecurity, 100);
  RunGuard(door());
}

std::uint16_t SysopTest::security() { return caller().u16(user_record::kSecurity); }

std::uint16_t SysopTest::minutesUsed() { return caller().u16(user_record::kMinutesUsed); }

void SysopTest::setMinutes(std::uint16_t left, std::uint16_t used) {
  door().session.exitInfo().setU16(exit_info::kTimeLimit, left);
  caller().setU16(user_record::kMinutesUsed, used);
}

void SysopTest::press(std::uint8_t scanCode) {
  fx.keyboard.press(scanCode);
  pollAll();
}

void SysopTest::pollAll() {
  // The limit ends the loop should the door leave a key unread.
  for (int poll = 0; poll < 1000 && fx.keyboard.keyWaiting(); ++poll) PollInput(door());
}

int SysopTest::exitCodeOf(std::uint8_t scanCode) {
  try {
    press(scanCode);
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return -1;
}

std::string SysopTest::log() { return fx.dir.exists("VOVE.LOG") ? fx.dir.read("VOVE.LOG") : ""; }

}  // namespace vorn::testing
