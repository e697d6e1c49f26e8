// The built door for a caller on a UTF-8 terminal, on a socket pair as its
// standard input and output, with VORN_CHARSET set as a sysop sets it.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>

#include "sample/sample_bbs.h"
#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using testing::kMenuEnd;
using testing::kUtf8Prompt;
using testing::PressMenuKey;
using namespace std::chrono_literals;
using fixtures::SampleEmulation;
using fixtures::SampleOptions;

struct Utf8Board : testing::SampleBoard {
  explicit Utf8Board(SampleEmulation emulation)
      : SampleBoard({.speed = 38400, .emulation = emulation}) {}

  testing::DoorProcess::Options run(const std::string& charset) const {
    testing::DoorProcess::Options run = dumpingRun();
    run.environment["VORN_CHARSET"] = charset;
    return run;
  }
  // What a terminal that reads UTF-8 shows of everything the caller received.
  static std::string callerPicture(const testing::DoorProcess& door) {
    testing::VtermScreen terminal;
    terminal.feedUtf8(door.received());
    return terminal.picture();
  }
};

// Hangs up once the door has been quiet a while and waits for it to end, so
// that its screen dump is the screen the caller last saw.
void HangUpAndWait(testing::DoorProcess& door) {
  door.drain(200ms);
  door.hangUp();
  ASSERT_TRUE(door.wait(5s).has_value());
}

struct Utf8Screen {
  const char* name;
  char key;  // 0: the opening screen
  const char* logLine;
};

void PrintTo(const Utf8Screen& screen, std::ostream* out) { *out << screen.name; }

class Utf8CallerScreenTest : public ::testing::TestWithParam<Utf8Screen> {};

TEST_P(Utf8CallerScreenTest, AUtf8TerminalShowsTheDoorsLocalScreen) {
  Utf8Board board(SampleEmulation::kAnsi);
  testing::DoorProcess door(board.run("utf8"));
  ASSERT_TRUE(door.waitFor(kUtf8Prompt)) << "no opening screen in UTF-8";
  if (GetParam().key != 0) {
    door.send("\r");
    ASSERT_TRUE(door.waitFor(kMenuEnd));
    const std::size_t from = door.mark();
    ASSERT_TRUE(PressMenuKey(door, GetParam().key, from, "\x1b[2J"));
    ASSERT_TRUE(door.waitFor(kUtf8Prompt, 5s, from));
  }
  HangUpAndWait(door);
  const std::string local = board.dumpPicture();
  ASSERT_FALSE(local.empty()) << "no screen dump";
  EXPECT_EQ(Utf8Board::callerPicture(door), local);
  EXPECT_NE(board.log().find(GetParam().logLine), std::string::npos) << board.log();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Utf8CallerScreenTest,
    ::testing::Values(Utf8Screen{"Opening", 0, "Statistics Generator v1.09 was opened!"},
                      Utf8Screen{"Callers", '4', "Displaying the Caller Statistics"}),
    [](const ::testing::TestParamInfo<Utf8Screen>& param) {
      return std::string(param.param.name);
    });

// The test answers the door's cursor-position question as a UTF-8 terminal
// would: the probe's one character left the cursor in column 2.
TEST(Utf8CallerTest, AutoFindsAUtf8TerminalBeforeTheOpeningScreen) {
  Utf8Board board(SampleEmulation::kAnsi);
  testing::DoorProcess door(board.run("auto"));
  ASSERT_TRUE(door.waitFor("\x1b[6n")) << "no probe";
  door.send("\x1b[1;2R");
  ASSERT_TRUE(door.waitFor(kUtf8Prompt)) << "no opening screen in UTF-8";
  HangUpAndWait(door);
  EXPECT_EQ(Utf8Board::callerPicture(door), board.dumpPicture());
  EXPECT_NE(board.log().find("The caller's terminal takes UTF-8"), std::string::npos)
      << board.log();
}

// A plain caller is refused, in UTF-8 all the same.
TEST(Utf8CallerTest, APlainCallerGetsTheRefusalInUtf8) {
  Utf8Board board(SampleEmulation::kPlain);
  testing::DoorProcess door(board.run("utf8"));
  ASSERT_TRUE(door.waitFor("This Door Needs ANSI!, please change your configuration!"));
  ASSERT_TRUE(door.waitFor(kUtf8Prompt));
  door.send("\r");
  ASSERT_TRUE(door.waitFor("Thank your SysOp for using VORN"));
  EXPECT_EQ(door.wait(5s), std::optional<int>(0));
}

}  // namespace
}  // namespace vorn
