// Tests of platform/host_terminal.h.
#include "platform/host_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/host_keyboard.h"
#include "support/descriptor_io.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using testing::ReadNow;
using testing::WriteTo;

// A pseudo-terminal standing in for the sysop's terminal: the door has the
// slave, the test reads and types on the master.
class PtyTest : public ::testing::Test {
 protected:
  // The order matters: the slave can be opened only after grantpt and unlockpt have run on the
  // master. O_NOCTTY keeps the pair from becoming the test process's controlling terminal. The
  // mode is copied into cooked before a HostTerminal has touched it, so it is the reference that
  // isCooked compares with.
  PtyTest() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(slave, 0);
    EXPECT_EQ(::tcgetattr(slave, &cooked), 0);
  }
  // A test that hangs up the terminal closes the master itself and sets it to -1. Without the
  // check the same descriptor number would be closed twice.
  ~PtyTest() override {
    ::close(slave);
    if (master >= 0) ::close(master);
  }
  termios mode() const {
    termios current{};
    EXPECT_EQ(::tcgetattr(slave, &current), 0);
    return current;
  }
  // Compares only the local, input and output flags with the copy from the constructor; control
  // flags and control characters are not looked at.
  bool isCooked() const {
    const termios current = mode();
    return current.c_lflag == cooked.c_lflag && current.c_iflag == cooked.c_iflag &&
           current.c_oflag == cooked.c_oflag;
  }

  int master = -1;
  int slave = -1;
  termios cooked{};
};

TEST(AttributeSgrTest, PcAttributesAsSixteenColourSgr) {
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  };
  // The low four bits are the foreground, the next three the background, and the top bit is blink.
  // PC colours have blue as bit 0 and red as bit 2, SGR the reverse, so 0x1E splits into
  // foreground 14, which is bright 6 and becomes 90 + 3 = 93, and background 1, which becomes 40 +
  // 4 = 44. The leading 0 clears what an earlier attribute left on, such as blink.
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"},    // grey on black
      {0x1E, "\x1b[0;93;44m"},    // yellow (bright brown) on blue
      {0x4F, "\x1b[0;97;41m"},    // bright white on red
      {0x70, "\x1b[0;30;47m"},    // black on grey
      {0x8C, "\x1b[0;91;40;5m"},  // blinking light red
      {0x63, "\x1b[0;36;43m"},    // cyan on brown
      {0xFF, "\x1b[0;97;47;5m"},
  };
  // The cast prints the attribute as a number; a std::uint8_t would be streamed as a character.
  for (const Case& c : cases)
    EXPECT_EQ(AttributeSgr(c.attribute), c.sgr) << static_cast<int>(c.attribute);
}

TEST_F(PtyTest, RawWhileMirroringAndRestoredOnce) {
  {
    HostTerminal terminal(slave, slave);
    EXPECT_EQ(mode().c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(mode().c_iflag & (ICRNL | IXON), 0u);
    terminal.restore();
    EXPECT_TRUE(isCooked());
    // The terminal changes hands; neither a second restore nor the
    // destructor may put a stale mode back.
    termios other = cooked;
    // Echo switched off marks the mode of the terminal's next owner. If the cooked copy were
    // written again, echo would come back and the check after the block would fail.
    other.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &other), 0);
    terminal.restore();
  }
  EXPECT_EQ(mode().c_lflag & ECHO, 0u);
}

TEST_F(PtyTest, DestructorRestoresTheMode) {
  { const HostTerminal terminal(slave, slave); }
  EXPECT_TRUE(isCooked());
}

TEST_F(PtyTest, FirstRefreshPaintsTheWholeScreenAsATerminalShowsIt) {
  HostTerminal terminal(slave, slave);
  TextScreen screen;
  screen.setAttribute(0x1E);
  for (const char ch : std::string("Hello, sysop")) screen.put(static_cast<std::uint8_t>(ch));
  screen.setAttribute(0x4C);
  screen.moveCursor(70, 12);
  for (const char ch : std::string("red")) screen.put(static_cast<std::uint8_t>(ch));
  // Columns and rows count from 1, so this is the bottom right corner, where a terminal that wraps
  // or scrolls after the last column could spoil the picture.
  screen.setCell(80, 25, Cell{'#', 0x2F});
  // Leaves the cursor away from the cells just written, so the cursor checks below pass only if
  // the refresh ends by placing it.
  screen.moveCursor(5, 20);
  terminal.refresh(screen);

  const std::string painted = ReadNow(master);
  EXPECT_NE(painted.find("\x1b[2J"), std::string::npos);
  // Bytes are judged by what an emulator shows after them, which leaves the refresh free to choose
  // its order and escape sequences.
  testing::VtermScreen shown;
  shown.feed(painted);
  EXPECT_EQ(shown.picture(), testing::ScreenPicture(screen));
  EXPECT_EQ(shown.cursorColumn(), 5);
  EXPECT_EQ(shown.cursorRow(), 20);
}

