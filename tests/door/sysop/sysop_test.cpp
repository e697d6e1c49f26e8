/*
 * Drives the sysop's keys against a fake keyboard, line, clock and screen, and checks what the
 * sysop and the caller see. A test opens a session, presses a scan code, and PollInput carries it
 * to the handler that InstallHotkeys set up; the outcome is read from screen cells, session
 * records, bytes sent or the log. Keys that open a prompt, a view or a chat keep control inside
 * one poll, so tests queue the answers beforehand or supply them from the clock's onIdle hook. The
 * shell tests add a recording mirror to check the order in which the terminal changes hands.
 */
#include "door/sysop/sysop.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/session/program_exit.h"
#include "door/sysop/sysop_facilities.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "door/terminal/status_line.h"
#include "door/terminal/text_macros.h"
#include "support/door_fixture.h"
#include "support/screen_picture.h"

namespace vorn {
namespace {

using testing::DoorFixture;
using testing::RowText;

constexpr std::uint16_t kRemoteSpeed = 2400;
// Must match the colours start() writes into the configuration: background 1 in the high nibble
// and foreground 14 in the low one, 1 * 16 + 14 = 0x1E.
constexpr std::uint8_t kStatusAttribute = 0x1E;  // yellow on blue
// Background 4 and foreground 15 from start() give 0x4F, and the blink bit 0x80 raises that to
// 0xCF.
constexpr std::uint8_t kMarkerAttribute = 0xCF;  // blinking white on red
constexpr std::string_view kHelpLine1 =
    "ALT: [C]hat [E]dit [J]Dos shell [H]angup [L]ockOut [N]extOn [Q]uit to BBS";
// The bytes 0x18 and 0x19 are drawn as up and down arrows in the PC character set, so tests
// compare the stored bytes through RowBytes.
constexpr std::string_view kHelpLine2 =
    "     [S]ecurity [O]verride Paging  \x18-Inc Time \x19-Dec Time  [F1]-[F7]=Extra Stats";

// A row's bytes as stored, trailing blanks trimmed.
std::string RowBytes(const TextScreen& screen, int row) {
  std::string bytes;
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    bytes.push_back(static_cast<char>(screen.cell(column, row).character));
  }
  // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the erase empties
  // the string. An empty result therefore means a blank row.
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return bytes;
}

bool RowInAttribute(const TextScreen& screen, int row, std::uint8_t attribute) {
  for (int column = 1; column <= TextScreen::kColumns; ++column) {
    if (screen.cell(column, row).attribute != attribute) return false;
  }
  return true;
}

// Holds one door and the shortcuts the tests share. start() has to run first, since door(),
// caller() and the helpers built on them reach into the session it opens.
class SysopTest : public ::testing::Test {
 protected:
  // Opens the session, installs the hotkeys and sets the colours, city and security level the
  // tests look for. The guard runs last, so its first pass is over before a test presses a key. A
  // speed of 0 gives a local session, a nonzero one a caller on the line.
  void start(std::uint16_t speed = 0) {
    fx.startAs(true, false, speed);
    InstallHotkeys(door());
    ByteView config = door().session.configRa();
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
  Door& door() { return *fx.door; }
  ByteView caller() { return door().session.caller(); }
  std::uint16_t security() { return caller().u16(user_record::kSecurity); }
  std::uint16_t minutesUsed() { return caller().u16(user_record::kMinutesUsed); }
  void setMinutes(std::uint16_t left, std::uint16_t used) {
    door().session.exitInfo().setU16(exit_info::kTimeLimit, left);
    caller().setU16(user_record::kMinutesUsed, used);
  }
  // Presses a key on the sysop's keyboard and lets the door poll until the
  // keyboard is empty.
  void press(std::uint8_t scanCode) {
    fx.keyboard.press(scanCode);
    pollAll();
  }
  // Keys that a handler reads itself are gone when its poll returns, so there may be fewer polls
  // than keys. With nothing waiting it does not poll at all, which lets a test look at the state
  // between a key and the next poll. The limit of 1000 turns a key that is not taken into a failed
  // check instead of a hang.
  void pollAll() {
    for (int poll = 0; poll < 1000 && fx.keyboard.keyWaiting(); ++poll) PollInput(door());
  }
  // The exit code when pressing the key ends the program, else -1.
  int exitCodeOf(std::uint8_t scanCode) {
    // Only ProgramExit is caught; another exception passes through and fails the test. The -1
    // keeps "no exit" apart from exit code 0.
    try {
      press(scanCode);
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }
  std::string log() { return fx.dir.exists("VOVE.LOG") ? fx.dir.read("VOVE.LOG") : ""; }

  DoorFixture fx;
};

TEST_F(SysopTest, QuitEndsTheProgramAndHangUpEndsALocalSession) {
  start();
  EXPECT_EQ(exitCodeOf(scan::kAltQ), 0);
  // The first door has already ended its program, so the hang-up gets a door of its own. In a
  // local session the poll that reads the key is the one that throws.
  DoorFixture other;
  other.startAs(true, false, 0);
  InstallHotkeys(*other.door);
  other.keyboard.press(scan::kAltH);
  EXPECT_THROW(PollInput(*other.door), ProgramExit);
}

TEST_F(SysopTest, HangUpLowersDtrForARemoteCallerAndTheGuardEndsTheProgram) {
  start(kRemoteSpeed);
  // The key itself returns normally: it lowers DTR and leaves the ending to the next poll, where
  // the guard logs the lost carrier and throws. press() stops polling once the keyboard is empty,
  // so the two steps can be checked apart.
  press(scan::kAltH);
  EXPECT_EQ(fx.line.dtr, std::vector<bool>{false});
  EXPECT_THROW(PollInput(door()), ProgramExit);
  EXPECT_NE(log().find("Carrier lost."), std::string::npos);
}

TEST_F(SysopTest, KeysWithoutHandlerAreQueuedAsExtendedKeys) {
  start();
  press(scan::kAltX);
  // An extended key is queued as two bytes, zero and then the scan code. The length 2 is given
  // because the leading zero would otherwise end the string at once.
  EXPECT_EQ(door().input.localKeys, std::string("\0\x2D", 2));
}

TEST_F(SysopTest, FunctionKeysShowThePagesInTheStatusColoursOnRowsTwentyFourAndTwentyFive) {
  start(kRemoteSpeed);
  fx.line.sent.clear();
  fx.line.pending.clear();
  press(scan::kF1);
  EXPECT_EQ(door().statusLine.mode, 1);
  const std::string row24 = RowBytes(fx.screen, 24);
  EXPECT_NE(row24.find("Test Caller"), std::string::npos) << row24;
  EXPECT_NE(row24.find("Springfield"), std::string::npos) << row24;
  EXPECT_NE(row24.find("Security:   100"), std::string::npos) << row24;
  EXPECT_NE(RowBytes(fx.screen, 25).find("Time left:    60 min"), std::string::npos);
  EXPECT_TRUE(RowInAttribute(fx.screen, 24, kStatusAttribute));
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, kStatusAttribute));
  EXPECT_EQ(fx.screen.window(), (Window{1, 1, 80, 23}));

