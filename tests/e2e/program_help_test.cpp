// Every built program explains itself: --help and --version on standard
// output with exit 0, and a wrong argument named on standard error with the
// usage and exit 2. The door's BBS parameters keep their meaning.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;

// Each name serves three ways: as the file run from BinaryDirectory(), as the start of the
// expected usage and version texts, and, without its hyphen, as the test's name. A program added
// here joins both tests that take it as a parameter.
constexpr const char* kPrograms[] = {"vorn", "vorn-check", "vorn-report", "vorn-config",
                                     "vorn-sample"};

// An empty code means the wait gave no exit code. It compares unequal to the 0 or 2 the tests
// expect, so such a run fails there without a check of its own.
struct ProgramRun {
  std::optional<int> code;
  std::string output;
  std::string errors;
};

// The program run on the sample board as the BBS or the sysop would.
ProgramRun RunOnBoard(const testing::SampleBoard& board, const std::string& program,
                      std::vector<std::string> arguments) {
  testing::DoorProcess::Options options = board.run(testing::BinaryDirectory() + "/" + program);
  options.arguments = std::move(arguments);
  // Standard error goes to a file of its own, which lets the tests demand that one stream is empty
  // while the other holds the text.
  options.errorOutput = board.dir.file("errors.txt");
  testing::DoorProcess process(options);
  // The wait comes before both reads, since a program still running could add to either stream
  // after it was read.
  const std::optional<int> code = process.wait(10s);
  return {code, process.received(), board.dir.read("errors.txt")};
}

class ProgramHelpTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramHelpTest, HelpIsOnStandardOutputWithinEightyColumns) {
  const testing::SampleBoard board;
  const std::string logBefore = board.log();
  const std::string program = GetParam();
  const ProgramRun run = RunOnBoard(board, program, {"--help"});
  EXPECT_EQ(run.code, std::optional<int>(0));
  EXPECT_EQ(run.errors, "");
  // With position 0, rfind can match only at the very start, so 0 means that the output begins
  // with the usage.
  EXPECT_EQ(run.output.rfind("usage: " + program, 0), 0u) << run.output;
  EXPECT_NE(run.output.find("\nExit status:\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("  --version  "), std::string::npos) << run.output;
  std::istringstream lines(run.output);
  // getline drops the newline, so a line may hold 79 bytes of text and the eightieth column stays
  // free.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  // Asking for help starts nothing: no session, no log line.
  EXPECT_EQ(board.log(), logBefore);
}

TEST_P(ProgramHelpTest, VersionNamesTheProgramAndTheDoorsVersion) {
  const testing::SampleBoard board;
  const std::string program = GetParam();
  const ProgramRun run = RunOnBoard(board, program, {"--version"});
  EXPECT_EQ(run.code, std::optional<int>(0));
  EXPECT_EQ(run.errors, "");
  // The whole output is compared: a second line or a missing newline at the end fails as well.
  EXPECT_EQ(run.output, program + " (VORN, Brimlow Statistics Generator) v1.09\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramHelpTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& test) {
                           std::string name = test.param;
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so vorn-check becomes vorncheck.
                           std::erase(name, '-');
                           return name;
                         });

// The problem is what stands between the program's name and the usage: vorn-config given "load
// vorn.cfg" must begin standard error with "vorn-config: unknown command load", followed by a line
// starting "usage: vorn-config".
struct WrongCase {
  const char* program;
  std::vector<std::string> arguments;
  const char* problem;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside WrongCase. A
// failure then shows the command line, such as "vorn-sample board --speed", instead of raw bytes.
void PrintTo(const WrongCase& test, std::ostream* out) {
  *out << test.program;
  for (const std::string& argument : test.arguments) *out << ' ' << argument;
}

class WrongArgumentTest : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongArgumentTest, IsNamedOnStandardErrorWithTheUsage) {
  const testing::SampleBoard board;
  const WrongCase& test = GetParam();
  const std::string program = test.program;
  const ProgramRun run = RunOnBoard(board, program, test.arguments);
  EXPECT_EQ(run.code, std::optional<int>(2));
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors.rfind(program + ": " + test.problem + "\nusage: " + program, 0), 0u)
      << run.errors;
  EXPECT_NE(run.errors.find("Try '" + program + " --help' for more.\n"), std::string::npos);
}

// No name function is given, so GoogleTest numbers the cases by position: one inserted in the
// middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WrongArgumentTest,
    ::testing::Values(
        WrongCase{"vorn-sample",
                  {"board", "--speed", "115200"},
                  "--speed takes a number from 0 to 65535, not 115200"},
        WrongCase{"vorn-sample",
                  {"board", "--users", "12x"},
                  "--users takes a number from 2 to 10000000, not 12x"},
        WrongCase{"vorn-sample", {"--remote"}, "DIR is missing"},
        WrongCase{"vorn-sample",
                  {"board", "--avatar", "--plain"},
                  "--avatar and --plain exclude each other"},
        WrongCase{"vorn-sample", {"board", "--speed"}, "--speed needs a value (BPS)"},
        WrongCase{"vorn-check", {"-h"}, "unknown option -h"},
        WrongCase{"vorn-check",
                  {"USERS.BBS"},
                  "takes no file names (the environment names the board), not USERS.BBS"},
        WrongCase{"vorn-report", {"--xml", "a.xml"}, "unknown option --xml"},
        WrongCase{"vorn-report", {}, "give --json FILE, --html FILE or --history FILE"},
        WrongCase{"vorn-config", {"load", "vorn.cfg"}, "unknown command load"},
        WrongCase{"vorn-config", {"build", "vorn.txt"}, "build takes TEXT and vorn.cfg"},
        WrongCase{"vorn-config", {"dump", "--force", "vorn.cfg"}, "--force goes with new only"},
        WrongCase{"vorn", {"--version=2"}, "--version takes no value"}));

// Options the door does not know are the BBS's parameters, as they always
// were: the first of them chooses the run, so "--x -H" is an ordinary run
// that shows the opening statistics, and "-H --x" the last callers.
TEST(DoorParametersTest, UnknownOptionsStayTheBbsParameters) {
  fixtures::SampleOptions remote;
  remote.speed = 38400;
  const testing::SampleBoard board(remote);
  {
    testing::DoorProcess::Options options = board.run();
    options.arguments = {"--x", "-H"};
    testing::DoorProcess door(options);
    EXPECT_TRUE(door.waitFor(testing::kPrompt, 10s)) << door.received();
    EXPECT_NE(door.received().find("Some General Statistics"), std::string::npos);
    // The door is still at its prompt here; hanging up ends the run, and the wait lets it finish
    // before the log is read.
    door.hangUp();
    door.wait();
  }
  // This check must stand before the second run, which writes its Last Callers line to the same
  // log.
  EXPECT_EQ(board.log().find("Last Callers"), std::string::npos) << board.log();
  {
    testing::DoorProcess::Options options = board.run();
    options.arguments = {"-H", "--x"};
    testing::DoorProcess door(options);
    EXPECT_TRUE(door.waitFor(testing::kPrompt, 10s)) << door.received();
    door.hangUp();
    door.wait();
  }
  EXPECT_NE(board.log().find("Displaying the Last Callers Statistics"), std::string::npos)
      << board.log();
}

}  // namespace
}  // namespace vorn
