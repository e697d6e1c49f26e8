// Tests of config_text/stats_config_text.h.
#include "config_text/stats_config_text.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/cp437.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

namespace sc = stats_config;

// Turns settings records into text and back, and checks that no byte is lost and that bad text is
// refused with a reason and a line number. RandomRecord and EveryByteRecord supply records with
// awkward contents; WithLine changes one line of a full text and LineOf works out the line an
// error should name. StatsConfigFromText gets a null base when the text has to be complete, and a
// base record when it may give just some keys. The last tests do the same through the vorn-config
// program and compare the files it writes.
StatsConfig RandomRecord(unsigned seed) {
  StatsConfig config = DefaultStatsConfig();
  // The standard fixes the sequence of minstd_rand, so a seed gives the same record on every
  // platform and a failing seed can be run again.
  std::minstd_rand random(seed);
  ByteView view = config.view();
  for (std::size_t i = 0; i < sc::kUnusedFirstSize; ++i) {
    view.setU8(sc::kUnusedFirst + i, static_cast<std::uint8_t>(random()));
  }
  for (std::size_t i = 0; i < sc::kUnusedSecondSize; ++i) {
    view.setU8(sc::kUnusedSecond + i, static_cast<std::uint8_t>(random()));
  }
  // Bytes left behind a shorter text by an editor that wrote a longer one.
  view.setStr(sc::kBbsSystemDir, sc::kPathCapacity, "C:\\RA\\LONGER\\PATH\\");
  view.setStr(sc::kBbsSystemDir, sc::kPathCapacity, "C:\\RA\\");
  view.setU8(sc::kExcludedNames + 200, 0xE1);
  // A key whose length byte says more than the field holds.
  view.setU8(sc::kQuitKey, 7);
  // One text with three things the conversion has to treat with care: a code page 437 byte, a
  // double quote, and a # that starts no comment.
  view.setStr(sc::kLocalSpeedText, sc::kPathCapacity, "L\x82\"cal #1");
  return config;
}

TEST(StatsConfigTextTest, RecordTextRecordKeepsEveryByte) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const StatsConfig record = RandomRecord(seed);
    std::vector<ConfigTextError> errors;
    // With no base to fall back on, each byte compared below has to come out of the text, the
    // leftovers behind short strings and the unused stretches included.
    const auto rebuilt = StatsConfigFromText(StatsConfigToText(record), nullptr, errors);
    // The errors are tested for being empty first, because front() on an empty vector is
    // undefined.
    ASSERT_TRUE(rebuilt.has_value()) << (errors.empty() ? "" : errors.front().reason);
    EXPECT_EQ(rebuilt->image, record.image) << "seed " << seed;
  }
}

TEST(StatsConfigTextTest, TextRecordTextIsExact) {
  const std::string text = StatsConfigToText(RandomRecord(9));
  std::vector<ConfigTextError> errors;
  const auto record = StatsConfigFromText(text, nullptr, errors);
  ASSERT_TRUE(record.has_value());
  // The comments in the text are compared too, so they must follow from the record alone.
  EXPECT_EQ(StatsConfigToText(*record), text);
}

TEST(StatsConfigTextTest, NamesTheScreenOfEveryKeyAndTheColourOfEveryNumber) {
  const std::string text = StatsConfigToText(DefaultStatsConfig());
  EXPECT_NE(text.find("key.top_downloaders = \"9\"  # the ten best downloaders\n"),
            std::string::npos);
  // 31 is 1 * 16 + 15: background 1 is blue and foreground 15 is white.
  EXPECT_NE(text.find("highlight_colour = 31  # white on blue\n"), std::string::npos);
  EXPECT_NE(text.find("quit_key = \"q\"  # leaves the menu\n"), std::string::npos);
}

