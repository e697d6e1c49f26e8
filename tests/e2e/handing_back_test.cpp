// The built door where it cannot start or cannot hand the drop file back:
// what the sysop reads on standard error, the exit code the BBS gets, the
// log and the files left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/stats_config.h"
#include "door/records/bbs_formats.h"
#include "sample/sample_bbs.h"
#include "support/door_process.h"
#include "support/held_file.h"
#include "support/sample_board.h"

namespace vorn {
namespace {

using testing::kMenuEnd;
using testing::kPrompt;
using namespace std::chrono_literals;

// The CP437 block that begins the start-up's messages, as the sysop reads it.
const std::string kBlock = "\u25A0";

using testing::HeldFile;

// A sample board with a remote caller; the door's standard error goes to a
// file of the test.
struct Board : testing::SampleBoard {
  Board() : SampleBoard({.speed = 38400}) {}
  testing::DoorProcess::Options run() const {
    testing::DoorProcess::Options run = SampleBoard::run();
    run.errorOutput = dir.file("stderr.txt");
    return run;
  }
  std::string errorOutput() const { return dir.read("stderr.txt"); }
};

// A DORINFO board whose drop file holds only its first lines.
void DorInfoBoard(Board& board, testing::DoorProcess::Options& run, std::string_view lines) {
  run.environment.erase("RA");
  run.environment["DORINFO"] = board.dir.file("DORINFO1.DEF");
  run.directory = board.dir.path();
  board.dir.write("DORINFO1.DEF", std::string(lines));
}

// Sets a string field of a record file: its length byte and its characters.
void SetField(Board& board, const std::string& name, std::size_t offset, const std::string& text) {
  std::string contents = board.dir.read(name);
  contents.replace(offset, 1 + text.size(), static_cast<char>(text.size()) + text);
  board.dir.write(name, contents);
}

// Every message of the start-up's failure table reaches the sysop, even
// where nobody watched the local screen, and the door ends with 0.
TEST(HandingBackEndToEndTest, EachStartUpFailureTellsTheSysopOnStandardError) {
  struct Case {
    const char* name;
    // Damages the board; may hold a file for as long as the door runs.
    std::function<std::optional<HeldFile>(Board&, testing::DoorProcess::Options&)> damage;
    std::string errorOutput;
    // A drop file that was read goes back with its time of creation.
    bool writesBack = false;
  };
  const std::vector<Case> cases{
      {"no BBS at all",
       [](Board& board, testing::DoorProcess::Options& run) {
         run.environment.erase("RA");
         run.directory = board.dir.path();
         return std::nullopt;
       },
       kBlock + " NO BBS SYSTEM DETECTED. Halting!\n"},
      {"CONFIG.RA held by the BBS",
       [](Board& board, testing::DoorProcess::Options&) {
         return std::optional<HeldFile>(std::in_place, board.dir.file("RA/CONFIG.RA"), LOCK_EX);
       },
       kBlock + " Error opening CONFIG.RA!\n" + kBlock + " Incompatible RA version, exiting!!!\n"},
      {"CONFIG.RA of an old RA",
       [](Board& board, testing::DoorProcess::Options&) {
         std::string config = board.dir.read("RA/CONFIG.RA");
         config[0] = '\xFF';
         config[1] = '\x01';
         board.dir.write("RA/CONFIG.RA", config);
         return std::nullopt;
       },
       kBlock + " Incompatible RA version, exiting!!!\n"},
      {"EXITINFO.BBS missing",
       [](Board& board, testing::DoorProcess::Options&) {
         ::unlink(board.dir.file("RA/EXITINFO.BBS").c_str());
         return std::nullopt;
       },
       kBlock + " Error opening EXITINFO.BBS!\n"},
      {"EXITINFO.BBS left empty",
       [](Board& board, testing::DoorProcess::Options&) {
         board.dir.write("RA/EXITINFO.BBS", "");
         return std::nullopt;
       },
       kBlock + " EXITINFO.BBS is too short (0 bytes)!\n"},
      {"neither DORINFO file nor EXITINFO.BBS",
       [](Board& board, testing::DoorProcess::Options& run) {
         run.environment.erase("RA");
         run.environment["DORINFO"] = board.dir.file("DORINFO1.DEF");
         run.directory = board.dir.path();
         return std::nullopt;
       },
       kBlock + " Error opening DORINFO?.DEF!\n" + kBlock +
           " VOVE requires either EXITINFO.BBS (RA) or DORINFO?.DEF!\n"},
      {"DORINFO1.DEF left empty",
       [](Board& board, testing::DoorProcess::Options& run) {
         DorInfoBoard(board, run, "");
         return std::nullopt;
       },
       kBlock + " DORINFO1.DEF is too short to name the caller (0 lines)!\n"},
      {"DORINFO1.DEF of five lines",
       [](Board& board, testing::DoorProcess::Options& run) {
         DorInfoBoard(board, run, "Board\r\nSue\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n");
         return std::nullopt;
       },
       kBlock + " DORINFO1.DEF is too short to name the caller (5 lines)!\n"},
      {"a drive letter of CONFIG.RA that VORN_DRIVES does not map",
       [](Board& board, testing::DoorProcess::Options&) {
         SetField(board, "RA/CONFIG.RA", config_ra::kMessageBaseDirectory, "C:\\RA\\MSGBASE");
         return std::nullopt;
       },
       kBlock + " Drive C: of C:\\RA\\MSGBASE has no directory in VORN_DRIVES!\n"},
      {"a drive letter of vorn.cfg that VORN_DRIVES does not map",
       [](Board& board, testing::DoorProcess::Options& run) {
         SetField(board, "VORN/vorn.cfg", stats_config::kBbsSystemDir, "D:\\RA\\");
         run.environment["VORN_DRIVES"] = "C=" + board.dir.path();
         return std::nullopt;
       },
       kBlock + " Drive D: of D:\\RA\\ has no directory in VORN_DRIVES!\n"},
      // Past the start-up, but told the same way, and the session is over.
      {"a read-only vorn.cfg",
       [](Board& board, testing::DoorProcess::Options& run) {
         ::chmod(board.dir.file("VORN/vorn.cfg").c_str(), 0444);
         run.environment["VORN_CLOCK_SPEED"] = "100";  // its pause and banner in a moment
         return std::nullopt;
       },
       "vorn.cfg cannot be written: Permission denied\n", true},
      {"a line descriptor the BBS did not pass",
       [](Board&, testing::DoorProcess::Options& run) {
         run.environment["VORN_LINE"] = "fd:77";
         return std::nullopt;
       },
       "Unable to initialize fossil driver!!\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board;
    testing::DoorProcess::Options run = board.run();
    const std::optional<HeldFile> held = c.damage(board, run);
    if (held) {
      ASSERT_TRUE(held->locked());
    }
    const std::string exitInfoBefore =
        board.dir.exists("RA/EXITINFO.BBS") ? board.dir.read("RA/EXITINFO.BBS") : "";
    testing::DoorProcess door(run);
    // A start-up failure ends at once: no 60-second wait for a caller.
    EXPECT_EQ(door.wait(5s), std::optional<int>(0));
    EXPECT_EQ(board.errorOutput(), c.errorOutput);
    if (!c.writesBack && board.dir.exists("RA/EXITINFO.BBS")) {
      EXPECT_TRUE(board.dir.read("RA/EXITINFO.BBS") == exitInfoBefore) << "nothing is written back";
    }
    EXPECT_EQ(board.log().find("Carrier lost."), std::string::npos) << board.log();
  }
}

// The BBS holds the drop file while the caller, still connected, quits: the
// sysop reads the whole message, the log says the file was not written back
// (and nothing of a lost carrier), and the BBS gets 101, not a clean end.
TEST(HandingBackEndToEndTest, ADropFileHeldByTheBbsIsReportedWholeAndEndsWith101) {
  Board board;
  const std::string exitInfo = board.dir.file("RA/EXITINFO.BBS");
  const std::string before = board.dir.read("RA/EXITINFO.BBS");
  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor(kPrompt));
  // Once the door has read it: the BBS reads it too, denying writers.
  const HeldFile held(exitInfo, LOCK_SH);
  ASSERT_TRUE(held.locked());
  door.send("\r");
  ASSERT_TRUE(door.waitFor(kMenuEnd));
  door.drain(100ms);
  door.send("q");
  ASSERT_TRUE(door.waitFor("Thank your SysOp for using VORN"));
  EXPECT_EQ(door.wait(10s), std::optional<int>(101));

  const std::string fileName = board.dir.path() + "/RA/ExitInfo.BBS";
  EXPECT_EQ(board.errorOutput(), "Error while opening: " + fileName +
                                     " (Write)\nPlease check this out and run again.\n"
                                     "-!- Error, " +
                                     fileName + " was not written back!\n");
  const std::string log = board.log();
  EXPECT_NE(log.find("-!- Error, " + fileName + " was not written back!\r\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("Carrier lost."), std::string::npos) << log;
  EXPECT_TRUE(board.dir.read("RA/EXITINFO.BBS") == before) << "the BBS's drop file is untouched";
}

}  // namespace
}  // namespace vorn
