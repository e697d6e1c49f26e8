// The built vorn-check on the sample board, and on sample boards with one
// thing broken each: the line of the broken file, its warning or error, and
// the exit code. The check must write nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

using testing::HeldFile;

// A sample board with the options for one run of vorn-check. A test first damages files or changes
// checkRun, then calls check(); doorRun() hands the same environment and directory to the door, so
// both programs judge the same board.
struct Board : testing::SampleBoard {
  // The SampleBoard base is complete before checkRun is initialised, which is why run() can be
  // called here.
  explicit Board(fixtures::SampleEmulation emulation = fixtures::SampleEmulation::kAnsi)
      : SampleBoard({.speed = 38400, .emulation = emulation}),
        checkRun(run(testing::BinaryDirectory() + "/vorn-check")) {}

  // Changes bytes of a file of the board in place.
  void patch(const std::string& name, std::size_t offset, const std::string& bytes) const {
    std::string contents = dir.read(name);
    // As many bytes go out as come in, so the file keeps its size and later fields their offsets,
    // provided the span lies inside the file. An offset past the end throws std::out_of_range.
    contents.replace(offset, bytes.size(), bytes);
    dir.write(name, contents);
  }
  void cut(const std::string& name, std::size_t size) const {
    // Keeps the first size bytes; a size beyond the end leaves the contents as they are.
    dir.write(name, dir.read(name).substr(0, size));
  }
  void remove(const std::string& name) const { std::filesystem::remove(dir.file(name)); }
  // Sets a string field of a record file: its length byte and its characters.
  void setField(const std::string& name, std::size_t offset, const std::string& text) const {
    // The length is a single byte, so the text must have at most 255 characters and must fit its
    // field. "C:\RA\MSGBASE" is written as the byte 13 and 13 characters; what the field held
    // beyond them stays in the file.
    patch(name, offset, static_cast<char>(text.size()) + text);
  }
  // The board becomes one without CONFIG.RA whose DORINFO file holds these lines.
  void dorInfoOnly(const std::string& lines) {
    // CONFIG.RA is looked for in the current directory and in $RA. With the variable gone and the
    // run started in the board's root, neither leads to the file, which still lies in RA/.
    checkRun.environment.erase("RA");
    checkRun.environment["DORINFO"] = dir.file("DORINFO1.DEF");
    checkRun.directory = dir.path();
    dir.write("DORINFO1.DEF", lines);
  }
  // The run of the built door with the environment the check was given.
  testing::DoorProcess::Options doorRun() const {
    // Starts from the door's own options and takes over only what a test may have changed in
    // checkRun, so it has to be called after the board is broken.
    testing::DoorProcess::Options door = run();
    door.environment = checkRun.environment;
    door.directory = checkRun.directory;
    return door;
  }
  // Holds a file of the board locked, as the BBS would, until the board goes.
  void hold(const std::string& name, int operation) {
    // The board owns the lock, and a second call replaces the first one's.
    held = std::make_unique<HeldFile>(dir.file(name), operation);
    // A failed assertion returns from hold() only: the calling test is marked as failed but goes
    // on.
    ASSERT_TRUE(held->locked()) << name;
  }

  // What one run printed and how it ended; exitCode has no value when the process did not end
  // within the wait.
  struct Result {
    std::string output;
    std::optional<int> exitCode;
  };
  // Runs vorn-check with checkRun as it stands at the time of the call, so changes to the
  // environment must come before it.
  Result check() const {
    testing::DoorProcess process(checkRun);
    // Both closing sentences, that of success and that of failure, end in these words, so one wait
    // serves either outcome. Its result is not looked at: the callers' checks of the output and
    // the exit code show a run that never got there.
    process.waitFor(" show its screens.\n", 10s);
    const std::optional<int> exitCode = process.wait(10s);
    return {process.received(), exitCode};
  }

  // Open to the tests, which change its environment to set or drop DORINFO, RA and VORN_DRIVES.
  testing::DoorProcess::Options checkRun;
  // Members are destroyed before the base class, so the file is let go while the SampleBoard still
  // stands.
  std::unique_ptr<HeldFile> held;
};