  press(scan::kF1 + 8);  // F9
  EXPECT_EQ(RowBytes(fx.screen, 24), kHelpLine1);
  EXPECT_EQ(RowBytes(fx.screen, 25), kHelpLine2);
  EXPECT_TRUE(RowInAttribute(fx.screen, 24, kStatusAttribute));
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, kStatusAttribute));

  for (std::uint8_t page = 2; page <= 8; ++page) {
    // The scan codes of the function keys run in sequence, so page 2 is kF1 + 1 and page 8 is kF1
    // + 7. The sum is an int and is cast back to the byte press() takes.
    press(static_cast<std::uint8_t>(scan::kF1 + page - 1));
    EXPECT_EQ(door().statusLine.mode, page);
    EXPECT_TRUE(RowInAttribute(fx.screen, 24, kStatusAttribute)) << int{page};
    EXPECT_NE(RowBytes(fx.screen, 24), "") << int{page};
    EXPECT_EQ(fx.screen.window(), (Window{1, 1, 80, 23}));
  }
  // The status line is the sysop's: the caller receives none of it.
  fx.line.flush();
  EXPECT_EQ(fx.line.sent, "");

  // F10 takes the page away: the window grows back to 25 rows, and both rows are blanked in
  // attribute 0x07 so that no status colours stay behind.
  press(scan::kF10);
  EXPECT_EQ(door().statusLine.mode, StatusLineState::kNoStatusLine);
  EXPECT_EQ(fx.screen.window(), (Window{1, 1, 80, 25}));
  EXPECT_EQ(RowBytes(fx.screen, 24), "");
  EXPECT_EQ(RowBytes(fx.screen, 25), "");
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, 0x07));
}

TEST_F(SysopTest, ShowingTheStatusLineKeepsTheCursorAndAttributeAndScrollingStopsAboveIt) {
  start();
  // Row 25 is about to belong to the status line, so the cursor has to move up to 23, the last row
  // of the smaller window, and keep its column.
  fx.screen.moveCursor(10, 25);
  fx.screen.setAttribute(0x4A);
  ShowStatusPage(door(), 1);
  EXPECT_EQ(fx.screen.absoluteColumn(), 10);
  EXPECT_EQ(fx.screen.absoluteRow(), 23);
  EXPECT_EQ(fx.screen.attribute(), 0x4A);
  fx.screen.moveCursor(5, 12);
  ShowStatusPage(door(), 9);
  EXPECT_EQ(fx.screen.absoluteColumn(), 5);
  EXPECT_EQ(fx.screen.absoluteRow(), 12);
  // Lines written at the bottom of the window scroll rows 1 to 23 only.
  fx.screen.moveCursor(1, 23);
  // From row 23 each line end scrolls once: after the first, "one" is on row 22; after the second,
  // "one" is on 21 and "two" on 22, with the cursor at column 1 of row 23.
  for (const char ch : std::string_view("one\r\ntwo\r\n"))
    fx.screen.put(static_cast<std::uint8_t>(ch));
  EXPECT_EQ(RowBytes(fx.screen, 22), "two");
  EXPECT_EQ(RowBytes(fx.screen, 24), kHelpLine1);
  ShowStatusPage(door(), 10);
  EXPECT_EQ(fx.screen.absoluteColumn(), 1);
  EXPECT_EQ(fx.screen.absoluteRow(), 23);
}

