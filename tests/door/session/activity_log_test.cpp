// Tests of door/session/activity_log.h.
#include "door/session/activity_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "door/terminal/door.h"
#include "door/terminal/language.h"
#include "sample/language_files.h"
#include "support/door_fixture.h"
#include "support/file_size_limit.h"

namespace vorn {
namespace {

using testing::DoorFixture;

// Checks the text of log lines and the writing of the log and of the node's activity file, on a
// door whose files lie in the fixture's own directory. Each test sets fields of the shared session
// or clock, calls the function under test and compares the text returned or the bytes left on
// disk. The constructor names the log VOVE.LOG and starts the clock at 14:03:59 on 7 December
// 2026, so that expected stamps can stand as literals. A test that needs another node, name or
// month must change it before the call.
class ActivityLogTest : public ::testing::Test {
 protected:
  ActivityLogTest() {
    session().logFileName = fx.dir.file("VOVE.LOG");
    fx.clock.start = LocalDateTime{2026, 12, 7, 14, 3, 59};
  }
  Door& door() { return *fx.door; }
  DoorSession& session() { return fx.door->session; }

  DoorFixture fx;
};

TEST_F(ActivityLogTest, LineLayoutInLongAndShortForm) {
  struct Case {
    const char* name;
    int node;
    bool shortLines;
    const char* expected;
  };
  // The node takes at least two digits and is never cut: 1 gives RA01, 200 gives RA200. The short
  // form drops both date and node and puts two blanks between the time and the text.
  const std::array<Case, 5> cases{{
      {"node 1", 1, false, "> 07-Dec 14:03:59 RA01 Hello"},
      {"node 7", 7, false, "> 07-Dec 14:03:59 RA07 Hello"},
      {"node 12", 12, false, "> 07-Dec 14:03:59 RA12 Hello"},
      {"node 200", 200, false, "> 07-Dec 14:03:59 RA200 Hello"},
      {"short form", 12, true, "> 14:03:59  Hello"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session().nodeNumber = static_cast<std::uint8_t>(c.node);
    session().shortLogLines = c.shortLines;
    EXPECT_EQ(FormatLogLine(door(), "Hello"), c.expected);
  }
}

TEST_F(ActivityLogTest, DateTakesMonthNamesFromTheLanguageFileCutToSixCharacters) {
  // Text n lies at index n - 1, and month m is text 383 + m: January is 384, December 395. The
  // months between them stay empty for the fallback check.
  std::vector<std::string> texts(395);
  texts[394] = "December";  // text 395
  texts[383] = "Ja";        // text 384
  ASSERT_TRUE(fixtures::WriteRalFile(fx.dir.file("TEXTS.RAL"), texts));
  ASSERT_TRUE(fixtures::WriteLanguageRa(fx.dir.file("LANGUAGE.RA"),
                                        {fixtures::LanguageRecordImage("English", "TEXTS.RAL")}));
  session().caller().setU8(user_record::kLanguage, 1);
  SelectLanguage(door());

  // The cut falls on day and month together, not on the month's name. "07-December" keeps six
  // characters, 07-Dec, while the short "Ja" leaves room for the separator behind it, hence 07-Ja-
  // below.
  EXPECT_EQ(FormatLogLine(door(), "x"), "> 07-Dec 14:03:59 RA01 x");
  fx.clock.start.month = 1;
  EXPECT_EQ(FormatLogLine(door(), "x"), "> 07-Ja- 14:03:59 RA01 x");
  fx.clock.start.month = 2;  // an empty text falls back to the built-in name
  EXPECT_EQ(FormatLogLine(door(), "x"), "> 07-Feb 14:03:59 RA01 x");
}

TEST_F(ActivityLogTest, LinesAreAppendedWithLineEndsAndTheFileIsCreatedWhenMissing) {
  ASSERT_FALSE(fx.dir.exists("VOVE.LOG"));
  WriteLogLine(door(), "first");
  // One second carries 14:03:59 over to 14:04:00, which shows that the clock is read anew for each
  // line.
  fx.clock.advanceMilliseconds(1000);
  WriteLogLine(door(), "second");
  EXPECT_EQ(fx.dir.read("VOVE.LOG"),
            "> 07-Dec 14:03:59 RA01 first\r\n> 07-Dec 14:04:00 RA01 second\r\n");
}

TEST_F(ActivityLogTest, NodePlaceholderIsUpperCasedAndReplacedOnce) {
  std::filesystem::create_directories(fx.dir.file("ra"));
  session().nodeNumber = 2;
  struct Case {
    const char* configured;
    const char* written;
  };
  // Only the file name is upper-cased; the directory ra keeps its case, and a backslash separates
  // it as a slash does. The node number goes in without padding, and a second *n stays in the name
  // as *N.
  const std::array<Case, 3> cases{{
      {"ra/ra*n.log", "ra/RA2.LOG"},
      {"ra/ra*n*n.log", "ra/RA2*N.LOG"},
      {"ra\\node*N.log", "ra/NODE2.LOG"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    session().logFileName = c.configured;
    WriteLogLine(door(), "line");
    EXPECT_EQ(fx.dir.read(c.written), "> 07-Dec 14:03:59 RA02 line\r\n");
  }
}

TEST_F(ActivityLogTest, LogErrorsAreSwallowedAndAnExistingLogIsNeverEmptied) {
  // A log the door may not write keeps what the BBS wrote into it.
  fx.dir.write("VOVE.LOG", "the BBS's own lines\r\n");
  ASSERT_EQ(::chmod(fx.dir.file("VOVE.LOG").c_str(), 0444), 0);
  EXPECT_NO_THROW(WriteLogLine(door(), "lost"));
  EXPECT_EQ(fx.dir.read("VOVE.LOG"), "the BBS's own lines\r\n");

  session().logFileName = fx.dir.file("missing/dir/VOVE.LOG");
  EXPECT_NO_THROW(WriteLogLine(door(), "lost"));
  session().logFileName = "";
  EXPECT_NO_THROW(WriteLogLine(door(), "lost"));
  session().logFileName = fx.dir.path();  // a directory
  EXPECT_NO_THROW(WriteLogLine(door(), "lost"));
}

// A disk that fills up while the door writes a line: the log keeps no line
// without its end, the next line once there is room again stands on its own,
// and the sysop hears once that lines were lost.
TEST_F(ActivityLogTest, ALineCutShortByAFullDiskIsTakenOffAndTheSysopIsToldOnce) {
  std::vector<std::string> toSysop;
  // The text arrives as a view, so each message is copied before it is kept.
  door().onSysopMessage = [&](std::string_view text) { toSysop.emplace_back(text); };
  WriteLogLine(door(), "first");
  const std::string before = fx.dir.read("VOVE.LOG");
  {
    // Ten bytes of room let the start of a line reach the file before the write fails, so there is
    // a real fragment to take off again. The limit ends with this block.
    const testing::FileSizeLimit disk(before.size() + 10);
    WriteLogLine(door(), "lost to the full disk");
    WriteLogLine(door(), "lost as well");
  }
  EXPECT_EQ(fx.dir.read("VOVE.LOG"), before);
  WriteLogLine(door(), "after");
  EXPECT_EQ(fx.dir.read("VOVE.LOG"), before + "> 07-Dec 14:03:59 RA01 after\r\n");
  // Two lines were lost, yet one message is expected, and the later success adds none.
  EXPECT_EQ(toSysop, std::vector<std::string>{"vorn: lines of the log " + fx.dir.file("VOVE.LOG") +
                                              " were lost: it could not be written"});
}

TEST_F(ActivityLogTest, ActivityIsWrittenOnlyOnMultiNodeSystemsCutTo70Characters) {
  session().raSystemDir = fx.dir.path() + "/";
  session().nodeNumber = 3;
  WriteActivity(door(), "single node");
  EXPECT_FALSE(fx.dir.exists("UserDoes.3"));

  session().multiNode = true;
  // The cut counts the text alone: 80 characters become 70, and the line end then makes the file
  // 72 bytes long.
  const std::string eighty(80, 'x');
  WriteActivity(door(), eighty);
  EXPECT_EQ(fx.dir.read("UserDoes.3"), std::string(70, 'x') + "\r\n");
  // Unlike the log, the activity file is replaced at each write, so it holds just the latest
  // activity.
  WriteActivity(door(), "replaced");
  EXPECT_EQ(fx.dir.read("UserDoes.3"), "replaced\r\n");
}

TEST_F(ActivityLogTest, ActivityFileLivesInTheNodeDirectoryElseTheSystemDirectory) {
  std::filesystem::create_directories(fx.dir.file("nodes"));
  session().multiNode = true;
  session().raSystemDir = fx.dir.path() + "/";
  session().nodeNumber = 12;
  // The system directory is set as well, so the check below that it got no file proves which of
  // the two wins.
  session().nodeFileDir = "  " + fx.dir.file("nodes") + "  ";  // trimmed, separator added
  WriteActivity(door(), "here");
  EXPECT_EQ(fx.dir.read("nodes/UserDoes.12"), "here\r\n");
  EXPECT_FALSE(fx.dir.exists("UserDoes.12"));

  session().nodeFileDir = "   ";
  WriteActivity(door(), "there");
  EXPECT_EQ(fx.dir.read("UserDoes.12"), "there\r\n");
}

TEST_F(ActivityLogTest, RemoveActivityDeletesTheFileEvenOnASingleNodeSystem) {
  session().raSystemDir = fx.dir.path() + "/";
  fx.dir.write("UserDoes.1", "left from an earlier run\r\n");
  // A single-node system writes no activity file, but one left behind must still go, so removal
  // does not look at this flag.
  session().multiNode = false;
  RemoveActivity(door());
  EXPECT_FALSE(fx.dir.exists("UserDoes.1"));
  EXPECT_NO_THROW(RemoveActivity(door()));  // a missing file is no error
}

}  // namespace
}  // namespace vorn