// The line that begins with what the file is.
std::string LineOf(const std::string& output, const std::string& what) {
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    // On a last line without a newline end is npos; the count is then huge and substr stops at the
    // end of the text.
    const std::string line = output.substr(start, end - start);
    // The space closes the name, so "CONFIG.RA" does not match a line that begins with
    // "CONFIG.RA:". Lines that begin with "error:" or "warning:" do not match either, and the
    // first match wins.
    if (line.starts_with(what + " ")) return line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

// Every file of the board, with its modification time and size, to show the
// check changed none.
std::vector<std::string> Listing(const std::string& directory) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    struct stat info {};
    ::stat(entry.path().c_str(), &info);
    // The nanoseconds show even a rewrite with the same bytes. Subdirectories are listed as well,
    // and their time changes when an entry is added or removed.
    files.push_back(entry.path().string() + " " + std::to_string(info.st_size) + " " +
                    std::to_string(info.st_mtim.tv_sec) + "." +
                    std::to_string(info.st_mtim.tv_nsec));
  }
  // A directory iterator gives its entries in no fixed order; without the sort two listings of an
  // unchanged board could differ.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CheckEndToEndTest, TheSampleBoardPassesWithWhatItsFilesHold) {
  const Board board;
  // Taken once the board is complete and before the check runs, so a difference at the end can
  // only come from the run between.
  const std::vector<std::string> before = Listing(board.dir.path());
  const Board::Result result = board.check();
  EXPECT_EQ(result.exitCode, std::optional<int>(0)) << result.output;
  const std::string& out = result.output;
  const std::string ra = board.dir.path() + "/RA/";
  // The names stand in a column of 22 characters, the length of "drop file EXITINFO.BBS", followed
  // by a space; the comparison of the whole line holds that layout too.
  EXPECT_EQ(LineOf(out, "CONFIG.RA"),
            "CONFIG.RA              " + ra +
                "CONFIG.RA  found: version 0250h, single node, BBS \"The Vorn Sample BBS\", "
                "system directory \"" +
                ra + "\"")
      << out;
  EXPECT_EQ(LineOf(out, "drop file EXITINFO.BBS"),
            "drop file EXITINFO.BBS " + ra +
                "EXITINFO.BBS  found: caller \"Joe Caller\", 38400 bps, ANSI, 24 lines, 60 "
                "minutes left, node 1")
      << out;
  EXPECT_NE(LineOf(out, "USERS.BBS").find("MSGBASE/USERS.BBS  found: 300 users"), std::string::npos)
      << out;
  EXPECT_NE(LineOf(out, "message ranges")
                .find("/VORN/message.cfg  found: 11 pairs: 0-0, 1-5, 6-10, 11-25, 26-50, 51-100, "
                      "101-250, 251-500, 501-1000, 1001-2500, 2501 or more"),
            std::string::npos)
      << out;
  for (const std::string what :
       {"MODEM.RA", "DORINFO file", "LANGUAGE.RA", "language texts", "vorn.cfg", "call ranges",
        "kilobyte ranges", "MSGINFO.BBS", "today's callers", "inbound mail history",
        "outbound mail history", "menu for ANSI", "menu for AVATAR"}) {
    // Two spaces come before a state. They keep the search from being met by a "not found" inside
    // a sentence, which has one space before the word.
    EXPECT_NE(LineOf(out, what).find("  found"), std::string::npos) << what << "\n" << out;
  }
  EXPECT_EQ(out.find("warning:"), std::string::npos) << out;
  EXPECT_EQ(out.find("error:"), std::string::npos) << out;
  // The newline in front makes the verdict a line of its own, and ends_with makes it the last one.
  EXPECT_TRUE(out.ends_with("\nThe door would start and show its screens.\n")) << out;
  EXPECT_EQ(Listing(board.dir.path()), before) << "the check wrote nothing";
}

