// Tests of door/session/exit_procedure.h.
#include "door/session/exit_procedure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "door/records/program_exit.h"
#include "door/session/start_up.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/output_device.h"
#include "sample/bbs_files.h"
#include "sample/language_files.h"
#include "support/door_fixture.h"
#include "support/file_size_limit.h"

namespace vorn {
namespace {

using fixtures::BbsTree;
using fixtures::DorInfoFile;
using fixtures::ExitInfoFile;
using testing::DoorFixture;

// Starts a door on BBS files in the fixture's directory, ends it with DoorExitProcedure and checks
// what is left: the exit code, the drop file's bytes, the log, the local screen, the remote line
// and the activity file. Tests usually call start, then disturb the session, line, clock or files
// before the exit. The steps at the end are sending pending output while the carrier lasts,
// releasing the line, writing the drop file back and removing the activity file. A failed
// write-back turns code 0 into a disk write error, but a run-time error keeps its own code.
constexpr std::string_view kRuntimeErrorPrefix = "Runtime error ";

// A door started on a BBS tree in its own directory, as main starts it.
class ExitProcedureTest : public ::testing::Test {
 protected:
  ExitProcedureTest() {
    fixtures::WriteRalFile(fx.dir.file("ENGLISH.RAL"), {});
    fixtures::WriteLanguageRa(fx.dir.file("LANGUAGE.RA"),
                              {fixtures::LanguageRecordImage("English", "ENGLISH.RAL")});
    // StartDoor finds the BBS tree through this variable, which is why the DORINFO test has to
    // unset it first.
    fx.environment.set("RA", fx.dir.path());
  }
  Door& door() { return *fx.door; }
  DoorSession& session() { return fx.door->session; }

  // Returns void because the ASSERT macros need it. A failed ASSERT leaves this helper only, not
  // the test that called it.
  void start(const BbsTree& tree) {
    ASSERT_TRUE(fixtures::WriteBbsTree(fx.dir.path(), tree));
    ASSERT_NO_THROW(StartDoor(door()));
    // Named after the start-up, so that log() begins with what the exit procedure writes and
    // whole-file comparisons hold.
    session().logFileName = fx.dir.file("VOVE.LOG");
  }
  // A multi-node RemoteAccess tree, so that the user-activity file exists.
  static BbsTree MultiNode(std::uint16_t speed) {
    BbsTree tree;
    tree.config->multiNode(true);
    // Speed 0 makes the session local, with no line to drain or release; the tests pass 19200 for
    // a caller on the line.
    tree.exitInfo->speed(speed);
    return tree;
  }
  // A log that was never created reads as empty, so a test can search it without asking first
  // whether it exists.
  std::string log() { return fx.dir.exists("VOVE.LOG") ? fx.dir.read("VOVE.LOG") : ""; }
  // Rows and columns count from 1. Blanks at the end are dropped, so a row can be compared with
  // the bare message.
  std::string row(int number) {
    std::string text;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      text.push_back(static_cast<char>(fx.screen.cell(column, number).character));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  DoorFixture fx;
};

TEST_F(ExitProcedureTest, ExitInfoGoesBackByteForByteButForTheFieldsTheSessionChanged) {
  BbsTree tree = MultiNode(0);
  // Bytes the door knows nothing about must survive.
  std::vector<std::uint8_t>& image = tree.exitInfo->image().bytes();
  // The step of 7 gives neighbouring bytes different values, so a byte that was moved, cleared or
  // rewritten shows up in the comparison.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // Set after the pattern, which would otherwise overwrite these fields with values no start-up
  // could use.
  tree.exitInfo->speed(0).userName("Anna Bakker").timeLimit(30).minutesUsed(10).language(1);
  tree.exitInfo->timeOfCreation("01:02").statusLinePage(0);
  start(tree);
  const std::string before = fx.dir.read("EXITINFO.BBS");

  // Taking two minutes away moves two fields in opposite directions: the limit goes from 30 to 28,
  // the minutes used from 10 to 12.
  AdjustTime(door(), -2);  // two minutes of the session
  door().statusLine.mode = 3;
  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), 0);