TEST_F(SysopTest, ChatRequestShowsABlinkingMarkerInItsOwnColours) {
  start();
  door().session.exitInfo().setU8(exit_info::kChatRequested, 1);
  ShowStatusPage(door(), 1);
  const std::string row25 = RowBytes(fx.screen, 25);
  const auto marker = row25.find("CHAT REQUEST");
  ASSERT_NE(marker, std::string::npos) << row25;
  // find() counts from 0 and cells from 1, hence the + 1. Column 1 keeps the status colour, which
  // shows that the marker's attribute does not spread over the row.
  EXPECT_EQ(fx.screen.cell(static_cast<int>(marker) + 1, 25).attribute, kMarkerAttribute);
  EXPECT_EQ(fx.screen.cell(1, 25).attribute, kStatusAttribute);
  // The request withdrawn: the refresh clears the marker.
  door().session.exitInfo().setU8(exit_info::kChatRequested, 0);
  RefreshStatusLine(door());
  EXPECT_EQ(RowBytes(fx.screen, 25).find("CHAT REQUEST"), std::string::npos);
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, kStatusAttribute));
}

TEST_F(SysopTest, RefreshPaintsTheMinutesLeftAndTheClockWhenTheyChange) {
  start();
  ShowStatusPage(door(), 1);
  fx.screen.setAttribute(0x3C);
  setMinutes(42, 0);
  RefreshStatusLine(door());
  EXPECT_NE(RowBytes(fx.screen, 25).find("Time left:    42 min"), std::string::npos);
  EXPECT_EQ(fx.screen.attribute(), 0x3C);

  ShowStatusPage(door(), 2);  // the clock page, starting at 14:03:59
  EXPECT_NE(RowBytes(fx.screen, 24).find("Time: 14:03"), std::string::npos)
      << RowBytes(fx.screen, 24);
  // Two seconds after 14:03:59 is 14:04:01, just enough to change the minute shown.
  fx.clock.advanceMilliseconds(2000);
  RefreshStatusLine(door());
  EXPECT_NE(RowBytes(fx.screen, 24).find("Time: 14:04"), std::string::npos)
      << RowBytes(fx.screen, 24);
  // Minutes left are not on the clock page: nothing there changes.
  setMinutes(41, 1);
  const std::string clockRow = RowBytes(fx.screen, 25);
  RefreshStatusLine(door());
  EXPECT_EQ(RowBytes(fx.screen, 25), clockRow);
}

TEST_F(SysopTest, SysopNextTogglesAndShowsOnTheStatusLine) {
  start();
  ShowStatusPage(door(), 1);
  press(scan::kAltN);
  EXPECT_TRUE(door().sysop.sysopNext);
  EXPECT_NE(RowBytes(fx.screen, 25).find("[SN]"), std::string::npos);
  press(scan::kAltN);
  EXPECT_FALSE(door().sysop.sysopNext);
  EXPECT_EQ(RowBytes(fx.screen, 25).find("[SN]"), std::string::npos);
}

