// Tests of door/terminal/screen_control.h, with the node messages a cleared
// screen shows (door/terminal/node_messages.h).
#include "door/terminal/screen_control.h"

#include <gtest/gtest.h>

#include <string>

#include "door/terminal/door.h"
#include "door/terminal/node_messages.h"
#include "door/terminal/output_device.h"
#include "support/door_fixture.h"
#include "support/screen_picture.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using testing::DoorFixture;
using testing::ExpectedScreen;
using testing::RowText;
using testing::ScreenPicture;

// A started door for a remote caller whose line starts empty.
struct Remote {
  Remote(bool ansi, bool avatar) {
    fixture.startAs(ansi, avatar, 38400);
    fixture.line.sent.clear();
  }
  Door& door() { return *fixture.door; }
  std::string received() const { return fixture.line.received(); }
  // Empties both the bytes already sent and those still pending, so that later checks see only the
  // output of the call under test.
  void clearReceived() {
    fixture.line.sent.clear();
    fixture.line.pending.clear();
  }
  DoorFixture fixture;
};

// One colour change: from is what the caller's terminal is taken to show, to is the local screen's
// attribute, followed by the bytes expected for each emulation.
struct ColourCase {
  const char* name;
  std::uint8_t from;
  std::uint8_t to;
  std::string ansi;
  std::string avatar;
};

// In an attribute the low three bits are the foreground, 8 is bright, the next three bits the
// background and 0x80 blink. ANSI numbers colours in another order, so foreground 6 is sent as 33
// and background 1 as 44. Turning bright or blink off takes a reset, which also loses the rest:
// 0x1F to 0x17 must send the blue background again. AVATAR sends the attribute without its blink
// bit and adds a separate code for blink, as 0x87 shows.
const ColourCase kColourCases[] = {
    {"bright yellow", 7, 14, "\x1b[1;33m", "\x16\x01\x0e"},
    {"back to white", 15, 7, "\x1b[0m", "\x16\x01\x07"},
    {"bright white on blue", 7, 31, "\x1b[1;44m", "\x16\x01\x1f"},
    {"blink off, bright on", 142, 14, "\x1b[0;1;33m", "\x16\x01\x0e"},
    {"blink on", 7, 0x87, "\x1b[5m", "\x16\x01\x07\x16\x02"},
    {"background only", 0x17, 0x47, "\x1b[41m", "\x16\x01\x47"},
    {"reset keeps a blue background", 0x1F, 0x17, "\x1b[0;44m", "\x16\x01\x17"},
};

TEST(TerminalTest, ColourChangesSendOnlyWhatDiffers) {
  for (const ColourCase& test : kColourCases) {
    SCOPED_TRACE(test.name);
    for (const bool avatar : {false, true}) {
      Remote remote(true, avatar);
      // Both attributes are set directly, which sends nothing, so the received bytes come from
      // SyncRemoteColour alone.
      remote.fixture.screen.setAttribute(test.to);
      remote.door().output.remoteAttribute = test.from;
      SyncRemoteColour(remote.door());
      EXPECT_EQ(remote.received(), avatar ? test.avatar : test.ansi);
      EXPECT_EQ(remote.door().output.remoteAttribute, test.to);
    }
  }
}

// Traced by value: 0x9F with foreground 4 keeps background 1 and loses the blink bit, giving 0x14.
// Foreground 20 is 4 plus blink, so 0x17 becomes 0x94. Background 12 counts as 4, and 0x8F keeps
// its blink and bright white to become 0xCF.
TEST(TerminalTest, TheColourRulesOfTheConsole) {
  EXPECT_EQ(WithForeground(0x9F, 4), 0x14) << "a foreground up to 15 clears blink";
  EXPECT_EQ(WithForeground(0x17, 20), 0x94) << "above 15: colour mod 16 with blink";
  EXPECT_EQ(WithBackground(0x8F, 12), 0xCF) << "background mod 8, the rest stays";
  // The mapping between the two colour orders is its own inverse (1 and 4 change places, as do 3
  // and 6), so one function serves both directions.
  for (std::uint8_t colour = 0; colour < 8; ++colour)
    EXPECT_EQ(ColourOrder(ColourOrder(colour)), colour);
}