  std::string expected = before;
  // The view writes straight into the string's own bytes, so expected becomes the old file with
  // just the four changed fields patched in.
  ByteView view(std::span(reinterpret_cast<std::uint8_t*>(expected.data()), expected.size()));
  view.setU16(exit_info::kTimeLimit, 28);
  view.setU16(exit_info::User(user_record::kMinutesUsed), 12);
  // The clock stands at 14:03:59; the field takes hours and minutes and drops the seconds.
  view.setStr(exit_info::kTimeOfCreation, exit_info::kTimeOfCreationCapacity, "14:03");
  view.setU8(exit_info::kStatusLinePage, 3);
  EXPECT_EQ(fx.dir.read("EXITINFO.BBS"), expected);
  EXPECT_EQ(door().statusLine.mode, 3);
  EXPECT_FALSE(fx.dir.exists("UserDoes.1"));
}

TEST_F(ExitProcedureTest, AShortExitInfoComesBackWholeAndALongOneKeepsItsTail) {
  // The shortest file accepted holds every field the door reads.
  for (const std::size_t size : {exit_info::kFieldsRead, std::size_t{3000}}) {
    SCOPED_TRACE(size);
    // A new fixture for each size, so that the second door does not meet the files the first one
    // left.
    DoorFixture local;
    std::string bytes = ExitInfoFile().bytes();
    // Cuts the sample file down to the fields read, or fills it up to 3000 bytes with a marker
    // that can be recognised in the tail.
    bytes.resize(size, '\x5A');
    local.dir.write("EXITINFO.BBS", bytes);
    ASSERT_TRUE(fixtures::ConfigRaFile()
                    .systemDirectory(local.dir.path())
                    .write(local.dir.file("CONFIG.RA")));
    ASSERT_NO_THROW(StartDoor(*local.door));
    // The caller's name is there, so the file is written back.
    EXPECT_EQ(DoorExitProcedure(*local.door, 0, std::nullopt), 0);
    const std::string written = local.dir.read("EXITINFO.BBS");
    // The larger of the two sizes: a short file grows to a full record, while one of 3000 bytes
    // stays 3000 bytes long.
    EXPECT_EQ(written.size(), std::max<std::size_t>(size, exit_info::kSize));
    // Nothing this exit changes lies in the first 200 bytes, so they must match what was put
    // there.
    EXPECT_EQ(written.substr(0, 200), bytes.substr(0, 200));
    if (size > exit_info::kSize) {
      EXPECT_EQ(written.substr(exit_info::kSize), bytes.substr(exit_info::kSize));
    }
  }
}

// Without a usable LANGUAGE.RA the default texts serve the session, and the
// caller's language number still goes back to the BBS as the BBS wrote it.
TEST_F(ExitProcedureTest, ADamagedLanguageFileLeavesTheCallersLanguageAsItWas) {
  // A fixed seed gives the same garbled file on each run, so a failure can be repeated.
  std::mt19937 random(915);
  // Two whole records long, so the file passes for a language file by its size and only its
  // contents are wrong.
  std::string garbled(2 * language_record::kSize, '\0');
  for (char& byte : garbled) byte = static_cast<char>(random());
  struct LanguageCase {
    const char* name;
    // Without a value no LANGUAGE.RA is written at all, which is a different case from a file that
    // exists but holds nothing.
    std::optional<std::string> languageRa;
    bool englishRal;
  };
  const LanguageCase cases[] = {
      {"missing", std::nullopt, false},
      {"missing, ENGLISH.RAL there", std::nullopt, true},
      {"empty", "", false},
      {"short", std::string(100, 'x'), true},
      {"garbled", garbled, false},
  };
  for (const LanguageCase& test : cases) {
    // Language 3 lies beyond the two records of the garbled file, so the number must survive even
    // where no record could match it.
    for (const std::uint8_t language : {0, 1, 3}) {
      SCOPED_TRACE(std::string(test.name) + ", language " + std::to_string(language));
      DoorFixture local;
      local.environment.set("RA", local.dir.path());
      BbsTree tree = MultiNode(0);
      tree.exitInfo->language(language);
      ASSERT_TRUE(fixtures::WriteBbsTree(local.dir.path(), tree));
      if (test.languageRa) local.dir.write("LANGUAGE.RA", *test.languageRa);
      if (test.englishRal) {
        ASSERT_TRUE(fixtures::WriteRalFile(local.dir.file("ENGLISH.RAL"), {}));
      }
      const std::string before = local.dir.read("EXITINFO.BBS");
      ASSERT_NO_THROW(StartDoor(*local.door));
      EXPECT_EQ(DoorExitProcedure(*local.door, 0, std::nullopt), 0);
      const std::string after = local.dir.read("EXITINFO.BBS");
      ASSERT_EQ(after.size(), before.size());
      const std::size_t offset = exit_info::User(user_record::kLanguage);
      // Only this byte is compared, since the exit also changes other fields, such as the time of
      // creation.
      EXPECT_EQ(static_cast<std::uint8_t>(after[offset]), language);
    }
  }
}

TEST_F(ExitProcedureTest, AReadOnlyExitInfoIsReportedKeepsTheErrorsCodeAndLeavesTheActivityFile) {
  start(MultiNode(0));
  // Confirms that the start-up made the file; otherwise finding it at the end would say nothing
  // about the exit procedure.
  ASSERT_TRUE(fx.dir.exists("UserDoes.1"));
  const std::string before = fx.dir.read("EXITINFO.BBS");
  // Done after the start-up and with reading still allowed, so that it is the opening for writing
  // that fails.
  ASSERT_EQ(::chmod(fx.dir.file("EXITINFO.BBS").c_str(), 0444), 0);

  const RunTimeError error = RunTimeErrorAt(106, "scan.cpp", 12);
  // The write-back fails too, but the code of the error that ended the door wins. The next test
  // ends with 0 and gets the write error instead.
  EXPECT_EQ(DoorExitProcedure(door(), 106, error), 106);
  // The drop file directory of a multi-node system is the current one.
  EXPECT_EQ(row(1), "Error while opening: ExitInfo.BBS (Write)");
  EXPECT_EQ(row(2), "Please check this out and run again.");
  EXPECT_EQ(fx.dir.read("EXITINFO.BBS"), before);
  EXPECT_TRUE(fx.dir.exists("UserDoes.1"));
}

// The BBS (or another node) holds the drop file while a caller who is still
// connected leaves: the line is released before the write-back, and nothing
// may then take the released line for a lost carrier.
TEST_F(ExitProcedureTest, ADropFileHeldElsewhereIsReportedWholeAndEndsWithTheWriteError) {
  BbsTree tree;
  tree.exitInfo->speed(19200);
  start(tree);
  // Messages use the door's own spelling of the name, while the file on disk is EXITINFO.BBS.
  const std::string fileName = fx.dir.file("ExitInfo.BBS");
  const std::string before = fx.dir.read("EXITINFO.BBS");
  // This handle stays open until the test returns, so the file is still denied to writers when the
  // exit procedure tries to open it.
  OpenResult held = fx.files.open(fx.dir.file("EXITINFO.BBS"), Access::kRead, Sharing::kDenyWrite);
  ASSERT_TRUE(held.ok());
  std::vector<std::string> toSysop;
  door().onSysopMessage = [&](std::string_view line) { toSysop.emplace_back(line); };

  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), dos_error::kDiskWrite);
  // A directory written the Linux way joins the name with a slash.
  EXPECT_EQ(row(1), "Error while opening: " + fileName + " (Write)");
  EXPECT_EQ(row(2), "Please check this out and run again.");
  EXPECT_EQ(fx.line.sent.find("Error while opening"), std::string::npos)
      << "the released line gets nothing more";
  const std::string logged = "-!- Error, " + fileName + " was not written back!";
  // The whole list is compared, so there may be no fourth message and the order counts: the two
  // screen lines first, then the one that is also logged.
  EXPECT_EQ(toSysop, (std::vector<std::string>{"Error while opening: " + fileName + " (Write)",
                                               "Please check this out and run again.", logged}));
  EXPECT_EQ(log(), "> 22-Dec 14:03:59 RA01 " + logged + "\r\n") << "and no false Carrier lost.";
  EXPECT_EQ(fx.dir.read("EXITINFO.BBS"), before);
}