TEST(StatsConfigTextTest, BadValuesAreRefusedWithTheirLine) {
  struct Case {
    const char* line;
    const char* reason;
  };
  // One more than the 255 characters a name can hold.
  const std::string longName(256, 'x');
  // Held in a variable of its own because the table keeps just a pointer to its characters.
  const std::string nameLine = "excluded.3 = \"" + longName + "\"";
  // The message_low line has the 11 values it needs, ten zeros and 40000, so the range is what
  // gets refused. The call_low line has values in range but only three of them.
  const Case cases[] = {
      {"label_colour = 256", "label_colour: 256 is outside 0 to 255"},
      {"label_colour = -1", "label_colour: -1 is outside 0 to 255"},
      {"label_colour = blue", "label_colour: \"blue\" is not a whole number"},
      {"key.ages = \"ab\"", "key.ages: a key or switch is one character"},
      {nameLine.c_str(), "excluded.3: longer than 255 characters"},
      {"colour_of_the_day = 3", "unknown key \"colour_of_the_day\""},
      {"call_low = 1 2 3", "call_low: needs 11 values, one a row"},
      {"message_low = 0 0 0 0 0 0 0 0 0 0 40000", "message_low: 40000 is outside -32768 to 32767"},
      {"sex_split = Y", "sex_split: a text value is written in double quotes"},
      {"just words", "expected \"key = value\""},
  };
  const StatsConfig base = DefaultStatsConfig();
  for (const auto& c : cases) {
    std::vector<ConfigTextError> errors;
    const auto record =
        StatsConfigFromText("# settings\n\n" + std::string(c.line) + "\n", &base, errors);
    EXPECT_FALSE(record.has_value()) << c.line;
    // Fatal, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].line, 3) << c.line;
    EXPECT_EQ(errors[0].reason, c.reason) << c.line;
  }
}

