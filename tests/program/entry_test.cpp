// Tests of program/entry.h.
#include "program/entry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "door/records/program_exit.h"
#include "sample/bbs_files.h"
#include "sample/history_files.h"
#include "sample/sample_bbs.h"
#include "sample/stats_files.h"
#include "support/door_fixture.h"
#include "support/door_process.h"
#include "support/screen_picture.h"
#include "support/temp_dir.h"

namespace vorn::testing {
namespace {

using fixtures::LastCallRecord;
using fixtures::MailHistoryRecord;

// Row 0 gives 0 to 9 and row 10 gives 100 to 109, so the eleven ranges meet without gaps or
// overlaps.
std::vector<std::pair<std::int64_t, std::int64_t>> Ranges() {
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  for (int row = 0; row < 11; ++row) pairs.emplace_back(row * 10, row * 10 + 9);
  return pairs;
}

// A whole local BBS in the temporary directory: its session files, the
// door's own files, two users, today's callers and mail sessions. The sysop
// types the script's keys one at a time when the door waits, then Enter for
// every later wait; Enter is also the menu's quit key.
struct DoorRun {
  DoorRun() {
    const std::string dir = fixture.dir.path();
    fixture.environment.set("RA", dir);
    tree.config->bbsName("Test BBS").messageBaseDirectory(dir).logFile("RA.LOG");
    // The callback captures this, so a DoorRun must stay at its address for as long as the clock
    // can call it.
    fixture.clock.onIdle = [this] {
      const std::string picture = ScreenPicture(fixture.screen);
      // The picture is taken before the check for queued keys, so a screen shown while a key is
      // still unread is kept too. Repeated idle calls over an unchanged screen add one entry.
      if (waitScreens.empty() || waitScreens.back() != picture) waitScreens.push_back(picture);
      // A key can be waiting in either queue. Typing only when both are empty keeps the script in
      // step with the door, one key for each wait.
      if (!fixture.keyboard.keys.empty() || !fixture.door->input.localKeys.empty()) return;
      ++typedKeys;
      char key = '\r';
      if (!script.empty()) {
        key = script.front();
        script.pop_front();
      }
      fixture.keyboard.type(std::string(1, key));
    };
  }

  // Writes the tree as it stands now, so a test must change tree before this call. The ASSERT
  // macros return from this function only; the test itself runs on after a failure.
  void writeFiles(bool withConfig = true) {
    const std::string dir = fixture.dir.path();
    ASSERT_TRUE(fixtures::WriteBbsTree(dir, tree));
    if (withConfig) {
      fixtures::StatsConfigBuilder config;
      config.bbsSystemDir(dir + "/")
          .mailHistory("Y")
          .inboundHistoryPath(dir + "/INBOUND.HIS")
          .outboundHistoryPath(dir + "/OUTBOUND.HIS")
          .localSpeedText("0")
          .quitKey("\r")
          .separatorColour(9)
          .headingColour(14)
          .promptColour(13);
      fixture.dir.write("vorn.cfg", config.bytes());
    }
    for (const char* name : {"message.cfg", "caller.cfg", "download.cfg"}) {
      fixture.dir.write(name, fixtures::RangeFileText(Ranges()));
    }
    // Two users, which is the total that the dispatch test expects of a run that scans the user
    // base.
    fixture.dir.write("USERS.BBS", fixtures::UsersFileBytes(
                                       {fixtures::UserBuilder().name("Anna").timesCalled(5),
                                        fixtures::UserBuilder().name("Bob").timesCalled(9)}));
    fixture.dir.write("MSGINFO.BBS", fixtures::JoinRecords({fixtures::MessageInfoRecord(42)}));
    ASSERT_TRUE(fixtures::WriteLastCallFile(fixture.dir.file("LASTCALL.BBS"), {LastCallRecord()}));
    for (const char* name : {"INBOUND.HIS", "OUTBOUND.HIS"}) {
      ASSERT_TRUE(fixtures::WriteMailHistoryFile(fixture.dir.file(name),
                                                 {MailHistoryRecord(), MailHistoryRecord()}));
    }
  }

