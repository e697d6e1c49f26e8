// The built door, vorn-report and vorn-check on a sample Synchronet board
// whose users are the RemoteAccess sample's: every statistics screen comes
// out as it does on the RemoteAccess board, a figure the host does not keep
// says so, and no byte of a password reaches anything the programs show.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sample/sample_bbs.h"
#include "sample/synchronet_files.h"
#include "support/board_walk.h"
#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;
using testing::kMenuEnd;
using testing::kPrompt;
using testing::PressMenuKey;
using testing::RowsText;
using testing::TextRows;
using testing::Walk;
using testing::WalkTheDoor;

const std::string kAnsiClear = "\x1b[2J";

fixtures::SampleOptions RemoteCaller() {
  fixtures::SampleOptions options;
  options.speed = 38400;
  options.today = MakeSystemClock()->now();
  return options;
}

struct SynchronetBoard {
  SynchronetBoard() { EXPECT_TRUE(fixtures::WriteSynchronetBoard(dir.path(), options)); }

  testing::DoorProcess::Options run(const std::string& program = "") const {
    testing::DoorProcess::Options run;
    run.executable = program.empty() ? "" : testing::BinaryDirectory() + "/" + program;
    run.directory = fixtures::SynchronetRunDirectory(dir.path());
    run.environment = {{"VORN_DIR", dir.path() + "/VORN"},
                       {"VORN_SCREEN_DUMP", dir.file("screen.txt")}};
    run.arguments = {"--board=synchronet:" + dir.path() + "/sbbs"};
    return run;
  }
  std::string log() const { return dir.read("VORN/VOVE.LOG"); }

  testing::TempDir dir;
  fixtures::SampleOptions options = RemoteCaller();
};

TEST(SynchronetBoardEndToEndTest, EveryStatisticsScreenIsTheRemoteAccessBoardsOne) {
  const testing::SampleBoard remoteAccess(RemoteCaller());
  const SynchronetBoard synchronet;
  const Walk expected = WalkTheDoor(remoteAccess.run());
  const Walk walked = WalkTheDoor(synchronet.run());

  for (const char key : std::string("3456789abc")) {
    SCOPED_TRACE(std::string("key ") + key);
    EXPECT_EQ(RowsText(walked.screens.at(key)), RowsText(expected.screens.at(key)));
  }
  // The opening and general screens, but for the message total the host
  // does not keep, and the board's name: DOOR32.SYS gives the host's own.
  for (const char key : std::string("0d")) {
    SCOPED_TRACE(std::string("key ") + key);
    std::vector<std::string> rows = expected.screens.at(key);
    ASSERT_GE(rows.size(), 7u);
    ASSERT_EQ(rows[2], "Some General Statistics about: The Vorn Sample BBS");
    rows[2] = "Some General Statistics about: Synchronet 3.20";
    ASSERT_EQ(rows[6], "Total message's in messagebase: 4711");
    rows[6] = "Total message's in messagebase: not known";
    EXPECT_EQ(RowsText(walked.screens.at(key)), RowsText(rows));
  }
}

TEST(SynchronetBoardEndToEndTest, TodaysCallersAndNoMailHistory) {
  const SynchronetBoard board;
  const Walk walk = WalkTheDoor(board.run());

  const std::string callers = RowsText(walk.screens.at('1'));
  EXPECT_NE(callers.find("Anna Bakker"), std::string::npos) << callers;
  EXPECT_NE(callers.find("14400"), std::string::npos) << callers;
  EXPECT_NE(callers.find("Local"), std::string::npos) << "a connection the host names";
  EXPECT_EQ(callers.find("Greta Mulder"), std::string::npos) << callers;
  EXPECT_NE(callers.find("Total Callers today :  10"), std::string::npos) << callers;

  const std::string mail = RowsText(walk.screens.at('2'));
  EXPECT_NE(mail.find("This board keeps no mail history."), std::string::npos) << mail;
  EXPECT_NE(board.log().find("Displaying the 10 Best Callers"), std::string::npos);
}

