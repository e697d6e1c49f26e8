// The built door and vorn-check on sample Mystic and ENiGMA boards whose
// users are the RemoteAccess sample's: every statistics screen comes out as
// it does on the RemoteAccess board, and a figure the host does not keep
// says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "sample/enigma_board.h"
#include "sample/mystic_board.h"
#include "sample/sample_bbs.h"
#include "support/board_walk.h"
#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;
using testing::RowsText;
using testing::Walk;
using testing::WalkTheDoor;

fixtures::SampleOptions RemoteCaller() {
  fixtures::SampleOptions options;
  options.speed = 38400;
  options.today = MakeSystemClock()->now();
  return options;
}

// A sample board of one host, and how the door runs on it.
struct HostSampleBoard {
  const char* kind;
  bool (*write)(const std::string&, const fixtures::SampleOptions&);
  std::string (*runDirectory)(const std::string&);
  const char* installDirectory;
};

constexpr HostSampleBoard kMystic{"mystic", fixtures::WriteMysticBoard,
                                  fixtures::MysticRunDirectory, "mystic"};
constexpr HostSampleBoard kEnigma{"enigma", fixtures::WriteEnigmaBoard,
                                  fixtures::EnigmaRunDirectory, "enigma-bbs"};

struct Board {
  explicit Board(const HostSampleBoard& kind) : host(kind) {
    EXPECT_TRUE(kind.write(dir.path(), options));
  }
  testing::DoorProcess::Options run(const std::string& program = "") const {
    testing::DoorProcess::Options run;
    run.executable = program.empty() ? "" : testing::BinaryDirectory() + "/" + program;
    run.directory = host.runDirectory(dir.path());
    run.environment = {{"VORN_DIR", dir.path() + "/VORN"}};
    run.arguments = {std::string("--board=") + host.kind + ":" + dir.path() + "/" +
                     host.installDirectory};
    return run;
  }

  const HostSampleBoard& host;
  testing::TempDir dir;
  fixtures::SampleOptions options = RemoteCaller();
};

// The rows of the opening and general screens that a host keeps no figure
// for: neither host keeps the board's total calls, so there is no average
// either; ENiGMA keeps the message total as RemoteAccess does, Mystic keeps
// none.
std::vector<std::string> WithHostFigures(std::vector<std::string> rows,
                                         const HostSampleBoard& host) {
  // The board's name is line 4 of the host's DOOR32.SYS: Mystic writes its
  // own name and version there, ENiGMA the board's name.
  if (&host == &kMystic) {
    for (std::string& row : rows) {
      const std::string about = "Some General Statistics about: ";
      if (row.starts_with(about)) row = about + "Mystic BBS v1.10 A38";
    }
  }
  const std::vector<std::pair<std::string, std::string>> unknown{
      {"Total Calls: ", "not known"},
      {"Average Calls per user: ", "not known"},
      {"Total message's in messagebase: ", &host == &kMystic ? "not known" : "4711"}};
  for (const auto& [label, shown] : unknown) {
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const std::string& text) { return text.starts_with(label); });
    EXPECT_NE(row, rows.end()) << label;
    if (row != rows.end()) *row = label + shown;
  }
  return rows;
}

class HostBoardWalk : public ::testing::TestWithParam<const HostSampleBoard*> {};

TEST_P(HostBoardWalk, EveryStatisticsScreenIsTheRemoteAccessBoardsOne) {
  const testing::SampleBoard remoteAccess(RemoteCaller());
  const Board board(*GetParam());
  const Walk expected = WalkTheDoor(remoteAccess.run());
  const Walk walked = WalkTheDoor(board.run());

  for (const char key : std::string("3456789abc")) {
    SCOPED_TRACE(std::string("key ") + key);
    EXPECT_EQ(RowsText(walked.screens.at(key)), RowsText(expected.screens.at(key)));
  }
  for (const char key : std::string("0d")) {
    SCOPED_TRACE(std::string("key ") + key);
    EXPECT_EQ(RowsText(walked.screens.at(key)),
              RowsText(WithHostFigures(expected.screens.at(key), *GetParam())));
  }
}

TEST_P(HostBoardWalk, TodaysCallersAndNoMailHistory) {
  const Board board(*GetParam());
  const Walk walk = WalkTheDoor(board.run());
  const std::string callers = RowsText(walk.screens.at('1'));
  EXPECT_NE(callers.find("Total Callers today :  10"), std::string::npos) << callers;
  // The host keeps neither a call's speed nor its line: the speed column
  // stays blank (no call is a local one), and no line number ends a row.
  std::set<std::string> rows;  // each page of the screen is taken whole
  for (const std::string& row : walk.screens.at('1')) {
    if (row.size() < 54 || row[51] != ':') continue;
    rows.insert(row);
    EXPECT_EQ(row.substr(20, 29).find_first_not_of(' ', 22), std::string::npos) << row;
    EXPECT_LE(row.size(), 72u) << row;
  }
  EXPECT_EQ(rows.size(), 10u) << callers;
  EXPECT_EQ(callers.find("Local"), std::string::npos) << callers;

  // The page's figures say the same: not known, never made up.
  testing::DoorProcess::Options run = board.run("vorn-report");
  run.arguments.insert(run.arguments.end(), {"--json", board.dir.file("figures.json")});
  testing::DoorProcess report(run);
  report.drain(300ms, 10s);
  EXPECT_EQ(report.wait(10s), std::optional<int>(0)) << report.received();
  const std::string json = board.dir.read("figures.json");
  EXPECT_NE(json.find("\"speed\": null"), std::string::npos) << json.substr(0, 600);
  EXPECT_NE(json.find("\"line\": null"), std::string::npos) << json.substr(0, 600);
  EXPECT_NE(json.find("\"totalCalls\": null"), std::string::npos) << json.substr(0, 600);
  const std::string mail = RowsText(walk.screens.at('2'));
  EXPECT_NE(mail.find("This board keeps no mail history."), std::string::npos) << mail;
}

// A user base the door cannot read: the check names its file and what the
// door would do, and says the door would not start.
TEST_P(HostBoardWalk, TheCheckNamesABrokenUserBase) {
  const Board board(*GetParam());
  const bool mystic = GetParam() == &kMystic;
  const std::string users = mystic ? "mystic/data/users.dat" : "enigma-bbs/db/user.sqlite3";
  if (mystic) {
    std::filesystem::remove(board.dir.file(users));
  } else {
    board.dir.write(users, std::string(4096, 'x'));
  }
  testing::DoorProcess::Options run = board.run("vorn-check");
  run.errorOutput = board.dir.file("errors.txt");
  testing::DoorProcess check(run);
  check.drain(300ms, 10s);
  const std::optional<int> code = check.wait(10s);
  const std::string shown = check.received();
  EXPECT_NE(code, std::optional<int>(0)) << shown;
  const std::string expected =
      mystic
          ? "error: users.dat: the door says \"Aaaargh, i could not find the UsersBase!\" and ends"
          : board.dir.file(users) + ": file is not a database";
  EXPECT_NE(shown.find(expected), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostBoardWalk, ::testing::Values(&kMystic, &kEnigma),
                         [](const ::testing::TestParamInfo<const HostSampleBoard*>& board) {
                           return std::string(board.param->kind);
                         });

}  // namespace
}  // namespace vorn
