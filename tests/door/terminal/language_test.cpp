// Tests of door/terminal/language.h.
#include "door/terminal/language.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "door/terminal/door.h"
#include "sample/language_files.h"
#include "support/door_fixture.h"
#include "support/screen_picture.h"

namespace vorn {
namespace {

using fixtures::LanguageRecordImage;
using fixtures::RalFileBytes;
using testing::DoorFixture;
using testing::RowText;

// Drives language selection and text lookup against files written into a fixture's directory, then
// reads the outcome from the door's state, its screen and its fake clock. SelectLanguage turns the
// caller's language number into a LANGUAGE.RA record and opens the text file that record names;
// GetText reads from that file and falls back to DefaultText. The three messages below mark the
// steps down when this fails: first language 1, then ENGLISH.RAL, then the built-in texts alone.
// They are compared with whole screen rows, so the wording must match exactly.
constexpr std::string_view kRetryMessage = "Unable to use requested .RAL file. Trying language 1.";
constexpr std::string_view kFallbackMessage = "Unable to use language 1. Trying ENGLISH.RAL";
constexpr std::string_view kWarning =
    "WARNING: Unable to open any .RAL file. Some text may be suppressed!";

class LanguageTest : public ::testing::Test {
 protected:
  // The system directory lies inside the fixture's own directory, so a test chooses where
  // LANGUAGE.RA is found by writing it to the top or under ra/. The member fx is already built
  // when this body runs, which is why door() can be used here.
  LanguageTest() {
    door().session.logFileName = "VOVE.LOG";
    door().session.raSystemDir = fx.dir.path() + "/ra/";
  }
  Door& door() { return *fx.door; }
  void setCallerLanguage(std::uint8_t number) {
    door().session.caller().setU8(user_record::kLanguage, number);
  }
  std::uint8_t callerLanguage() { return door().session.caller().u8(user_record::kLanguage); }
  // Decodes the name from the raw record the door keeps, so a test sees which record was loaded
  // even when two languages hold similar texts.
  std::string languageName() {
    return ConstByteView(std::span(door().language.LanguageRecord))
        .str(language_record::kName, language_record::kNameCapacity);
  }
  // A text file opened as SelectLanguage leaves it, from raw bytes.
  void useTextFile(std::string_view bytes) {
    fx.dir.write("TEXTS.RAL", bytes);
    // A failed ASSERT leaves just this helper, not the test that called it. The helper has to
    // return void for ASSERT to compile.
    ASSERT_TRUE(fixtures::WriteLanguageRa(fx.dir.file("LANGUAGE.RA"),
                                          {LanguageRecordImage("English", "TEXTS.RAL")}));
    setCallerLanguage(1);
    SelectLanguage(door());
  }

