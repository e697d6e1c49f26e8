// What the install check decides about each file, read through DosFiles
// from a sample board in a temporary directory: no process and no door.
#include "check/board_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/stats_config.h"
#include "door/records/bbs_formats.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "sample/sample_bbs.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

// Builds a sample board on disk, lets a test change a file or a variable of it, and compares what
// CheckBoard reports with what the door would do. The constructor writes the board, and check()
// reads disk and environment anew, so a change has to be made before that call. FileOf and
// AllWarnings then pick the entry or the warnings a test asks about. The last two tests fill a
// BoardCheck by hand, so the verdict and the printed report are tested with no board at all.
struct CheckedBoard {
  CheckedBoard() {
    options.speed = 38400;
    // An ASSERT macro cannot be used in a constructor, so a board that could not be written is
    // recorded as a failure and the test still runs on.
    EXPECT_TRUE(fixtures::WriteSampleBbs(dir.path(), options));
    environment.set("RA", dir.path() + "/RA");
  }

  // The DosFiles object is made here and not kept as a member, so variables a test set after
  // construction, such as DORINFO, are in the environment it is given. Its current directory has
  // to be set before CheckBoard, which reads through this same object.
  BoardCheck check() const {
    DosFiles files(environment);
    files.setCurrentDirectory(fixtures::SampleRunDirectory(dir.path(), options));
    return CheckBoard(files, environment, dir.path() + "/VORN/");
  }
  // Overwrites bytes in place: as many are taken out as are put in, so the fields behind them keep
  // their offsets. An offset beyond the end of the file makes replace() throw.
  void patch(const std::string& name, std::size_t offset, const std::string& bytes) const {
    std::string contents = dir.read(name);
    contents.replace(offset, bytes.size(), bytes);
    dir.write(name, contents);
  }
  // Keeps the first size bytes. A size of 0 leaves an empty file, which the check tells apart from
  // a missing one.
  void cut(const std::string& name, std::size_t size) const {
    dir.write(name, dir.read(name).substr(0, size));
  }
  void remove(const std::string& name) const { std::filesystem::remove(dir.file(name)); }

  testing::TempDir dir;
  // Kept after the constructor because check() has to work out the run directory from the same
  // options the board was written with.
  fixtures::SampleOptions options;
  Environment environment;
};

// The pointer leads into check.files, so it is good only while that check lives. The first entry
// with this text is taken, and nullptr means there is none.
const CheckedFile* FileOf(const BoardCheck& check, const std::string& what) {
  for (const CheckedFile& file : check.files) {
    if (file.what == what) return &file;
  }
  return nullptr;
}

// Each warning adds at least its line end, so an empty result means there was no warning, not even
// a blank one.
std::string AllWarnings(const BoardCheck& check) {
  std::string text;
  for (const std::string& warning : check.warnings) text += warning + "\n";
  return text;
}

TEST(BoardCheckTest, TheSampleBoardIsCheckedInTheDoorsOrderWithNothingToSay) {
  const CheckedBoard board;
  const BoardCheck check = board.check();
  std::vector<std::string> order;
  for (const CheckedFile& file : check.files) {
    order.push_back(file.what);
    // A single-node board keeps no USERON.BBS, and the door has not run yet.
    const bool none = file.what == "USERON.BBS" || file.what == "log";
    // Both files are missing and yet must not stop the door, so the state alone does not decide
    // the verdict.
    EXPECT_EQ(file.state, none ? FileState::kMissing : FileState::kFound)
        << file.what << ": " << file.details;
    EXPECT_FALSE(file.stop) << file.what;
  }
  // The list is compared whole, so an entry added, dropped or moved fails here.
  EXPECT_EQ(order, (std::vector<std::string>{
                       "CONFIG.RA", "MODEM.RA", "drop file EXITINFO.BBS", "DORINFO file",
                       "USERON.BBS", "LANGUAGE.RA", "language texts", "log", "vorn.cfg",
                       "message ranges", "call ranges", "kilobyte ranges", "USERS.BBS",
                       "MSGINFO.BBS", "today's callers", "inbound mail history",
                       "outbound mail history", "menu for ANSI", "menu for AVATAR"}));
  EXPECT_EQ(FileOf(check, "log")->details, "the door creates it");
  EXPECT_EQ(AllWarnings(check), "");
  EXPECT_TRUE(check.errors.empty());
  EXPECT_TRUE(check.doorWouldRun());
}