TEST_F(ExitProcedureTest, ARunTimeErrorIsLoggedAndKeepsItsExitCode) {
  start(MultiNode(0));
  // Both parts of the address are logged as four hexadecimal digits with leading zeros, so 0x00B2
  // appears as 00B2.
  const RunTimeError error{106, 0x0A3F, 0x00B2};
  EXPECT_EQ(DoorExitProcedure(door(), 106, error), 106);
  EXPECT_EQ(
      log(),
      "> 22-Dec 14:03:59 RA01 Runtime error 106 at 0A3F:00B2 within door, back to the BBS.\r\n");
}

TEST_F(ExitProcedureTest, ARunTimeErrorInADataFileLogsTheFileBeforeTheError) {
  start(MultiNode(0));
  // The fault adds a line of its own in front of the run-time error's line, giving the file, the
  // line number and the reason.
  const RunTimeError error{106, 0x0A3F, 0x00B2,
                           FileFault{"C:\\VORN\\message.cfg", 3, "not a number"}};
  EXPECT_EQ(DoorExitProcedure(door(), 106, error), 106);
  EXPECT_EQ(
      log(),
      "> 22-Dec 14:03:59 RA01 Error in C:\\VORN\\message.cfg, line 3: not a number\r\n"
      "> 22-Dec 14:03:59 RA01 Runtime error 106 at 0A3F:00B2 within door, back to the BBS.\r\n");
  // A record file has no line to name.
  EXPECT_EQ(FileFaultText(RecordFault("C:\\RA\\USERS.BBS", RecordRead::kShortRecord)),
            "Error in C:\\RA\\USERS.BBS: a record cut short by the end of the file");
}