  DoorFixture fx;
};

// Number 0 is replaced by 1 in the caller's own record, and this counts as a normal choice: no
// message on row 1 and no pause.
TEST_F(LanguageTest, CallerLanguageZeroUsesRecordOneSilently) {
  ASSERT_TRUE(fixtures::WriteRalFile(fx.dir.file("ENG.RAL"), {"Yes please"}));
  ASSERT_TRUE(fixtures::WriteLanguageRa(fx.dir.file("LANGUAGE.RA"),
                                        {LanguageRecordImage("English", "ENG.RAL")}));
  setCallerLanguage(0);
  SelectLanguage(door());
  EXPECT_EQ(callerLanguage(), 1);
  EXPECT_EQ(languageName(), "English");
  EXPECT_EQ(door().language.textCount, 1);
  EXPECT_EQ(GetText(door(), 1), "Yes please");
  EXPECT_EQ(RowText(fx.screen, 1), "");
  EXPECT_EQ(fx.clock.sleeps, 0);
}

TEST_F(LanguageTest, PicksTheCallersRecordAndFindsLanguageRaInTheSystemDirectory) {
  ASSERT_TRUE(fixtures::WriteRalFile(fx.dir.file("ENG.RAL"), {"one"}));
  ASSERT_TRUE(fixtures::WriteRalFile(fx.dir.file("DEU.RAL"), {"eins"}));
  ASSERT_TRUE(fixtures::WriteLanguageRa(
      fx.dir.file("ra/LANGUAGE.RA"), {LanguageRecordImage("English", "ENG.RAL"),
                                      LanguageRecordImage("Deutsch", "DEU.RAL", "C:\\RA\\TXT")}));
  // Language numbers count from 1, so 2 picks the second record, "Deutsch". LANGUAGE.RA comes from
  // ra/ here, while the text files it names lie in the directory above.
  setCallerLanguage(2);
  SelectLanguage(door());
  EXPECT_EQ(languageName(), "Deutsch");
  EXPECT_EQ(GetText(door(), 1), "eins");
  EXPECT_EQ(
      ConstByteView(std::span(door().language.LanguageRecord))
          .str(language_record::kDisplayDirectory, language_record::kDisplayDirectoryCapacity),
      "C:\\RA\\TXT");
  EXPECT_EQ(RowText(fx.screen, 1), "");
}

TEST_F(LanguageTest, UnusableLanguageFallsBackToLanguageOneAfterAPause) {
  // Record 2 names a text file that does not exist; record 3 is not there.
  for (const std::uint8_t number : {2, 3}) {
    SCOPED_TRACE(number);
    // A fresh fixture for each number keeps the rows and the sleep count of the first round out of
    // the second.
    DoorFixture local;
    local.door->session.logFileName = "VOVE.LOG";
    ASSERT_TRUE(fixtures::WriteRalFile(local.dir.file("ENG.RAL"), {"one"}));
    ASSERT_TRUE(fixtures::WriteLanguageRa(
        local.dir.file("LANGUAGE.RA"),
        {LanguageRecordImage("English", "ENG.RAL"), LanguageRecordImage("Missing", "NOPE.RAL")}));
    local.door->session.caller().setU8(user_record::kLanguage, number);
    SelectLanguage(*local.door);
    EXPECT_EQ(RowText(local.screen, 1), kRetryMessage);
    EXPECT_EQ(RowText(local.screen, 2), "");
    EXPECT_EQ(local.clock.sleeps, 1);
    // One message brings one pause of 1000 ms, after which record 1 supplies the texts.
    EXPECT_EQ(local.clock.elapsedMilliseconds(), 1000u);
    EXPECT_EQ(GetText(*local.door, 1), "one");
  }
}

// Without LANGUAGE.RA both record lookups fail, so two messages appear before ENGLISH.RAL is
// opened. The language name then reads "Default". No log is written, because a text file was found
// in the end.
TEST_F(LanguageTest, MissingLanguageRaFallsBackToEnglishRalWithTwoMessages) {
  ASSERT_TRUE(fixtures::WriteRalFile(fx.dir.file("ENGLISH.RAL"), {"Ja Yes"}));
  setCallerLanguage(3);
  SelectLanguage(door());
  EXPECT_EQ(RowText(fx.screen, 1), kRetryMessage);
  EXPECT_EQ(RowText(fx.screen, 2), kFallbackMessage);
  EXPECT_EQ(RowText(fx.screen, 3), "");
  EXPECT_EQ(languageName(), "Default");
  // The defaults serve this session only; the caller keeps the language.
  EXPECT_EQ(callerLanguage(), 3);
  EXPECT_EQ(door().language.textCount, 1);
  EXPECT_EQ(GetText(door(), 1), "Ja Yes");
  EXPECT_FALSE(fx.dir.exists("VOVE.LOG"));
}

TEST_F(LanguageTest, NoTextFileAnywhereWarnsLogsAndUsesTheDefaults) {
  SelectLanguage(door());
  EXPECT_EQ(RowText(fx.screen, 1), kRetryMessage);
  EXPECT_EQ(RowText(fx.screen, 2), kFallbackMessage);
  EXPECT_EQ(RowText(fx.screen, 3), kWarning);
  // Three messages but two pauses: the final warning is not followed by a wait.
  EXPECT_EQ(fx.clock.sleeps, 2);
  EXPECT_NE(fx.dir.read("VOVE.LOG").find(kWarning), std::string::npos);
  EXPECT_EQ(door().language.textCount, 0);
  EXPECT_FALSE(door().language.textFile.isOpen());
  EXPECT_EQ(GetText(door(), 65), "WARNING -- Time remaining:");
  EXPECT_EQ(GetText(door(), 1), "Y Yes");
  // Text 3 has no built-in default, so the result is empty rather than an error.
  EXPECT_EQ(GetText(door(), 3), "");
}

TEST_F(LanguageTest, TextsComeFromTheFileAndTheDefaultsFillTheGaps) {
  // Index n holds text number n + 1. Slots left empty stand for texts the file has but leaves
  // blank.
  std::vector<std::string> texts(10, "");
  texts[0] = "Oui";  // 1: the file's text wins over "Y Yes"
  // The explicit length is needed because a plain literal would stop at its first zero byte: six
  // letters and three zeros make 9. Trailing 00 and FF bytes, also when mixed, are stripped on
  // reading.
  texts[2] = std::string("Padded\0\0\0", 9);
  texts[3] = "Ends in FF\xFF\xFF";
  texts[4] = std::string("Mixed\0\xFF\0", 8);
  texts[5] = std::string("\0\0", 2);  // 6: nothing left, and no default
  texts[9] = "last text";             // 10: runs to the end of the file
  useTextFile(RalFileBytes(texts));
  ASSERT_EQ(door().language.textCount, 10);

  const struct {
    std::uint16_t number;
    std::string expected;
  } cases[] = {
      {1, "Oui"},
      {2, "N No"},  // empty in the file: the default
      {3, "Padded"},
      {4, "Ends in FF"},
      {5, "Mixed"},
      {6, ""},
      {7, ""},
      {10, "last text"},
      {65, "WARNING -- Time remaining:"},  // beyond the file's count
      {0, ""},
      {11, ""},
      {1000, ""},
      {65535, ""},
  };
  // Numbers 11, 1000 and 65535 lie past the file's ten texts and have no default either, so they
  // give an empty string; 65 is past the count too but has one.
  for (const auto& c : cases) {
    EXPECT_EQ(GetText(door(), c.number), c.expected) << c.number;
  }
}

TEST_F(LanguageTest, TextKeepsEmbeddedZerosAndIsReadAfreshEachTime) {
  useTextFile(RalFileBytes({std::string("a\0b", 3), "second"}));
  EXPECT_EQ(GetText(door(), 1), std::string("a\0b", 3));
  EXPECT_EQ(GetText(door(), 2), "second");
  // Going back to text 1 after text 2 shows that a lookup does not depend on where the previous
  // read left the file.
  EXPECT_EQ(GetText(door(), 1), std::string("a\0b", 3));
}

TEST_F(LanguageTest, LongFilesUseTheSkippedStartValues) {
  // Texts beyond offset 255 and far beyond: the stored start differs from the
  // offset there, and every text must still come back whole.
  std::vector<std::string> texts;
  // The filler grows from 0 to 199 characters and starts again, so the longest text is 15 + 199 =
  // 214 bytes and fits a one-byte length. Together the texts take 45692 bytes, far past offset 255
  // but within 16 bits.
  for (int i = 0; i < 400; ++i)
    texts.push_back("Text number " + std::to_string(i + 1) + std::string(i % 200, 'x'));
  useTextFile(RalFileBytes(texts));
  ASSERT_EQ(door().language.textCount, 400);
  for (std::uint16_t n = 1; n <= 400; ++n) {
    ASSERT_EQ(GetText(door(), n), texts[n - 1]) << n;
  }
}

TEST_F(LanguageTest, LengthIsOneByteAndStartsBeyondTheFileGiveDefaults) {
  std::string bytes = RalFileBytes({"abc", "def"});
  // Text 2 now claims to start 300 bytes on: text 1's length of 298 wraps to
  // 42 and is cut by the end of the file.
  const std::uint16_t far = fixtures::RalStoredStart(5 + 300);
  // Bytes 0 and 1 hold the count and 2 and 3 the start of text 1, so the start of text 2 is at 4
  // and 5, low byte first.
  bytes[4] = static_cast<char>(far & 0xFF);
  bytes[5] = static_cast<char>(far >> 8);
  useTextFile(bytes);
  // Text 1 runs on through the byte 03 that stands before "def", seven bytes in all. The literal
  // is split because d, e and f are hex digits and would otherwise be taken into the \x03 escape.
  EXPECT_EQ(GetText(door(), 1), std::string("abc\x03"
                                            "def"));
  EXPECT_EQ(GetText(door(), 2), "N No");  // starts beyond the end
}

TEST_F(LanguageTest, CountLargerThanTheTableGivesEmptyTextsWithoutReadingBeyond) {
  std::string bytes = RalFileBytes({"abc"});
  bytes[0] = '\x10';  // 16 texts claimed, one stored
  bytes[1] = '\x00';
  useTextFile(bytes);
  ASSERT_EQ(door().language.textCount, 16);
  // The start of text 15 would be at offset 2 + 14 * 2 = 30, well past the end of this tiny file.
  EXPECT_EQ(GetText(door(), 15), "");  // its start is not in the file: a failed read
  EXPECT_EQ(GetText(door(), 16), "");
}

TEST_F(LanguageTest, CloseLanguageClosesTheFileOnce) {
  useTextFile(RalFileBytes({"abc"}));
  CloseLanguage(door());
  EXPECT_EQ(door().language.textCount, 0);
  EXPECT_FALSE(door().language.textFile.isOpen());
  // With the count back at 0, number 1 is beyond the file and gets the default instead of "abc".
  EXPECT_EQ(GetText(door(), 1), "Y Yes");
  // A second close must be harmless and leave the count at 0.
  CloseLanguage(door());
  EXPECT_EQ(door().language.textCount, 0);
}

// Checks both ends of the runs for weekdays (251 to 257) and months (384 to 395), so a missing or
// extra entry inside a run shows as a shift. Numbers 70 and 0 have no text.
TEST(DefaultTextTest, TableRunsAndEnds) {
  EXPECT_EQ(DefaultText(251), "Sunday");
  EXPECT_EQ(DefaultText(257), "Saturday");
  EXPECT_EQ(DefaultText(258), "Press (Enter) to continue:");
  EXPECT_EQ(DefaultText(384), "Jan");
  EXPECT_EQ(DefaultText(395), "Dec");
  EXPECT_EQ(DefaultText(489), "Nobody");
  EXPECT_EQ(DefaultText(70), "");
  EXPECT_EQ(DefaultText(0), "");
}

// Damaged files of every kind: selection never fails hard and every number
// gives some text within 255 bytes.
TEST(LanguageFilesTest, DamagedFilesNeverBreakSelectionOrTexts) {
  // The fixed seed repeats the same damage in each run. Braced initialisers are evaluated in
  // order, so a new random row changes the bytes of the random rows after it.
  std::minstd_rand random(1234);
  auto randomBytes = [&](std::size_t size) {
    std::string bytes(size, '\0');
    for (char& ch : bytes) ch = static_cast<char>(random() & 0xFF);
    return bytes;
  };
  const std::string goodRal = RalFileBytes({"one", "two", "three"});
  const std::string goodRecord = fixtures::JoinRecords({LanguageRecordImage("English", "X.RAL")});
  // The first five rows damage LANGUAGE.RA beside a good text file; the others keep a good record,
  // which names X.RAL, and damage that file. Strings with zero bytes carry explicit lengths.
  const struct {
    std::string name;
    std::string languageRa;
    std::string ral;
  } cases[] = {
      {"empty LANGUAGE.RA", "", goodRal},
      {"short LANGUAGE.RA", goodRecord.substr(0, 100), goodRal},
      {"record naming an empty file name", std::string(466, '\0'), goodRal},
      {"oversized name lengths", std::string(466, '\xFF'), goodRal},
      {"random LANGUAGE.RA", randomBytes(466 * 3), goodRal},
      {"empty .RAL", goodRecord, ""},
      {"one-byte .RAL", goodRecord, "\x05"},
      {"count only", goodRecord, std::string("\xFF\xFF", 2)},
      {"count zero", goodRecord, std::string("\0\0abc", 5)},
      {"huge count, short table", goodRecord, std::string("\xFF\xFF\x10\x00", 4)},
      {"starts beyond the file", goodRecord, std::string("\x02\x00\xF0\xFF\xFF\xFF", 6)},
      {"starts pointing into the table", goodRecord, std::string("\x02\x00\x00\x00\x01\x00xy", 8)},
      {"oversized .RAL", goodRecord, goodRal + randomBytes(70000)},
      {"random .RAL", goodRecord, randomBytes(3000)},
      {"random .RAL with a small count", goodRecord, std::string("\x08\x00", 2) + randomBytes(500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture fx;
    fx.door->session.logFileName = "VOVE.LOG";
    fx.dir.write("LANGUAGE.RA", c.languageRa);
    fx.dir.write("X.RAL", c.ral);
    fx.door->session.caller().setU8(user_record::kLanguage, 1);
    SelectLanguage(*fx.door);
    // Steps through 0 to 600 one by one, then in strides of 997. The counter has 32 bits because a
    // 16-bit one would wrap and never pass 0xFFFF.
    for (std::uint32_t n = 0; n <= 0xFFFF; n += (n < 600 ? 1 : 997)) {
      EXPECT_LE(GetText(*fx.door, static_cast<std::uint16_t>(n)).size(), 255u);
    }
    CloseLanguage(*fx.door);
  }
}

}  // namespace
}  // namespace vorn