TEST(StatsConfigTextTest, AKeyGivenTwiceIsRefused) {
  std::vector<ConfigTextError> errors;
  const StatsConfig base = DefaultStatsConfig();
  EXPECT_FALSE(
      StatsConfigFromText("quit_key = \"q\"\nquit_key = \"x\"\n", &base, errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
  // The second mention is the one at fault, not the first.
  EXPECT_EQ(errors[0].line, 2);
}

// A record whose strings hold every byte there is, backslashes and quotes
// where they could be misread, and keys of both halves of the code page.
StatsConfig EveryByteRecord() {
  StatsConfig config = DefaultStatsConfig();
  ByteView view = config.view();
  for (std::size_t name = 0; name < sc::kExcludedNameCount; ++name) {
    std::string text;
    for (std::size_t i = 0; i < sc::kExcludedNameSize - 1; ++i) {
      // Each name holds 255 byte values in a row and starts 26 further on than the one before.
      // Name 0 has 0 to 254 and lacks 255; name 1 starts at 26, wraps round to 24 and lacks 25.
      // Together they hold all 256 values, each at changing places.
      text += static_cast<char>((name * 26 + i) % 256);
    }
    view.setStr(sc::kExcludedNames + sc::kExcludedNameSize * name, sc::kExcludedNameSize - 1, text);
  }
  view.setStr(sc::kBbsSystemDir, sc::kPathCapacity, "C:\\RA\\");
  // Here \x41 is a real backslash followed by x41. Written as it stands it would be read back as
  // "A", so the text has to give that backslash as \x5C. \x4G is no escape and can stay.
  view.setStr(sc::kInboundHistoryPath, sc::kPathCapacity, "\\\\SERVER\\x41\\x4G\\\\");
  view.setStr(sc::kOutboundHistoryPath, sc::kPathCapacity, "\\x\\\"#\\");
  view.setStr(sc::kLocalSpeedText, sc::kPathCapacity, "J\x81rgen \xCD\xCD \xFF\x7F\x01");
  // No two of these keys, nor the quit key below, answer the same key press, also not through
  // their upper case. A clash would make StatsConfigFromText refuse the record, and the round trip
  // could not be tested.
  constexpr std::array<char, sc::kMenuKeyCount> keys{
      '\x01', '\x7F', '\\', '"', '\x81', '\xFF', '\xE1', '\xCD', 'x', '#', ' ', '\x8E', '\xB0'};
  for (std::size_t entry = 0; entry < keys.size(); ++entry) {
    view.setStr(sc::kMenuKeys + sc::kKeySize * entry, 1, std::string(1, keys[entry]));
  }
  view.setStr(sc::kQuitKey, 1, "\x9B");
  view.setStr(sc::kSexSplit, 1, "\x00");
  return config;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Character character = DecodeUtf8(text);
    // Length 0 marks bytes that do not decode. Leaving here also keeps the loop from running for
    // ever, as removing 0 bytes would not shorten the text.
    if (character.length == 0) return false;
    text.remove_prefix(character.length);
  }
  return true;
}

TEST(StatsConfigTextTest, EveryByteOfEveryStringComesBackFromUtf8Text) {
  const StatsConfig record = EveryByteRecord();
  const std::string text = StatsConfigToText(record);
  EXPECT_TRUE(IsUtf8(text));
  std::vector<ConfigTextError> errors;
  const auto rebuilt = StatsConfigFromText(text, nullptr, errors);
  ASSERT_TRUE(rebuilt.has_value()) << errors.front().line << ": " << errors.front().reason;
  EXPECT_EQ(rebuilt->image, record.image);
  // Equal bytes in the record are not enough: printing it again has to give the same spelling,
  // escapes included.
  EXPECT_EQ(StatsConfigToText(*rebuilt), text);
  // Paths as a sysop types them, glyphs as a terminal shows them.
  for (const char* line :
       {"bbs_system_dir = \"C:\\RA\\\"",
        "local_speed_text = \"J\u00FCrgen \u2550\u2550 \\xFF\\x7F\\x01\"",
        "inbound_history = \"\\\\SERVER\\x5Cx41\\x4G\\\\\"", "key.uploads = \"\\xFF\"",
        "key.callers = \"\\x22\"", "key.ages = \"\u00DF\"", "key.top_downloaders = \"x\""}) {
    // The line end in front and the two spaces and # behind pin the whole line, so a value that
    // merely contains the expected one does not pass.
    EXPECT_NE(text.find(std::string("\n") + line + "  #"), std::string::npos) << line;
  }
}

// The whole text of a record with one line replaced, or taken out when the
// replacement is empty.
std::string WithLine(const std::string& text, const std::string& key, const std::string& line) {
  // The key has to be in the text and not on its first line, because the search needs the line end
  // before it; if nothing is found, npos + 1 is 0 and the first line would be replaced. The " = "
  // keeps excluded.1 from matching excluded.10.
  const std::size_t start = text.find("\n" + key + " = ") + 1;
  const std::size_t end = text.find('\n', start) + 1;
  // The new line may itself contain a line end, which puts two lines in place of one.
  return text.substr(0, start) + (line.empty() ? "" : line + "\n") + text.substr(end);
}

TEST(StatsConfigTextTest, ATextValueIsReadAsTypedAndStoredInCodePage437) {
  struct Case {
    std::string value;  // between the quotes
    std::string stored;
  };
  // A backslash stands for itself unless x and two hex digits follow it. So C:\x5CRA\x5C gives
  // C:\RA\, the escape ending after 5C, while \x4g stays four characters.
  const Case cases[] = {
      {"C:\\RA\\", "C:\\RA\\"},          // a trailing backslash closes nothing
      {"C:\\x5CRA\\x5C", "C:\\RA\\"},    // as earlier texts wrote it
      {"C:\\\\RA\\\\", "C:\\\\RA\\\\"},  // every backslash counts
      {"\\\\SERVER\\SHARE\\", "\\\\SERVER\\SHARE\\"},
      {"\\", "\\"},
      {"\\x4g\\x", "\\x4g\\x"},  // no escape without its two hex digits
      {"a\\x22b\\x5c", "a\"b\\"},
      {"J\u00FCrgen M\u00FCller", "J\x81rgen M\x81ller"},
      {"J\\x81rgen", "J\x81rgen"},
      {"\u2554\u2550\u2557 \u00DF\u00BD\u00A0", "\xC9\xCD\xBB \xE1\xAB\xFF"},
      {"# not a comment", "# not a comment"},
      {std::string(255, 'x'), std::string(255, 'x')},
  };
  const std::string text = StatsConfigToText(DefaultStatsConfig());
  for (const auto& c : cases) {
    std::vector<ConfigTextError> errors;
    // The comment after the closing quote shows that the value ends at the right quote, even when
    // it ends in a backslash or holds a # of its own.
    const auto record = StatsConfigFromText(
        WithLine(text, "excluded.4", "excluded.4 = \"" + c.value + "\"  # four"), nullptr, errors);
    ASSERT_TRUE(record.has_value()) << c.value << ": " << errors.front().reason;
    EXPECT_EQ(record->excludedName(4), c.stored) << c.value;
  }
  // 255 characters of two bytes each still fit 255 bytes.
  std::string umlauts;
  // 510 bytes of UTF-8 become 255 bytes of code page 437, so the limit has to be measured after
  // the conversion.
  for (int i = 0; i < 255; ++i) umlauts += "\u00FC";
  std::vector<ConfigTextError> errors;
  const auto record = StatsConfigFromText(
      WithLine(text, "excluded.4", "excluded.4 = \"" + umlauts + "\""), nullptr, errors);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->excludedName(4), std::string(255, '\x81'));
}

