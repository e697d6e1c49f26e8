// Tests of door/session/start_up.h.
#include "door/session/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "door/records/program_exit.h"
#include "door/session/exit_procedure.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/language.h"
#include "sample/bbs_files.h"
#include "sample/language_files.h"
#include "support/door_fixture.h"

namespace vorn {
namespace {

using fixtures::BbsTree;
using fixtures::ConfigRaFile;
using fixtures::DorInfoFile;
using fixtures::ExitInfoFile;
using fixtures::UserOnFile;
using testing::DoorFixture;

// Stands for a start-up that ran to its end. It is negative so that it cannot be mistaken for the
// exit code 0 that the failure tests expect.
constexpr int kStarted = -1;

// The local screen's rows as raw bytes, trailing blanks trimmed, empty rows
// at the bottom left out.
std::string ScreenText(const TextScreen& screen) {
  // The rows are collected before they are joined, because a blank row can only be dropped once it
  // is known that nothing follows it. Rows "A", "", "B", "" become "A\n\nB\n": the gap in the
  // middle stays, the one at the bottom goes.
  std::vector<std::string> rows;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    std::string text;
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      // Cells are addressed column first and counted from 1. The character is taken over as a byte
      // without conversion, so the expected texts have to spell the square bullet as \xFE.
      text.push_back(static_cast<char>(screen.cell(column, row).character));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(text);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string joined;
  // The last row gets a line end too, so an expected screen text ends with "\n" and an empty
  // screen gives an empty string.
  for (const std::string& row : rows) joined += row + "\n";
  return joined;
}

// Keeps every picture the sysop was shown, so a message that a later clear
// wiped can still be found.
class RecordingMirror final : public ScreenMirror {
 public:
  // The whole picture is appended at each refresh, so the same line can occur many times. Search
  // this text with find; do not compare it as a whole.
  void refresh(const TextScreen& screen) override { shown += ScreenText(screen); }
  void bell() override {}
  std::string shown;
};

// One door on fakes with the BBS's files in its directory, which is also the
// current directory. A language file without texts keeps the built-in ones
// and the start-up quiet.
struct Rig {
  // The mirror pointer and both callbacks keep the address of this object, so a Rig has to stay
  // where it was constructed and must not be copied or moved.
  Rig() {
    fx.door->platform.mirror = &mirror;
    fx.screen.onBell = [this] { ++bells; };
    fx.door->onSysopMessage = [this](std::string_view line) {
      // One line end per message gives this string the same form as ScreenText, which lets the
      // failure tests compare both with one expected text.
      toSysop += std::string(line) + "\n";
    };
    fixtures::WriteRalFile(fx.dir.file("ENGLISH.RAL"), {});
    // The record names the ENGLISH.RAL written just before; the two names have to match for the
    // quiet start-up described above.
    fixtures::WriteLanguageRa(fx.dir.file("LANGUAGE.RA"),
                              {fixtures::LanguageRecordImage("English", "ENGLISH.RAL")});
  }
  Door& door() { return *fx.door; }
  DoorSession& session() { return fx.door->session; }
  // Without a name this is the door's directory itself, which is how remoteAccess places the BBS
  // files beside the door when its second argument is left out.
  std::string path(std::string_view name = "") const {
    return name.empty() ? fx.dir.path() : fx.dir.file(name);
  }

  // A RemoteAccess system in a directory below the door's (or in the door's
  // own); RA names it.
  void remoteAccess(const BbsTree& tree = {}, std::string_view below = "") {
    const std::string directory = path(below);
    // A failed ASSERT in a helper leaves only the helper. The test itself would go on, here with
    // RA still unset.
    ASSERT_TRUE(fixtures::WriteBbsTree(directory, tree));
    fx.environment.set("RA", directory);
  }
  // A system that leaves only a DORINFO file, named by DORINFO.
  void dorInfoOnly(const DorInfoFile& file = {}, std::string_view name = "DORINFO1.DEF") {
    ASSERT_TRUE(file.write(path(name)));
    fx.environment.set("DORINFO", path(name));
  }

  // Turns the exception that ends the program into a number a test can compare. RunTimeError is
  // not caught here and reaches the caller, so tests that expect one call StartDoor themselves.
  int start() {
    try {
      StartDoor(door());
      return kStarted;
    } catch (const ProgramExit& exit) {
      return exit.code;
    }
  }
  // The whole way main takes: the start-up, then the exit procedure.
  int run() {
    const int started = start();
    // kStarted is a marker of this file and not an exit code, so a door that started goes into the
    // exit procedure with 0. Any other value is the code of the ProgramExit and is passed on
    // unchanged.
    return DoorExitProcedure(door(), started == kStarted ? 0 : started, std::nullopt);
  }

  std::string screen() const { return ScreenText(fx.screen); }
  // Everything the sysop saw, the screen now included.
  std::string seen() const { return mirror.shown + screen(); }