  // Runs the door with the parameters after the program's name; the exit
  // code it ended with, or nothing when it did not end by ProgramExit.
  std::optional<int> run(const std::vector<std::string>& parameters) {
    // Keeps the program's name in front and drops the parameters of an earlier run.
    fixture.door->arguments.resize(1);
    for (const std::string& parameter : parameters) fixture.door->arguments.push_back(parameter);
    // A normal end arrives as an exception. A plain return, or a run-time error, falls through to
    // nullopt, which compares unequal to any exit code a test expects.
    try {
      RunVorn(app);
    } catch (const ProgramExit& exit) {
      return exit.code;
    } catch (const RunTimeError& error) {
      ADD_FAILURE() << "run-time error " << error.code;
    }
    return std::nullopt;
  }

  // The keys the door took: a key typed during a pause stays queued.
  int keysTaken() const {
    // Three keys typed with one still in either queue count as two taken.
    const auto left = fixture.keyboard.keys.size() + fixture.door->input.localKeys.size();
    return typedKeys - static_cast<int>(left);
  }
  // Whether the local screen showed the text while the door waited.
  bool shownWhileWaiting(const std::string& text) const {
    // A picture holds its rows joined by line feeds, so the text looked for may run over more than
    // one row.
    for (const std::string& picture : waitScreens) {
      if (picture.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // A log that was never written reads as empty, so searches in it report the text as absent.
  std::string log() const { return fixture.dir.exists("RA.LOG") ? fixture.dir.read("RA.LOG") : ""; }
  // Gives the offset of the first match, so comparing two results tells which line was logged
  // first.
  std::size_t logged(const std::string& text) const { return log().find(text); }

  DoorFixture fixture;
  // Built from the fixture's door, so fixture has to be declared before it.
  App app{*fixture.door};
  fixtures::BbsTree tree;
  std::deque<char> script;
  // Counts the Enters supplied after the script has run out as well as the script's own keys.
  int typedKeys = 0;
  std::vector<std::string> waitScreens;
};

constexpr const char* kOpened = "Brimlow Statistics Generator v1.09 was opened!";
constexpr const char* kLastCallers = "Displaying the Last Callers Statistics";
constexpr const char* kMail = "Displaying the In/Outbound Mail History Statistics";
constexpr const char* kReturning = "VORN v1.09, returning to the BBS";
constexpr auto kNone = std::string::npos;

TEST(EntryTest, DispatchOnTheFirstParameterOnly) {
  // The order matters: the values index the prompts table below.
  enum class Ran { kOrdinary, kCallers, kMailCalls, kBoth };
  struct Case {
    std::vector<std::string> parameters;
    Ran ran;
  };
  // The match is exact. Both letters of LI must share a case, a trailing space spoils the switch,
  // and a second parameter changes nothing. Whatever does not match gives the ordinary run, not an
  // error.
  const std::vector<Case> cases = {
      {{}, Ran::kOrdinary},      {{"-H"}, Ran::kCallers},       {{"-h"}, Ran::kCallers},
      {{"/H"}, Ran::kCallers},   {{"/h"}, Ran::kCallers},       {{"-I"}, Ran::kMailCalls},
      {{"-i"}, Ran::kMailCalls}, {{"/I"}, Ran::kMailCalls},     {{"/i"}, Ran::kMailCalls},
      {{"-LI"}, Ran::kBoth},     {{"-li"}, Ran::kBoth},         {{"/LI"}, Ran::kBoth},
      {{"/li"}, Ran::kBoth},     {{"-Li"}, Ran::kOrdinary},     {{"-HI"}, Ran::kOrdinary},
      {{"LI"}, Ran::kOrdinary},  {{"H"}, Ran::kOrdinary},       {{"-H x"}, Ran::kOrdinary},
      {{"-H "}, Ran::kOrdinary}, {{"x", "-H"}, Ran::kOrdinary}, {{"-H", "-I"}, Ran::kCallers},
  };
  for (const Case& c : cases) {
    // The brackets make a trailing space visible in a failure message, as in [-H ].
    std::string shown;
    for (const std::string& parameter : c.parameters) shown += "[" + parameter + "]";
    SCOPED_TRACE("parameters " + shown);
    // A new door for each case, so that no log line, key count or statistic carries over from the
    // one before.
    DoorRun door;
    door.writeFiles();
    EXPECT_EQ(door.run(c.parameters), 0);

    const bool lastCallers = c.ran == Ran::kCallers || c.ran == Ran::kBoth;
    const bool mail = c.ran == Ran::kMailCalls || c.ran == Ran::kBoth;
    EXPECT_EQ(door.logged(kLastCallers) != kNone, lastCallers);
    EXPECT_EQ(door.logged(kMail) != kNone, mail);
    // The switch runs skip the user-base scan; the ordinary run scans, then
    // leaves the menu on Enter.
    EXPECT_EQ(door.app.stats.totalUsers, c.ran == Ran::kOrdinary ? 2 : 0);
    // Indexed by Ran. The run of both screens takes 3 keys, the 1 of the callers' screen plus the
    // 2 of the mail screens.
    const int prompts[] = {2, 1, 2, 3};
    EXPECT_EQ(door.keysTaken(), prompts[static_cast<int>(c.ran)]);
    // Checked first because npos is the largest size_t: the less-than below would also hold if the
    // returning line were absent.
    ASSERT_NE(door.logged(kReturning), kNone);
    EXPECT_LT(door.logged(kOpened), door.logged(kReturning));
    if (c.ran == Ran::kBoth) {
      EXPECT_LT(door.logged(kLastCallers), door.logged(kMail));
    }
  }
}

TEST(EntryTest, StartUpStateBeforeTheScreens) {
  DoorRun door;
  door.writeFiles();
  // One minute short of midnight, so a date read late in the run could come out as the 10th.
  door.fixture.clock.start = LocalDateTime{2027, 3, 9, 23, 59, 0};
  // A leftover entry that start-up must clear. The -H run skips the user-base scan, so the empty
  // name below cannot come from a refill.
  door.app.stats.topDownloaders[0] = {"Left Over", 99, 1};
  EXPECT_EQ(door.run({"-H"}), 0);
  EXPECT_EQ(door.app.today.year, 2027);
  EXPECT_EQ(door.app.today.month, 3);
  EXPECT_EQ(door.app.today.day, 9);
  EXPECT_EQ(door.app.stats.topDownloaders[0].name, "");
  EXPECT_TRUE(door.fixture.door->session.doorStarted);
  bool anyHotkey = false;
  for (const HotkeyHandler& handler : door.fixture.door->input.hotkeyTable)
    anyHotkey = anyHotkey || handler != nullptr;
  EXPECT_TRUE(anyHotkey);
}

TEST(EntryTest, CallerWithoutAnsiIsRefusedAndOnlyEnterContinues) {
  DoorRun door;
  door.tree.exitInfo->ansi(false).avatar(false);
  door.writeFiles();
  // The x is taken but does not continue; the idle callback then supplies the Enter that does,
  // which makes two keys.
  door.script = {'x'};
  EXPECT_EQ(door.run({"-H"}), 0);
  EXPECT_TRUE(
      door.shownWhileWaiting("This Door Needs ANSI!, please change your configuration!\n"
                             "Press <─┘ to continue\n"));
  EXPECT_EQ(door.keysTaken(), 2);  // x, then Enter
  EXPECT_NE(door.logged(kOpened), kNone);
  // Both screens' log lines begin with these words, so their absence shows that neither ran.
  EXPECT_EQ(door.logged("Displaying the "), kNone);
  EXPECT_NE(door.logged(kReturning), kNone);
}

TEST(EntryTest, MissingConfigurationIsReportedBeforeTheAnsiRefusal) {
  DoorRun door;
  door.tree.exitInfo->ansi(false).avatar(false);
  // With ANSI off and the configuration missing, either refusal could apply; the one shown tells
  // which check comes first.
  door.writeFiles(false);
  EXPECT_EQ(door.run({}), 0);
  EXPECT_TRUE(door.shownWhileWaiting("-!- Error, Configuration File not found!"));
  EXPECT_FALSE(door.shownWhileWaiting("This Door Needs ANSI!"));
  EXPECT_LT(door.logged(kOpened), door.logged("Error Vorn.cfg file NOT found, returning to BBS"));
  EXPECT_NE(door.logged(kReturning), kNone);
}

// The built program, as a BBS starts it: how main ends each kind of run.
struct Program {
  explicit Program(bool writeBoard = true) {
    options.today = MakeSystemClock()->now();
    options.speed = 38400;
    if (writeBoard) {
      // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
      // used in a constructor.
      EXPECT_TRUE(fixtures::WriteSampleBbs(dir.path(), options));
    }
  }
  DoorProcess::Options run(std::vector<std::string> arguments = {}) const {
    DoorProcess::Options run;
    run.arguments = std::move(arguments);
    // Worked out from the same options that the sample was written with, so options must not
    // change between the two.
    run.directory = fixtures::SampleRunDirectory(dir.path(), options);
    run.environment = {{"RA", dir.path() + "/RA"},
                       {"VORN_DIR", dir.path() + "/VORN"},
                       {"VORN_SCREEN_DUMP", dir.file("screen.txt")}};
    return run;
  }
  std::string log() const { return dir.exists("RA/RA.LOG") ? dir.read("RA/RA.LOG") : ""; }

  TempDir dir;
  fixtures::SampleOptions options;
};

// The caller receives character bytes here, not UTF-8: C4 and D9 are the two line glyphs that the
// local screen's picture shows as ─┘.
const std::string kPrompt = "Press <\xC4\xD9 to continue";

TEST(ProgramTest, ASwitchRunEndsAtTheBannerWithCodeZero) {
  using namespace std::chrono_literals;
  Program program;
  DoorProcess door(program.run({"/li"}));
  // The search position moves past each prompt found. Without it, the first prompt would satisfy
  // all three waits and the Enters would be sent too early.
  std::size_t from = 0;
  for (int prompt = 0; prompt < 3; ++prompt) {
    // Fatal on failure, because the find below relies on the prompt having been received.
    ASSERT_TRUE(door.waitFor(kPrompt, 5s, from)) << "prompt " << prompt;
    from = door.received().find(kPrompt, from) + kPrompt.size();
    door.send("\r");
  }
  EXPECT_EQ(door.wait(5s), 0);
  // Read once the process has ended, when its log is complete.
  const std::string log = program.log();
  EXPECT_LT(log.find(kLastCallers), log.find(kMail));
  EXPECT_LT(log.find(kMail), log.find(kReturning));
  EXPECT_NE(program.dir.read("screen.txt").find("Thank your SysOp for using VORN v1.09!"), kNone);
}

TEST(ProgramTest, ARunTimeErrorEndsWithItsCodeAfterTheExitProcedure) {
  using namespace std::chrono_literals;
  Program program;
  // Replaces the sample's file, so it has to follow the constructor. The word stands where a
  // number is expected, and the run ends with error 106 as its exit code.
  program.dir.write("VORN/caller.cfg", "ten\r\n");
  DoorProcess door(program.run());
  EXPECT_EQ(door.wait(5s), 106);
  EXPECT_NE(program.log().find("Runtime error 106 at "), kNone) << program.log();
  // The returning line belongs to an orderly end; a run-time error leaves it out.
  EXPECT_EQ(program.log().find(kReturning), kNone);
}

TEST(ProgramTest, AStartUpFailureStillWritesTheScreenDump) {
  using namespace std::chrono_literals;
  Program program(/*writeBoard=*/false);
  // Set up by hand, since program.run() points into the sample board, which was not written here.
  // RA is left out of the environment given.
  DoorProcess::Options run;
  run.directory = program.dir.path();
  run.environment = {{"VORN_DIR", program.dir.path()},
                     {"VORN_SCREEN_DUMP", program.dir.file("screen.txt")}};
  DoorProcess door(run);
  EXPECT_EQ(door.wait(5s), 0);
  ASSERT_TRUE(program.dir.exists("screen.txt"));
  EXPECT_NE(program.dir.read("screen.txt").find("NO BBS SYSTEM DETECTED"), kNone);
  EXPECT_EQ(door.received(), "") << "nothing reaches a caller before the door has started";
}

}  // namespace
}  // namespace vorn::testing