TEST_F(ExitProcedureTest, OnlyARunTimeErrorIsLogged) {
  start(MultiNode(0));
  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), 0);
  // Searches for the prefix instead of expecting an empty log, so other lines would not fail the
  // test.
  EXPECT_EQ(log().find(kRuntimeErrorPrefix), std::string::npos);
}

TEST_F(ExitProcedureTest, ALocalSessionDrainsNothingTouchesNoLineAndStillWritesBack) {
  start(MultiNode(0));
  const std::string before = fx.dir.read("EXITINFO.BBS");
  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), 0);
  EXPECT_EQ(fx.line.statusCalls, 0);
  EXPECT_EQ(fx.line.deinitialiseCalls, 0);
  EXPECT_EQ(fx.line.initialiseCalls, 0);
  EXPECT_EQ(fx.line.writes, 0);
  const std::string after = fx.dir.read("EXITINFO.BBS");
  // Proves that the local session did write the file, so the zero counts above are not those of an
  // exit that stopped early.
  EXPECT_NE(after, before);  // its time of creation moved from 12:00 to 14:03
  EXPECT_EQ(
      ConstByteView(std::span(reinterpret_cast<const std::uint8_t*>(after.data()), after.size()))
          .str(exit_info::kTimeOfCreation, exit_info::kTimeOfCreationCapacity),
      "14:03");
}

TEST_F(ExitProcedureTest, ARemoteSessionSendsWhatIsLeftThenReleasesTheLine) {
  start(MultiNode(19200));
  BufferWritePiece(door(), "goodbye");  // still in the device's buffer
  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), 0);
  EXPECT_NE(fx.line.sent.find("goodbye"), std::string::npos);
  // Nothing may be left in the line's queue: the output has to leave before the release, after
  // which it could no longer be sent.
  EXPECT_EQ(fx.line.pending, "");
  EXPECT_EQ(fx.line.deinitialiseCalls, 1);
  EXPECT_FALSE(door().device.installed);
}

// A caller who stays connected but reads nothing more: the drain gives up
// after a few seconds without a byte leaving, and the drop file goes back.
TEST_F(ExitProcedureTest, ACallerWhoReadsNothingHoldsTheExitForAFewSecondsAtMost) {
  start(MultiNode(19200));
  const std::string before = fx.dir.read("EXITINFO.BBS");
  // The line stays up but takes no bytes, so waiting for an empty queue alone would never end.
  fx.line.takes = 0;
  fx.clock.onIdle = [this] {
    // Turns an endless drain into a failed test instead of a hanging one.
    if (fx.clock.idles > 10'000) throw std::runtime_error("the drain never ended");
  };
  const std::uint64_t startedAt = fx.clock.elapsedMilliseconds();
  BufferWritePiece(door(), "goodbye");
  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), 0);
  // Measured on the fixture's clock, which moves on while the door idles, so the test itself does
  // not wait those seconds.
  EXPECT_LT(fx.clock.elapsedMilliseconds() - startedAt, 6'000u);
  EXPECT_NE(fx.line.pending.find("goodbye"), std::string::npos) << "queued, never taken";
  EXPECT_NE(fx.dir.read("EXITINFO.BBS"), before);
  EXPECT_EQ(fx.line.deinitialiseCalls, 1);
  EXPECT_FALSE(fx.dir.exists("UserDoes.1"));
}

// A slow caller still gets the last of the output: the drain waits while
// bytes keep leaving.
TEST_F(ExitProcedureTest, ASlowCallerGetsTheLastOutputWhole) {
  start(MultiNode(19200));
  fx.line.takes = 0;
  fx.clock.onIdle = [this] {
    if (fx.clock.idles > 10'000) throw std::runtime_error("the drain never ended");
    // The seven bytes of "goodbye" alone need about 14 seconds at this pace, more than twice the 6
    // seconds allowed for the silent caller. The drain passes only if its patience starts afresh
    // with each byte that leaves.
    if (fx.clock.idles % 36 == 0) fx.line.takes = 1;  // a byte every two seconds
  };
  BufferWritePiece(door(), "goodbye");
  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), 0);
  EXPECT_EQ(fx.line.pending, "");
  EXPECT_NE(fx.line.sent.find("goodbye"), std::string::npos);
}