// Each case breaks one thing of the good sample board.
TEST(CheckEndToEndTest, EachBrokenFileIsNamedWithItsStateAndTheExitCodeSaysWhetherTheDoorRuns) {
  // One way to break the board and what the check must then report: state is looked for in the
  // line of the named file alone, message anywhere in the output.
  struct Case {
    std::string name;
    std::function<void(Board&)> breakIt;
    std::string what;     // the line of the file
    std::string state;    // its state, with what follows it
    std::string message;  // a warning or an error the output holds
    int exitCode;
  };
  // Shared by the faults after which the door still shows its banner; the others just say that it
  // ends.
  const std::string kBanner = "and ends through its banner";
  // The exit code is 1 only where the door could not run, so several rows expect a warning and 0.
  // The old version is stored low byte first: 10 01 reads as 0110h, below 0200h. An exclusive lock
  // on EXITINFO.BBS stops the check from reading it, a shared one does not. The read-only row
  // needs an ordinary user, since mode 0444 does not keep root from writing.
  const std::vector<Case> cases{
      {"no CONFIG.RA and no DORINFO", [](Board& b) { b.remove("RA/CONFIG.RA"); }, "CONFIG.RA",
       "  missing: not here and not in $RA, and DORINFO is not set",
       "error: CONFIG.RA: no BBS found: the door says \"NO BBS SYSTEM DETECTED. Halting!\"", 1},
      {"CONFIG.RA of an old version", [](Board& b) { b.patch("RA/CONFIG.RA", 0, "\x10\x01"); },
       "CONFIG.RA", "  found: version 0110h", "error: CONFIG.RA: its version is below 0200h", 1},
      {"EXITINFO.BBS missing", [](Board& b) { b.remove("RA/EXITINFO.BBS"); },
       "drop file EXITINFO.BBS", "  missing",
       "error: drop file EXITINFO.BBS: the door says \"Error opening EXITINFO.BBS!\" and ends", 1},
      {"EXITINFO.BBS cut short", [](Board& b) { b.cut("RA/EXITINFO.BBS", 700); },
       "drop file EXITINFO.BBS", "  too short: 700 bytes",
       "the door says \"EXITINFO.BBS is too short (700 bytes)!\" and ends", 1},
      {"EXITINFO.BBS held by the BBS", [](Board& b) { b.hold("RA/EXITINFO.BBS", LOCK_EX); },
       "drop file EXITINFO.BBS", "  locked", "error: drop file EXITINFO.BBS", 1},
      {"EXITINFO.BBS only read by the BBS", [](Board& b) { b.hold("RA/EXITINFO.BBS", LOCK_SH); },
       "drop file EXITINFO.BBS", "  found: caller \"Joe Caller\"", "", 0},
      {"vorn.cfg missing", [](Board& b) { b.remove("VORN/vorn.cfg"); }, "vorn.cfg", "  missing",
       "error: vorn.cfg: the door says \"-!- Error, Configuration File not found!\" " + kBanner, 1},
      {"vorn.cfg cut short", [](Board& b) { b.cut("VORN/vorn.cfg", 1000); }, "vorn.cfg",
       "  too short: 1000 of 4330 bytes", "error: vorn.cfg", 1},
      {"vorn.cfg read-only", [](Board& b) { ::chmod(b.dir.file("VORN/vorn.cfg").c_str(), 0444); },
       "vorn.cfg", "  read-only",
       "error: vorn.cfg: the door says \"vorn.cfg cannot be written: Permission denied\" " +
           kBanner,
       1},
      {"an empty DORINFO drop file", [](Board& b) { b.dorInfoOnly(""); }, "drop file (DORINFO)",
       "  too short: 0 lines",
       "error: drop file (DORINFO): the door says \"DORINFO1.DEF is too short to name the caller "
       "(0 lines)!\" and ends",
       1},
      {"a DORINFO drop file of five lines",
       [](Board& b) { b.dorInfoOnly("Board\r\nSue\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n"); },
       "drop file (DORINFO)", "  too short: 5 lines",
       "error: drop file (DORINFO): the door says \"DORINFO1.DEF is too short to name the caller "
       "(5 lines)!\" and ends",
       1},
      {"a drive letter of CONFIG.RA that VORN_DRIVES does not map",
       [](Board& b) {
         // The environment is left alone here, so drive C has no directory; the next row has the
         // same path and differs only in mapping the drive.
         b.setField("RA/CONFIG.RA", config_ra::kMessageBaseDirectory, "C:\\RA\\MSGBASE");
       },
       "USERS.BBS", "  missing",
       "error: drive C: of the message-base directory of CONFIG.RA \"C:\\RA\\MSGBASE\" has no "
       "directory in VORN_DRIVES: the door says \"Drive C: of C:\\RA\\MSGBASE has no directory "
       "in VORN_DRIVES!\" and ends",
       1},
      {"a drive letter of CONFIG.RA that VORN_DRIVES maps",
       [](Board& b) {
         b.setField("RA/CONFIG.RA", config_ra::kMessageBaseDirectory, "C:\\RA\\MSGBASE");
         // With C standing for the board's root, C:\RA\MSGBASE leads to RA/MSGBASE below it, where
         // the sample's USERS.BBS really is.
         b.checkRun.environment["VORN_DRIVES"] = "C=" + b.dir.path();
       },
       "USERS.BBS", "  found: 300 users", "", 0},
      {"message.cfg missing", [](Board& b) { b.remove("VORN/message.cfg"); }, "message ranges",
       "  missing", "error: message ranges: the door says it is not found " + kBanner, 1},
      {"junk in caller.cfg",
       [](Board& b) { b.dir.write("VORN/caller.cfg", "0\r\n5\r\n\r\nten\r\n20\r\n"); },
       "call ranges", "  unreadable: line 4: not a number",
       "error: call ranges: the door ends with run-time error 106", 1},
      {"download.cfg with 12 pairs",
       [](Board& b) {
         // Two more lines make one more pair, the twelfth. The surplus is only warned about,
         // because the door reads the first 11 and runs.
         b.dir.write("VORN/download.cfg", b.dir.read("VORN/download.cfg") + "7\r\n8\r\n");
       },
       "kilobyte ranges", "  found: 11 pairs: 0-0, 1-100,",
       "download.cfg holds more than 11 pairs: the door reads the first 11", 0},
      {"message.cfg with 3 pairs",
       [](Board& b) { b.dir.write("VORN/message.cfg", "0\r\n0\r\n1\r\n9\r\n10\r\n99\r\n"); },
       "message ranges", "  found: 3 pairs: 0-0, 1-9, 10-99, 11-25, 26-50,",
       "(rows 4 to 11 as vorn.cfg holds them)", 0},
      {"USERS.BBS missing", [](Board& b) { b.remove("RA/MSGBASE/USERS.BBS"); }, "USERS.BBS",
       "  missing", "the door says \"Aaaargh, i could not find the UsersBase!\" and ends", 1},
      {"USERS.BBS ending inside a record",
       [](Board& b) {
         // The file held whole records of 1016 bytes before, so these four characters become a
         // last record of 4 bytes.
         b.dir.write("RA/MSGBASE/USERS.BBS", b.dir.read("RA/MSGBASE/USERS.BBS") + "tail");
       },
       "USERS.BBS", "  too short: its last record holds 4 of 1016 bytes",
       "error: USERS.BBS: the door ends with a read error in its scan", 1},
      {"a FIFO in place of USERS.BBS",
       [](Board& b) {
         // mkfifo fails on a name that exists, so the file has to go first. Opening a FIFO to read
         // normally blocks until a writer comes; here there is none, and the check must still
         // report and end.
         b.remove("RA/MSGBASE/USERS.BBS");
         ASSERT_EQ(::mkfifo(b.dir.file("RA/MSGBASE/USERS.BBS").c_str(), 0644), 0);
       },
       "USERS.BBS", "  unreadable", "error: USERS.BBS: the door says \"Aaaargh", 1},
      {"MSGINFO.BBS missing", [](Board& b) { b.remove("RA/MSGBASE/MSGINFO.BBS"); }, "MSGINFO.BBS",
       "  missing", "the door shows an error and 0 messages in the message base", 0},
      {"bbs_system_dir without its separator",
       [](Board& b) {
         const std::string config = b.dir.read("VORN/vorn.cfg");
         // Byte 2 is the length byte of the directory string. Lowering it by one drops the
         // separator at the end, while the characters and all other fields stay in place.
         b.patch("VORN/vorn.cfg", 2, std::string(1, static_cast<char>(config[2] - 1)));
       },
       "today's callers", "  missing: the door shows \"No Callers today yet!\"",
       "/RA\" of vorn.cfg does not end with a separator: the door reads ", 0},
      {"MODEM.RA held by the BBS", [](Board& b) { b.hold("RA/MODEM.RA", LOCK_EX); }, "MODEM.RA",
       "  locked: the door says so and goes on without it", "", 0},
      {"mail history on without its inbound file", [](Board& b) { b.remove("FD/INBOUND.HIS"); },
       "inbound mail history", "  missing",
       "/FD/INBOUND.HIS is missing: where its screen would be, the caller gets an empty screen", 0},
      {"no AVATAR menu", [](Board& b) { b.remove("VORN/vorn.AVT"); }, "menu for AVATAR",
       "/VORN/vorn.ANS  found", "warning: no vorn.AVT for AVATAR callers: they get ", 0},
      {"no menu at all",
       [](Board& b) {
         // All three have to go, since a menu that is left can stand in for another: in the row
         // above, AVATAR callers get vorn.ANS.
         for (const char* menu : {"VORN/vorn.ANS", "VORN/vorn.AVT", "VORN/vorn.ASC"})
           b.remove(menu);
       },
       "menu for ANSI", "/VORN/vorn.ANS  missing",
       "warning: no menu file for ANSI callers: the door shows them an empty menu", 0},
      {"LANGUAGE.RA missing", [](Board& b) { b.remove("RA/LANGUAGE.RA"); }, "LANGUAGE.RA",
       "  missing", "nor language 1 can be used: the door says so on the screen and reads ", 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new board for each case, so that no damage carries over into the next.
    Board board;
    // An ASSERT inside breakIt leaves only that function; the check below still runs on the board
    // as it then is.
    test.breakIt(board);
    const Board::Result result = board.check();
    EXPECT_EQ(result.exitCode, std::optional<int>(test.exitCode)) << result.output;
    const std::string line = LineOf(result.output, test.what);
    EXPECT_NE(line.find(test.state), std::string::npos) << line << "\n" << result.output;
    EXPECT_NE(result.output.find(test.message), std::string::npos) << result.output;
    // The closing sentence must agree with the exit code, so that a script and a reader learn the
    // same.
    EXPECT_NE(result.output.find(test.exitCode == 0
                                     ? "\nThe door would start and show its screens.\n"
                                     : "\nThe door would not start or not show its screens.\n"),
              std::string::npos)
        << result.output;
  }
}

// The built door on the same boards: where the check exits 0 the door gets
// past every prompt to its menu; where it exits 1 it never shows the menu.
TEST(CheckEndToEndTest, TheDoorReachesItsMenuExactlyWhereTheCheckSaysItWould) {
  // Holds no expected exit code: the check's own answer is what the door is measured against.
  struct Case {
    std::string name;
    fixtures::SampleEmulation emulation;
    std::function<void(Board&)> breakIt;
  };
  const auto kAnsi = fixtures::SampleEmulation::kAnsi;
  // The rows mix boards that run with boards that do not, so neither a check that accepts
  // everything nor one that refuses everything could pass.
  const std::vector<Case> cases{
      {"the sample board", kAnsi, [](Board&) {}},
      {"EXITINFO.BBS missing", kAnsi, [](Board& b) { b.remove("RA/EXITINFO.BBS"); }},
      {"USERS.BBS missing", kAnsi, [](Board& b) { b.remove("RA/MSGBASE/USERS.BBS"); }},
      {"USERS.BBS ending inside a record", kAnsi,
       [](Board& b) {
         b.dir.write("RA/MSGBASE/USERS.BBS", b.dir.read("RA/MSGBASE/USERS.BBS") + "tail");
       }},
      {"junk in caller.cfg", kAnsi,
       [](Board& b) { b.dir.write("VORN/caller.cfg", "0\r\nten\r\n"); }},
      {"MSGINFO.BBS missing", kAnsi, [](Board& b) { b.remove("RA/MSGBASE/MSGINFO.BBS"); }},
      {"MODEM.RA held by the BBS", kAnsi, [](Board& b) { b.hold("RA/MODEM.RA", LOCK_EX); }},
      {"a caller without ANSI", fixtures::SampleEmulation::kPlain, [](Board&) {}},
      {"vorn.cfg read-only", kAnsi,
       [](Board& b) { ::chmod(b.dir.file("VORN/vorn.cfg").c_str(), 0444); }},
      {"an empty DORINFO drop file", kAnsi, [](Board& b) { b.dorInfoOnly(""); }},
      {"a DORINFO drop file of five lines", kAnsi,
       [](Board& b) { b.dorInfoOnly("Board\r\nSue\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n"); }},
      {"a drive letter of CONFIG.RA that VORN_DRIVES does not map", kAnsi,
       [](Board& b) {
         b.setField("RA/CONFIG.RA", config_ra::kMessageBaseDirectory, "C:\\RA\\MSGBASE");
       }},
      {"a drive letter of CONFIG.RA that VORN_DRIVES maps", kAnsi,
       [](Board& b) {
         b.setField("RA/CONFIG.RA", config_ra::kMessageBaseDirectory, "C:\\RA\\MSGBASE");
         b.checkRun.environment["VORN_DRIVES"] = "C=" + b.dir.path();
       }},
      {"USERS.BBS under a POSIX write lock", kAnsi,
       [](Board& b) {
         // A POSIX record lock is another kind than the one hold() takes with its LOCK_
         // operations, so the row sets held directly. On Linux the two kinds generally do not see
         // each other on a local file, which makes this a case of its own.
         b.held = std::make_unique<HeldFile>(
             HeldFile::RecordLocked(b.dir.file("RA/MSGBASE/USERS.BBS"), F_WRLCK));
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Board board(test.emulation);
    test.breakIt(board);
    // The check is finished before the door starts. The order matters because the door may write
    // to the board's files, while the check leaves them as they were.
    const std::optional<int> checked = board.check().exitCode;
    // The value is dereferenced below. A run without an exit code ends the whole test, with the
    // cases after it.
    ASSERT_TRUE(checked.has_value());

    // Uses the environment and directory as breakIt left them, which is what carries the DORINFO
    // and VORN_DRIVES cases over to the door.
    testing::DoorProcess door(board.doorRun());
    // Every prompt on the way (an error's, the opening screen's) is answered.
    std::size_t from = 0;
    // Stops in two ways: the menu has arrived, or a round brought no further prompt to answer, as
    // when the door has ended.
    while (door.received().find(kMenuEnd) == std::string::npos) {
      door.drain(300ms, 5s);
      const std::size_t prompt = door.received().find(kPrompt, from);
      if (prompt == std::string::npos) break;
      // received() keeps everything since the start, so the search moves past each answered
      // prompt; otherwise the first one would be found and answered again in every round.
      from = prompt + kPrompt.size();
      door.send("\r");
    }
    // Searched again because the loop may also have ended through its break.
    const bool menuShown = door.received().find(kMenuEnd) != std::string::npos;
    // Compares both ways: exit 0 demands the menu, and any other code demands that it never
    // appeared.
    EXPECT_EQ(menuShown, *checked == 0) << "the check exited " << *checked;
  }
}
// A caller whose terminal takes no ANSI is turned away by the door.
TEST(CheckEndToEndTest, ACallerWithoutAnsiStopsTheDoor) {
  const Board board(fixtures::SampleEmulation::kPlain);
  const Board::Result result = board.check();
  EXPECT_EQ(result.exitCode, std::optional<int>(1));
  // The drop file itself is readable, so its line still gives the caller's data; the refusal is a
  // separate error line, checked below.
  EXPECT_NE(LineOf(result.output, "drop file EXITINFO.BBS").find("38400 bps, plain, 24 lines"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("error: drop file EXITINFO.BBS: the caller has no ANSI"),
            std::string::npos)
      << result.output;
}

// A board without CONFIG.RA: the DORINFO file the variable names is the drop
// file, and the user base is in the current directory.
TEST(CheckEndToEndTest, ADorInfoBoardIsReadFromItsDorInfoFile) {
  Board board;
  board.remove("RA/CONFIG.RA");
  for (const char* file : {"USERS.BBS", "MSGINFO.BBS"}) {
    // Without CONFIG.RA nothing names the message-base directory. The files are moved and not
    // copied, so the check can only pass by finding them in RA/, the directory it runs in.
    std::filesystem::rename(board.dir.file(std::string("RA/MSGBASE/") + file),
                            board.dir.file(std::string("RA/") + file));
  }
  // Unlike dorInfoOnly(), this keeps the sample's own DORINFO1.DEF as well as the RA variable and
  // the directory of the run; only CONFIG.RA is gone.
  board.checkRun.environment["DORINFO"] = board.dir.file("RA/DORINFO1.DEF");
  const Board::Result result = board.check();
  EXPECT_EQ(result.exitCode, std::optional<int>(0)) << result.output;
  EXPECT_NE(LineOf(result.output, "CONFIG.RA")
                .find("  missing: a board without CONFIG.RA: DORINFO names the drop file"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(LineOf(result.output, "drop file (DORINFO)"),
            "drop file (DORINFO)    " + board.dir.path() +
                "/RA/DORINFO1.DEF  found: caller \"Joe Caller\", 38400 bps, ANSI, 23 lines, 60 "
                "minutes left, node 1, BBS \"The Vorn Sample BBS\"")
      << result.output;
  // EXITINFO.BBS still lies in RA/, so "not read" shows that the DORINFO file was chosen over a
  // drop file that exists.
  EXPECT_NE(LineOf(result.output, "drop file EXITINFO.BBS").find("  not read"), std::string::npos)
      << result.output;
}

// Names from the BBS's files reach the sysop's terminal as text: CP437 as
// UTF-8, and a control byte (an escape sequence a drop file carries) as \xNN.
TEST(CheckEndToEndTest, ACallerNameFromTheDropFileCannotSendCodesToTheTerminal) {
  const Board board;
  // Has one byte of each kind: 0x84 and 0x9B are letters or signs in CP437, ESC begins a sequence
  // that clears the screen, and 0x07 rings the bell. Some terminals also take a raw 0x9B as the
  // start of a sequence.
  const std::string name = "Jo\x84l \x1b[2J\x07\x9b";
  // Writes the length byte, 11, and the eleven bytes of the name, the same layout that setField()
  // writes.
  board.patch("RA/EXITINFO.BBS", 241, std::string(1, static_cast<char>(name.size())) + name);
  const Board::Result result = board.check();
  // The doubled backslashes stand for the printed characters \x1b and \x07, while 0x84 and 0x9B
  // must arrive as the UTF-8 of their CP437 characters.
  EXPECT_NE(LineOf(result.output, "drop file EXITINFO.BBS")
                .find("caller \"Jo\u00e4l \\x1b[2J\\x07\u00a2\""),
            std::string::npos)
      << result.output;
  for (const char ch : result.output) {
    // Where char is signed, the bytes of UTF-8 characters are negative and would fail the
    // comparison with 0x20; as unsigned values they pass.
    const auto byte = static_cast<unsigned char>(ch);
    EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "control byte " << int{byte};
  }
}

}  // namespace
}  // namespace vorn
