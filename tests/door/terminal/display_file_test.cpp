// Tests of door/terminal/display_file.h.
#include "door/terminal/display_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door/records/program_exit.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/language.h"
#include "sample/language_files.h"
#include "support/door_fixture.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using testing::DoorFixture;

// Shows text files to a simulated caller and checks the bytes that reached the line, the result of
// DisplayFile and the keys left behind. The test fixture first points the session at separate
// program, language and text directories; a test then writes its files, starts the door, types
// keys ahead and displays. Those keys can answer a page prompt, abort the display or become its
// result, depending on the abort keys in force. Tests that need a fresh session for each case, or
// a local one, build a second DoorFixture of their own.
constexpr std::uint16_t kRemoteSpeed = 2400;
constexpr std::string_view kPrompt = "Continue? [Yes/no/=]";
// The prompt is wiped with backspace, blank, backspace for each of its characters: 20 characters
// make 60 bytes.
const std::string kRubOut = [] {
  std::string text;
  for (std::size_t i = 0; i < kPrompt.size(); ++i) text += "\x08 \x08";
  return text;
}();

// Lines "Line 01" to "Line <count>", each ended by CR LF.
std::string NumberedLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    text += "Line ";
    // The number always has two digits, so count may be at most 99.
    text += static_cast<char>('0' + n / 10);
    text += static_cast<char>('0' + n % 10);
    text += "\r\n";
  }
  return text;
}

// Counts occurrences that do not overlap, since the search goes on behind each match. The piece
// must not be empty, or the search would stay at the same place for ever.
int Count(const std::string& text, std::string_view piece) {
  int count = 0;
  for (auto at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size()))
    ++count;
  return count;
}

// Gives the search four places to look: the language's directory, the program's directory, the
// current one and the text directory of the configuration. Files go in through fx.dir under
// lower-case names.
class DisplayFileTest : public ::testing::Test {
 protected:
  DisplayFileTest() {
    fx.door->session.programDir = fx.dir.path() + "/prog/";
    std::filesystem::create_directories(fx.dir.path() + "/prog");
    std::filesystem::create_directories(fx.dir.path() + "/lang");
    std::filesystem::create_directories(fx.dir.path() + "/text");
    // The record says LANG while the directory is lang, so finding a file there also depends on
    // names being matched without regard to case.
    ByteView(std::span(door().language.LanguageRecord))
        .setStr(language_record::kDisplayDirectory, language_record::kDisplayDirectoryCapacity,
                "LANG");
    // The blanks around the name belong to the test: the files under text are found only if they
    // are trimmed.
    door().session.configRa().setStr(config_ra::kDisplayDirectory, config_ra::kDirectoryCapacity,
                                     " TEXT ");
  }
  Door& door() { return *fx.door; }
  // A speed other than 0 makes the session a remote one, so the output can be read back from the
  // line.
  void startRemote(bool ansi = true, bool avatar = false) {
    fx.startAs(ansi, avatar, kRemoteSpeed);
  }
  std::string sent() { return fx.line.received(); }
  // Clears what was sent and what is still pending, so that no byte of an earlier display turns up
  // in the next comparison.
  void forgetSent() {
    fx.line.sent.clear();
    fx.line.pending.clear();
  }

  DoorFixture fx;
};

struct OrderCase {
  const char* caller;
  bool ansi;
  bool avatar;
  std::vector<std::string> order;  // the files shown, one after another
};

