/*
 * Checks that a binary statistics record and its editable text form convert into each other
 * without loss, and that bad text is refused with a line number and a reason. RandomRecord
 * supplies records full of awkward bytes, which go from record to text and back, and from text to
 * record and back. The last test drives the built vorn-config program through the shell and judges
 * it by its exit codes and the files it leaves.
 */
#include "config_text/stats_config_text.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <random>
#include <string>

#include "support/temp_dir.h"

namespace vorn {
namespace {

namespace sc = stats_config;

// Gives the same record for the same seed, so a failure can be repeated from the seed in its
// message. Random bytes go into the two unused areas only; the fields keep their defaults apart
// from the awkward values set below.
StatsConfig RandomRecord(unsigned seed) {
  StatsConfig config = DefaultStatsConfig();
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
  // This text holds a byte above ASCII, a double quote and a #. In the text form a quote could end
  // the value early and a # could pass for the start of a remark, so all three must survive the
  // round trip.
  view.setStr(sc::kLocalSpeedText, sc::kPathCapacity, "L\x82\"cal #1");
  return config;
}

TEST(StatsConfigTextTest, RecordTextRecordKeepsEveryByte) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const StatsConfig record = RandomRecord(seed);
    std::vector<ConfigTextError> errors;
    const auto rebuilt = StatsConfigFromText(StatsConfigToText(record), errors);
    // The empty check matters because front() on an empty vector is undefined.
    ASSERT_TRUE(rebuilt.has_value()) << (errors.empty() ? "" : errors.front().reason);
    // Comparing whole images covers the unused areas and the bytes behind a string's end, which a
    // comparison field by field would miss.
    EXPECT_EQ(rebuilt->image, record.image) << "seed " << seed;
  }
}

TEST(StatsConfigTextTest, TextRecordTextIsExact) {
  const std::string text = StatsConfigToText(RandomRecord(9));
  std::vector<ConfigTextError> errors;
  const auto record = StatsConfigFromText(text, errors);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(StatsConfigToText(*record), text);
}

TEST(StatsConfigTextTest, NamesTheScreenOfEveryKeyAndTheColourOfEveryNumber) {
  const std::string text = StatsConfigToText(DefaultStatsConfig());
  EXPECT_NE(text.find("key.top_downloaders = \"9\"  # the ten best downloaders\n"),
            std::string::npos);
  // 31 is 1 * 16 + 15: background 1 is blue and foreground 15 is white. The newline in the
  // searched text pins the remark to its full wording.
  EXPECT_NE(text.find("highlight_colour = 31  # white on blue\n"), std::string::npos);
  EXPECT_NE(text.find("quit_key = \"q\"  # leaves the menu\n"), std::string::npos);
}

TEST(StatsConfigTextTest, BadValuesAreRefusedWithTheirLine) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const std::string longName(256, 'x');
  // Must outlive the table below, which keeps only a pointer to its characters.
  const std::string nameLine = "excluded.3 = \"" + longName + "\"";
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
  for (const auto& c : cases) {
    std::vector<ConfigTextError> errors;
    const auto record = StatsConfigFromText("# settings\n\n" + std::string(c.line) + "\n", errors);
    EXPECT_FALSE(record.has_value()) << c.line;
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].line, 3) << c.line;
    EXPECT_EQ(errors[0].reason, c.reason) << c.line;
  }
}

TEST(StatsConfigTextTest, AKeyGivenTwiceIsRefused) {
  std::vector<ConfigTextError> errors;
  EXPECT_FALSE(StatsConfigFromText("quit_key = \"q\"\nquit_key = \"x\"\n", errors).has_value());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 2);
}

// Returns the program's exit code, or -1 when it did not end by itself, for instance through a
// signal. system() gives a wait status, which has to be unpacked before it can be compared with 0
// or 2.
int RunTool(const std::string& arguments, const std::string& output = "/dev/null") {
  const std::string command =
      std::string(VORN_BINARY_DIR) + "/vorn-config " + arguments + " 2>/dev/null >" + output;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VornConfigToolTest, RoundTripsAFileAndRefusesBadTextWithoutWriting) {
  testing::TempDir dir;
  const StatsConfig record = RandomRecord(3);
  dir.write("vorn.cfg", std::span<const std::uint8_t>(record.image));
  // "dump" prints to standard output, which the shell redirects into the text file; "build" takes
  // the name of its output as an argument.
  ASSERT_EQ(RunTool("dump " + dir.file("vorn.cfg"), dir.file("vorn.txt")), 0);
  ASSERT_EQ(RunTool("build " + dir.file("vorn.txt") + " " + dir.file("copy.cfg")), 0);
  EXPECT_EQ(dir.read("copy.cfg"), dir.read("vorn.cfg"));

  // All but the last line is text that was just built successfully, so the refusal comes from the
  // added line alone.
  dir.write("bad.txt", dir.read("vorn.txt") + "prompt_colour = 300\n");
  EXPECT_EQ(RunTool("build " + dir.file("bad.txt") + " " + dir.file("new.cfg")), 2);
  EXPECT_FALSE(dir.exists("new.cfg"));
  EXPECT_EQ(RunTool("new " + dir.file("vorn.cfg")), 2) << "an existing file is not replaced";
  EXPECT_EQ(dir.read("vorn.cfg"), dir.read("copy.cfg"));
}

}  // namespace
}  // namespace vorn
