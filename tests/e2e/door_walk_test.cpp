// The built door run as a BBS runs it, on a generated sample BBS, with the
// caller on a socket pair as its standard input and output.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/door_process.h"
#include "support/fixtures/sample_bbs.h"
#include "support/screen_picture.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;
using fixtures::SampleEmulation;
using fixtures::SampleOptions;

const std::string kPrompt = "Press <\xC4\xD9 to continue";

struct Board {
  explicit Board(SampleOptions sample) : options(sample) {
    options.today = MakeSystemClock()->now();
    EXPECT_TRUE(fixtures::WriteSampleBbs(dir.path(), options));
  }

  testing::DoorProcess::Options run(std::vector<std::string> arguments = {}) const {
    testing::DoorProcess::Options run;
    run.arguments = std::move(arguments);
    run.directory = fixtures::SampleRunDirectory(dir.path(), options);
    run.environment = {{"RA", dir.path() + "/RA"},
                       {"VORN_DIR", dir.path() + "/VORN"},
                       {"VORN_SCREEN_DUMP", dir.file("screen.txt")}};
    return run;
  }

  std::string log() const { return dir.read("RA/RA.LOG"); }
  std::string dumpPicture() const { return testing::PictureFromScreenDump(dir.read("screen.txt")); }

  testing::TempDir dir;
  SampleOptions options;
};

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
  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor(kPrompt)) << "the opening screen did not reach its prompt";
  EXPECT_TRUE(board.dir.exists("RA/UserDoes.1")) << "the other nodes see what the caller does";

  door.hangUp();
  const auto code = door.wait(1s);
  ASSERT_TRUE(code.has_value()) << "the door did not end within a second of the hang-up";
  EXPECT_EQ(*code, 0);
  const std::string exitInfoAfter = board.dir.read("NODE1/EXITINFO.BBS");
  EXPECT_EQ(exitInfoAfter.size(), exitInfoBefore.size());
  EXPECT_NE(exitInfoAfter.substr(1307, 6), exitInfoBefore.substr(1307, 6))
      << "the time of writing is set when the drop file goes back";
  EXPECT_FALSE(board.dir.exists("RA/UserDoes.1"));
  EXPECT_NE(board.log().find("Carrier lost."), std::string::npos) << board.log();
}

// One screen of the menu: the keys that lead to it and the number of
// press-enter prompts to pass on the way.
struct ScreenCase {
  const char* name;
  const char* keys;  // after the opening screen's Enter
  int promptsBefore;  // prompts of earlier screens on the way
  const char* logLine;
};

class AnsiScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// The caller's terminal, fed every byte the door sent, shows exactly the
// door's own local screen, text and colours, cell by cell.
TEST_P(AnsiScreenTest, TheCallersTerminalShowsTheDoorsLocalScreen) {
  const ScreenCase& screen = GetParam();
  Board board(Remote(SampleEmulation::kAnsi));
  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor(kPrompt));
  std::size_t from = door.mark();
  for (const char* key = screen.keys; *key != '\0'; ++key) {
    door.send(std::string(1, *key));
    if (*key == '\r') {
      ASSERT_TRUE(door.waitFor(kPrompt, 5s, from)) << screen.name;
      from = door.mark();
    }
  }
  for (int prompt = 0; prompt <= screen.promptsBefore; ++prompt) {
    ASSERT_TRUE(door.waitFor(kPrompt, 5s, from)) << screen.name << " prompt " << prompt;
    from = door.received().find(kPrompt, from) + kPrompt.size();
    if (prompt < screen.promptsBefore) door.send("\r");
  }
  door.drain(200ms);
  door.hangUp();
  ASSERT_TRUE(door.wait(5s).has_value());
  const std::string local = board.dumpPicture();
  ASSERT_FALSE(local.empty()) << "no screen dump";
  EXPECT_EQ(testing::CallerScreenPicture(door.received()), local) << screen.name;
  EXPECT_NE(board.log().find(screen.logLine), std::string::npos) << board.log();
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, AnsiScreenTest,
    ::testing::Values(
        ScreenCase{"Opening", "", 0, "Brimlow Statistics Generator v1.09 was opened!"},
        ScreenCase{"LastCallers", "\r1", 0, "Displaying the Last Callers Statistics"},
        ScreenCase{"InboundMail", "\r2", 0, "Displaying the In/Outbound Mail History"},
        ScreenCase{"OutboundMail", "\r2", 1, "Displaying the In/Outbound Mail History"},
        ScreenCase{"Messages", "\r3", 0, "Displaying the Message Statistics"},
        ScreenCase{"Callers", "\r4", 0, "Displaying the Caller Statistics"},
        ScreenCase{"Downloads", "\r5", 0, "Displaying the Download Statistics"},
        ScreenCase{"Uploads", "\r6", 0, "Displaying the Upload Statistics"},
        ScreenCase{"Ages", "\r7", 0, "Displaying the Age Statistics"},
        ScreenCase{"LastCallMonths", "\r8", 0, "Displaying the last time a user called"},
        ScreenCase{"TopDownloaders", "\r9", 0, "Displaying the 10 Best Downloaders"},
        ScreenCase{"TopUploaders", "\ra", 0, "Displaying the 10 Best Uploaders"},
        ScreenCase{"TopWriters", "\rb", 0, "Displaying the 10 Message Writers"},
        ScreenCase{"TopCallers", "\rc", 0, "Displaying the 10 Best Callers"},
        ScreenCase{"General", "\rd", 0, "Brimlow Statistics Generator v1.09 was opened!"}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) { return std::string(param.param.name); });

// Every menu key in turn, each screen's prompt answered, then the quit key.
void WalkEveryScreen(testing::DoorProcess& door) {
  ASSERT_TRUE(door.waitFor(kPrompt));
  std::size_t from = door.received().find(kPrompt) + kPrompt.size();
  door.send("\r");
  const std::string keys = "123456789abcd";
  for (const char key : keys) {
    const int prompts = key == '2' ? 2 : 1;
    door.send(std::string(1, key));
    for (int prompt = 0; prompt < prompts; ++prompt) {
      ASSERT_TRUE(door.waitFor(kPrompt, 5s, from)) << "screen of key " << key;
      from = door.received().find(kPrompt, from) + kPrompt.size();
      door.send("\r");
    }
  }
  door.send("q");
  ASSERT_TRUE(door.waitFor("Thank your SysOp for using VORN", 5s, from));
}

TEST(DoorEndToEndTest, AnAnsiCallerWalksEveryScreenAndTheLogHoldsThemInOrder) {
  Board board(Remote(SampleEmulation::kAnsi));
  testing::DoorProcess door(board.run());
  WalkEveryScreen(door);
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
  WalkEveryScreen(door);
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