// Each file holds its own name in brackets, so the output tells which candidate was opened.
// Deleting the file just shown uncovers the next candidate, and repeating this until none is left
// spells out the whole search order.
TEST_F(DisplayFileTest, CandidateOrderFollowsTheCallersEmulation) {
  // The list is already in search order, because the caller with both emulations is expected to
  // see all 13 files in this sequence. The bare name without an extension comes last.
  const std::vector<std::string> everyFile = {
      "lang/menu.avt", "lang/menu.ans", "lang/menu.asc", "prog/menu.avt", "prog/menu.ans",
      "prog/menu.asc", "menu.avt",      "menu.ans",      "menu.asc",      "text/menu.avt",
      "text/menu.ans", "text/menu.asc", "menu"};
  // The language directory treats an AVATAR caller without ANSI differently: its .ans file is
  // still a candidate there, while those of the other directories are passed over.
  const OrderCase cases[] = {
      {"AVATAR and ANSI", true, true, everyFile},
      {"AVATAR alone",
       false,
       true,
       {"lang/menu.avt", "lang/menu.ans", "lang/menu.asc", "prog/menu.avt", "prog/menu.asc",
        "menu.avt", "menu.asc", "text/menu.avt", "text/menu.asc", "menu"}},
      {"ANSI",
       true,
       false,
       {"lang/menu.ans", "lang/menu.asc", "prog/menu.ans", "prog/menu.asc", "menu.ans", "menu.asc",
        "text/menu.ans", "text/menu.asc", "menu"}},
      {"plain",
       false,
       false,
       {"lang/menu.asc", "prog/menu.asc", "menu.asc", "text/menu.asc", "menu"}},
  };
  for (const OrderCase& c : cases) {
    for (const std::string& name : everyFile) fx.dir.write(name, "[" + name + "]");
    startRemote(c.ansi, c.avatar);
    std::vector<std::string> shown;
    // Twenty rounds are more than the 13 files need, so the loop normally ends at kNoFile, and a
    // search that never ran dry would still stop.
    for (int display = 0; display < 20; ++display) {
      forgetSent();
      const std::uint8_t result = DisplayFile(door(), "MENU", "", false);
      if (result == display_result::kNoFile) break;
      EXPECT_EQ(result, 0) << c.caller;
      const std::string text = sent();
      // The name is cut out with size() - 2, which needs at least the two brackets and one
      // character between them.
      ASSERT_GT(text.size(), 2u) << c.caller;
      // Drops the brackets: "[menu]" has 6 characters, and 4 of them from position 1 give "menu".
      const std::string name = text.substr(1, text.size() - 2);
      shown.push_back(name);
      std::filesystem::remove(fx.dir.file(name));
    }
    EXPECT_EQ(shown, c.order) << c.caller;
    // Files this caller was not offered, such as the .avt files of the plain caller, still exist
    // here. Removing a file that is already gone is no error.
    for (const std::string& name : everyFile) std::filesystem::remove(fx.dir.file(name));
  }
}

// The search tries the extensions of one directory before it moves to the next, so a plain file in
// an earlier directory beats an ANSI file in a later one.
TEST_F(DisplayFileTest, AnsiCallerGetsThePlainFileOfTheLanguageDirectoryBeforeTheProgramsAnsi) {
  fx.dir.write("lang/vorn.asc", "plain");
  fx.dir.write("prog/vorn.ans", "ansi");
  startRemote();
  EXPECT_EQ(DisplayFile(door(), "vorn", "", false), 0);
  EXPECT_EQ(sent(), "plain");
}

// For such names no extension is added and no other directory is searched. The longer .asc names
// exist as decoys: opening one of them would show the wrong text. Case is still ignored, and a
// backslash works as a separator.
TEST_F(DisplayFileTest, NameWithADotSlashOrBackslashIsOpenedExactlyAsGiven) {
  fx.dir.write("menu.txt", "as given");
  fx.dir.write("lang/menu.txt.asc", "extended");
  fx.dir.write("sub/file", "in sub");
  fx.dir.write("sub/file.asc", "sub extended");
  fx.dir.write("lang/gone.txt.asc", "never");
  startRemote();
  EXPECT_EQ(DisplayFile(door(), "MENU.TXT", "", false), 0);
  EXPECT_EQ(sent(), "as given");
  forgetSent();
  EXPECT_EQ(DisplayFile(door(), "SUB\\FILE", "", false), 0);
  EXPECT_EQ(sent(), "in sub");
  forgetSent();
  EXPECT_EQ(DisplayFile(door(), "sub/file", "", false), 0);
  EXPECT_EQ(sent(), "in sub");
  // lang/gone.txt.asc does exist, but it would only be found by adding an extension.
  EXPECT_EQ(DisplayFile(door(), "gone.txt", "", false), display_result::kNoFile);
}