// One thing changed on the sample board each: the state and what is said of
// the file, the warning it brings, and whether the door would still run.
TEST(BoardCheckTest, EachFileDecision) {
  struct Case {
    std::string name;
    std::function<void(CheckedBoard&)> change;
    std::string what;
    FileState state;
    std::string details;  // found in the file's details
    std::string stop;     // found in why the door stops; "" when it would not stop on this file
    std::string warning;  // found in the warnings; "" for none on a board the door runs on
  };
  // The sizes sit at the edges: MSGINFO.BBS one byte short of its record stops the door, but with
  // 0 bytes it counts as found with 0 messages. One "x" added to LASTCALL.BBS starts a new record,
  // hence 1 of 118 bytes.
  const std::vector<Case> cases{
      {"CONFIG.RA too short for its version", [](CheckedBoard& b) { b.cut("RA/CONFIG.RA", 1); },
       "CONFIG.RA", FileState::kTooShort, "1 byte, no version",
       "\"Incompatible RA version, exiting!!!\"", ""},
      {"no DORINFO file beside EXITINFO.BBS", [](CheckedBoard& b) { b.remove("RA/DORINFO1.DEF"); },
       "DORINFO file", FileState::kMissing, "not needed: EXITINFO.BBS describes the caller", "",
       ""},
      {"DORINFO set: its file is the drop file",
       [](CheckedBoard& b) {
         b.environment.set("DORINFO", b.dir.file("RA/DORINFO1.DEF"));
         // With DORINFO set the door does without EXITINFO.BBS; taking the file away shows that
         // the entry says "not read" and not "missing".
         b.remove("RA/EXITINFO.BBS");
       },
       "drop file EXITINFO.BBS", FileState::kNotRead,
       "DORINFO is set: the DORINFO file is the drop file", "", ""},
      {"DORINFO set but its file missing",
       [](CheckedBoard& b) {
         // The same variable, but now the file it names is gone. The entry is looked up under the
         // label it has when DORINFO is set.
         b.environment.set("DORINFO", b.dir.file("RA/DORINFO1.DEF"));
         b.remove("RA/DORINFO1.DEF");
       },
       "drop file (DORINFO)", FileState::kMissing, "", "\"Error opening DORINFO?.DEF!\" and ends",
       ""},
      {"the caller's language not in LANGUAGE.RA",
       [](CheckedBoard& b) {
         // Language 7 goes into the caller's user record inside EXITINFO.BBS. The space after
         // "language 1 " in the expected details keeps a language 10 from passing.
         b.patch("RA/EXITINFO.BBS", exit_info::User(user_record::kLanguage), "\x07");
       },
       "LANGUAGE.RA", FileState::kFound, "language 1 ", "",
       "the caller's language 7 cannot be used: the door says so on the screen and takes "
       "language 1"},
      {"MSGINFO.BBS ending inside its record",
       [](CheckedBoard& b) { b.cut("RA/MSGBASE/MSGINFO.BBS", message_base_info::kSize - 1); },
       "MSGINFO.BBS", FileState::kTooShort, "",
       "the door ends with a read error on its general screens", ""},
      {"MSGINFO.BBS empty", [](CheckedBoard& b) { b.cut("RA/MSGBASE/MSGINFO.BBS", 0); },
       "MSGINFO.BBS", FileState::kFound, "empty: the door shows 0 messages", "", ""},
      {"LASTCALL.BBS ending inside a record",
       [](CheckedBoard& b) { b.dir.write("RA/LASTCALL.BBS", b.dir.read("RA/LASTCALL.BBS") + "x"); },
       "today's callers", FileState::kTooShort, "its last record holds 1 of 118 bytes",
       "the door ends with a read error when it shows the file", ""},
      {"mail history off: its files are not read",
       [](CheckedBoard& b) {
         // The string is built by count because a "\0" literal would turn into an empty string,
         // and patch() would then replace nothing.
         b.patch("VORN/vorn.cfg", stats_config::kMailHistory, std::string(1, '\0'));
         // The file is removed too, so a check that still looked for it would report it missing.
         b.remove("FD/INBOUND.HIS");
       },
       "inbound mail history", FileState::kNotRead, "mail history is off", "", ""},
      {"vorn.cfg with mail history off says so",
       [](CheckedBoard& b) {
         b.patch("VORN/vorn.cfg", stats_config::kMailHistory, std::string(1, '\0'));
       },
       "vorn.cfg", FileState::kFound, "mail history off", "", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new board for each case, so that no change carries over to the next.
    CheckedBoard board;
    test.change(board);
    const BoardCheck check = board.check();
    const CheckedFile* file = FileOf(check, test.what);
    // Fatal, since the pointer is used below; it also ends the cases that follow.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->state, test.state);
    // An empty expected text is found at position 0, so a case that leaves details empty accepts
    // whatever they say.
    EXPECT_NE(file->details.find(test.details), std::string::npos) << file->details;
    if (test.stop.empty()) {
      EXPECT_FALSE(file->stop) << *file->stop;
    } else {
      ASSERT_TRUE(file->stop);
      EXPECT_NE(file->stop->find(test.stop), std::string::npos) << *file->stop;
    }
    if (test.warning.empty()) {
      // A board the door stops on may bring warnings of the files after it.
      if (test.stop.empty()) {
        EXPECT_EQ(AllWarnings(check), "");
      }
    } else {
      EXPECT_NE(AllWarnings(check).find(test.warning), std::string::npos) << AllWarnings(check);
    }
    // A case without a stop also demands that no other file stops the door and that no general
    // error came up.
    EXPECT_EQ(check.doorWouldRun(), test.stop.empty());
  }
}

TEST(BoardCheckTest, AnyStopOrErrorMeansTheDoorWouldNotRun) {
  BoardCheck check;
  check.files.push_back(CheckedFile{"one", "/a", FileState::kMissing, "", std::nullopt});
  EXPECT_TRUE(check.doorWouldRun()) << "a missing file the door gets by without";
  check.errors.push_back("drive C: is unmapped");
  EXPECT_FALSE(check.doorWouldRun());
  // The error goes first, so that the stop added next is the one thing that can turn the verdict.
  // That file is found, which shows that a stop counts whatever the state.
  check.errors.clear();
  check.files.push_back(CheckedFile{"two", "/b", FileState::kFound, "", "it ends"});
  EXPECT_FALSE(check.doorWouldRun());
}

TEST(BoardCheckTest, TheReportListsFilesThenWarningsThenWhyTheDoorStopsThenTheVerdict) {
  BoardCheck check;
  check.files.push_back(CheckedFile{"CONFIG.RA", "/bbs/RA/CONFIG.RA", FileState::kFound,
                                    "version 0250h", std::nullopt});
  // Two edges of the layout: a name too long for its column is followed by a single space, and
  // empty details leave out the colon after the state.
  check.files.push_back(CheckedFile{"a name longer than the column", "/bbs/x", FileState::kTooShort,
                                    "", "the door ends"});
  check.files.push_back(
      CheckedFile{"log", "/bbs/VORN/VOVE.LOG", FileState::kNotRead, "", std::nullopt});
  check.warnings.push_back("a warning");
  check.errors.push_back("an error of no one file");
  EXPECT_EQ(FormatBoardCheck(check),
            "CONFIG.RA              /bbs/RA/CONFIG.RA  found: version 0250h\n"
            "a name longer than the column /bbs/x  too short\n"
            "log                    /bbs/VORN/VOVE.LOG  not read\n"
            "warning: a warning\n"
            "error: a name longer than the column: the door ends\n"
            "error: an error of no one file\n"
            "The door would not start or not show its screens.\n");
  // With the stopping file and the error gone, the warning is left, and a warning does not change
  // the verdict. The expected ending also leaves no room for an error line between the two.
  check.files.erase(check.files.begin() + 1);
  check.errors.clear();
  EXPECT_TRUE(FormatBoardCheck(check).ends_with(
      "warning: a warning\nThe door would start and show its screens.\n"));
}

}  // namespace
}  // namespace vorn