TEST(StatsConfigTextTest, ATextMustGiveEveryKeyUnlessABaseKeepsThem) {
  const std::string full = StatsConfigToText(RandomRecord(4));
  std::vector<ConfigTextError> errors;
  // Three lines are taken out, but the error below counts two: unused.258 is not among the keys a
  // text must give.
  const std::string lacking =
      WithLine(WithLine(WithLine(full, "quit_key", ""), "excluded.10", ""), "unused.258", "");
  EXPECT_FALSE(StatsConfigFromText(lacking, nullptr, errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 0);
  EXPECT_EQ(errors[0].reason, "lacks 2 keys: quit_key, excluded.10");

  // The stretches the door does not use are no setting: they may be left out.
  errors.clear();
  const auto unusedLeftOut = StatsConfigFromText(
      WithLine(WithLine(full, "unused.258", ""), "unused.1566", ""), nullptr, errors);
  ASSERT_TRUE(unusedLeftOut.has_value());
  // A stretch left out without a base is filled with zeros.
  EXPECT_EQ(unusedLeftOut->view().u8(sc::kUnusedFirst), 0);

  // With a base, what the text leaves out keeps the base's bytes, and a text
  // given replaces its whole field, the bytes behind it included.
  const StatsConfig base = RandomRecord(5);
  errors.clear();
  const auto changed =
      StatsConfigFromText("quit_key = \"x\"\nbbs_system_dir = \"D:\\\"\n", &base, errors);
  ASSERT_TRUE(changed.has_value()) << errors.front().reason;
  StatsConfig expected = base;
  ByteView view = expected.view();
  // Clears the length byte and the whole capacity behind it, hence the <=. RandomRecord left the
  // end of a longer path behind "C:\RA\", and the new text must wipe it out.
  for (std::size_t i = 0; i <= sc::kPathCapacity; ++i) view.setU8(sc::kBbsSystemDir + i, 0);
  view.setStr(sc::kBbsSystemDir, sc::kPathCapacity, "D:\\");
  // Length and character are set by hand. The base holds a length byte of 7 here, and the new key
  // has to bring it back to 1.
  view.setU8(sc::kQuitKey, 1);
  view.setU8(sc::kQuitKey + 1, 'x');
  EXPECT_EQ(changed->image, expected.image);
  errors.clear();
  // An empty text with a base changes nothing, so even the odd length byte of the quit key
  // survives.
  EXPECT_EQ(StatsConfigFromText("", &base, errors)->image, base.image);
}

TEST(StatsConfigTextTest, BadTextValuesAreRefusedWithTheCharacterAndItsLine) {
  struct Case {
    std::string value;
    std::string reason;
  };
  // The values fail for different reasons: characters the code page lacks, a glyph that belongs to
  // a control byte, bytes that are not UTF-8, and a bare quote. The lone \xC3 would start a
  // two-byte character, but the closing quote follows it.
  const Case cases[] = {
      {"5 \u20AC", "excluded.2: \"\u20AC\" (U+20AC) is not in code page 437"},
      {"\U0001F600", "excluded.2: \"\U0001F600\" (U+1F600) is not in code page 437"},
      {"\u263A",
       "excluded.2: \"\u263A\" (U+263A) is the glyph of the control byte \\x01, which is written "
       "so"},
      {"J\xFCrgen",
       "excluded.2: byte \\xFC is not UTF-8 (save the text as UTF-8; a code-page-437 byte is "
       "written \\xNN)"},
      {"\xC3",
       "excluded.2: byte \\xC3 is not UTF-8 (save the text as UTF-8; a code-page-437 byte is "
       "written \\xNN)"},
      {"say \"hi\"", "excluded.2: a double quote inside a text is written \\x22"},
  };
  const std::string text = StatsConfigToText(DefaultStatsConfig());
  const int line =
      1 +
      static_cast<int>(std::count(
          text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.find("\nexcluded.2 =")),
          '\n')) +
      1;
  for (const auto& c : cases) {
    std::vector<ConfigTextError> errors;
    // One line takes the place of one line, so the line number worked out from the unchanged text
    // still holds.
    EXPECT_FALSE(
        StatsConfigFromText(WithLine(text, "excluded.2", "excluded.2 = \"" + c.value + "\""),
                            nullptr, errors)
            .has_value());
    ASSERT_EQ(errors.size(), 1u) << c.value;
    EXPECT_EQ(errors[0].line, line);
    EXPECT_EQ(errors[0].reason, c.reason);
  }
}