// The attribute goes from 7 to 0x0F, 0x1F and 0x17. The first two steps only add something and
// send a single number each; the last drops bright, so it needs a reset and the background again.
TEST(TerminalTest, SettingTheCurrentForegroundSendsNothing) {
  Remote remote(true, false);
  SetForeground(remote.door(), 7);
  EXPECT_EQ(remote.received(), "");
  SetHighIntensity(remote.door());
  SetBackground(remote.door(), 1);
  SetLowIntensity(remote.door());
  EXPECT_EQ(remote.received(), "\x1b[1m\x1b[44m\x1b[0;44m");
  EXPECT_EQ(remote.fixture.screen.attribute(), 0x17);
}

// The local screen still changes colour, but remoteAttribute must stay at what the caller's
// terminal really shows, as no code went out.
TEST(TerminalTest, APlainCallerGetsNoColourAndItsRemoteAttributeStays) {
  Remote remote(false, false);
  SetForeground(remote.door(), 14);
  EXPECT_EQ(remote.fixture.screen.attribute(), 14);
  EXPECT_EQ(remote.received(), "");
  EXPECT_EQ(remote.door().output.remoteAttribute, 7);
}

// Colour changes are measured against remoteAttribute, not the local screen. It is still 7 after
// the warning, so choosing 14 must send the code although the sysop's side has already used that
// colour.
TEST(TerminalTest, OutputForTheSysopAloneLeavesTheCallersColourKnown) {
  Remote remote(true, false);
  remote.door().output.localOnlyOutput = true;
  Write(remote.door(), "`a14:warning");
  remote.door().output.localOnlyOutput = false;
  EXPECT_EQ(remote.door().output.remoteAttribute, 7);
  Write(remote.door(), "x");
  SetForeground(remote.door(), 14);
  EXPECT_EQ(remote.received(), "x\x1b[1;33m")
      << "the caller's terminal never saw the warning's colour";
}

struct MoveCase {
  const char* name;
  int fromColumn, fromRow, column, row;
  std::string ansi;
};

// The row-only form serves column 1 alone, because a missing column means 1. From row 1 to row 3
// it is four bytes, the same as ESC [2B, and wins the tie. A row of 1 can be left out as well,
// which makes ESC [;7H one byte shorter than the form with both numbers.
const MoveCase kAnsiMoves[] = {
    {"one row down", 10, 5, 10, 6, "\x1b[1B"},
    {"row-only form beats the full form", 5, 5, 1, 3, "\x1b[3H"},
    {"row-only form wins a tie with the relative form", 1, 1, 1, 3, "\x1b[3H"},
    {"right", 10, 5, 20, 5, "\x1b[10C"},
    {"left", 20, 5, 18, 5, "\x1b[2D"},
    {"up", 20, 9, 20, 2, "\x1b[7A"},
    {"home", 20, 5, 1, 1, "\x1b[H"},
    {"first row", 5, 5, 7, 1, "\x1b[;7H"},
    {"full form", 5, 5, 7, 9, "\x1b[9;7H"},
    {"already there", 5, 5, 5, 5, ""},
    {"clamped to the screen", 5, 5, 90, 30, "\x1b[25;80H"},
    {"column and row 0 count as 1", 5, 5, 0, 0, "\x1b[H"},
};