TEST_F(ExitProcedureTest, WithoutCarrierNothingIsFlushedButTheLineIsReleased) {
  start(MultiNode(19200));
  // Dropped after the start-up, so the door has a line to release although nobody is there to
  // receive output.
  fx.line.carrier = false;
  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), 0);
  EXPECT_EQ(fx.line.deinitialiseCalls, 1);
  EXPECT_TRUE(fx.dir.exists("EXITINFO.BBS"));
  EXPECT_FALSE(fx.dir.exists("UserDoes.1"));
}

TEST_F(ExitProcedureTest, TheGuardEndingTheSessionDuringTheFlushDoesNotStopTheWriteBack) {
  BbsTree tree = MultiNode(19200);
  // One minute is allowed and 61 seconds go by, so the time is already up when the exit begins to
  // send and the guard steps in there.
  tree.exitInfo->timeLimit(1);
  start(tree);
  const std::string before = fx.dir.read("EXITINFO.BBS");
  fx.clock.advanceMilliseconds(61'000);  // the last minute ran out meanwhile
  const RunTimeError error{101, 1, 2};
  // The end called for by the guard must not replace the code the door was already ending with.
  EXPECT_EQ(DoorExitProcedure(door(), 101, error), 101);
  EXPECT_NE(fx.dir.read("EXITINFO.BBS"), before);
  EXPECT_EQ(fx.line.deinitialiseCalls, 1);
  EXPECT_FALSE(fx.dir.exists("UserDoes.1"));
}

TEST_F(ExitProcedureTest, AWriteErrorInTheWriteBackIsNotReportedAsACleanEnd) {
  start(MultiNode(0));
  // A disk that is full: the open works, the write fails. The limit leaves
  // room for the log's few lines, not for the drop file's whole record.
  ASSERT_GT(fx.dir.read("EXITINFO.BBS").size(), 1024u);
  {
    const testing::FileSizeLimit full(1024);
    // The door itself ended well, with code 0, so this result can come only from the failed
    // write-back.
    EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), dos_error::kDiskWrite);
  }
  EXPECT_FALSE(fx.dir.exists("UserDoes.1"));  // the remaining steps still ran
  EXPECT_FALSE(door().device.installed);
  EXPECT_NE(log().find("-!- Error, ExitInfo.BBS was not written back!\r\n"), std::string::npos)
      << log();
}

TEST_F(ExitProcedureTest, ADorInfoSessionWritesNothingBackButRemovesTheActivityFile) {
  fx.environment.unset("RA");
  ASSERT_TRUE(DorInfoFile().write(fx.dir.file("DORINFO1.DEF")));
  fx.environment.set("DORINFO", fx.dir.file("DORINFO1.DEF"));
  ASSERT_NO_THROW(StartDoor(door()));
  // Put there after the start-up, so its absence at the end is the work of the exit procedure.
  fx.dir.write("UserDoes.1", "left by an earlier run\r\n");
  const std::string before = fx.dir.read("DORINFO1.DEF");
  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), 0);
  EXPECT_FALSE(fx.dir.exists("EXITINFO.BBS"));
  EXPECT_EQ(fx.dir.read("DORINFO1.DEF"), before);
  EXPECT_FALSE(fx.dir.exists("UserDoes.1"));
}

TEST_F(ExitProcedureTest, AnEndBeforeTheDoorStartedLogsNothingAndTouchesNothing) {
  // No BBS: the start-up ends before its one-time part.
  EXPECT_THROW(StartDoor(door()), ProgramExit);
  fx.dir.write("UserDoes.1", "another node's\r\n");
  // Gives the log a place it could be written to, so that its absence below means nothing was
  // logged.
  session().logFileName = fx.dir.file("VOVE.LOG");
  const RunTimeError error{106, 1, 2};
  // Called with an error and then without one: before the door has started, both calls just hand
  // back the code they were given.
  EXPECT_EQ(DoorExitProcedure(door(), 106, error), 106);
  EXPECT_EQ(DoorExitProcedure(door(), 0, std::nullopt), 0);
  EXPECT_FALSE(fx.dir.exists("VOVE.LOG"));
  EXPECT_TRUE(fx.dir.exists("UserDoes.1"));
  // The counters never go below zero, so a sum of 0 means that none of the three calls was made.
  EXPECT_EQ(fx.line.statusCalls + fx.line.initialiseCalls + fx.line.deinitialiseCalls, 0);
}

}  // namespace
}  // namespace vorn
