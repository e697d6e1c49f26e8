// The built door as a local session on the sysop's terminal: a
// pseudo-terminal whose other end the test reads, as the sysop's terminal
// emulator draws it, and types on.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sample/sample_bbs.h"
#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;
// The opening screen's prompt as the mirror shows it.
using testing::kUtf8Prompt;

// How the host terminal hands the terminal back: plain colours, the cursor
// on the last row, a line end.
const std::string kGoodbye = "\x1b[0m\x1b[25;1H\r\n";

// Rows first..last of a screen picture: their text lines, then their
// attribute lines.
std::string RowsOf(const std::string& picture, int first, int last) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = picture.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(picture.substr(start, end - start));
  lines.push_back(picture.substr(start));
  std::string rows;
  for (const std::size_t offset : {std::size_t{0}, std::size_t{TextScreen::kRows + 1}}) {
    for (int row = first; row <= last; ++row) {
      const std::size_t index = offset + static_cast<std::size_t>(row - 1);
      rows += (index < lines.size() ? lines[index] : "(missing)") + "\n";
    }
  }
  return rows;
}

// F1 puts the sysop status line on rows 24 and 25, Alt-Q ends the session;
// the exit procedure takes the status line away again. The last frame the
// sysop's terminal gets, before its mode is given back, shows that.
TEST(LocalSessionEndToEndTest, TheSysopsTerminalShowsTheLastLocalScreen) {
  const testing::SampleBoard board;
  testing::DoorProcess::Options run = board.dumpingRun();
  run.pseudoTerminal = true;
  testing::DoorProcess door(run);

  ASSERT_TRUE(door.waitFor(kUtf8Prompt)) << "the opening screen did not reach the terminal";
  const std::size_t beforeStatusLine = door.mark();
  door.send("\x1bOP");  // F1
  ASSERT_TRUE(door.waitFor("Time left:", 5s, beforeStatusLine)) << "no status line";
  door.send("\x1bq");  // Alt-Q
  ASSERT_EQ(door.wait(5s), std::optional<int>(0));

  const std::string& received = door.received();
  ASSERT_TRUE(received.ends_with(kGoodbye)) << "the terminal was not handed back";
  testing::VtermScreen terminal;
  terminal.feedUtf8(std::string_view(received).substr(0, received.size() - kGoodbye.size()));
  const std::string local = board.dumpPicture();
  ASSERT_FALSE(local.empty()) << "no screen dump";
  EXPECT_EQ(RowsOf(terminal.picture(), 24, 25), RowsOf(local, 24, 25));
  EXPECT_EQ(terminal.picture(), local);
}

// A SIGINT from outside (the Ctrl-C of a terminal the door's process group
// belongs to) ends a local session as the quit hotkey does: through the exit
// procedure, with the sysop's terminal handed back in the mode it had.
TEST(LocalSessionEndToEndTest, AnInterruptHandsTheTerminalBackAsItWas) {
  testing::TempDir dir;
  fixtures::SampleOptions options;
  options.today = MakeSystemClock()->now();
  ASSERT_TRUE(fixtures::WriteSampleBbs(dir.path(), options));
  testing::DoorProcess::Options run;
  run.directory = fixtures::SampleRunDirectory(dir.path(), options);
  run.environment = {{"RA", dir.path() + "/RA"}, {"VORN_DIR", dir.path() + "/VORN"}};
  run.pseudoTerminal = true;
  testing::DoorProcess door(run);
  termios before{};
  ASSERT_EQ(::tcgetattr(door.callerDescriptor(), &before), 0);

  ASSERT_TRUE(door.waitFor(kUtf8Prompt)) << "the opening screen did not reach the terminal";
  door.signal(SIGINT);
  ASSERT_EQ(door.wait(5s), std::optional<int>(0));
  EXPECT_TRUE(door.received().ends_with(kGoodbye)) << "the terminal was not handed back";
  termios after{};
  ASSERT_EQ(::tcgetattr(door.callerDescriptor(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

}  // namespace
}  // namespace vorn