TEST_F(DisplayFileTest, MissingFileShowsNothingAndLeavesTheAbortKeysAlone) {
  startRemote();
  fx.line.type("k");
  // The Q handed over here must not stay behind as an abort key when there is nothing to display.
  EXPECT_EQ(DisplayFile(door(), "LockOut", "Q", false), display_result::kNoFile);
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(door().output.abortKeys, "");
  EXPECT_EQ(GetKey(door()), 'k');  // nothing was flushed
}

TEST_F(DisplayFileTest, LargeFileIsSentWhole) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('A' + i % 26);
  fx.dir.write("big.asc", text);
  startRemote();
  EXPECT_EQ(DisplayFile(door(), "big", "", false), 0);
  EXPECT_EQ(sent(), text);
}

TEST_F(DisplayFileTest, PausePromptsAfterAScreenfulAndEnterContinues) {
  fx.dir.write("long.asc", NumberedLines(50));
  startRemote();
  fx.line.type("\r\r");
  EXPECT_EQ(DisplayFile(door(), "long", "", true), 0);
  const std::string text = sent();
  EXPECT_EQ(Count(text, kPrompt), 2);
  EXPECT_EQ(Count(text, kRubOut), 2);
  const std::string firstPage = text.substr(0, text.find(kPrompt));
  EXPECT_EQ(Count(firstPage, "\n"), 23);
  EXPECT_NE(text.find("Line 50\r\n"), std::string::npos);
  EXPECT_TRUE(fx.line.incoming.empty());
}

TEST_F(DisplayFileTest, PauseAnswers) {
  const struct {
    const char* name;
    std::string keys;
    std::uint8_t result;
    int prompts;
    // In the last row x and the cursor key, which arrives as a zero and a scan code, leave the
    // first prompt standing. Then y answers that one and Enter the second.
    bool lastLineSent;
  } cases[] = {
      {"= shows the rest without pauses", "=", 0, 1, true},
      {"N stops", "N", display_result::kStopped, 1, false},
      {"n stops too", "n", display_result::kStopped, 1, false},
      {"other keys and extended keys are ignored; y and Enter continue", "x\x1b[Ay\r", 0, 2, true},
  };
  // Every case gets a fixture of its own, so neither keys nor output of one case reach the next.
  for (const auto& c : cases) {
    DoorFixture f;
    f.door->session.programDir = f.dir.path() + "/";
    f.dir.write("long.asc", NumberedLines(50));
    f.startAs(true, false, kRemoteSpeed);
    f.line.type(c.keys);
    // Without abort keys a key left in the queue would become the result, so a 0 also shows that
    // the prompts took all the keys.
    EXPECT_EQ(DisplayFile(*f.door, "long", "", true), c.result) << c.name;
    const std::string text = f.line.received();
    EXPECT_EQ(Count(text, kPrompt), c.prompts) << c.name;
    EXPECT_EQ(text.find("Line 50") != std::string::npos, c.lastLineSent) << c.name;
    EXPECT_NE(text.find("Line 23\r\n"), std::string::npos) << c.name;
    EXPECT_EQ(f.door->output.abortKeys, "") << c.name;
  }
}

