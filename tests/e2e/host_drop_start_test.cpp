// The built door started by today's hosts: a DOOR32.SYS or DOOR.SYS in the
// node's directory (or named by --drop-file) describes the caller, whose
// line is the door's standard input and output, or the telnet socket a
// DOOR32.SYS names. Nothing is written back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/json_value.h"
#include "support/sample_board.h"

namespace vorn {
namespace {

using testing::kPrompt;
using namespace std::chrono_literals;

// Start-up failures that the door writes to standard error open with this character and a space,
// so the expected messages below are built from it.
const std::string kBlock = "\u25A0";

// The sample board as a host without RemoteAccess's files runs the door: no
// RA, the user base in the node's directory.
struct HostBoard : testing::SampleBoard {
  // copy_file throws when a source is missing or a target already exists, so an incomplete sample
  // board stops the test here rather than as a puzzling door failure later.
  HostBoard() : SampleBoard({.speed = 38400}) {
    std::filesystem::create_directories(dir.file("NODE"));
    for (const char* file : {"USERS.BBS", "MSGINFO.BBS"}) {
      std::filesystem::copy_file(dir.file(std::string("RA/MSGBASE/") + file),
                                 dir.file(std::string("NODE/") + file));
    }
  }
  // Takes the base class's options and changes three things. NODE becomes the working directory,
  // so relative --drop-file paths start there, and standard error goes to a file, which keeps it
  // apart from what received() returns.
  testing::DoorProcess::Options run() const {
    testing::DoorProcess::Options run = SampleBoard::run();
    run.environment.erase("RA");
    run.directory = dir.file("NODE");
    run.errorOutput = dir.file("stderr.txt");
    return run;
  }
  // A file that was never created reads as an empty string, so comparing with "" covers both no
  // file and nothing written.
  std::string errors() const { return dir.exists("stderr.txt") ? dir.read("stderr.txt") : ""; }
};

// The line end follows the last line too, so the number of line ends equals the number of entries;
// an empty list gives an empty text.
std::string Lines(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Indexes count from zero, so lines[9] is the file's tenth line. Entries left blank still become
// lines and hold the later ones in position. vorn-check's expected report rests on these values:
// 38400 bps, 24 lines, 45 minutes, node 1, and GR shown as ANSI.
std::string DoorSys() {
  std::vector<std::string> lines(52, "");
  lines[0] = "COM1:";
  lines[1] = "38400";
  lines[3] = "1";
  lines[9] = "Joe Caller";
  lines[10] = "Springfield";
  lines[14] = "50";
  lines[18] = "45";
  lines[19] = "GR";
  lines[20] = "24";
  lines[25] = "7";
  lines[31] = "2444314";  // Mystic's Julian birth date
  lines[35] = "Joe";
  return Lines(lines, "\r\n");
}

// Kept without line ends so that the tests can join it with either \n or \r\n. Changing an entry
// also changes what vorn-check is expected to print, such as 7 as the user record and 45 as the
// minutes left.
const std::vector<std::string> kSynchronetStdio{
    "0", "-1", "38400", "Synchronet BBS 3.20", "7", "Joe Caller", "Joe", "50", "45", "1", "1"};

TEST(HostDropStartEndToEndTest, EachHostsDropFileStartsASessionThatWritesNothingBack) {
  struct Case {
    const char* name;
    const char* file;  // in the node's directory
    std::string contents;
    std::vector<std::string> arguments;
    // Must agree with the drop file: the socket case names 3 in its second line and so gets its
    // line on descriptor 3, while the others use standard input.
    int lineDescriptor;
    bool telnet;  // the door offers telnet's echo first
  };
  // The file names differ in case on purpose: door32.sys, DOOR32.SYS and Door32.Sys must all be
  // recognised.
  const std::vector<Case> cases{
      {"Synchronet's DOOR32.SYS in stdio mode",
       "door32.sys",
       Lines(kSynchronetStdio, "\n"),
       {},
       0,
       false},
      {"a DOOR.SYS of 52 lines", "DOOR.SYS", DoorSys(), {}, 0, false},
      {"a DOOR32.SYS naming the telnet socket",
       "DOOR32.SYS",
       Lines({"2", "3", "115200", "ENiGMA", "12", "Joe Caller", "joe", "10", "546", "ANSI", "1"},
             "\r\n"),
       {},
       3,
       true},
      {"a DOOR32.SYS named by --drop-file",
       "drop/Door32.Sys",
       Lines(kSynchronetStdio, "\r\n"),
       {"--drop-file=drop/Door32.Sys"},
       0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new board for each case, so a drop file from an earlier case can't be the one the door
    // finds.
    HostBoard board;
    std::filesystem::create_directories(board.dir.file("NODE/drop"));
    board.dir.write(std::string("NODE/") + c.file, c.contents);
    testing::DoorProcess::Options run = board.run();
    run.arguments = c.arguments;
    run.lineDescriptor = c.lineDescriptor;
    // Only the telnet case loses this variable, which leaves the drop file to bring about the
    // telnet offer.
    if (c.telnet) run.environment.erase("VORN_TELNET");
    testing::DoorProcess door(run);
    ASSERT_TRUE(door.waitFor(kPrompt, 10s)) << board.errors() << door.received();
    // These bytes are telnet's IAC WILL ECHO. They must be the very first output in the socket
    // case, and must not open the output in the others.
    EXPECT_EQ(door.received().starts_with("\xFF\xFB\x01"), c.telnet);
    EXPECT_NE(door.received().find("Please wait!, I am compiling some data"), std::string::npos);
    door.hangUp();
    EXPECT_TRUE(door.wait(10s).has_value());
    // Read after the door has ended, so a write during its exit would show as well; the comparison
    // covers every byte, line ends included.
    EXPECT_EQ(board.dir.read(std::string("NODE/") + c.file), c.contents) << "written back";
    EXPECT_EQ(board.errors(), "");
  }
}

TEST(HostDropStartEndToEndTest, ADropFileThatEndsBeforeTheCallerIsAStartUpFailure) {
  struct Case {
    const char* file;
    std::string contents;
    std::string message;
  };
  // The caller's name is the sixth line of a DOOR32.SYS, so five lines stop just before it. An
  // empty file counts as 0 lines, and the message gives the name in capitals even when the file is
  // door.sys.
  const std::vector<Case> cases{
      {"DOOR32.SYS", Lines({"0", "-1", "38400", "Host", "7"}, "\r\n"),
       kBlock + " DOOR32.SYS is too short to name the caller (5 lines)!\n"},
      {"door.sys", "", kBlock + " DOOR.SYS is too short to name the caller (0 lines)!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    HostBoard board;
    board.dir.write(std::string("NODE/") + c.file, c.contents);
    testing::DoorProcess door(board.run());
    // This failure still ends with exit code 0, so the message on standard error is what tells it
    // from a normal session.
    EXPECT_EQ(door.wait(5s), std::optional<int>(0));
    EXPECT_EQ(board.errors(), c.message);
  }
}

// vorn-check takes the same drop file the door takes, says why, and stops
// where the door would.
TEST(HostDropStartEndToEndTest, TheCheckSaysWhichDropFileItTakesAndWhy) {
  struct Case {
    const char* name;
    const char* file;
    std::string contents;
    std::vector<std::string> arguments;
    std::string line;  // the drop file's line from its state on
    int exitCode;
  };
  // The 24 lines of the DOOR.SYS case come from lines[20], but no entry of the DOOR32.SYS holds
  // the 23 expected for it. In the last case a usable DOOR.SYS lies in NODE, yet the check must
  // report the named file missing and exit with 1, not fall back.
  const std::vector<Case> cases{
      {"Synchronet's DOOR32.SYS",
       "door32.sys",
       Lines(kSynchronetStdio, "\n"),
       {},
       "  found: caller \"Joe Caller\", 38400 bps, ANSI, 23 lines, 45 minutes left, node 1, BBS "
       "\"Synchronet BBS 3.20\", on the line VORN_LINE gives (standard input and output by "
       "default), user record 7; found in the current directory",
       0},
      {"a DOOR32.SYS naming the telnet socket",
       "DOOR32.SYS",
       Lines({"2", "5", "115200", "ENiGMA", "12", "Joe Caller", "joe", "10", "546", "1", "1"},
             "\r\n"),
       {"--drop-file=DOOR32.SYS"},
       ", on the telnet socket 5, user record 12; named by --drop-file",
       0},
      {"a DOOR.SYS",
       "DOOR.SYS",
       DoorSys(),
       {},
       "  found: caller \"Joe Caller\", 38400 bps, ANSI, 24 lines, 45 minutes left, node 1",
       0},
      {"a DOOR32.SYS of five lines",
       "DOOR32.SYS",
       Lines({"0", "-1", "38400", "Host", "7"}, "\n"),
       {},
       "  too short: 5 lines",
       1},
      {"--drop-file naming a file that is not there",
       "DOOR.SYS",
       DoorSys(),
       {"--drop-file=elsewhere/DOOR32.SYS"},
       "/elsewhere/DOOR32.SYS  missing",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostBoard board;
    board.dir.write(std::string("NODE/") + c.file, c.contents);
    testing::DoorProcess::Options run = board.run();
    run.executable = testing::BinaryDirectory() + "/vorn-check";
    run.arguments = c.arguments;
    testing::DoorProcess check(run);
    const std::optional<int> code = check.wait(10s);
    const std::string& out = check.received();
    EXPECT_EQ(code, std::optional<int>(c.exitCode)) << out;
    EXPECT_NE(out.find("\ndrop file DOOR"), std::string::npos) << out;
    // A substring search, so a case may give just the part it is about, as the socket case does.
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_EQ(out.find("NO BBS"), std::string::npos) << out;
  }
}

// vorn-report takes the same plan: a host's drop file gives no total calls,
// and an EXITINFO.BBS that --drop-file names gives them.
TEST(HostDropStartEndToEndTest, TheReportTakesTheDropFileTheDoorTakes) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool totalCallsKnown;
  };
  const std::vector<Case> cases{
      {"a DOOR32.SYS found here", {}, false},
      {"EXITINFO.BBS named by --drop-file", {"--drop-file=drop/exitinfo.bbs"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostBoard board;
    // Both drop files are present in both cases, so the option alone decides which one is taken.
    board.dir.write("NODE/door32.sys", Lines(kSynchronetStdio, "\n"));
    std::filesystem::create_directories(board.dir.file("NODE/drop"));
    std::filesystem::copy_file(board.dir.file("RA/EXITINFO.BBS"),
                               board.dir.file("NODE/drop/exitinfo.bbs"));
    testing::DoorProcess::Options run = board.run();
    run.executable = testing::BinaryDirectory() + "/vorn-report";
    run.arguments = c.arguments;
    // Appended after the case's own arguments, so --drop-file and --json are given together.
    run.arguments.insert(run.arguments.end(), {"--json", board.dir.file("figures.json")});
    testing::DoorProcess report(run);
    ASSERT_EQ(report.wait(10s), std::optional<int>(0)) << board.errors();
    std::string error;
    const auto json = testing::ParseJson(board.dir.read("figures.json"), &error);
    ASSERT_TRUE(json) << error;
    // A figure that isn't known must be null in the JSON, not 0.
    EXPECT_EQ((*json)["general"]["totalCalls"].isNull(), !c.totalCallsKnown);
    EXPECT_EQ((*json)["general"]["totalUsers"].text, "300");
  }
}

// --drop-file naming RemoteAccess's own drop files: an EXITINFO.BBS away
// from where CONFIG.RA would put it is read and written back in its place,
// a DORINFO file is read as DORINFO would name it.
TEST(HostDropStartEndToEndTest, TheOptionNamesRemoteAccessDropFilesToo) {
  {
    SCOPED_TRACE("EXITINFO.BBS");
    // A plain SampleBoard, not a HostBoard, so its run options keep RA as they set it.
    testing::SampleBoard board({.speed = 38400});
    std::filesystem::create_directories(board.dir.file("elsewhere"));
    const std::string named = board.dir.file("elsewhere/exitinfo.bbs");
    // Moved rather than copied: with none left under RA, the last check of this block can show
    // that the door didn't create one there.
    std::filesystem::rename(board.dir.file("RA/EXITINFO.BBS"), named);
    // Taken before the door starts, since a later modification time is the evidence of the write
    // back.
    const auto before = std::filesystem::last_write_time(named);
    testing::DoorProcess::Options run = board.run();
    run.arguments = {"--drop-file=" + named};
    testing::DoorProcess door(run);
    ASSERT_TRUE(door.waitFor(kPrompt, 10s)) << door.received();
    door.hangUp();
    EXPECT_EQ(door.wait(10s), std::optional<int>(0));
    EXPECT_NE(std::filesystem::last_write_time(named), before) << "written back in its place";
    EXPECT_FALSE(board.dir.exists("RA/EXITINFO.BBS"));
  }
  {
    SCOPED_TRACE("DORINFO1.DEF");
    HostBoard board;
    std::filesystem::create_directories(board.dir.file("NODE/drop"));
    std::filesystem::copy_file(board.dir.file("RA/DORINFO1.DEF"),
                               board.dir.file("NODE/drop/dorinfo1.def"));
    testing::DoorProcess::Options run = board.run();
    run.arguments = {"--drop-file=drop/dorinfo1.def"};
    testing::DoorProcess door(run);
    ASSERT_TRUE(door.waitFor(kPrompt, 10s)) << board.errors() << door.received();
    EXPECT_NE(door.received().find("The Vorn Sample BBS"), std::string::npos);
    door.hangUp();
    EXPECT_EQ(door.wait(10s), std::optional<int>(0));
    EXPECT_EQ(board.errors(), "");
  }
}

TEST(HostDropStartEndToEndTest, ADropFileOptionNamingNoDropFileIsAWrongCommandLine) {
  HostBoard board;
  testing::DoorProcess::Options run = board.run();
  run.arguments = {"--drop-file=notes.txt"};
  testing::DoorProcess door(run);
  // A wrong command line exits with 2, unlike the too-short drop file's 0. notes.txt is never
  // created, but the expected complaint is about its name, not its absence.
  EXPECT_EQ(door.wait(5s), std::optional<int>(2));
  EXPECT_NE(board.errors().find("--drop-file notes.txt: the name is not a drop file's"),
            std::string::npos)
      << board.errors();
}

}  // namespace
}  // namespace vorn