  // Every file below the directory with its contents.
  std::map<std::string, std::string> files() const {
    // Keyed by path and sorted, so two snapshots can be compared with ==. Files that were added,
    // removed or changed all show up as a difference.
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fx.dir.path())) {
      // Directories are skipped, so one that was newly created and left empty would go unnoticed.
      if (!entry.is_regular_file()) continue;
      // Binary mode keeps line ends and control bytes exactly as they are on disk.
      std::ifstream in(entry.path(), std::ios::binary);
      contents[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
  }

  // Members are destroyed in reverse order of declaration. With fx first and held last, the held
  // file is released before the fixture it was opened through goes away.
  DoorFixture fx;
  RecordingMirror mirror;
  int bells = 0;
  std::string toSysop;  // the lines main writes to standard error
  OpenResult held;      // a file another process holds open
};

// ---- The failures of the start-up -----------------------------------------

TEST(StartUpFailureTest, EachFailureShowsItsTextLocallyTellsTheSysopEndsWithZeroAndWritesNothing) {
  // The expected screen text serves twice: it is compared with the local screen and with the lines
  // told to the sysop. setUp runs on a fresh Rig before the first snapshot of the files is taken.
  struct Case {
    const char* name;
    std::function<void(Rig&)> setUp;
    std::string screen;
    int bells;
  };
  // The blank after each \xFE also ends the escape. A hex digit directly behind it, such as the E
  // of Error, would be read as part of the number.
  const std::vector<Case> cases{
      {"no BBS at all", [](Rig&) {}, "\xFE NO BBS SYSTEM DETECTED. Halting!\n", 3},
      {"CONFIG.RA cannot be opened",
       [](Rig& rig) {
         // The files have to exist before one of them can be held open. The handle is stored in
         // the rig because it must outlive this function and still be open when the start-up runs.
         rig.remoteAccess();
         // Another process rewriting it holds it exclusively.
         rig.held = rig.fx.files.open("CONFIG.RA", Access::kReadWrite, Sharing::kExclusive);
         ASSERT_TRUE(rig.held.ok());
       },
       "\xFE Error opening CONFIG.RA!\n\xFE Incompatible RA version, exiting!!!\n", 0},
      {"CONFIG.RA too old",
       [](Rig& rig) {
         BbsTree tree;
         // 0x01FF is the highest version word with 1 in its high byte, one below 0x0200. The file
         // opens properly here, so only the second of the two messages of the case above is
         // expected.
         tree.config->version(0x01FF);
         rig.remoteAccess(tree);
       },
       "\xFE Incompatible RA version, exiting!!!\n", 0},
      {"EXITINFO.BBS missing",
       [](Rig& rig) {
         BbsTree tree;
         tree.exitInfo.reset();
         rig.remoteAccess(tree);
       },
       "\xFE Error opening EXITINFO.BBS!\n", 0},
      {"EXITINFO.BBS left empty",
       [](Rig& rig) {
         rig.remoteAccess();
         // Written after remoteAccess on purpose: the tree brings its own EXITINFO.BBS, which
         // would replace an empty one written earlier.
         rig.fx.dir.write("EXITINFO.BBS", "");
       },
       "\xFE EXITINFO.BBS is too short (0 bytes)!\n", 0},
      {"EXITINFO.BBS cut before the fields the door reads",
       [](Rig& rig) {
         rig.remoteAccess();
         std::string bytes = ExitInfoFile().speed(2400).bytes();
         // One byte short of what the door reads, the closest length that must still be refused.
         // The expected message gives the file's size, 1317, so kFieldsRead is 1318.
         bytes.resize(exit_info::kFieldsRead - 1);
         rig.fx.dir.write("EXITINFO.BBS", bytes);
       },
       "\xFE EXITINFO.BBS is too short (1317 bytes)!\n", 0},
      {"neither DORINFO file nor EXITINFO.BBS",
       [](Rig& rig) { rig.fx.environment.set("DORINFO", rig.path("DORINFO1.DEF")); },
       "\xFE Error opening DORINFO?.DEF!\n\xFE VOVE requires either EXITINFO.BBS (RA) or "
       "DORINFO?.DEF!\n",
       3},
      {"FOSSIL driver does not answer",
       [](Rig& rig) {
         BbsTree tree;
         // A speed other than 0 makes the caller remote. A local session leaves the line alone, so
         // without this the silent driver would not be noticed.
         tree.exitInfo->speed(2400);
         rig.remoteAccess(tree);
         rig.fx.line.answersSignature = false;
       },
       "Unable to initialize fossil driver!!\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    c.setUp(rig);
    // Taken after setUp, so that the comparison at the end sees what the run changed and not what
    // the case prepared.
    const auto before = rig.files();
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.screen(), c.screen);
    EXPECT_EQ(rig.toSysop, c.screen) << "nobody may have watched the local screen";
    EXPECT_EQ(rig.bells, c.bells);
    auto after = rig.files();
    // Only a drop file that was read goes back, and then unchanged but for
    // the time it was written.
    const std::string exitInfo = rig.path("EXITINFO.BBS");
    // In the cases that stop before EXITINFO.BBS is loaded, this block is skipped and the
    // directory must be identical to the byte.
    if (rig.session().exitInfoLoaded) {
      ASSERT_EQ(after[exitInfo].size(), before.at(exitInfo).size());
      std::string& written = after[exitInfo];
      const std::string& read = before.at(exitInfo);
      // The loop includes the capacity itself because the field is a length byte followed by that
      // many characters, so a capacity of n covers n + 1 bytes. The new time is overwritten with
      // the old one to leave it out of the comparison.
      for (std::size_t i = 0; i <= exit_info::kTimeOfCreationCapacity; ++i) {
        written[exit_info::kTimeOfCreation + i] = read[exit_info::kTimeOfCreation + i];
      }
      // The exit procedure stores this page as kNoStatusLine. The value is checked first and then
      // set back to the one read, so that the rest of the file can be compared strictly.
      EXPECT_EQ(written[exit_info::kStatusLinePage], StatusLineState::kNoStatusLine);
      written[exit_info::kStatusLinePage] = read[exit_info::kStatusLinePage];
    }
    EXPECT_EQ(after, before);
  }
}

// MODEM.RA is the one BBS file here whose absence is reported without ending the start-up. Its
// image then stays all zero, and the door runs with that.
TEST(StartUpFailureTest, MissingModemRaIsReportedAndTheStartUpGoesOn) {
  Rig rig;
  BbsTree tree;
  tree.modem.reset();
  rig.remoteAccess(tree);
  EXPECT_EQ(rig.start(), kStarted);
  // The message is looked for in everything that was shown, because the start-up goes on and may
  // have cleared the screen since.
  EXPECT_NE(rig.seen().find("\xFE Error opening MODEM.RA\n"), std::string::npos) << rig.seen();
  EXPECT_EQ(rig.toSysop, "\xFE Error opening MODEM.RA\n");
  EXPECT_EQ(rig.session().ModemRaImage, decltype(rig.session().ModemRaImage){});
  EXPECT_TRUE(rig.session().doorStarted);
}

// The single initialise call shows the order: the port is opened first, and the missing carrier
// ends the program after that, with code 0 and not as an error.
TEST(StartUpFailureTest, ARemoteCallerWithoutCarrierEndsAtTheFirstGuardRun) {
  Rig rig;
  BbsTree tree;
  tree.exitInfo->speed(9600);
  rig.remoteAccess(tree);
  rig.fx.line.carrier = false;
  EXPECT_EQ(rig.start(), 0);
  EXPECT_EQ(rig.fx.line.initialiseCalls, 1);
}

TEST(StartUpFailureTest, AReadErrorInsideADropFileIsRunTimeError100) {
  // Reading this file at its start fails with an I/O error.
  Rig rig;
  if (!std::ifstream("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  rig.fx.environment.set("DORINFO", "/proc/self/mem");
  // StartDoor is called directly so that the RunTimeError can be examined. FAIL covers a start-up
  // that returns, which would otherwise pass without a check.
  try {
    StartDoor(rig.door());
    FAIL() << "the start-up went on";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code, dos_error::kDiskRead);
  }
}

// ---- RemoteAccess and DORINFO systems -----------------------------------

TEST(StartUpTest, RemoteAccessSessionTakesEverythingFromTheBbsFiles) {
  Rig rig;
  BbsTree tree;
  tree.config->bbsName("The Board").sysopName("Sue Sysop").multiNode(false).shortLogLines(true);
  tree.config->logFile("C:\\RA\\RA.LOG");
  tree.modem->sendBreak(true);
  tree.exitInfo->userName("Anna Bakker").speed(14400).ansi(true).avatar(true).timeLimit(45);
  // The caller is looked up by name, and the number in the matching entry becomes the node: Anna
  // Bakker has 2, so the entries before and after her must not count.
  tree.userOn = UserOnFile().add("Someone Else", 4).add("Anna Bakker", 2).add("Bert", 5);
  rig.remoteAccess(tree, "ra");
  // The log's drive letter is mapped: an unmapped one stops the start-up.
  rig.fx.environment.set("VORN_DRIVES", "C=" + rig.path());
  // The files object is built anew from an environment that now holds the drive mapping. Being
  // new, it also has to be given its current directory again.
  rig.fx.files = DosFiles(rig.fx.environment);
  rig.fx.files.setCurrentDirectory(rig.path());
  {
    // A record cut short at the end of the file only ends the search.
    const std::string cut = UserOnFile().add("Anna Bakker", 9).bytes().substr(0, 100);
    // Appended behind the three whole entries. The fragment carries the caller's own name with
    // node 9, while the test still expects node 2.
    std::ofstream(rig.path("ra/USERON.BBS"), std::ios::binary | std::ios::app) << cut;
  }

  // Starts as the opposite of the expected value, so a callback that is not called cannot look
  // like a right answer. The counter also catches a second call.
  bool toldLocal = true;
  int told = 0;
  rig.door().onSessionKnown = [&](bool local) {
    toldLocal = local;
    ++told;
  };
  ASSERT_EQ(rig.start(), kStarted);

  const DoorSession& s = rig.session();
  EXPECT_TRUE(s.raSystem);
  EXPECT_TRUE(s.configRaLoaded);
  EXPECT_TRUE(s.exitInfoLoaded);
  EXPECT_EQ(s.raSystemDir, rig.path("ra") + "/");  // joined as it is written
  EXPECT_EQ(s.bbsName, "The Board");
  EXPECT_EQ(s.sysopName, "Sue Sysop");
  EXPECT_EQ(s.logFileName, "C:\\RA\\RA.LOG");
  EXPECT_TRUE(s.shortLogLines);
  EXPECT_FALSE(s.multiNode);
  EXPECT_EQ(s.modemRa().u8(modem_ra::kSendBreak), 1);
  EXPECT_EQ(s.callerName(), "Anna Bakker");
  EXPECT_EQ(s.speed, 14400);
  EXPECT_FALSE(s.localSession);
  EXPECT_TRUE(s.ansi);
  EXPECT_TRUE(s.avatar);
  EXPECT_EQ(s.nodeNumber, 2);  // from USERON.BBS
  EXPECT_EQ(s.exitInfo().u16(exit_info::kTimeLimit), 45);
  // The rig's language file holds no texts, so the built-in ones have to arrive here.
  EXPECT_EQ(s.chatStartText, DefaultText(69));
  EXPECT_EQ(s.chatEndText, DefaultText(71));
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(toldLocal);
  EXPECT_EQ(rig.door().guard.perMinuteHook, &WarnTimeLeft);
  EXPECT_EQ(rig.door().guard.perIdleMinuteHook, &WarnInactivity);
  // No DORINFO file: the port is unknown and the first one is used.
  EXPECT_EQ(s.comPort, 0);
  EXPECT_EQ(rig.fx.line.initialiseCalls, 1);
  // comPort counts from 1 with 0 for unknown, while the driver counts from 0. COM2 is therefore
  // opened as port 1, and an unknown port as 0, the same as COM1.
  EXPECT_EQ(rig.fx.line.initialisedPort, 0);
}

TEST(StartUpTest, DorInfoOnlySystemTakesTheBoardAndTheCallerFromTheDorInfoFile) {
  Rig rig;
  // With neither CONFIG.RA nor EXITINFO.BBS, the session is filled from these twelve lines alone.
  // The stray blanks around the sysop's names must vanish, leaving one blank between them: "Dora
  // Explorer".
  rig.dorInfoOnly(DorInfoFile()
                      .bbsName("Dora's Den")
                      .sysopName("  Dora", "Explorer  ")
                      .comPort("COM2")
                      .speed(2400)
                      .chatRequested(true)
                      .userName("Bert", "de Vries")
                      .city("Rotterdam")
                      .graphics(0)
                      .security(250)
                      .minutesLeft(33),
                  "DORINFO1.DEF");
  ASSERT_EQ(rig.start(), kStarted);

  const DoorSession& s = rig.session();
  EXPECT_FALSE(s.raSystem);
  EXPECT_FALSE(s.configRaLoaded);
  EXPECT_FALSE(s.exitInfoLoaded);
  EXPECT_EQ(s.raSystemDir, "");
  // No CONFIG.RA means no log path from the BBS, so the default name in the program's directory
  // stays.
  EXPECT_EQ(s.logFileName, s.programDir + "VOVE.LOG");
  EXPECT_EQ(s.bbsName, "Dora's Den");
  EXPECT_EQ(s.sysopName, "Dora Explorer");
  EXPECT_EQ(s.comPort, 2);
  EXPECT_EQ(s.speed, 2400);
  EXPECT_TRUE(s.ansi);  // the graphics line only ever switches on
  EXPECT_FALSE(s.avatar);
  EXPECT_EQ(s.callerName(), "Bert de Vries");
  const ConstByteView caller = s.caller();
  EXPECT_EQ(caller.str(user_record::kCity, user_record::kCityCapacity), "Rotterdam");
  EXPECT_EQ(caller.u16(user_record::kSecurity), 250);
  // The minutes and the chat request land in the EXITINFO image although no such file was loaded.
  // Code that reads the image thus finds them in the same place for both kinds of system.
  EXPECT_EQ(s.exitInfo().u16(exit_info::kTimeLimit), 33);
  EXPECT_EQ(s.exitInfo().u8(exit_info::kChatRequested), 1);
  EXPECT_EQ(caller.u8(user_record::kAttribute), 0x06);  // clear screen, DORINFO caller
  EXPECT_EQ(caller.u8(user_record::kAttribute2), 0x01);
  EXPECT_EQ(caller.u16(user_record::kScreenLength), 23);
  EXPECT_EQ(caller.u8(user_record::kLanguage), 1);
  EXPECT_EQ(caller.u8(user_record::kDateFormat), 1);
  EXPECT_EQ(rig.fx.line.initialisedPort, 1);  // COM2
}

// With RA and DORINFO both set, the variable only selects the kind of drop file. EXITINFO.BBS is
// passed over, and the file read is DORINFO1.DEF from the drop file directory, whatever name the
// variable holds.
TEST(StartUpTest, RemoteAccessWithDorInfoSetReadsDorInfo1FromTheDropFileDirectory) {
  Rig rig;
  BbsTree tree;
  tree.exitInfo->userName("From ExitInfo");
  tree.dorInfo = DorInfoFile().bbsName("Not This Board").userName("From", "DorInfo1");
  rig.remoteAccess(tree, "ra");
  // The variable names another file, which is not read.
  ASSERT_TRUE(DorInfoFile().userName("From", "DorInfo3").write(rig.path("DORINFO3.DEF")));
  rig.fx.environment.set("DORINFO", rig.path("DORINFO3.DEF"));
  ASSERT_EQ(rig.start(), kStarted);

  EXPECT_FALSE(rig.session().exitInfoLoaded);
  EXPECT_EQ(rig.session().callerName(), "From DorInfo1");
  // CONFIG.RA is still read and its board name wins over the one in the DORINFO file.
  EXPECT_EQ(rig.session().bbsName, "Sample BBS");  // CONFIG.RA's
  // Not 3: the digit in the variable's file name does not set the node on a RemoteAccess system.
  EXPECT_EQ(rig.session().nodeNumber, 1);
}

TEST(StartUpTest, ExitInfoWithoutDorInfoFileIsNoErrorAndLeavesThePortUnknown) {
  Rig rig;
  rig.remoteAccess();
  ASSERT_EQ(rig.start(), kStarted);
  EXPECT_EQ(rig.session().comPort, 0);
  EXPECT_EQ(rig.session().ansi, true);
}

// All four combinations are tried because neither bit may imply the other: AVATAR without ANSI has
// to stay just that. A DORINFO file behaves differently and leaves ANSI on even for graphics 0.
TEST(StartUpTest, AnsiAndAvatarAreExactlyTheCallersAttributeBits) {
  struct Case {
    bool ansi, avatar;
  };
  for (const Case c :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.ansi) + std::to_string(c.avatar));
    Rig rig;
    BbsTree tree;
    tree.exitInfo->ansi(c.ansi).avatar(c.avatar);
    rig.remoteAccess(tree);
    ASSERT_EQ(rig.start(), kStarted);
    EXPECT_EQ(rig.session().ansi, c.ansi);
    EXPECT_EQ(rig.session().avatar, c.avatar);
  }
}

TEST(StartUpTest, NodeNumberComesFromTheDorInfoNameUnlessDorNodeIsSet) {
  struct Case {
    const char* variable;  // DORINFO, with %D for the door's directory
    const char* file;      // as written, below the directory
    const char* dorNode;   // nullptr: not set
    int node;
  };
  // The digit behind DORINFO gives the node, and 0 or no digit gives 1. DORNODE replaces it when
  // it is not empty: "5" gives 5, while "12" gives 1 and not the 3 of the file name. An empty
  // DORNODE counts as not set.
  const std::array<Case, 8> cases{{
      {"%D/DORINFO3.DEF", "DORINFO3.DEF", nullptr, 3},
      {"%D/DORINFO3.DEF", "DORINFO3.DEF", "12", 1},
      {"%D/DORINFO3.DEF", "DORINFO3.DEF", "5", 5},
      {"%D/DORINFO3.DEF", "DORINFO3.DEF", "", 3},
      {"%D/DORINFO0.DEF", "DORINFO0.DEF", nullptr, 1},
      {"%D/dorinfo7.def", "DORINFO7.DEF", nullptr, 7},
      {"C:\\BBS\\DORINFO3.DEF  ", "bbs/DORINFO3.DEF", nullptr, 3},
      {"%D/DORINFO.DEF", "DORINFO.DEF", nullptr, 1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + " DORNODE=" + (c.dorNode ? c.dorNode : "(unset)"));
    Rig rig;
    rig.fx.files.mapDrive('C', rig.path());
    std::string variable = c.variable;
    if (const auto at = variable.find("%D"); at != std::string::npos) {
      variable.replace(at, 2, rig.path());
    }
    ASSERT_TRUE(DorInfoFile().write(rig.path(c.file)));
    rig.fx.environment.set("DORINFO", variable);
    // Left alone for nullptr, since setting an empty value is a case of its own in the table.
    if (c.dorNode != nullptr) rig.fx.environment.set("DORNODE", c.dorNode);
    ASSERT_EQ(rig.start(), kStarted);
    EXPECT_EQ(rig.session().nodeNumber, c.node);
  }
}

TEST(StartUpTest, ALocalSessionNeverTouchesTheLine) {
  for (const bool dorInfo : {false, true}) {
    SCOPED_TRACE(dorInfo ? "DORINFO" : "EXITINFO");
    Rig rig;
    if (dorInfo) {
      rig.dorInfoOnly(DorInfoFile().speed(0));
    } else {
      rig.remoteAccess();  // speed 0
    }
    // run and not start, because the exit procedure must leave the line alone as well;
    // deinitialiseCalls would show it.
    EXPECT_EQ(rig.run(), 0);
    EXPECT_TRUE(rig.session().localSession);
    EXPECT_EQ(rig.session().fossilPort, kNoPort);
    EXPECT_EQ(rig.fx.line.initialiseCalls, 0);
    EXPECT_EQ(rig.fx.line.deinitialiseCalls, 0);
    EXPECT_EQ(rig.fx.line.statusCalls, 0);
    EXPECT_EQ(rig.fx.line.writes, 0);
    EXPECT_EQ(rig.fx.line.received(), "");
  }
}

// Without a name the port stays closed although the speed makes the session remote. The guard then
// reports the carrier as lost without asking the line, which the count of 0 status calls shows,
// and the program ends with 0.
TEST(StartUpTest, ARemoteSessionWithoutACallerNameOpensNoPortAndFindsNoCarrier) {
  Rig rig;
  BbsTree tree;
  tree.exitInfo->speed(2400).userName("");
  rig.remoteAccess(tree);
  EXPECT_EQ(rig.start(), 0);
  EXPECT_NE(rig.fx.dir.read("RA.LOG").find("Carrier lost."), std::string::npos);
  EXPECT_EQ(rig.fx.line.initialiseCalls, 0);
  EXPECT_EQ(rig.fx.line.statusCalls, 0);
  EXPECT_EQ(rig.session().fossilPort, kNoPort);
}

// Zero is raised to the smallest usable limit, so the caller begins with one minute and is not out
// of time at once.
TEST(StartUpTest, ATimeLimitOfZeroInExitInfoBecomesOneMinute) {
  Rig rig;
  BbsTree tree;
  tree.exitInfo->timeLimit(0);
  rig.remoteAccess(tree);
  ASSERT_EQ(rig.start(), kStarted);
  EXPECT_EQ(MinutesLeft(rig.door()), 1);
}

TEST(StartUpTest, TodaysDorInfoFormsAreRead) {
  struct Case {
    const char* name;
    std::function<void(DorInfoFile&)> form;
    std::uint16_t speed;
    std::string caller;
    int comPort;
  };
  // Speeds above 16 bits are held at 65535 and not wrapped: 131072 would wrap to 0. A speed line
  // without a blank, or with a negative number, does give 0 and so a local session. The long name
  // is cut to 35 characters, which drops the last name altogether.
  const std::vector<Case> cases{
      {"CR LF", [](DorInfoFile&) {}, 2400, "Test Caller", 1},
      {"LF", [](DorInfoFile& f) { f.lineEnd("\n"); }, 2400, "Test Caller", 1},
      {"upper case", [](DorInfoFile& f) { f.upperCase(true); }, 2400, "TEST CALLER", 1},
      {"thirteen lines", [](DorInfoFile& f) { f.extraLine("-1").extraLine("more"); }, 2400,
       "Test Caller", 1},
      {"115200", [](DorInfoFile& f) { f.speed(115200); }, 65535, "Test Caller", 1},
      {"57600", [](DorInfoFile& f) { f.speed(57600); }, 57600, "Test Caller", 1},
      // 16 bits would make these 0: a remote caller taken for the sysop.
      {"65536", [](DorInfoFile& f) { f.speed(65536); }, 65535, "Test Caller", 1},
      {"131072", [](DorInfoFile& f) { f.speed(131072); }, 65535, "Test Caller", 1},
      {"a speed without a blank", [](DorInfoFile& f) { f.line(5, "19200"); }, 0, "Test Caller", 1},
      {"a negative speed", [](DorInfoFile& f) { f.line(5, "-300 BAUD"); }, 0, "Test Caller", 1},
      {"a long name", [](DorInfoFile& f) { f.userName(std::string(70, 'a'), "b"); }, 2400,
       std::string(35, 'a'), 1},
      {"a short port line", [](DorInfoFile& f) { f.comPort("CO"); }, 2400, "Test Caller", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    DorInfoFile file;
    // Set before the form is applied, so that a case about the speed can replace it and the others
    // remain remote.
    file.speed(2400);
    c.form(file);
    rig.dorInfoOnly(file);
    ASSERT_EQ(rig.start(), kStarted);
    EXPECT_EQ(rig.session().speed, c.speed);
    EXPECT_EQ(rig.session().localSession, c.speed == 0);
    EXPECT_EQ(rig.session().callerName(), c.caller);
    EXPECT_EQ(rig.session().comPort, c.comPort);
    // The minutes stand on the twelfth line, so this also catches a line end that was counted
    // wrongly or an extra line taken for the limit.
    EXPECT_EQ(MinutesLeft(rig.door()), 60);
  }
}

// The blanks put "cut" just past the limit: 5 letters and 45 blanks make 50, as do 6 and 44, and 3
// digits and 77 blanks make 80. Reading one character more would leave a "c" behind the blanks,
// and the value could no longer be trimmed to its clean form.
TEST(StartUpTest, DorInfoLinesAreCutToTheLengthTheyAreReadWith) {
  Rig rig;
  // The last names are read up to 50 characters, the other lines up to 80;
  // what is cut here is what would have spoiled the value.
  rig.dorInfoOnly(DorInfoFile()
                      .sysopName("Sam", "Sysop" + std::string(45, ' ') + "cut")
                      .userName("Test", "Caller" + std::string(44, ' ') + "cut")
                      .security(0)
                      .line(11, "100" + std::string(77, ' ') + "cut"));
  ASSERT_EQ(rig.start(), kStarted);
  EXPECT_EQ(rig.session().sysopName, "Sam Sysop");
  EXPECT_EQ(rig.session().callerName(), "Test Caller");
  EXPECT_EQ(rig.session().caller().u16(user_record::kSecurity), 100);
}

TEST(StartUpTest, TheLastDorInfoLineNeedsNoLineEnd) {
  Rig rig;
  // Twelve lines, the last one ending with the file. A reader that accepts only finished lines
  // would lose the 42 minutes.
  rig.fx.dir.write("DORINFO1.DEF", "B\nS\nT\nCOM3\n0 BAUD\n0\nA\nB\nC\n1\n10\n42");
  rig.fx.environment.set("DORINFO", rig.path("DORINFO1.DEF"));
  ASSERT_EQ(rig.start(), kStarted);
  EXPECT_EQ(rig.session().comPort, 3);
  EXPECT_EQ(MinutesLeft(rig.door()), 42);
}

TEST(StartUpTest, DorInfoLinesAreTakenWhole) {
  Rig rig;
  // Each line must match as a whole: "1 " is not "1", so no chat is requested, and "12x" gives
  // security 0 and not 12. Minutes are held at the 16-bit maximum, so 70000 becomes 65535 and not
  // 4464.
  rig.dorInfoOnly(DorInfoFile().line(6, "1 ").graphics(3).line(11, "12x").minutesLeft(70000));
  ASSERT_EQ(rig.start(), kStarted);
  EXPECT_EQ(rig.session().exitInfo().u8(exit_info::kChatRequested), 0);
  EXPECT_TRUE(rig.session().ansi);
  EXPECT_TRUE(rig.session().avatar);
  // 0x0E is the 0x06 that graphics 0 gives plus 0x08, and in the second byte 0x03 is 0x01 plus
  // 0x02. So graphics 3 sets a bit in each attribute byte besides the two flags of the session.
  EXPECT_EQ(rig.session().caller().u8(user_record::kAttribute), 0x0E);
  EXPECT_EQ(rig.session().caller().u8(user_record::kAttribute2), 0x03);
  EXPECT_EQ(rig.session().caller().u16(user_record::kSecurity), 0);
  EXPECT_EQ(MinutesLeft(rig.door()), 65535);
}

TEST(StartUpTest, BbsFilesAreFoundWhateverTheCaseOfTheirNames) {
  Rig rig;
  BbsTree tree;
  // These files are left out of the tree and written below under other spellings, so that no copy
  // with the usual name can be found in their place.
  tree.exitInfo.reset();
  tree.modem.reset();
  tree.userOn.reset();
  tree.config->bbsName("Lower Case Board");
  rig.remoteAccess(tree);
  std::filesystem::rename(rig.path("CONFIG.RA"), rig.path("config.ra"));
  ASSERT_TRUE(ExitInfoFile().userName("Mixed Case").write(rig.path("ExitInfo.bbs")));
  ASSERT_TRUE(fixtures::ModemRaFile().sendBreak(true).write(rig.path("modem.ra")));
  ASSERT_TRUE(UserOnFile().add("Mixed Case", 6).write(rig.path("useron.BBS")));
  ASSERT_EQ(rig.start(), kStarted);
  EXPECT_EQ(rig.session().bbsName, "Lower Case Board");
  EXPECT_EQ(rig.session().callerName(), "Mixed Case");
  EXPECT_EQ(rig.session().modemRa().u8(modem_ra::kSendBreak), 1);
  EXPECT_EQ(rig.session().nodeNumber, 6);
}

TEST(StartUpTest, OnlyTheFirst6331BytesOfALongerConfigRaCount) {
  Rig rig;
  BbsTree tree;
  tree.config.reset();
  rig.remoteAccess(tree);
  // The tree was written without a CONFIG.RA, so this one has to name the system directory itself.
  std::string bytes = ConfigRaFile().bbsName("Long Config").systemDirectory(rig.path()).bytes();
  bytes += std::string(5000, '\xEE');
  rig.fx.dir.write("CONFIG.RA", bytes);
  ASSERT_EQ(rig.start(), kStarted);
  EXPECT_EQ(rig.session().bbsName, "Long Config");
  // The added bytes are all 0xEE. A last image byte of 0 shows that none of them got in.
  EXPECT_EQ(rig.session().ConfigRaImage.back(), 0);
}

TEST(StartUpTest, DosPathsOfConfigRaWorkOnceTheDriveIsMapped) {
  Rig rig;
  BbsTree tree;
  tree.config->systemDirectory("C:\\RA").logFile("C:\\RA\\LOGS\\RA*N.LOG").multiNode(true);
  tree.config->nodeFileDirectory("C:\\RA\\NODES");
  tree.exitInfo.reset();  // a multi-node system leaves it in the node's directory
  rig.remoteAccess(tree, "ra");
  std::filesystem::create_directories(rig.path("ra/logs"));
  std::filesystem::create_directories(rig.path("ra/nodes"));
  ASSERT_TRUE(ExitInfoFile().userName("Node Caller").write(rig.path("EXITINFO.BBS")));
  ASSERT_TRUE(UserOnFile().add("Node Caller", 4).write(rig.path("ra/USERON.BBS")));
  // Must follow remoteAccess, which has set RA to the host's own path. From here the door sees DOS
  // paths only and needs the mapping to find anything.
  rig.fx.environment.set("RA", "C:\\RA");
  rig.fx.environment.set("VORN_DRIVES", "C=" + rig.path());
  rig.fx.files = DosFiles(rig.fx.environment);
  rig.fx.files.setCurrentDirectory(rig.path());

  ASSERT_EQ(rig.start(), kStarted);
  EXPECT_TRUE(rig.session().configRaLoaded);
  EXPECT_EQ(rig.session().raSystemDir, "C:\\RA\\");
  EXPECT_EQ(rig.session().callerName(), "Node Caller");
  EXPECT_EQ(rig.session().nodeNumber, 4);
  // Three results meet in this path: the mapped node directory, its name found in lower case, and
  // node 4 from USERON.BBS as the extension.
  EXPECT_EQ(rig.fx.dir.read("ra/nodes/UserDoes.4"), "Using a door created with VOVE v3.00\r\n");
}

TEST(StartUpTest, ProgramDirectoryIsKeptOrTakenFromTheCommandLine) {
  struct Case {
    const char* preset;
    const char* argument;
    const char* expected;
  };
  // A preset directory wins over the argument. Otherwise all up to and including the last
  // separator is kept, for a backslash as for a slash; a bare program name leaves the directory
  // empty, and the log name then has no path.
  const std::array<Case, 4> cases{{
      {"/srv/vorn/", "/usr/bin/vorn", "/srv/vorn/"},
      {"", "C:\\DOORS\\VORN.EXE", "C:\\DOORS\\"},
      {"", "/opt/vorn/bin/vorn", "/opt/vorn/bin/"},
      {"", "vorn", ""},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    Rig rig;
    rig.dorInfoOnly();
    rig.session().programDir = c.preset;
    rig.door().arguments = {c.argument};
    ASSERT_EQ(rig.start(), kStarted);
    EXPECT_EQ(rig.session().programDir, c.expected);
    EXPECT_EQ(rig.session().logFileName, std::string(c.expected) + "VOVE.LOG");
  }
}

// A path of blanks counts as empty. Taken as it stands, it would replace the default log with a
// name made of blanks.
TEST(StartUpTest, AnEmptyLogPathInConfigRaKeepsTheDefaultLog) {
  Rig rig;
  BbsTree tree;
  tree.config->logFile("   ");
  rig.remoteAccess(tree);
  ASSERT_EQ(rig.start(), kStarted);
  EXPECT_EQ(rig.session().logFileName, rig.session().programDir + "VOVE.LOG");
}

// ---- Damaged files --------------------------------------------------------

TEST(StartUpTest, DamagedDropFilesAndConfigurationNeverCrashOrHang) {
  // The fixed seed makes each run use the same bytes, so a failure can be repeated. The generator
  // is shared, so adding or moving a noise entry changes the bytes of those after it.
  std::mt19937 random(1954);
  auto noise = [&random](std::size_t size) {
    std::string bytes(size, '\0');
    for (char& ch : bytes) ch = static_cast<char>(random());
    return bytes;
  };
  struct Damage {
    const char* name;
    std::string bytes;
  };
  const std::vector<Damage> damages{
      {"empty", ""},
      {"short", noise(7)},
      {"random", noise(3000)},
      {"oversized", noise(200000)},
      {"one long line", std::string(100000, 'x')},
      {"line ends only", std::string(5000, '\n')},
      {"length bytes at their highest", std::string(7000, '\xFF')},
  };
  // The last entry is not a file name. It selects a system without RA, where the damaged DORINFO
  // file is the only source of facts.
  const std::array<const char*, 6> files{"CONFIG.RA",  "MODEM.RA",     "EXITINFO.BBS",
                                         "USERON.BBS", "DORINFO1.DEF", "DORINFO-only"};
  for (const char* file : files) {
    for (const Damage& damage : damages) {
      SCOPED_TRACE(std::string(file) + ", " + damage.name);
      Rig rig;
      const std::string name = file;
      if (name == "DORINFO-only") {
        rig.fx.dir.write("DORINFO1.DEF", damage.bytes);
        rig.fx.environment.set("DORINFO", rig.path("DORINFO1.DEF"));
      } else {
        BbsTree tree;
        // Adds an intact DORINFO1.DEF, so that its reading is exercised as well while another file
        // is damaged.
        tree.dorInfo = DorInfoFile();
        rig.remoteAccess(tree);
        std::string bytes = damage.bytes;
        // Two bytes are patched, the length and the one character, so the data has to reach past
        // both. Shorter damage is written unchanged.
        if (name == "CONFIG.RA" && bytes.size() > config_ra::kNodeFileDirectory + 1) {
          // Keep the user-activity file inside the test's directory.
          bytes[config_ra::kNodeFileDirectory] = 1;
          bytes[config_ra::kNodeFileDirectory + 1] = '.';
        }
        rig.fx.dir.write(name, bytes);
      }
      int code = kStarted;
      try {
        StartDoor(rig.door());
      } catch (const ProgramExit& exit) {
        code = exit.code;
      } catch (const RunTimeError& error) {
        // Caught so that the loop can go on to the other combinations. The code is not accepted,
        // though: the check below allows only a completed start or exit code 0.
        code = error.code;
      }
      EXPECT_TRUE(code == kStarted || code == 0) << code;
      // Length bytes of 0xFF claim 255 characters. The strings taken from the records must still
      // stay within the capacity of their fields.
      EXPECT_LE(rig.session().callerName().size(), user_record::kNameCapacity);
      EXPECT_LE(rig.session().bbsName.size(), config_ra::kBbsNameCapacity);
      EXPECT_LE(rig.session().sysopName.size(), config_ra::kSysopNameCapacity);
      // The exit procedure has to cope with a session built from damaged data too, whether the
      // start-up finished or stopped halfway.
      DoorExitProcedure(rig.door(), code == kStarted ? 0 : code, std::nullopt);
    }
  }
}

// ---- The started door of the tests -----------------------------------------

// The tests' started door takes the start-up's own steps after the facts are
// read, so it cannot drift from what StartDoor leaves for the same caller.
// (The start-up's last steps, the activity line, the caller's character set
// and the first clear screen, are each test's own.)
TEST(StartUpTest, TheTestsStartedDoorIsWhatTheStartUpLeavesForTheSameCaller) {
  struct Case {
    const char* name;
    bool ansi, avatar;
    std::uint16_t speed;
  };
  for (const Case c :
       {Case{"local ANSI", true, false, 0}, Case{"remote ANSI", true, false, 38400},
        Case{"remote AVATAR", true, true, 2400}, Case{"remote plain", false, false, 14400}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    BbsTree tree;
    // The limit of 60 has to agree with what startAs gives its caller, since the two limits are
    // compared below. Change one and the other must follow.
    tree.exitInfo->speed(c.speed).ansi(c.ansi).avatar(c.avatar).timeLimit(60).screenLength(24);
    rig.remoteAccess(tree);
    ASSERT_EQ(rig.start(), kStarted);
    DoorFixture fixture;
    fixture.startAs(c.ansi, c.avatar, c.speed);
    // Here read is the door that went through StartDoor with real files, and made is the one the
    // fixture set up without them. A new fact set by the start-up that tests rely on belongs in
    // this comparison.
    const Door& read = rig.door();
    const Door& made = *fixture.door;
    EXPECT_EQ(made.session.doorStarted, read.session.doorStarted);
    EXPECT_EQ(made.session.speed, read.session.speed);
    EXPECT_EQ(made.session.exitInfo().u16(exit_info::kSpeed),
              read.session.exitInfo().u16(exit_info::kSpeed));
    EXPECT_EQ(made.session.localSession, read.session.localSession);
    EXPECT_EQ(made.session.ansi, read.session.ansi);
    EXPECT_EQ(made.session.avatar, read.session.avatar);
    EXPECT_EQ(made.session.fossilPort, read.session.fossilPort);
    EXPECT_EQ(made.device.installed, read.device.installed);
    EXPECT_EQ(made.guard.lastTick, read.guard.lastTick);
    EXPECT_EQ(made.guard.perMinuteHook, read.guard.perMinuteHook);
    EXPECT_EQ(made.guard.perIdleMinuteHook, read.guard.perIdleMinuteHook);
    EXPECT_EQ(made.session.exitInfo().u16(exit_info::kTimeLimit),
              read.session.exitInfo().u16(exit_info::kTimeLimit));
    // For the local caller both counts must be equal as well, so a fixture that opened the port
    // without need would be noticed.
    EXPECT_EQ(fixture.line.initialiseCalls, rig.fx.line.initialiseCalls);
    EXPECT_EQ(fixture.line.initialisedPort, rig.fx.line.initialisedPort);
  }
}

}  // namespace
}  // namespace vorn