TEST(TerminalTest, AnsiMovesUseTheShortestCode) {
  for (const MoveCase& test : kAnsiMoves) {
    SCOPED_TRACE(test.name);
    Remote remote(true, false);
    // The start position is set on the local screen only, so it adds nothing to the received
    // bytes.
    remote.fixture.screen.moveCursor(test.fromColumn, test.fromRow);
    MoveCursor(remote.door(), test.column, test.row);
    EXPECT_EQ(remote.received(), test.ansi);
    // The cursor must end on the clamped place, not the requested one: 90, 30 gives column 80, row
    // 25, and 0, 0 gives 1, 1.
    const int column = std::clamp(test.column, 1, 80);
    const int row = std::clamp(test.row, 1, 25);
    EXPECT_EQ(CursorColumn(remote.door()), column);
    EXPECT_EQ(CursorRow(remote.door()), row);
  }
}

// Here the ansi field holds AVATAR bytes. The full form carries the row before the column, the
// reverse of this table's order: column 12, row 5 is sent as 05 0c.
const MoveCase kAvatarMoves[] = {
    {"right", 10, 5, 11, 5, "\x16\x06"},
    {"left", 10, 5, 9, 5, "\x16\x05"},
    {"up", 10, 5, 10, 4, "\x16\x03"},
    {"down", 10, 5, 10, 6, "\x16\x04"},
    {"two right", 10, 5, 12, 5, "\x16\x08\x05\x0c"},
    {"diagonal", 10, 5, 11, 6, "\x16\x08\x06\x0b"},
};

TEST(TerminalTest, AvatarMovesByOneCellTakeTwoBytes) {
  for (const MoveCase& test : kAvatarMoves) {
    SCOPED_TRACE(test.name);
    Remote remote(true, true);
    remote.fixture.screen.moveCursor(test.fromColumn, test.fromRow);
    // Insert mode is switched on first to show that a cursor move ends it, for the short codes as
    // well as the full form.
    remote.door().output.insertMode = true;
    MoveCursor(remote.door(), test.column, test.row);
    EXPECT_EQ(remote.received(), test.ansi);
    EXPECT_EQ(CursorColumn(remote.door()), test.column);
    EXPECT_EQ(CursorRow(remote.door()), test.row);
    EXPECT_FALSE(remote.door().output.insertMode);
  }
}

// With the status line on, a request for row 25 is limited to row 23, and the caller gets that
// same row, so both cursors stay together.
TEST(TerminalTest, TheStatusLineKeepsTheCursorAboveRow24) {
  Remote remote(true, false);
  remote.door().statusLine.mode = 1;
  MoveCursor(remote.door(), 1, 25);
  EXPECT_EQ(CursorRow(remote.door()), 23);
  EXPECT_EQ(remote.received(), "\x1b[23H");
}

TEST(TerminalTest, BeforeTheStartOrForTheSysopAloneOnlyTheLocalCursorMoves) {
  Remote remote(true, false);
  remote.door().output.localOnlyOutput = true;
  MoveCursor(remote.door(), 30, 4);
  ClearToEndOfLine(remote.door());
  ClearScreen(remote.door());
  EXPECT_EQ(remote.received(), "");
  remote.door().output.localOnlyOutput = false;
  // Before the start the request goes to the local console unclamped. That is why column 81 is
  // ignored below and the cursor stays at 30, while a started door would clamp it to 80.
  remote.door().session.doorStarted = false;
  MoveCursor(remote.door(), 30, 4);
  EXPECT_EQ(CursorColumn(remote.door()), 30);
  MoveCursor(remote.door(), 81, 4);  // the console ignores a place off the screen
  EXPECT_EQ(CursorColumn(remote.door()), 30);
  EXPECT_EQ(remote.received(), "");
}

// Without cursor codes only backspaces, line ends and spaces are left. Going from column 20 to 5
// takes 15 backspaces, and the wish to go up to row 3 is dropped, so the row stays 10.
TEST(TerminalTest, APlainCallersCursorWalksAndNeverGoesUp) {
  Remote remote(false, false);
  remote.fixture.screen.moveCursor(20, 10);
  MoveCursor(remote.door(), 5, 3);
  EXPECT_EQ(CursorRow(remote.door()), 10);
  EXPECT_EQ(CursorColumn(remote.door()), 5);
  EXPECT_EQ(remote.received(), std::string(15, '\x08'));

  remote.clearReceived();
  MoveCursor(remote.door(), 4, 12);
  // Two line ends lead from row 10 to row 12 and back to column 1; three spaces then reach column
  // 4.
  EXPECT_EQ(remote.received(), "\r\n\r\n   ");
  EXPECT_EQ(CursorRow(remote.door()), 12);
  EXPECT_EQ(CursorColumn(remote.door()), 4);
}

