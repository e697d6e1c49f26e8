// The built door run as a BBS runs it, on a generated sample BBS, with the
// caller on a socket pair as its standard input and output.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "door/records/bbs_formats.h"
#include "sample/sample_bbs.h"
#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using testing::kMenuEnd;
using testing::kPrompt;
using testing::PressMenuKey;
using namespace std::chrono_literals;
using fixtures::SampleEmulation;
using fixtures::SampleOptions;

struct Board : testing::SampleBoard {
  using SampleBoard::SampleBoard;

  testing::DoorProcess::Options run(std::vector<std::string> arguments = {}) const {
    testing::DoorProcess::Options run = dumpingRun();
    run.arguments = std::move(arguments);
    return run;
  }
};

std::filesystem::file_time_type WrittenAt(const std::string& path) {
  return std::filesystem::last_write_time(path);
}

SampleOptions Remote(SampleEmulation emulation, bool multiNode = false) {
  SampleOptions options;
  options.speed = 38400;
  options.emulation = emulation;
  options.multiNode = multiNode;
  return options;
}

TEST(DoorEndToEndTest, ACallerWhoHangsUpEndsTheDoorWithEverythingHandedBack) {
  Board board(Remote(SampleEmulation::kAnsi, /*multiNode=*/true));
  const std::string exitInfoBefore = board.dir.read("NODE1/EXITINFO.BBS");
  const auto writtenBefore = WrittenAt(board.dir.file("NODE1/EXITINFO.BBS"));
  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor(kPrompt)) << "the opening screen did not reach its prompt";
  EXPECT_TRUE(board.dir.exists("RA/UserDoes.1")) << "the other nodes see what the caller does";

  door.hangUp();
  const auto code = door.wait(1s);
  ASSERT_TRUE(code.has_value()) << "the door did not end within a second of the hang-up";
  EXPECT_EQ(*code, 0);
  const std::string exitInfoAfter = board.dir.read("NODE1/EXITINFO.BBS");
  EXPECT_EQ(exitInfoAfter.size(), exitInfoBefore.size());
  EXPECT_NE(WrittenAt(board.dir.file("NODE1/EXITINFO.BBS")), writtenBefore)
      << "the drop file goes back to the BBS";
  EXPECT_FALSE(board.dir.exists("RA/UserDoes.1"));
  EXPECT_NE(board.log().find("Carrier lost."), std::string::npos) << board.log();
}

std::uint16_t U16At(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(offset)) |
                                    static_cast<std::uint8_t>(bytes.at(offset + 1)) << 8);
}

// A caller who stays on the line but reads nothing more once the menu is on
// its way: the time limit still ends the session, on a clock that runs sixty
// times as fast, and the drop file goes back with the minute counted.
TEST(DoorEndToEndTest, ACallerWhoStopsReadingIsStillEndedByTheTimeLimit) {
  SampleOptions options = Remote(SampleEmulation::kAnsi);
  options.timeLimit = 1;
  Board board(options);
  constexpr std::size_t kMinutesLeft = exit_info::kTimeLimit;
  constexpr std::size_t kMinutesUsed = exit_info::User(user_record::kMinutesUsed);
  const std::string exitInfoBefore = board.dir.read("RA/EXITINFO.BBS");
  testing::DoorProcess::Options run = board.run();
  run.environment["VORN_CLOCK_SPEED"] = "60";
  testing::DoorProcess door(run);
  ASSERT_TRUE(door.waitFor(kPrompt)) << "the opening screen did not reach its prompt";
  door.send("\r");
  door.stopReading();

  const auto code = door.wait(10s);
  ASSERT_TRUE(code.has_value()) << "the door did not end on the time limit";
  EXPECT_EQ(*code, 0);
  const std::string exitInfoAfter = board.dir.read("RA/EXITINFO.BBS");
  ASSERT_EQ(exitInfoAfter.size(), exitInfoBefore.size());
  EXPECT_EQ(U16At(exitInfoAfter, kMinutesLeft), 0);
  EXPECT_EQ(U16At(exitInfoAfter, kMinutesUsed), U16At(exitInfoBefore, kMinutesUsed) + 1);
  EXPECT_TRUE(door.waitFor("Sorry, daily time limit exceeded -- call back tomorrow.", 1s))
      << "the text waits on the line for the caller";
  EXPECT_EQ(board.log().find("Carrier lost."), std::string::npos) << board.log();
}