// 0 and 1 leave no room for a page of text. Counting them as 24 lines gives pages of 23, so 30
// lines need just one prompt and one Enter.
TEST_F(DisplayFileTest, ScreenLengthBelowTwoCountsAsTwentyFour) {
  for (const std::uint16_t length : {0, 1}) {
    DoorFixture f;
    f.door->session.programDir = f.dir.path() + "/";
    f.dir.write("long.asc", NumberedLines(30));
    f.startAs(true, false, kRemoteSpeed);
    f.door->session.caller().setU16(user_record::kScreenLength, length);
    f.line.type("\r");
    EXPECT_EQ(DisplayFile(*f.door, "long", "", true), 0) << length;
    const std::string text = f.line.received();
    ASSERT_EQ(Count(text, kPrompt), 1) << length;
    EXPECT_EQ(Count(text.substr(0, text.find(kPrompt)), "\n"), 23) << length;
  }
}

TEST_F(DisplayFileTest, ShortPageTextShowsNoPromptAndRubsOutNothing) {
  // Texts are numbered from 1 and the vector from 0, so index 67 is text 68, the page prompt.
  std::vector<std::string> texts(68);
  texts[67] = "YN";
  fx.dir.write("TEXTS.RAL", fixtures::RalFileBytes(texts));
  ASSERT_TRUE(fixtures::WriteLanguageRa(
      fx.dir.file("LANGUAGE.RA"), {fixtures::LanguageRecordImage("Short", "TEXTS.RAL", "LANG")}));
  // Language 1 is the first record of LANGUAGE.RA, the one written above.
  door().session.caller().setU8(user_record::kLanguage, 1);
  door().session.raSystemDir = fx.dir.path() + "/";
  SelectLanguage(door());
  ASSERT_EQ(GetText(door(), 68), "YN");
  fx.dir.write("long.asc", NumberedLines(30));
  startRemote();
  // The pause still waits for its answer although nothing is shown. An Enter left over would come
  // back as the result in place of 0.
  fx.line.type("\r");
  EXPECT_EQ(DisplayFile(door(), "long", "", true), 0);
  const std::string text = sent();
  // The output equals the file byte for byte, so no backspaces were sent for the missing prompt
  // either.
  EXPECT_EQ(text, NumberedLines(30));
}

TEST_F(DisplayFileTest, AbortKeyStopsTheDisplayAndIsTheResult) {
  fx.dir.write("long.asc", NumberedLines(60));
  startRemote();
  bool typed = false;
  // The keys are typed only once the prompt is out. Typed ahead, the Q would abort before the
  // first line. The flag is needed because the prompt stays in the record of sent bytes and would
  // set this off again at every later idle.
  fx.clock.onIdle = [&] {
    if (!typed && sent().find(kPrompt) != std::string::npos) {
      typed = true;
      fx.line.type("\rQ");
    }
  };
  EXPECT_EQ(DisplayFile(door(), "long", "Q", true), 'Q');
  const std::string text = sent();
  EXPECT_NE(text.find("Line 01"), std::string::npos);
  EXPECT_EQ(text.find("Line 24"), std::string::npos);
  EXPECT_GE(fx.line.purges, 1);
  EXPECT_EQ(door().output.abortKeys, "");
  EXPECT_TRUE(door().input.remoteKeys.empty());
}

TEST_F(DisplayFileTest, AbortKeyTypedAheadSendsNothingAndWinsOverLaterKeys) {
  fx.dir.write("menu.asc", NumberedLines(5));
  startRemote();
  // x is no abort key and is dropped, Q ends the display, and z is flushed with the rest of the
  // input.
  fx.line.type("xQz");
  EXPECT_EQ(DisplayFile(door(), "menu", "qQ", false), 'Q');
  EXPECT_EQ(sent().find("Line"), std::string::npos);
  EXPECT_TRUE(fx.line.incoming.empty());
  EXPECT_TRUE(door().input.remoteKeys.empty());
}

TEST_F(DisplayFileTest, KeysOutsideTheAbortKeysAreDroppedAndTheFileShownWhole) {
  fx.dir.write("menu.asc", NumberedLines(5));
  startRemote();
  fx.line.type("x");
  EXPECT_EQ(DisplayFile(door(), "menu", "Q", false), 0);
  EXPECT_EQ(sent(), NumberedLines(5));
}