// A caller the host counts 2 147 483 647 logons for, on node 255: the line
// column moves right for the whole list, and no row reaches column 80.
TEST(SynchronetBoardEndToEndTest, AWideCountOfLogonsMovesTheLineColumn) {
  const SynchronetBoard board;
  fixtures::SynchronetLogon logon;
  struct tm noon {};
  noon.tm_year = board.options.today.year - 1900;
  noon.tm_mon = board.options.today.month - 1;
  noon.tm_mday = board.options.today.day;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  logon.time = ::mktime(&noon);
  logon.node = 255;
  logon.alias = "Wide Caller";
  logon.location = "Breda";
  logon.connection = "Telnet";
  logon.totalLogons = 2147483647;
  const std::string logons = board.dir.read("sbbs/data/logon.jsonl");
  board.dir.write("sbbs/data/logon.jsonl", logons + fixtures::SynchronetLogonLine(logon) + "\n");

  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor(kPrompt, 5s)) << "no opening screen";
  std::size_t from = door.received().find(kPrompt) + kPrompt.size();
  door.send("\r");
  ASSERT_TRUE(door.waitFor(kMenuEnd, 5s, from)) << "no menu";
  from = door.received().find(kMenuEnd, from) + kMenuEnd.size();
  ASSERT_TRUE(PressMenuKey(door, '1', from, kAnsiClear));
  ASSERT_TRUE(door.waitFor(kPrompt, 5s, from)) << "no list of today's callers";
  const std::vector<std::string> callers = TextRows(testing::CallerScreenPicture(door.received()));
  door.hangUp();
  EXPECT_TRUE(door.wait(5s).has_value());

  // Columns, not bytes: the separators are UTF-8 in the picture.
  const auto width = [](const std::string& row) {
    std::size_t columns = 0;
    for (const char byte : row) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return columns;
  };
  int listed = 0;
  for (const std::string& row : callers) {
    EXPECT_LT(width(row), 80u) << row;
    if (row.rfind("Wide Caller", 0) == 0) {
      EXPECT_EQ(row.substr(65), "2147483647 255");
      ++listed;
    } else if (row.rfind("Anna Bakker", 0) == 0) {
      EXPECT_EQ(row.size(), 77u) << "the line in column 77: " << row;
    }
  }
  EXPECT_EQ(listed, 1) << RowsText(callers);
}