// A sysop trying the door without a terminal (its output to a file, say):
// the BBS's SIGTERM ends it as the quit key would, the drop file handed back.
TEST(DoorEndToEndTest, ALocalSessionEndsOnTerminateWithTheDropFileWrittenBack) {
  SampleOptions local;
  Board board(local);
  const auto writtenBefore = WrittenAt(board.dir.file("RA/EXITINFO.BBS"));
  testing::DoorProcess door(board.run());
  // Nothing reaches the line in a local session: the log tells when it runs.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (board.log().find("was opened!") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  door.signal(SIGTERM);
  EXPECT_EQ(door.wait(2s), std::optional<int>(0));
  EXPECT_NE(WrittenAt(board.dir.file("RA/EXITINFO.BBS")), writtenBefore);
}

// One screen of the menu: its key (none for the opening screen), the
// press-enter prompts to pass on the way (the inbound mail screen comes
// before the outbound one) and the line it logs.
struct ScreenCase {
  const char* name;
  char key;
  int promptsBefore;
  const char* logLine;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) { *out << screen.name; }

// Waits for the text after the given position; the position after it.
std::size_t Await(testing::DoorProcess& door, const std::string& text, std::size_t from) {
  if (!door.waitFor(text, 5s, from)) return std::string::npos;
  return door.received().find(text, from) + text.size();
}

const std::string kAnsiClear = "\x1b[2J";
const std::string kAvatarClear = "\x0c";

class AnsiScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// The caller's terminal, fed every byte the door sent, shows exactly the
// door's own local screen, text and colours, cell by cell.
TEST_P(AnsiScreenTest, TheCallersTerminalShowsTheDoorsLocalScreen) {
  const ScreenCase& screen = GetParam();
  Board board(Remote(SampleEmulation::kAnsi));
  testing::DoorProcess door(board.run());
  std::size_t from = Await(door, kPrompt, 0);
  ASSERT_NE(from, std::string::npos) << "no opening screen";
  if (screen.key != 0) {
    door.send("\r");
    from = Await(door, kMenuEnd, from);
    ASSERT_NE(from, std::string::npos) << "no menu";
    ASSERT_TRUE(PressMenuKey(door, screen.key, from, kAnsiClear));
    for (int prompt = 0; prompt <= screen.promptsBefore; ++prompt) {
      from = Await(door, kPrompt, from);
      ASSERT_NE(from, std::string::npos) << "prompt " << prompt;
      if (prompt < screen.promptsBefore) door.send("\r");
    }
  }
  door.drain(200ms);
  door.hangUp();
  ASSERT_TRUE(door.wait(5s).has_value());
  const std::string local = board.dumpPicture();
  ASSERT_FALSE(local.empty()) << "no screen dump";
  EXPECT_EQ(testing::CallerScreenPicture(door.received()), local);
  EXPECT_NE(board.log().find(screen.logLine), std::string::npos) << board.log();
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, AnsiScreenTest,
    ::testing::Values(
        ScreenCase{"Opening", 0, 0, "Brimlow Statistics Generator v1.09 was opened!"},
        ScreenCase{"LastCallers", '1', 0, "Displaying the Last Callers Statistics"},
        ScreenCase{"InboundMail", '2', 0, "Displaying the In/Outbound Mail History"},
        ScreenCase{"OutboundMail", '2', 1, "Displaying the In/Outbound Mail History"},
        ScreenCase{"Messages", '3', 0, "Displaying the Message Statistics"},
        ScreenCase{"Callers", '4', 0, "Displaying the Caller Statistics"},
        ScreenCase{"Downloads", '5', 0, "Displaying the Download Statistics"},
        ScreenCase{"Uploads", '6', 0, "Displaying the Upload Statistics"},
        ScreenCase{"Ages", '7', 0, "Displaying the Age Statistics"},
        ScreenCase{"LastCallMonths", '8', 0, "Displaying the last time a user called"},
        ScreenCase{"TopDownloaders", '9', 0, "Displaying the 10 Best Downloaders"},
        ScreenCase{"TopUploaders", 'a', 0, "Displaying the 10 Best Uploaders"},
        ScreenCase{"TopWriters", 'b', 0, "Displaying the 10 Message Writers"},
        ScreenCase{"TopCallers", 'c', 0, "Displaying the 10 Best Callers"},
        ScreenCase{"General", 'd', 0, "Brimlow Statistics Generator v1.09 was opened!"}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) {
      return std::string(param.param.name);
    });

// The text of a row's cells from a column on, as CP437 bytes.
std::string CellText(const testing::VtermScreen& terminal, int column, int row, int width) {
  std::string text;
  for (int at = column; at < column + width; ++at) {
    text += static_cast<char>(terminal.cell(at, row).character);
  }
  return text;
}

