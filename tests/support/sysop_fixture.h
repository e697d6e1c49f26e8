// A started door with the sysop hotkeys installed, as the tests of the sysop
// facilities drive it: keys pressed on the sysop's keyboard, the status rows
// read back as cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "door/terminal/door.h"
#include "support/door_fixture.h"

namespace vorn::testing {

inline constexpr std::uint16_t kRemoteSpeed = 2400;
inline constexpr std::uint8_t kStatusAttribute = 0x1E;  // yellow on blue
inline constexpr std::uint8_t kMarkerAttribute = 0xCF;  // blinking white on red
inline constexpr std::string_view kHelpLine1 =
    "ALT: [C]hat [E]dit [J]Dos shell [H]angup [L]ockOut [N]extOn [Q]uit to BBS";
inline constexpr std::string_view kHelpLine2 =
    "     [S]ecurity [O]verride Paging  \x18-Inc Time \x19-Dec Time  [F1]-[F7]=Extra Stats";

// A row's bytes as stored, trailing blanks trimmed.
std::string RowBytes(const TextScreen& screen, int row);
bool RowInAttribute(const TextScreen& screen, int row, std::uint8_t attribute);

class SysopTest : public ::testing::Test {
 protected:
  // Starts the door (speed 0: local) for a caller from Springfield with
  // security 100, the status colours set and the log kept in VOVE.LOG.
  void start(std::uint16_t speed = 0);
  Door& door() { return *fx.door; }
  ByteView caller() { return door().session.caller(); }
  std::uint16_t security();
  std::uint16_t minutesUsed();
  void setMinutes(std::uint16_t left, std::uint16_t used);
  // Presses a key on the sysop's keyboard and lets the door poll until the
  // keyboard is empty.
  void press(std::uint8_t scanCode);
  void pollAll();
  // The exit code when pressing the key ends the program, else -1.
  int exitCodeOf(std::uint8_t scanCode);
  std::string log();

  DoorFixture fx;
};

}  // namespace vorn::testing