TEST_F(DisplayFileTest, WithoutAbortKeysTheFirstKeyTypedIsTheResultAndTheOthersAreDiscarded) {
  fx.dir.write("menu.asc", NumberedLines(5));
  startRemote();
  fx.line.type("xyz");
  fx.keyboard.type("w");
  // The local key wins although it was typed last, since local keys are taken before the caller's.
  // The x, y and z are then thrown away.
  EXPECT_EQ(DisplayFile(door(), "menu", "", false), 'w');
  EXPECT_EQ(sent(), NumberedLines(5));
  EXPECT_TRUE(fx.line.incoming.empty());
  EXPECT_TRUE(fx.keyboard.keys.empty());
  EXPECT_TRUE(door().input.localKeys.empty());
  EXPECT_TRUE(door().input.remoteKeys.empty());
}

TEST_F(DisplayFileTest, ReadErrorIsARunTimeError) {
  startRemote();
  try {
    // On Linux this file can be opened, but reading at its start fails because nothing is mapped
    // at address 0. The slashes make the name be used as given.
    DisplayFile(door(), "/proc/self/mem", "", false);
    FAIL() << "the display ended normally";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code, dos_error::kDiskRead);
  }
}

// Goes through the states of abortKeys one after another on a single door. The flushes in between
// matter: a key left queued by one step would answer the next.
TEST_F(DisplayFileTest, AbortKeyPressedAnswers) {
  startRemote();
  Door& d = door();

  d.output.abortKeys = "";
  fx.line.type("a");
  EXPECT_TRUE(AbortKeyPressed(d));  // any key
  EXPECT_EQ(d.input.remoteKeys, "a");
  FlushInput(d);

  // A zero in front of the abort keys marks that one of them has been pressed. The s suffix keeps
  // that zero in the string.
  d.output.abortKeys = "\0Q"s;
  fx.line.type("b");
  EXPECT_TRUE(AbortKeyPressed(d));  // already pressed: nothing is read
  EXPECT_EQ(fx.line.incoming.size(), 1u);
  FlushInput(d);

  d.output.abortKeys = "QS";
  fx.line.type("x");
  EXPECT_FALSE(AbortKeyPressed(d));
  EXPECT_TRUE(d.input.remoteKeys.empty());  // dropped
  // The caller's cursor key becomes a zero and a scan code. Both have to go, or the scan code
  // would later pass for a letter.
  fx.line.type("\x1b[A");
  EXPECT_FALSE(AbortKeyPressed(d));
  EXPECT_TRUE(d.input.remoteKeys.empty());  // both bytes dropped
  fx.line.type("S");
  EXPECT_TRUE(AbortKeyPressed(d));
  EXPECT_EQ(d.input.remoteKeys, "S");  // put back where it came from
  FlushInput(d);
  // An abort key from the sysop's keyboard goes back to the local queue, not to the caller's.
  fx.keyboard.type("Q");
  EXPECT_TRUE(AbortKeyPressed(d));
  EXPECT_EQ(d.input.localKeys, "Q");
  EXPECT_TRUE(d.input.remoteKeys.empty());
}

// On abort, output still on its way to the caller is thrown away so that the display stops at
// once. A local session has no line to purge.
TEST_F(DisplayFileTest, TakeAbortKeyPurgesTheCallersOutputUnlessLocal) {
  startRemote();
  SetAbortKeys(door(), "Q");
  fx.line.type("Q");
  EXPECT_EQ(TakeAbortKey(door()), 'Q');
  EXPECT_EQ(door().output.abortKeys, "");
  EXPECT_EQ(fx.line.purges, 1);

  DoorFixture local;
  local.startAs(true, false, 0);
  SetAbortKeys(*local.door, "Q");
  local.keyboard.type("Q");
  EXPECT_EQ(TakeAbortKey(*local.door), 'Q');
  EXPECT_EQ(local.line.purges, 0);
}

}  // namespace
}  // namespace vorn