TEST_F(PtyTest, LaterRefreshesSendOnlyWhatChanged) {
  HostTerminal terminal(slave, slave);
  TextScreen screen;
  terminal.refresh(screen);
  // Drains the first full paint, so that later reads hold only what the following refreshes send.
  ReadNow(master);

  terminal.refresh(screen);
  EXPECT_EQ(ReadNow(master), "") << "an unchanged screen sends nothing";

  screen.setAttribute(0x0F);
  screen.moveCursor(5, 3);
  screen.put('X');
  screen.put('Y');
  terminal.refresh(screen);
  // The sequence takes row before column, so moveCursor(5, 3) appears as 3;5. Writing two
  // characters leaves both cursors at column 7, hence no closing move.
  EXPECT_EQ(ReadNow(master), "\x1b[3;5H\x1b[0;97;40mXY")
      << "the cursor is already where the screen's is";

  screen.moveCursor(1, 1);
  terminal.refresh(screen);
  EXPECT_EQ(ReadNow(master), "\x1b[1;1H") << "a moved cursor alone";

  // CP437 leaves as UTF-8.
  screen.setCell(10, 10, Cell{0xB0, 0x07});
  screen.setCell(11, 10, Cell{0x01, 0x07});
  terminal.refresh(screen);
  // The two cells are neighbours and share a colour, so one move and one SGR serve both. The last
  // move takes the cursor back to 1,1, where the screen still has it.
  EXPECT_EQ(ReadNow(master), "\x1b[10;10H\x1b[0;37;40m\u2591\u263A\x1b[1;1H");

  // The colours the terminal already has are not sent again.
  screen.setCell(2, 1, Cell{'q', 0x07});
  terminal.refresh(screen);
  EXPECT_EQ(ReadNow(master), "\x1b[1;2Hq\x1b[1;1H");
}

TEST_F(PtyTest, BellSuspendAndResume) {
  HostTerminal terminal(slave, slave);
  TextScreen screen;
  terminal.refresh(screen);
  ReadNow(master);
  terminal.bell();
  EXPECT_EQ(ReadNow(master), "\a");

  terminal.suspend();
  EXPECT_TRUE(isCooked()) << "the shell gets the terminal as it was";
  // Discards whatever suspend itself wrote; the next check is about the refresh alone.
  ReadNow(master);
  screen.put('S');
  terminal.refresh(screen);
  EXPECT_EQ(ReadNow(master), "") << "nothing is painted over the shell";

  terminal.resume();
  EXPECT_EQ(mode().c_lflag & (ECHO | ICANON), 0u);
  terminal.refresh(screen);
  testing::VtermScreen shown;
  // The emulator is new and has seen none of the earlier paints, so its picture comes only from
  // bytes sent since the suspension.
  shown.feed(ReadNow(master));
  EXPECT_EQ(shown.picture(), testing::ScreenPicture(screen)) << "everything is painted again";
}

// On a packet socket every write(2) arrives as one packet.
TEST(HostTerminalTest, OneWritePerRefresh) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  {
    HostTerminal terminal(-1, pair[0]);
    TextScreen screen;
    // Codes 0xB0 to 0xB2 each take three bytes in UTF-8, which makes the refresh large, above 6000
    // bytes, and would expose output written in pieces.
    for (int i = 0; i < 2000; ++i) screen.put(static_cast<std::uint8_t>(0xB0 + i % 3));
    terminal.refresh(screen);
    char packet[65536];
    const ssize_t size = ::recv(pair[1], packet, sizeof packet, MSG_DONTWAIT);
    EXPECT_GT(size, 6000);
    // A second write would be waiting here as another packet. With none, MSG_DONTWAIT makes recv
    // return -1 instead of blocking.
    EXPECT_EQ(::recv(pair[1], packet, sizeof packet, MSG_DONTWAIT), -1);
  }
  ::close(pair[0]);
  ::close(pair[1]);
}

TEST_F(PtyTest, KeyboardTranslatesWhatTheSysopTypes) {
  HostTerminal terminal(slave, slave);
  HostKeyboard keyboard(terminal);
  EXPECT_EQ(keyboard.waitDescriptor(), slave);
  EXPECT_FALSE(keyboard.keyWaiting());
  // In order: a letter, cursor up, Enter, DEL as backspace, Alt+Q, F5 and a two-byte UTF-8
  // character that becomes CP437 0x82. Eighteen bytes must yield just seven keys.
  WriteTo(master, "a\x1b[A\r\x7f\x1bq\x1b[15~\xc3\xa9");
  const PcKey expected[] = {{'a', 0},         {0, scan::kUp},     {13, 0},  {8, 0},
                            {0, scan::kAltQ}, {0, scan::kF1 + 4}, {0x82, 0}};
  for (const PcKey& key : expected) {
    ASSERT_TRUE(keyboard.keyWaiting());
    EXPECT_EQ(keyboard.readKey(), key);
  }
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_FALSE(keyboard.endOfInput());

  ::close(master);
  // Tells the fixture's destructor that the master is already closed.
  master = -1;
  EXPECT_TRUE(keyboard.endOfInput()) << "the terminal hung up";
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.waitDescriptor(), -1);
}

TEST(HostKeyboardTest, KeysBeforeTheEndOfInputAreStillRead) {
  int pipes[2];
  ASSERT_EQ(::pipe2(pipes, O_CLOEXEC), 0);
  // The keyboard needs only the input side, so a pipe serves as input and -1 stands for no output.
  HostTerminal terminal(pipes[0], -1);
  HostKeyboard keyboard(terminal);
  WriteTo(pipes[1], "xy");
  ::close(pipes[1]);
  EXPECT_TRUE(keyboard.keyWaiting());
  // The writer has closed, but two keys are still unread; the end is reported only after both have
  // been taken.
  EXPECT_FALSE(keyboard.endOfInput());
  EXPECT_EQ(keyboard.readKey(), (PcKey{'x', 0}));
  EXPECT_EQ(keyboard.readKey(), (PcKey{'y', 0}));
  EXPECT_TRUE(keyboard.endOfInput());
  ::close(pipes[0]);
}

}  // namespace
}  // namespace vorn