// The caller found in the host's user base from either drop file the host
// writes, or not at all: the session goes on either way, and the log says
// when the host does not know the caller.
TEST(SynchronetBoardEndToEndTest, TheCallerIsLookedUpFromEitherDropFile) {
  struct Case {
    const char* name;
    std::string dropFile;  // named by --drop-file; empty: found in the node's directory
    std::string callerName;
    bool known;
  };
  const std::vector<Case> cases = {
      {"DOOR32.SYS found", "", "Joe Caller", true},
      {"DOOR.SYS named", "door.sys", "Joe Caller", true},
      {"an unknown caller", "", "Nobody Here", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SynchronetBoard board;
    const std::string door32 = board.dir.file("sbbs/node1/door32.sys");
    if (c.callerName != "Joe Caller") {
      std::string text = board.dir.read("sbbs/node1/door32.sys");
      for (std::size_t at; (at = text.find("Joe Caller")) != std::string::npos;)
        text.replace(at, 10, c.callerName);
      board.dir.write("sbbs/node1/door32.sys", text);
    }
    testing::DoorProcess::Options run = board.run();
    if (!c.dropFile.empty()) run.arguments.push_back("--drop-file=" + c.dropFile);
    testing::DoorProcess door(run);
    EXPECT_TRUE(door.waitFor(kPrompt));
    door.hangUp();
    door.wait(5s);
    const std::string screen = testing::CallerScreenPicture(door.received());
    EXPECT_NE(screen.find("Total Users: 300"), std::string::npos) << screen;
    const bool warned = board.log().find("is not in the board's user base") != std::string::npos;
    EXPECT_EQ(warned, !c.known) << board.log();
  }
}

std::string Output(const testing::TempDir& dir, testing::DoorProcess::Options run,
                   const std::vector<std::string>& arguments, std::optional<int>* code) {
  run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
  run.errorOutput = dir.file("errors.txt");
  testing::DoorProcess process(run);
  process.drain(300ms, 10s);
  *code = process.wait(10s);
  return process.received() + (dir.exists("errors.txt") ? dir.read("errors.txt") : "");
}

TEST(SynchronetBoardEndToEndTest, NoByteOfAPasswordReachesAnythingShown) {
  const SynchronetBoard board;
  ASSERT_NE(board.dir.read("sbbs/data/user/user.tab").find(fixtures::kSamplePasswordMark),
            std::string::npos)
      << "the sample's records hold passwords";
  const Walk walk = WalkTheDoor(board.run());

  std::optional<int> code;
  const std::string check = Output(board.dir, board.run("vorn-check"), {}, &code);
  EXPECT_EQ(code, std::optional<int>(0)) << check;
  EXPECT_NE(check.find("300 users counted"), std::string::npos) << check;

  Output(board.dir, board.run("vorn-report"),
         {"--json", board.dir.file("figures.json"), "--html", board.dir.file("page.html")}, &code);
  EXPECT_EQ(code, std::optional<int>(0));
  const std::string json = board.dir.read("figures.json");
  // What the host does not keep is null: the message total, each call's
  // log-off time.
  EXPECT_NE(json.find("\"totalMessages\": null"), std::string::npos) << json.substr(0, 400);
  EXPECT_NE(json.find("\"logOff\": null"), std::string::npos);
  EXPECT_EQ(json.find("\"logOff\": \""), std::string::npos);

  const std::map<std::string, std::string> shown = {
      {"the caller's line", walk.received},
      {"the log", board.log()},
      {"the screen dump", board.dir.read("screen.txt")},
      {"vorn-check", check},
      {"the JSON", json},
      {"the page", board.dir.read("page.html")}};
  // The mark is longer than anything the sample's other fields hold by
  // chance; a piece of it would be a password cut short.
  const std::string piece(fixtures::kSamplePasswordMark.substr(0, 6));
  for (const auto& [where, text] : shown) {
    EXPECT_FALSE(text.empty()) << where;
    EXPECT_EQ(text.find(piece), std::string::npos) << where;
  }
}

// vorn-check on a broken Synchronet board: one line per host file says
// what is wrong, and the verdict is the door's.
TEST(SynchronetBoardEndToEndTest, TheCheckNamesWhatIsWrongWithEachHostFile) {
  struct Case {
    const char* name;
    std::function<void(const testing::TempDir&)> breakIt;
    std::string line;  // a part of the file's line
    int code;
  };
  const std::vector<Case> cases = {
      {"no user base",
       [](const testing::TempDir& dir) {
         std::filesystem::remove(dir.file("sbbs/data/user/user.tab"));
       },
       "user.tab  missing", 1},
      {"a record being appended",
       [](const testing::TempDir& dir) {
         dir.write("sbbs/data/user/user.tab", dir.read("sbbs/data/user/user.tab").substr(0, 2500));
       },
       "found: 2 users counted; its last record holds 500 of 1000 bytes and is not read", 0},
      {"no logons yet",
       [](const testing::TempDir& dir) {
         std::filesystem::remove(dir.file("sbbs/data/logon.jsonl"));
       },
       "logon.jsonl  missing: no callers today yet", 0},
      {"a directory in the logons' place",
       [](const testing::TempDir& dir) {
         std::filesystem::remove(dir.file("sbbs/data/logon.jsonl"));
         std::filesystem::create_directory(dir.file("sbbs/data/logon.jsonl"));
       },
       "logon.jsonl  unreadable", 0},
      {"no total",
       [](const testing::TempDir& dir) { dir.write("sbbs/ctrl/dsts.ini", "[Today]\nLogons=1\n"); },
       "dsts.ini  found: holds no Logons in its [Total] section", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SynchronetBoard board;
    c.breakIt(board.dir);
    std::optional<int> code;
    const std::string check = Output(board.dir, board.run("vorn-check"), {}, &code);
    EXPECT_EQ(code, std::optional<int>(c.code)) << check;
    EXPECT_NE(check.find(c.line), std::string::npos) << check;
  }
}

// A --board the door cannot take is a wrong command line: the reason on
// standard error, exit code 2, and no session (the log is never opened).
TEST(SynchronetBoardEndToEndTest, AWrongBoardOptionEndsTheDoorBeforeTheSession) {
  struct Case {
    std::string option, reason;
  };
  const std::vector<Case> cases = {
      {"--board=synchronet:", "synchronet needs the host's install directory"},
      {"--board=wildcat:/bbs", "unknown board kind \"wildcat\""},
      {"--board=ra:/bbs", "ra takes no directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const SynchronetBoard board;
    testing::DoorProcess::Options run = board.run();
    run.arguments = {c.option};
    std::optional<int> code;
    const std::string shown = Output(board.dir, run, {}, &code);
    EXPECT_EQ(code, std::optional<int>(2));
    EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
    EXPECT_FALSE(board.dir.exists("VORN/VOVE.LOG"));
  }
}

// A logon's texts are the host's callers' own: codes inside an alias, a
// location or a connection are shown, never acted on (no clear screen, no
// bell, no colour change on the caller's line).
TEST(SynchronetBoardEndToEndTest, CodesInsideALogonNeverAct) {
  const SynchronetBoard board;
  struct tm noon {};
  noon.tm_year = board.options.today.year - 1900;
  noon.tm_mon = board.options.today.month - 1;
  noon.tm_mday = board.options.today.day;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  board.dir.write("sbbs/data/logon.jsonl",
                  "{\"time\":" + std::to_string(::mktime(&noon)) +
                      ",\"node\":4,\"user\":{\"alias\":\"Evil\\u001b[2J\\u0007One\","
                      "\"location\":\"`a12:Red\",\"connection\":\"T`a9:\\u0007\"}}\n");
  testing::DoorProcess door(board.run());
  ASSERT_TRUE(door.waitFor(kPrompt, 5s)) << "no opening screen";
  std::size_t from = door.received().find(kPrompt) + kPrompt.size();
  door.send("\r");
  ASSERT_TRUE(door.waitFor(kMenuEnd, 5s, from)) << "no menu";
  from = door.received().find(kMenuEnd, from) + kMenuEnd.size();
  ASSERT_TRUE(PressMenuKey(door, '1', from, kAnsiClear));
  const std::size_t listFrom = door.received().find(kAnsiClear, from) + kAnsiClear.size();
  ASSERT_TRUE(door.waitFor(kPrompt, 5s, listFrom)) << "no list of today's callers";
  const std::string list = door.received().substr(listFrom);
  const std::string callers = RowsText(TextRows(testing::CallerScreenPicture(door.received())));
  door.hangUp();
  EXPECT_TRUE(door.wait(5s).has_value());

  EXPECT_EQ(list.find(kAnsiClear), std::string::npos) << "the alias cleared the screen";
  EXPECT_EQ(list.find('\a'), std::string::npos) << "a bell reached the caller";
  EXPECT_NE(callers.find("Evil [2J One"), std::string::npos) << callers;
  EXPECT_NE(callers.find("`a12:Red"), std::string::npos) << callers;
  EXPECT_NE(callers.find("T`a9:"), std::string::npos) << callers;
}

}  // namespace
}  // namespace vorn