TEST_F(SysopTest, SecurityPromptDigitsBackspaceEscapeAndEnter) {
  // Each case starts at level 100. The first digit replaces that number, while a backspace edits
  // it, so 100 becomes 10 and a following 5 gives 105. A digit that would push the value above
  // 65000 is refused: 99999 stops at 9999, and 65001 at 6500. Enter on an emptied entry leaves the
  // level alone, whereas an explicit 0 is stored. The backspace and the 5 are separate literals
  // because \x085 would be read as one escape.
  const struct {
    std::string name;
    std::string keys;
    std::uint16_t expected;
  } cases[] = {
      {"first digit replaces", "25\r", 25},
      {"backspace takes the last digit", "\x08\r", 10},
      {"DEL works as backspace", "\x7F\r", 10},
      {"digits after a backspace extend",
       "\x08"
       "5\r",
       105},
      {"escape cancels", "12\x1b", 100},
      {"no digit beyond 65000", "99999\r", 9999},
      {"65000 is the top", "65000\r", 65000},
      {"65001 stops at 6500", "65001\r", 6500},
      {"an emptied entry keeps the level", "\x08\x08\x08\r", 100},
      {"zero", "0\r", 0},
      {"leading zero dropped", "07\r", 7},
      {"other keys ignored", "x7-\r", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture local;
    local.startAs(true, false, 0);
    InstallHotkeys(*local.door);
    local.door->session.caller().setU16(user_record::kSecurity, 100);
    local.keyboard.press(scan::kAltS);
    local.keyboard.type(c.keys);
    // One poll is enough: the prompt reads its keys until Enter or Escape, and they are all queued
    // already. The checks after it make sure that it took them all and passed none on to the
    // door's input.
    PollInput(*local.door);
    EXPECT_EQ(local.door->session.caller().u16(user_record::kSecurity), c.expected);
    EXPECT_TRUE(local.keyboard.keys.empty());
    EXPECT_EQ(local.door->input.localKeys, "");
  }
}

TEST_F(SysopTest, SecurityPromptShowsOnTheStatusRowsAndPutsThemBack) {
  start(kRemoteSpeed);
  // With no page shown, row 24 belongs to the session's screen, so this cell must come back with
  // its character and attribute once the prompt is gone.
  fx.screen.setCell(3, 24, Cell{'Z', 0x05});
  fx.line.type("9");  // the caller's key is not the sysop's digit
  std::vector<std::string> prompts;
  // The hook runs while the prompt waits for a key, so it sees the row as the sysop does. The
  // first wait records 100_ and types 5; the second records 5_ and types Enter.
  fx.clock.onIdle = [&] {
    prompts.push_back(RowBytes(fx.screen, 24));
    if (prompts.size() == 1) fx.keyboard.type("5");
    if (prompts.size() == 2) fx.keyboard.type("\r");
  };
  press(scan::kAltS);
  for (int poll = 0; poll < 10 && security() == 100; ++poll) PollInput(door());
  ASSERT_GE(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Enter new security: 100_");
  EXPECT_EQ(prompts[1], "Enter new security: 5_");
  EXPECT_EQ(security(), 5);
  EXPECT_EQ(fx.screen.cell(3, 24), (Cell{'Z', 0x05}));
  EXPECT_EQ(door().input.remoteKeys, "9");
  // With the status line shown, the page comes back with the new level.
  ShowStatusPage(door(), 1);
  fx.clock.onIdle = nullptr;
  fx.keyboard.press(scan::kAltS);
  fx.keyboard.type("7\r");
  pollAll();
  EXPECT_NE(RowBytes(fx.screen, 24).find("Security:     7"), std::string::npos);
}

TEST_F(SysopTest, PageKeysDuringAPromptLeaveThePromptAndTakeEffectAfterIt) {
  start();
  ShowStatusPage(door(), 1);
  std::string prompt;
  fx.clock.onIdle = [&] {
    prompt = RowBytes(fx.screen, 24);
    fx.keyboard.type("\r");
  };
  fx.keyboard.press(scan::kAltS);
  // Queued behind Alt-S, this key arrives while the prompt is open. The prompt text has to survive
  // the page change, and closing the prompt must not bring the old page back.
  fx.keyboard.press(scan::kF10);  // the status line goes while the sysop types
  pollAll();
  EXPECT_EQ(prompt, "Enter new security: 100_");
  EXPECT_EQ(door().statusLine.mode, StatusLineState::kNoStatusLine);
  EXPECT_EQ(RowBytes(fx.screen, 24), "");
  EXPECT_TRUE(RowInAttribute(fx.screen, 24, 0x07));
  EXPECT_TRUE(RowInAttribute(fx.screen, 25, 0x07));

  fx.keyboard.press(scan::kAltS);
  fx.keyboard.press(scan::kF1 + 8);  // and the help page comes
  pollAll();
  EXPECT_EQ(prompt, "Enter new security: 100_");
  EXPECT_EQ(RowBytes(fx.screen, 24), kHelpLine1);
  EXPECT_EQ(fx.screen.window(), (Window{1, 1, 80, 23}));
}

TEST_F(SysopTest, SecurityAndPagingPromptsDoNothingWhileTheSysopIsBusy) {
  start();
  // With the flag set, both hotkeys are swallowed: no prompt opens and their scan codes do not
  // reach the queue. The characters typed after them arrive as ordinary input, which leaves 5,
  // Enter and n in localKeys.
  door().input.sysopBusy = true;
  fx.keyboard.press(scan::kAltS);
  fx.keyboard.type("5\r");
  fx.keyboard.press(scan::kAltO);
  fx.keyboard.type("n");
  pollAll();
  EXPECT_EQ(security(), 100);
  EXPECT_FALSE(fx.dir.exists("PageStat.RA"));
  EXPECT_EQ(door().input.localKeys, "5\rn");
}

TEST_F(SysopTest, PagingOptionsStoreTheStateInPageStat) {
  // The letter picks the stored byte, in upper or lower case: h gives 1, O gives 2, n gives 3.
  // Other letters are passed over, so zN still stores 3, and x followed by Escape leaves without
  // writing a file.
  const struct {
    std::string keys;
    int expected;  // -1: no file
  } cases[] = {{"h", 1}, {"O", 2}, {"n", 3}, {"x\x1b", -1}, {"zN", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    DoorFixture local;
    local.startAs(true, false, 0);
    InstallHotkeys(*local.door);
    local.door->session.raSystemDir = local.dir.path() + "/";
    std::string prompt;
    local.clock.onIdle = [&] { prompt = RowBytes(local.screen, 24); };
    local.keyboard.press(scan::kAltO);
    local.keyboard.type(c.keys);
    PollInput(*local.door);
    if (c.expected < 0) {
      EXPECT_FALSE(local.dir.exists("PageStat.RA"));
    } else {
      EXPECT_EQ(local.dir.read("PageStat.RA"), std::string(1, static_cast<char>(c.expected)));
    }
    EXPECT_EQ(RowBytes(local.screen, 24), "");
  }
  // The prompt as the sysop sees it while choosing.
  start();
  std::string prompt;
  // Escape is typed after the row is recorded; without it the prompt would go on waiting and
  // press() could not return.
  fx.clock.onIdle = [&] {
    prompt = RowBytes(fx.screen, 24);
    fx.keyboard.type("\x1b");
  };
  press(scan::kAltO);
  EXPECT_EQ(prompt, "Paging options: Paging Hours/Off/oN. (H/O/N)");
}

TEST_F(SysopTest, CursorUpGivesAMinuteAndCursorDownTakesOneWithItsWarning) {
  start();
  door().guard.perMinuteHook = WarnTimeLeft;
  // A minute given is also taken off the time used: 2 left and 10 used become 3 and 9. Cursor down
  // does the reverse, from 4 and 10 to 3 and 11, and the 3 minutes left bring the warning.
  setMinutes(2, 10);
  press(scan::kUp);
  EXPECT_EQ(MinutesLeft(door()), 3);
  EXPECT_EQ(minutesUsed(), 9);
  setMinutes(4, 10);
  press(scan::kDown);
  EXPECT_EQ(MinutesLeft(door()), 3);
  EXPECT_EQ(minutesUsed(), 11);
  bool warned = false;
  for (int row = 1; row <= 25; ++row)
    warned = warned || RowText(fx.screen, row) == "WARNING -- Time remaining: 3 minutes!";
  EXPECT_TRUE(warned);
  EXPECT_TRUE(door().input.localKeys.empty());
}

TEST_F(SysopTest, LockOutTakesEverythingAwayAndEndsTheProgram) {
  start(kRemoteSpeed);
  // Unlike Alt-H with a caller on the line, this key ends the program in its own poll. By then the
  // level and the time left are zero, DTR is lowered and the log entry is written.
  EXPECT_EQ(exitCodeOf(scan::kAltL), 0);
  EXPECT_EQ(security(), 0);
  EXPECT_EQ(MinutesLeft(door()), 0);
  EXPECT_EQ(fx.line.dtr, std::vector<bool>{false});
  EXPECT_NE(log().find("User disconnected after lockout message."), std::string::npos);
  // No LockOut display file: the language's text tells the caller.
  EXPECT_NE(fx.line.received().find(
                "Sorry, but your access to this system has been suspended by the sysop."),
            std::string::npos);
}

// A caller who reads nothing gets a few seconds for the lock-out text.
TEST_F(SysopTest, LockOutOfACallerWhoReadsNothingEndsWithinSeconds) {
  start(kRemoteSpeed);
  fx.line.takes = 0;
  fx.clock.onIdle = [this] {
    // The line takes no bytes, so waiting for it to drain without a limit would hang the test.
    // After 10,000 idles the hook throws instead, and exitCodeOf lets that exception through.
    if (fx.clock.idles > 10'000) throw std::runtime_error("the drain never ended");
  };
  EXPECT_EQ(exitCodeOf(scan::kAltL), 0);
  EXPECT_LT(fx.clock.elapsedMilliseconds(), 6'000u);
  EXPECT_EQ(fx.line.dtr, std::vector<bool>{false});
  EXPECT_NE(log().find("User disconnected after lockout message."), std::string::npos);
}

TEST_F(SysopTest, LineNoiseSendsFiftyOneHarmlessBytes) {
  start(kRemoteSpeed);
  door().session.ansi = false;  // a plain caller gets the bytes as they are
  fx.line.flush();
  fx.line.sent.clear();
  press(scan::kAltG);
  const std::string noise = fx.line.received();
  EXPECT_EQ(noise.size(), 51u);
  for (const char byte : noise) {
    // None of these bytes may appear, because they can act as controls: 0x0C, 0x16 and 0x19 start
    // AVATAR sequences, 0x11 and 0x13 are XON and XOFF, and the backtick opens a colour code.
    EXPECT_EQ(std::string_view("\x01\x06\x0B\x0C\x11\x13\x16\x17\x19\x1A`").find(byte),
              std::string_view::npos)
        << static_cast<int>(static_cast<std::uint8_t>(byte));
  }
}

TEST_F(SysopTest, CallerRecordViewIsLocalAndPutsTheScreenBack) {
  start(kRemoteSpeed);
  ShowStatusPage(door(), 1);
  fx.screen.setCell(40, 10, Cell{'Q', 0x4E});
  fx.screen.moveCursor(7, 8);
  fx.screen.setAttribute(0x2B);
  const std::string before = testing::ScreenPicture(fx.screen);
  fx.line.flush();
  fx.line.sent.clear();
  std::string view;
  bool busy = false;
  // Runs while the view waits for a key: it records the view and the busy flag, then types a blank
  // to close it. That blank must not turn up in localKeys afterwards.
  fx.clock.onIdle = [&] {
    view = testing::ScreenPicture(fx.screen);
    busy = door().input.sysopBusy;
    fx.keyboard.type(" ");
  };
  press(scan::kAltE);
  EXPECT_NE(view.find("Caller record"), std::string::npos);
  EXPECT_NE(view.find("Test Caller"), std::string::npos);
  EXPECT_NE(view.find("Springfield"), std::string::npos);
  EXPECT_TRUE(busy);
  EXPECT_FALSE(door().input.sysopBusy);
  EXPECT_FALSE(door().output.localOnlyOutput);
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  EXPECT_EQ(fx.screen.absoluteColumn(), 7);
  EXPECT_EQ(fx.screen.absoluteRow(), 8);
  EXPECT_EQ(fx.screen.attribute(), 0x2B);
  EXPECT_EQ(fx.line.received(), "");
  EXPECT_EQ(door().input.localKeys, "");
}

TEST_F(SysopTest, StatusLineStaysOffTheCallerRecordViewAndComesBackUpToDate) {
  start();
  ShowStatusPage(door(), 1);
  int idles = 0;
  std::string viewRow25;
  fx.clock.onIdle = [&] {
    // The first wait changes the time left and types nothing, so the view has to wait again. A
    // time field wrongly painted over the view would then be visible on row 25 at the second wait.
    if (++idles == 1) {
      setMinutes(30, 0);  // the refresh would repaint the time field now
      return;
    }
    viewRow25 = RowBytes(fx.screen, 25);
    fx.keyboard.type(" ");
  };
  press(scan::kAltE);
  EXPECT_EQ(viewRow25, "");  // the view owns the row: no time field painted into it
  EXPECT_NE(RowBytes(fx.screen, 25).find("Time left:    30 min"), std::string::npos);
  EXPECT_TRUE(RowInAttribute(fx.screen, 24, kStatusAttribute));
}

TEST_F(SysopTest, CallerRecordViewDoesNothingWhileTheSysopIsBusy) {
  start();
  door().input.sysopBusy = true;
  const std::string before = testing::ScreenPicture(fx.screen);
  fx.keyboard.press(scan::kAltE);
  fx.keyboard.type("x");
  pollAll();
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  // The flag was set before the key came, so the ignored key must leave it set.
  EXPECT_TRUE(door().input.sysopBusy);
  EXPECT_EQ(door().input.localKeys, "x");
}

TEST_F(SysopTest, ChatEchoesBothSidesUntilTheSysopPressesEscape) {
  start(kRemoteSpeed);
  fx.screen.clearWindow();
  door().session.chatStartText = "Sysop here:";
  door().session.chatEndText = "Bye now";
  fx.line.type(
      "hi`a15:\x1b\x0b"
      "X\r");  // the caller's ESC and codes do nothing
  bool frozen = false;
  // Holds the sysop's keys back until the caller's text has been read. The keys y, o, backspace
  // and ! leave y! on the line, and Escape then ends the chat.
  fx.clock.onIdle = [&] {
    frozen = door().guard.timeFrozen;
    if (fx.line.incoming.empty() && fx.keyboard.keys.empty()) {
      fx.keyboard.type("yo\x08!");
      fx.keyboard.keys.push_back(PcKey{27, 0});
    }
  };
  press(scan::kAltC);
  for (int poll = 0; poll < 50 && !fx.keyboard.keys.empty(); ++poll) PollInput(door());
  EXPECT_TRUE(frozen);
  EXPECT_FALSE(door().guard.timeFrozen);
  // Markup has to be on again after the chat; during it a colour code such as `a15: is shown and
  // sent as plain text.
  EXPECT_TRUE(door().output.markupEnabled);
  std::string screen;
  // The rows are joined with bars so that one search also checks the line breaks: hi`a15:X|y!|
  // means that the caller's Enter started a new row and the sysop's text stands alone on the next.
  for (int row = 1; row <= 8; ++row) screen += RowText(fx.screen, row) + "|";
  EXPECT_NE(screen.find("Sysop here:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("hi`a15:X|y!|"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Bye now"), std::string::npos) << screen;
  const std::string sent = fx.line.received();
  EXPECT_NE(sent.find("hi`a15:X\r\n"), std::string::npos);
  EXPECT_NE(sent.find("Bye now"), std::string::npos);
}

TEST_F(SysopTest, ChatUsesTheLanguageTextsWhenNoneWereKept) {
  start();
  fx.keyboard.press(scan::kAltC);
  fx.keyboard.keys.push_back(PcKey{27, 0});
  pollAll();
  std::string screen;
  for (int row = 1; row <= 8; ++row) screen += RowText(fx.screen, row) + "|";
  EXPECT_NE(screen.find("Sysop breaking in for a chat:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Sysop chat mode ended"), std::string::npos) << screen;
}

TEST(SysopShellTest, ProgramComesFromComspecThenShell) {
  // COMSPEC wins over SHELL, an empty COMSPEC counts as not set, and with neither present /bin/sh
  // is used.
  const struct {
    std::map<std::string, std::string, std::less<>> variables;
    std::string expected;
  } cases[] = {
      {{{"COMSPEC", "/usr/bin/fish"}, {"SHELL", "/bin/bash"}}, "/usr/bin/fish"},
      {{{"SHELL", "/bin/bash"}}, "/bin/bash"},
      {{{"COMSPEC", ""}, {"SHELL", "/bin/zsh"}}, "/bin/zsh"},
      {{}, "/bin/sh"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShellProgram(Environment(c.variables)), c.expected);
  }
}

TEST_F(SysopTest, ShellDoesNothingWithoutAHostTerminal) {
  start();
  // This test attaches no mirror, so the key is consumed and no child runs, even though a program
  // is named here.
  fx.environment.set("COMSPEC", "/bin/false");
  const std::string before = testing::ScreenPicture(fx.screen);
  press(scan::kAltJ);
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  EXPECT_FALSE(door().guard.timeFrozen);
  EXPECT_EQ(door().input.localKeys, "");
  EXPECT_TRUE(fx.children.runs.empty());
}

class RecordingMirror final : public ScreenMirror {
 public:
  void refresh(const TextScreen&) override { events.push_back("refresh"); }
  void bell() override {}
  void suspend() override { events.push_back("suspend"); }
  void resume() override { events.push_back("resume"); }
  std::vector<std::string> events;
};

// Builds a door by hand around a real child process, where the other shell tests use the fixture's
// fake. The parts are declared before the door, which works on them directly, so they must outlive
// it.
TEST(SysopShellRunTest, ShellHandsTheTerminalBackAndRestoresTheScreen) {
  testing::TempDir dir;
  TextScreen screen;
  testing::FakeClock clock;
  testing::FakeLine line;
  testing::FakeKeyboard keyboard;
  Environment environment;
  environment.set("COMSPEC", "true");  // found on the path, ends at once
  DosFiles files;
  files.setCurrentDirectory(dir.path());
  RecordingMirror mirror;
  PosixChildProcesses children;  // a real child: the shell's whole way through the system
  Door door(PlatformParts{screen, clock, line, keyboard, files, environment, children, &mirror});
  door.session.doorStarted = true;
  door.session.localSession = true;
  door.session.exitInfo().setU16(exit_info::kTimeLimit, 60);
  InstallHotkeys(door);
  screen.setCell(1, 1, Cell{'A', 0x1F});
  screen.moveCursor(30, 12);
  const std::string before = testing::ScreenPicture(screen);
  keyboard.press(scan::kAltJ);
  PollInput(door);
  std::vector<std::string> order;
  for (const std::string& event : mirror.events) {
    // A refresh is kept only straight after a resume. For example, refresh, suspend, resume,
    // refresh, refresh comes down to suspend, resume, refresh.
    if (event != "refresh" || (!order.empty() && order.back() == "resume")) order.push_back(event);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"suspend", "resume", "refresh"}));
  EXPECT_EQ(testing::ScreenPicture(screen), before);
  EXPECT_EQ(screen.absoluteColumn(), 30);
  EXPECT_EQ(screen.absoluteRow(), 12);
  EXPECT_FALSE(door.guard.timeFrozen);
  EXPECT_EQ(MinutesLeft(door), 60);
}

// The shell in a local session at a host terminal, its program a fake that
// notes in the mirror's events when it runs.
class SysopShellHotkeyTest : public SysopTest {
 protected:
  // The session is started before the mirror is attached to its door. From then on Alt-J finds a
  // host terminal, and the fake child notes its run among the mirror's events and samples whether
  // time stands still.
  void SetUp() override {
    start();
    door().platform.mirror = &mirror;
    fx.children.whileRunning = [this] {
      mirror.events.push_back("run");
      frozenWhileRunning = door().guard.timeFrozen;
    };
  }
  // The mirror's events with the refreshes of ordinary output left out: only
  // the one after the shell's end counts.
  std::vector<std::string> order() const {
    std::vector<std::string> kept;
    for (const std::string& event : mirror.events) {
      if (event != "refresh" || (!kept.empty() && kept.back() == "resume")) kept.push_back(event);
    }
    return kept;
  }

  RecordingMirror mirror;
  bool frozenWhileRunning = false;
};

TEST_F(SysopShellHotkeyTest, RunsComspecElseShellWithoutArguments) {
  // An optional tells a variable that is not set from one set to an empty string; both have to
  // fall through to the next choice.
  const struct {
    std::optional<std::string> comspec;
    std::optional<std::string> shell;
    std::string expected;
  } cases[] = {
      {"/usr/bin/fish", "/bin/bash", "/usr/bin/fish"},
      {std::nullopt, "/bin/bash", "/bin/bash"},
      {"", "/bin/zsh", "/bin/zsh"},
      {std::nullopt, std::nullopt, "/bin/sh"},
  };
  for (const auto& c : cases) {
    fx.environment.unset("COMSPEC");
    fx.environment.unset("SHELL");
    if (c.comspec) fx.environment.set("COMSPEC", *c.comspec);
    if (c.shell) fx.environment.set("SHELL", *c.shell);
    fx.children.runs.clear();
    press(scan::kAltJ);
    ASSERT_EQ(fx.children.runs.size(), 1u) << c.expected;
    EXPECT_EQ(fx.children.runs[0].program, c.expected);
    EXPECT_TRUE(fx.children.runs[0].arguments.empty());
  }
}

TEST_F(SysopShellHotkeyTest, HandsTheHostTerminalToTheShellAndTakesItBack) {
  fx.screen.setCell(1, 1, Cell{'A', 0x1F});
  fx.screen.moveCursor(30, 12);
  const std::string before = testing::ScreenPicture(fx.screen);
  press(scan::kAltJ);
  EXPECT_EQ(order(), (std::vector<std::string>{"suspend", "run", "resume", "refresh"}));
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  EXPECT_EQ(fx.screen.absoluteColumn(), 30);
  EXPECT_EQ(fx.screen.absoluteRow(), 12);
  EXPECT_EQ(door().input.localKeys, "");
}

TEST_F(SysopShellHotkeyTest, TimeInTheShellCountsNeitherAsSessionTimeNorAsIdling) {
  const std::uint16_t usedBefore = minutesUsed();
  fx.children.whileRunning = [this] {
    frozenWhileRunning = door().guard.timeFrozen;
    fx.clock.advanceMilliseconds(10 * 60 * 1000);
  };
  press(scan::kAltJ);
  // The guard accounts for time when it runs, so it is called before the checks; without the
  // freeze, the ten minutes in the shell would come off the 60.
  RunGuard(door());
  EXPECT_TRUE(frozenWhileRunning);
  EXPECT_FALSE(door().guard.timeFrozen);
  EXPECT_EQ(MinutesLeft(door()), 60);
  EXPECT_EQ(minutesUsed(), usedBefore);
  EXPECT_LT(door().guard.idleTicks, Clock::kTicksPerMinute);
  // Time after the shell counts again.
  fx.clock.advanceMilliseconds(61 * 1000);
  RunGuard(door());
  EXPECT_EQ(MinutesLeft(door()), 59);
}

TEST_F(SysopShellHotkeyTest, AShellThatCannotStartLeavesTheSessionAsItWas) {
  // The fake still records the attempt, but its status says that the program could not be run. The
  // terminal must be taken back and the time released just as after a normal end.
  fx.children.exitStatus = ChildProcesses::kCannotRun;
  const std::string before = testing::ScreenPicture(fx.screen);
  press(scan::kAltJ);
  EXPECT_EQ(fx.children.runs.size(), 1u);
  EXPECT_EQ(order(), (std::vector<std::string>{"suspend", "run", "resume", "refresh"}));
  EXPECT_EQ(testing::ScreenPicture(fx.screen), before);
  EXPECT_FALSE(door().guard.timeFrozen);
  EXPECT_TRUE(door().input.hotkeysEnabled);
}

TEST_F(SysopTest, TextMacrosGiveTheCallerAndTheSystem) {
  start();
  door().session.bbsName = "The Board";
  door().session.sysopName = "Sam Sysop";
  door().session.nodeNumber = 3;
  // The code letter works in either case, as b shows, and an unknown one gives an empty string.
  // The two functions read a letter differently: C is the security level for the caller and the
  // board's name for the system.
  const struct {
    bool user;
    std::uint8_t code;
    std::string expected;
  } cases[] = {
      {true, 'A', "Test Caller"},
      {true, 'b', "Springfield"},
      {true, 'C', "100"},
      {true, 'D', "60"},
      {true, 'Z', ""},
      {false, 'A', "22-12-26"},
      {false, 'B', "14:03"},
      {false, 'C', "The Board"},
      {false, 'D', "Sam Sysop"},
      {false, 'E', "3"},
      {false, '?', ""},
  };
  for (const auto& c : cases) {
    const std::string text =
        c.user ? UserInformationMacro(door(), c.code) : SystemInformationMacro(door(), c.code);
    EXPECT_EQ(text, c.expected) << c.user << " " << c.code;
  }
}

}  // namespace
}  // namespace vorn