// Works out the line as a person counts it, from 1. The key has to be in the text and below its
// first line, because the search looks for the line end before it.
int LineOf(const std::string& text, const std::string& key) {
  const auto at = text.find("\n" + key + " = ");
  return 2 + static_cast<int>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The menu runs every entry a key matches, as typed or as the upper case of
// the entry's stored character; a key pressed must answer one entry or quit.
TEST(StatsConfigTextTest, AKeyThatWouldAnswerTwoEntriesIsRefusedNamingBothLines) {
  struct Case {
    std::string uploaders;  // entry 10
    std::string writers;    // entry 11
    std::string reason;     // empty when the keys are accepted
  };
  const std::string text = StatsConfigToText(DefaultStatsConfig());
  // These numbers come from the unedited text. They stay right in the cases below because each
  // edit swaps one line for one line.
  const std::string uploadersLine = std::to_string(LineOf(text, "key.top_uploaders"));
  const std::string messagesLine = std::to_string(LineOf(text, "key.messages"));
  const std::string clash = "key.top_writers: pressing ";
  const std::string onUploaders =
      " would answer key.top_uploaders on line " + uploadersLine + " too";
  // A stored "x" answers both x and X, a stored "X" answers X alone. So x beside X clashes on "X",
  // while x beside x already clashes on "x". The quit key is q here, so an entry on Q or on q
  // clashes with it in the same way, and the umlauts show that upper case follows the code page.
  const Case cases[] = {
      {"x", "X", clash + "\"X\"" + onUploaders},
      {"X", "x", clash + "\"X\"" + onUploaders},
      {"x", "x", clash + "\"x\"" + onUploaders},
      {"\u00FC", "\u00DC", clash + "\"\u00DC\"" + onUploaders},
      {"\u00DC", "\u00FC", clash + "\"\u00DC\"" + onUploaders},
      {"x", "y", ""},
      {"X", "Y", ""},
      {"", "", ""},  // entries left empty answer no key
      {"\u00DC", "\u00E9", ""},
      {"3", "b",
       "key.top_uploaders: pressing \"3\" would answer key.messages on line " + messagesLine +
           " too"},
      {"Q", "b",
       "quit_key: pressing \"Q\" would answer key.top_uploaders on line " + uploadersLine + " too"},
      {"q", "b",
       "quit_key: pressing \"q\" would answer key.top_uploaders on line " + uploadersLine + " too"},
  };
  for (const auto& c : cases) {
    const std::string edited =
        WithLine(WithLine(text, "key.top_uploaders", "key.top_uploaders = \"" + c.uploaders + "\""),
                 "key.top_writers", "key.top_writers = \"" + c.writers + "\"");
    std::vector<ConfigTextError> errors;
    const auto record = StatsConfigFromText(edited, nullptr, errors);
    if (c.reason.empty()) {
      EXPECT_TRUE(record.has_value())
          << c.uploaders << " " << c.writers << ": " << errors.front().reason;
      continue;
    }
    EXPECT_FALSE(record.has_value()) << c.uploaders << " " << c.writers;
    ASSERT_EQ(errors.size(), 1u) << c.uploaders << " " << c.writers;
    EXPECT_EQ(errors[0].reason, c.reason);
    // The reason starts with the key being refused, for example "quit_key", and the error's line
    // has to be the line of that key in the edited text.
    const std::string laterKey = c.reason.substr(0, c.reason.find(':'));
    EXPECT_EQ(errors[0].line, LineOf(edited, laterKey)) << c.reason;
  }

  // An empty entry still answers the upper case of the character stored
  // behind its length.
  std::vector<ConfigTextError> errors;
  // Puts two lines in place of one: the key has length 0, and the byte behind it is hex 33, the
  // character "3". The added line comes after key.messages, so messagesLine still holds.
  const std::string hidden =
      WithLine(text, "key.top_uploaders", "key.top_uploaders = \"\"\nkey.top_uploaders.rest = 33");
  EXPECT_FALSE(StatsConfigFromText(hidden, nullptr, errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].reason,
            "key.top_uploaders: pressing \"3\" would answer key.messages on line " + messagesLine +
                " too");
}

TEST(StatsConfigTextTest, KeysKeptFromTheBaseAreCheckedToo) {
  const StatsConfig base = DefaultStatsConfig();
  std::vector<ConfigTextError> errors;
  // Only key.general is in the text. The other key of the clash comes from the base and has no
  // line, so the reason says where it was kept from instead.
  EXPECT_FALSE(
      StatsConfigFromText("# one change\nkey.general = \"1\"\n", &base, errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 2);
  EXPECT_EQ(
      errors[0].reason,
      "key.general: pressing \"1\" would answer key.last_callers too, kept from the base record");

  StatsConfig clashing = base;
  clashing.view().setStr(sc::kQuitKey, 1, "1");
  errors.clear();
  EXPECT_FALSE(StatsConfigFromText("", &clashing, errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 0);
  EXPECT_EQ(errors[0].reason,
            "quit_key: pressing \"1\" would answer key.last_callers too; both are kept from the "
            "base record");
}

// Runs the built vorn-config through the shell and gives its exit code, or -1 if it did not end by
// itself. The arguments and paths go into the command unquoted, so they must hold no spaces or
// characters special to the shell.
int RunTool(const std::string& arguments, const std::string& output = "/dev/null",
            const std::string& errors = "/dev/null") {
  const std::string command =
      std::string(VORN_BINARY_DIR) + "/vorn-config " + arguments + " 2>" + errors + " >" + output;
  // system() returns a wait status and not the exit code, which is why the macros below have to
  // unpack it.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VornConfigToolTest, RoundTripsAFileAndRefusesBadTextWithoutWriting) {
  testing::TempDir dir;
  const StatsConfig record = RandomRecord(3);
  dir.write("vorn.cfg", std::span<const std::uint8_t>(record.image));
  ASSERT_EQ(RunTool("dump " + dir.file("vorn.cfg"), dir.file("vorn.txt")), 0);
  ASSERT_EQ(RunTool("build " + dir.file("vorn.txt") + " " + dir.file("copy.cfg")), 0);
  EXPECT_EQ(dir.read("copy.cfg"), dir.read("vorn.cfg"));

  // The rest of this text has just been built without complaint, so the added line alone causes
  // the refusal.
  dir.write("bad.txt", dir.read("vorn.txt") + "prompt_colour = 300\n");
  EXPECT_EQ(RunTool("build " + dir.file("bad.txt") + " " + dir.file("new.cfg")), 2);
  EXPECT_FALSE(dir.exists("new.cfg"));
  EXPECT_EQ(RunTool("new " + dir.file("vorn.cfg")), 2) << "an existing file is not replaced";
  // copy.cfg was built before the refused command, so it serves as the earlier state of vorn.cfg.
  EXPECT_EQ(dir.read("vorn.cfg"), dir.read("copy.cfg"));
}

TEST(VornConfigToolTest, ADosPathAndAUtf8NameAreTypedAsTheyAre) {
  testing::TempDir dir;
  const StatsConfig record = DefaultStatsConfig();
  dir.write("vorn.cfg", std::span<const std::uint8_t>(record.image));
  ASSERT_EQ(RunTool("dump " + dir.file("vorn.cfg"), dir.file("vorn.txt")), 0);
  // The comment is typed just as the program prints it, because the text dumped at the end is
  // compared with this one character by character. Names are printed without a comment, so
  // nameLine has none.
  const std::string pathLine =
      "bbs_system_dir = \"C:\\RA\\\"  # directory of LASTCALL.BBS, ending in its separator";
  const std::string nameLine = "excluded.1 = \"J\u00FCrgen M\u00FCller\"";
  dir.write("edited.txt", WithLine(WithLine(dir.read("vorn.txt"), "bbs_system_dir", pathLine),
                                   "excluded.1", nameLine));
  ASSERT_EQ(RunTool("build " + dir.file("edited.txt") + " " + dir.file("edited.cfg")), 0);
  StatsConfig built;
  const std::string bytes = dir.read("edited.cfg");
  // Has to be fatal: the copy below writes into an image of fixed size and would run past its end
  // if the file were longer.
  ASSERT_EQ(bytes.size(), built.image.size());
  std::copy(bytes.begin(), bytes.end(), built.image.begin());
  EXPECT_EQ(built.bbsSystemDir(), "C:\\RA\\");
  EXPECT_EQ(built.excludedName(1), "J\x81rgen M\x81ller");
  ASSERT_EQ(RunTool("dump " + dir.file("edited.cfg"), dir.file("again.txt")), 0);
  EXPECT_EQ(dir.read("again.txt"), dir.read("edited.txt"));

  // Every byte of every string comes back through the printed text.
  const StatsConfig everyByte = EveryByteRecord();
  // The same record as in the test without the program, so a difference here would come from
  // reading or writing the files.
  dir.write("every.cfg", std::span<const std::uint8_t>(everyByte.image));
  ASSERT_EQ(RunTool("dump " + dir.file("every.cfg"), dir.file("every.txt")), 0);
  ASSERT_EQ(RunTool("build " + dir.file("every.txt") + " " + dir.file("copy.cfg")), 0);
  EXPECT_EQ(dir.read("copy.cfg"), dir.read("every.cfg"));
}

TEST(VornConfigToolTest, APartialTextIsRefusedListingWhatItLacksUnlessABaseKeepsTheRest) {
  testing::TempDir dir;
  const StatsConfig record = RandomRecord(6);
  dir.write("vorn.cfg", std::span<const std::uint8_t>(record.image));
  dir.write("quit.txt", "quit_key = \"x\"\n");
  EXPECT_EQ(RunTool("build " + dir.file("quit.txt") + " " + dir.file("new.cfg"), "/dev/null",
                    dir.file("errors.txt")),
            2);
  EXPECT_FALSE(dir.exists("new.cfg"));
  const std::string errors = dir.read("errors.txt");
  // The list runs from sex_split to excluded.10, and the line end checked after that name shows
  // that the unused stretches are not listed as lacking.
  EXPECT_NE(errors.find(dir.file("quit.txt") + ": lacks 45 keys: sex_split, mail_history, "),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("excluded.9, excluded.10\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("--base"), std::string::npos) << errors;

  // Base and output are the same file, so the base has to be read in full before the output is
  // written over it.
  ASSERT_EQ(RunTool("build --base " + dir.file("vorn.cfg") + " " + dir.file("quit.txt") + " " +
                    dir.file("vorn.cfg")),
            0);
  StatsConfig expected = record;
  // Only the quit key differs from the old record; the random bytes in the unused stretches must
  // still be there.
  expected.view().setStr(sc::kQuitKey, 1, "x");
  EXPECT_EQ(dir.read("vorn.cfg"), std::string(expected.image.begin(), expected.image.end()));

  // A base too short to be a record is refused as well, before an output file appears.
  dir.write("short.cfg", "not a record");
  EXPECT_EQ(RunTool("build --base " + dir.file("short.cfg") + " " + dir.file("quit.txt") + " " +
                        dir.file("new.cfg"),
                    "/dev/null", dir.file("errors.txt")),
            2);
  EXPECT_FALSE(dir.exists("new.cfg"));
  EXPECT_NE(dir.read("errors.txt").find("holds no whole record"), std::string::npos);
}

TEST(VornConfigToolTest, AKeyThatWouldAnswerTwoEntriesIsRefusedNamingBothLines) {
  testing::TempDir dir;
  const StatsConfig record = DefaultStatsConfig();
  dir.write("vorn.cfg", std::span<const std::uint8_t>(record.image));
  ASSERT_EQ(RunTool("dump " + dir.file("vorn.cfg"), dir.file("vorn.txt")), 0);
  const std::string text =
      WithLine(dir.read("vorn.txt"), "key.top_writers", "key.top_writers = \"A\"");
  dir.write("twice.txt", text);
  // The output names the existing vorn.cfg, so the last check can show that a refused build leaves
  // the old file as it was.
  EXPECT_EQ(RunTool("build " + dir.file("twice.txt") + " " + dir.file("vorn.cfg"), "/dev/null",
                    dir.file("errors.txt")),
            2);
  // The whole error output is compared: the text's path and line, the reason, then a line saying
  // that the output was not written. Further messages would fail the test.
  EXPECT_EQ(dir.read("errors.txt"),
            dir.file("twice.txt") + ":" + std::to_string(LineOf(text, "key.top_writers")) +
                ": key.top_writers: pressing \"A\" would answer key.top_uploaders on line " +
                std::to_string(LineOf(text, "key.top_uploaders")) + " too\n" +
                dir.file("vorn.cfg") + ": not written\n");
  EXPECT_EQ(dir.read("vorn.cfg"), std::string(record.image.begin(), record.image.end()));
}

}  // namespace
}  // namespace vorn