// The clear first writes a colon, which would complete a markup code left open, and wipes it out
// again with backspace, space, backspace. Then come attribute 3, which is ANSI colour 36, and the
// clear code itself.
TEST(TerminalTest, ClearScreenSendsTheCallersCodesAndLeavesAttributeThree) {
  for (const bool avatar : {false, true}) {
    Remote remote(true, avatar);
    Write(remote.door(), "`a14:some text");
    remote.clearReceived();
    ClearScreen(remote.door());
    EXPECT_EQ(remote.received(),
              avatar ? ":\b \b\x16\x01\x03\x0c"s : ":\b \b\x1b[0;36m\x1b[2J\x1b[H"s);
    EXPECT_EQ(ScreenPicture(remote.fixture.screen), ExpectedScreen(0x03).picture());
    EXPECT_EQ(remote.fixture.screen.attribute(), 3);
    EXPECT_EQ(remote.door().output.remoteAttribute, 3);
  }
}

// Here the colon is used up as the end of the open code: it sets bright yellow and does not appear
// among the received bytes, but the wiping bytes still follow.
TEST(TerminalTest, ClearScreenCompletesAnOpenMarkupCode) {
  Remote remote(true, false);
  Write(remote.door(), "`a14");
  ClearScreen(remote.door());
  EXPECT_EQ(remote.received(), "\x1b[1;33m\b \b\x1b[0;36m\x1b[2J\x1b[H");
}

TEST(TerminalTest, APlainCallerWithoutClearScreenCodesKeepsBothScreens) {
  Remote remote(false, false);
  Write(remote.door(), "kept");
  const std::string before = ScreenPicture(remote.fixture.screen);
  remote.clearReceived();
  ClearScreen(remote.door());
  EXPECT_EQ(ScreenPicture(remote.fixture.screen), before);
  EXPECT_EQ(remote.received(), "");

  // With this flag in the user record even a caller without ANSI or AVATAR gets a clear, sent in
  // the AVATAR form, and the local screen is cleared along with it.
  remote.door().session.caller().setU8(user_record::kAttribute, user_record::kAttributeClearScreen);
  ClearScreen(remote.door());
  EXPECT_EQ(remote.received(), ":\b \b\x16\x01\x03\x0c");
  EXPECT_EQ(ScreenPicture(remote.fixture.screen), ExpectedScreen(0x03).picture());
}

TEST(TerminalTest, NodeMessagesAreShownWaitedOnErasedAndTheScreenClearedAgain) {
  Remote remote(true, false);
  Door& door = remote.door();
  door.session.multiNode = true;
  door.session.nodeNumber = 2;
  door.session.nodeFileDir = remote.fixture.dir.path();
  remote.fixture.dir.write("NODE2.RA", "From node 1:\x01 hello\r\nbye\r\n");
  // Enter is typed ahead so that the pause at the ^A in the message ends at once. The ^A itself is
  // not sent to the caller.
  remote.fixture.line.type("\r");
  ClearScreen(door);
  // The colour code is sent in full by both clears, though the attribute is already 3 at the
  // second, so one string describes both.
  const std::string clear = ":\b \b\x1b[0;36m\x1b[2J\x1b[H";
  EXPECT_EQ(remote.received(), clear + "From node 1: hello\r\nbye\r\n" + clear);
  EXPECT_FALSE(remote.fixture.dir.exists("NODE2.RA"));
  EXPECT_TRUE(remote.fixture.line.incoming.empty()) << "the ^A waited for Enter";
  EXPECT_EQ(ScreenPicture(remote.fixture.screen), ExpectedScreen(0x03).picture());
}