// The bar of the user-base scan and that of the inbound mail's older
// sessions stand full once their passes are done, whatever phase the last
// record left them in: four users leave the scan's bar one cell full.
TEST(DoorEndToEndTest, EveryProgressBarEndsFull) {
  SampleOptions options = Remote(SampleEmulation::kAnsi);
  options.users = 4;
  Board board(options);
  testing::DoorProcess door(board.run());
  std::size_t from = Await(door, kPrompt, 0);
  ASSERT_NE(from, std::string::npos) << "no opening screen";
  const std::string full = "\xB3\xB2\xB2\xB2\xB2\xB2\xB3";
  testing::VtermScreen caller;
  caller.feed(std::string_view(door.received()).substr(0, from));
  EXPECT_EQ(CellText(caller, 40, 8, 7), full);

  door.send("\r");
  const std::size_t fed = from;
  from = Await(door, kMenuEnd, from);
  ASSERT_NE(from, std::string::npos) << "no menu";
  ASSERT_TRUE(PressMenuKey(door, '2', from, kAnsiClear));
  from = Await(door, kPrompt, from);
  ASSERT_NE(from, std::string::npos) << "no inbound mail screen";
  caller.feed(std::string_view(door.received()).substr(fed, from - fed));
  EXPECT_EQ(CellText(caller, 70, 1, 7), full);
  door.hangUp();
  EXPECT_TRUE(door.wait(5s).has_value());
}

// Every menu key in turn, each screen's prompts answered, then the quit key.
void WalkEveryScreen(testing::DoorProcess& door, const std::string& clearScreen) {
  std::size_t from = Await(door, kPrompt, 0);
  ASSERT_NE(from, std::string::npos) << "no opening screen";
  door.send("\r");
  for (const char key : std::string("123456789abcd")) {
    from = Await(door, kMenuEnd, from);
    ASSERT_NE(from, std::string::npos) << "no menu before key " << key;
    ASSERT_TRUE(PressMenuKey(door, key, from, clearScreen)) << "key " << key;
    for (int prompt = 0; prompt < (key == '2' ? 2 : 1); ++prompt) {
      from = Await(door, kPrompt, from);
      ASSERT_NE(from, std::string::npos) << "screen of key " << key;
      door.send("\r");
    }
  }
  from = Await(door, kMenuEnd, from);
  ASSERT_NE(from, std::string::npos) << "no menu before the quit key";
  ASSERT_TRUE(PressMenuKey(door, 'q', from, clearScreen));
  ASSERT_NE(Await(door, "Thank your SysOp for using VORN", from), std::string::npos);
}

TEST(DoorEndToEndTest, AnAnsiCallerWalksEveryScreenAndTheLogHoldsThemInOrder) {
  Board board(Remote(SampleEmulation::kAnsi));
  testing::DoorProcess door(board.run());
  WalkEveryScreen(door, kAnsiClear);
  EXPECT_EQ(door.wait(5s), std::optional<int>(0));
  const std::string log = board.log();
  const std::vector<std::string> expected{
      "Brimlow Statistics Generator v1.09 was opened!",
      "Displaying the Last Callers Statistics",
      "Displaying the In/Outbound Mail History Statistics (FrontDoor or InterMail",
      "Displaying the Message Statistics",
      "Displaying the Caller Statistics",
      "Displaying the Download Statistics",
      "Displaying the Upload Statistics",
      "Displaying the Age Statistics",
      "Displaying the last time a user called",
      "Displaying the 10 Best Downloaders",
      "Displaying the 10 Best Uploaders",
      "Displaying the 10 Message Writers",
      "Displaying the 10 Best Callers",
      "VORN v1.09, returning to the BBS"};
  std::size_t position = 0;
  for (const auto& line : expected) {
    const std::size_t found = log.find(line, position);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    position = found + line.size();
  }
}

TEST(DoorEndToEndTest, AnAvatarCallerWalksEveryScreenAndEndsCleanly) {
  Board board(Remote(SampleEmulation::kAvatar));
  testing::DoorProcess door(board.run());
  WalkEveryScreen(door, kAvatarClear);
  EXPECT_EQ(door.wait(5s), std::optional<int>(0));
  EXPECT_NE(door.received().find("\x16\x01"), std::string::npos) << "colours go out as AVATAR";
  EXPECT_NE(board.log().find("VORN v1.09, returning to the BBS"), std::string::npos);
}

// The door needs ANSI: a plain caller is told so, and only Enter goes on to
// the exit banner.
TEST(DoorEndToEndTest, APlainCallerIsRefusedAndEndsCleanly) {
  Board board(Remote(SampleEmulation::kPlain));
  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor("This Door Needs ANSI!, please change your configuration!"));
  ASSERT_TRUE(door.waitFor(kPrompt));
  door.send("x\r");
  ASSERT_TRUE(door.waitFor("Thank your SysOp for using VORN"));
  EXPECT_EQ(door.wait(5s), std::optional<int>(0));
  EXPECT_EQ(door.received().find("\x1b["), std::string::npos) << "no ANSI codes for a plain caller";
}

}  // namespace
}  // namespace vorn
