// A BBS file another program holds locked, met by each of the built programs:
// the door, vorn-check and vorn-report refuse a file held exclusively (by a
// flock(2) lock or a POSIX record lock) alike and at once, and read one that
// is only held shared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/held_file.h"
#include "support/sample_board.h"

namespace vorn {
namespace {

using testing::HeldFile;
using testing::kPrompt;
using namespace std::chrono_literals;

// Runs the check, the report and then the door against a fresh sample board while the test itself
// holds that board's user file. Each entry of the table pairs a way of taking the hold with a
// flag, and the flag picks which set of expectations the three runs must meet. The hold is taken
// before the first program starts and lasts until the door has ended.
struct Hold {
  const char* name;
  std::function<HeldFile(const std::string&)> take;
  bool exclusive;
};

// On Linux's local file systems flock locks and POSIX record locks do not see each other, so a
// program that tests for one kind would miss the other. That is why both kinds appear, exclusive
// and shared.
const std::vector<Hold>& Holds() {
  static const std::vector<Hold> holds{
      {"an exclusive flock", [](const std::string& path) { return HeldFile(path, LOCK_EX); }, true},
      {"a POSIX write lock",
       [](const std::string& path) { return HeldFile::RecordLocked(path, F_WRLCK); }, true},
      {"a shared flock", [](const std::string& path) { return HeldFile(path, LOCK_SH); }, false},
      {"a POSIX read lock",
       [](const std::string& path) { return HeldFile::RecordLocked(path, F_RDLCK); }, false},
  };
  return holds;
}

struct Board : testing::SampleBoard {
  Board() : SampleBoard({.speed = 38400}) {}
  std::string users() const { return dir.file("RA/MSGBASE/USERS.BBS"); }

  struct Ran {
    // An empty code equals neither 0 nor 1, so a run that yields none fails in both branches of
    // the test.
    std::optional<int> exitCode;
    std::string output;  // standard output, or what the caller received
    std::string errors;
  };
  Ran runTool(const std::string& tool, std::vector<std::string> arguments = {}) const {
    testing::DoorProcess::Options run = SampleBoard::run(testing::BinaryDirectory() + "/" + tool);
    run.arguments = std::move(arguments);
    // Named after the tool, so the report's run leaves the check's errors in place.
    run.errorOutput = dir.file(tool + "-errors.txt");
    testing::DoorProcess process(run);
    process.drain(300ms, 10s);
    const std::optional<int> code = process.wait(10s);
    return {code, process.received(),
            dir.exists(tool + "-errors.txt") ? dir.read(tool + "-errors.txt") : ""};
  }
};

TEST(LockedFilesEndToEndTest, TheDoorTheCheckAndTheReportTreatALockedUserBaseAlike) {
  for (const Hold& hold : Holds()) {
    SCOPED_TRACE(hold.name);
    Board board;
    // Declared after the board, so it is destroyed first, while the board's directory still
    // exists.
    const HeldFile held = hold.take(board.users());
    // Without this a hold that failed would let the shared cases pass while proving nothing.
    ASSERT_TRUE(held.locked());

    const Board::Ran check = board.runTool("vorn-check");
    const Board::Ran report = board.runTool("vorn-report", {"--json", board.dir.file("f.json")});

    testing::DoorProcess door(board.run());
    const bool refused = door.waitFor("Aaaargh, i could not find the UsersBase!", 5s);
    if (refused) door.send("\r");
    // A refused door shows no prompt, so the second wait is skipped.
    const bool scanned = refused ? false : door.waitFor(kPrompt, 10s);

    if (hold.exclusive) {
      EXPECT_TRUE(refused) << door.received();
      EXPECT_NE(board.log().find(board.users() + ": the user base cannot be opened"),
                std::string::npos)
          << board.log();
      EXPECT_EQ(check.exitCode, std::optional<int>(1)) << check.output;
      EXPECT_NE(check.output.find("MSGBASE/USERS.BBS  locked\n"), std::string::npos)
          << check.output;
      EXPECT_NE(check.output.find("error: USERS.BBS: the door says \"Aaaargh"), std::string::npos)
          << check.output;
      EXPECT_EQ(report.exitCode, std::optional<int>(1)) << report.errors;
      // Compared whole, so one extra line on standard error fails the test.
      EXPECT_EQ(report.errors,
                "vorn-report: " + board.users() + ": cannot be read (locked by another program)\n");
    } else {
      EXPECT_TRUE(scanned) << door.received();
      EXPECT_EQ(check.exitCode, std::optional<int>(0)) << check.output;
      EXPECT_NE(check.output.find("MSGBASE/USERS.BBS  found: 300 users"), std::string::npos)
          << check.output;
      EXPECT_EQ(report.exitCode, std::optional<int>(0)) << report.errors;
      EXPECT_TRUE(board.dir.exists("f.json"));
    }
    door.hangUp();
    // Either branch ends here; the door must end within 10 seconds, with whatever code.
    EXPECT_TRUE(door.wait(10s).has_value());
  }
}

}  // namespace
}  // namespace vorn