// Multi-node mode alone must not cause the second clear; that belongs to messages having been
// shown.
TEST(TerminalTest, WithoutANodeMessageFileTheScreenIsClearedOnce) {
  Remote remote(true, false);
  remote.door().session.multiNode = true;
  remote.door().session.raSystemDir = remote.fixture.dir.path() + "/";
  ClearScreen(remote.door());
  EXPECT_EQ(remote.received(), ":\b \b\x1b[0;36m\x1b[2J\x1b[H");
}

TEST(TerminalTest, ClearToEndOfLine) {
  for (const auto& [ansi, avatar, codes] :
       {std::tuple{true, false, "\x1b[K"s}, std::tuple{true, true, "\x16\x07"s},
        std::tuple{false, false, ""s}}) {
    Remote remote(ansi, avatar);
    Write(remote.door(), "abcdef");
    // With the cursor on column 3 the clear takes c to f and leaves ab. For a plain caller, who
    // cannot be sent a clear code, the local text must stay too, or the two screens would differ.
    remote.fixture.screen.moveCursor(3, 1);
    remote.clearReceived();
    ClearToEndOfLine(remote.door());
    EXPECT_EQ(remote.received(), codes);
    EXPECT_EQ(RowText(remote.fixture.screen, 1), ansi ? "ab" : "abcdef")
        << "a plain caller's screen stays too";
  }
}

// The AVATAR code is three bytes: 0x19, the character and the count. Two characters are therefore
// shorter sent as they are. The local screen gets every character either way, and an ANSI caller
// has no such code.
TEST(TerminalTest, RepeatCharUsesOneAvatarCodeFromThreeOn) {
  Remote remote(true, true);
  RepeatChar(remote.door(), 'x', 2);
  EXPECT_EQ(remote.received(), "xx");
  remote.clearReceived();
  RepeatChar(remote.door(), 'y', 3);
  EXPECT_EQ(remote.received(), "\x19y\x03");
  EXPECT_EQ(RowText(remote.fixture.screen, 1), "xxyyy");

  Remote ansi(true, false);
  RepeatChar(ansi.door(), 'z', 3);
  EXPECT_EQ(ansi.received(), "zzz");
}

// Another node writes to this node's message file while the caller reads the
// first message at its pause: that message is shown too, and nothing is lost
// when the file goes.
TEST(TerminalTest, ANodeMessageWrittenWhileOneIsShownIsShownBeforeTheFileGoes) {
  Remote remote(true, false);
  Door& door = remote.door();
  door.session.multiNode = true;
  door.session.nodeNumber = 1;
  door.session.nodeFileDir = remote.fixture.dir.path();
  remote.fixture.dir.write("NODE1.RA", "First message\x01\r\n");
  bool written = false;
  // The idle hook runs while the pause waits for a key, which puts the second message into the
  // file in the middle of the display. The flag limits this to one time; otherwise each further
  // idle call would add the message again.
  remote.fixture.clock.onIdle = [&] {
    if (written) return;
    written = true;
    // The file is written anew with its old text in front, so it looks as if the other node had
    // appended to it. The Enter that follows releases the pause.
    remote.fixture.dir.write("NODE1.RA",
                             remote.fixture.dir.read("NODE1.RA") + "Second message\r\n");
    remote.fixture.line.type("\r");
  };
  ShowNodeMessages(door);
  // If the hook never ran, no second message was written and the checks below would prove nothing,
  // so the test stops here.
  ASSERT_TRUE(written) << "the first message did not pause";
  const std::string received = remote.received();
  const std::size_t first = received.find("First message");
  ASSERT_NE(first, std::string::npos) << received;
  // The search starts at the first message, so the second must come after it and not merely
  // somewhere in the output.
  EXPECT_NE(received.find("Second message", first), std::string::npos) << received;
  EXPECT_FALSE(remote.fixture.dir.exists("NODE1.RA"));
}

}  // namespace
}  // namespace vorn
