// Tests of app/stats_config.h.
#include "app/stats_config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "door/records/program_exit.h"
#include "sample/stats_files.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"

namespace vorn::testing {
namespace {

using fixtures::RangeFileText;
using fixtures::StatsConfigBuilder;
using fixtures::StatsConfigFileBytes;
using Pairs = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Eleven rows that no range file of these tests writes: row n is 100n..100n+50.
StatsConfigBuilder StoredRecord() {
  StatsConfigBuilder builder;
  for (int row = 1; row <= 11; ++row) {
    // The three kinds of range get different numbers in the same row, so a bound stored in the
    // wrong table shows: row 3 holds 300 to 350 messages, 301 to 351 calls and 300000 to 300050
    // kilobytes.
    builder.messageRange(row, 100 * row, 100 * row + 50)
        .callRange(row, 100 * row + 1, 100 * row + 51)
        .kilobyteRange(row, 100000 * row, 100000 * row + 50);
  }
  // The filler marks the bytes no setting uses, so a write-back that lost them would fail the
  // comparisons of whole records.
  return builder.separatorColour(9).headingColour(14).unusedBytes(0xA5);
}

// Row n of these pairs is 2n-1 to 2n, the formula the first test uses to build its expected
// record.
const Pairs kThreePairs{{1, 2}, {3, 4}, {5, 6}};

// Sets up a run's four input files in the fixture's directory and loads them as a run does. The
// log file and the board name are set beforehand because the runs that end early log their reason
// and show the exit banner.
struct ConfigFiles : ScreenFixture {
  // A remote caller by default, so that what the screen showed before the
  // banner cleared it can still be read from the line.
  explicit ConfigFiles(std::uint16_t speed = 38400) : ScreenFixture(speed) {
    fixture.door->session.logFileName = fixture.dir.path() + "/vorn.log";
    fixture.door->session.bbsName = "The Test Board";
  }

  void writeConfig(const std::vector<StatsConfig>& records) const {
    fixture.dir.write("vorn.cfg", StatsConfigFileBytes(records));
  }
  void writeRanges(const std::string& message, const std::string& caller,
                   const std::string& download) const {
    fixture.dir.write("message.cfg", message);
    fixture.dir.write("caller.cfg", caller);
    fixture.dir.write("download.cfg", download);
  }
  // Gives the three range files the same pairs; an empty list makes files that exist but change no
  // bound.
  void writeAllRanges(const Pairs& pairs) const {
    writeRanges(RangeFileText(pairs), RangeFileText(pairs), RangeFileText(pairs));
  }
  std::string configFile() const { return fixture.dir.read("vorn.cfg"); }
  std::string log() const { return fixture.dir.read("VORN.LOG"); }
  std::string screenText() const {
    std::string text;
    for (int row = 1; row <= TextScreen::kRows; ++row) text += RowText(fixture.screen, row) + "\n";
    return text;
  }
  // The order matters: the range files overwrite bounds in the record loaded before them, and the
  // tables are built from the result. Loading the record later would replace the new bounds with
  // the stored ones.
  void load() {
    LoadStatsConfig(app);
    LoadRangeFiles(app);
    app.ranges = BuildRangeTables(app.config);
  }
  // Loads vorn.cfg and the range files: the run-time error that ends it, or
  // none when the range files load.
  std::optional<RunTimeError> rangeFilesError() {
    // This load stands outside the try block, so an error from vorn.cfg itself is not taken for
    // one from the range files. A ProgramExit is not caught here either and reaches the test.
    LoadStatsConfig(app);
    try {
      LoadRangeFiles(app);
    } catch (const RunTimeError& error) {
      return error;
    }
    return std::nullopt;
  }
};

// Rows count from 1 and a bound takes two bytes, so row 4 lies 6 bytes into the array of lower
// bounds. The upper bounds are a separate array with the same layout, not interleaved with the
// lower ones.
std::int16_t MessageLow(const StatsConfig& config, int row) {
  return config.view().i16(stats_config::kMessageLow + 2 * static_cast<std::size_t>(row - 1));
}
std::int16_t MessageHigh(const StatsConfig& config, int row) {
  return config.view().i16(stats_config::kMessageHigh + 2 * static_cast<std::size_t>(row - 1));
}

// Copies the record with the given zero-based index out of the file's bytes. The index is not
// checked, so a caller must know that the file holds that many whole records; the first test
// asserts the size before it calls this.
StatsConfig RecordAt(const std::string& file, std::size_t index) {
  StatsConfig config;
  const std::size_t start = index * stats_config::kSize;
  for (std::size_t byte = 0; byte < stats_config::kSize; ++byte) {
    config.image[byte] = static_cast<std::uint8_t>(file[start + byte]);
  }
  return config;
}

TEST(StatsConfigTest, TheLastRecordIsLoadedAndTheBoundsGoIntoTheFirst) {
  ConfigFiles files;
  // The first record differs from the second in its separator colour and filler, so the checks can
  // tell which of the two was loaded and which was overwritten.
  const StatsConfig first = StatsConfigBuilder().separatorColour(1).unusedBytes(0x11).config();
  const StatsConfig second = StoredRecord().config();
  files.writeConfig({first, second});
  files.writeAllRanges(kThreePairs);
  files.load();

  EXPECT_EQ(files.app.config.separatorColour(), 9);
  const std::string written = files.configFile();
  // Two records in, two records out. This has to be an ASSERT because the RecordAt calls below
  // read up to the end of the second record.
  ASSERT_EQ(written.size(), 2 * stats_config::kSize);
  // The first record is now the loaded one with the new rows 1..3; the second
  // record is untouched, so the next run loads it unchanged again.
  StatsConfig expected = second;
  // Row 2, for example, gets 3 and 4 in all three tables. The kilobyte bounds are 32 bits wide,
  // hence the step of 4 bytes between rows instead of 2.
  for (int row = 1; row <= 3; ++row) {
    expected.view().setI16(stats_config::kMessageLow + 2 * static_cast<std::size_t>(row - 1),
                           static_cast<std::int16_t>(2 * row - 1));
    expected.view().setI16(stats_config::kMessageHigh + 2 * static_cast<std::size_t>(row - 1),
                           static_cast<std::int16_t>(2 * row));
    expected.view().setI16(stats_config::kCallLow + 2 * static_cast<std::size_t>(row - 1),
                           static_cast<std::int16_t>(2 * row - 1));
    expected.view().setI16(stats_config::kCallHigh + 2 * static_cast<std::size_t>(row - 1),
                           static_cast<std::int16_t>(2 * row));
    expected.view().setI32(stats_config::kKilobyteLow + 4 * static_cast<std::size_t>(row - 1),
                           2 * row - 1);
    expected.view().setI32(stats_config::kKilobyteHigh + 4 * static_cast<std::size_t>(row - 1),
                           2 * row);
  }
  EXPECT_EQ(RecordAt(written, 0).image, expected.image);
  EXPECT_EQ(RecordAt(written, 1).image, second.image);

  // A second run is given the files the first one left. It must load the second record, whose rows
  // 1 to 3 still hold the old bounds, and not the updated first one.
  ConfigFiles nextRun;
  nextRun.writeConfig({RecordAt(written, 0), RecordAt(written, 1)});
  nextRun.writeAllRanges(kThreePairs);
  LoadStatsConfig(nextRun.app);
  EXPECT_EQ(nextRun.app.config.image, second.image);
}

// A file too short for one record would leave every path, key and colour
// zero, and the write-back would store those zeros: it is refused as a
// missing file is, and stays as it was.
TEST(StatsConfigTest, AFileWithoutAWholeRecordEndsThroughTheBannerAndStaysAsItWas) {
  const std::string record = StoredRecord().bytes();
  // An empty file, a short one and one a single byte short of a record: the last size is the edge
  // at which a file would begin to count as holding a record.
  for (const std::size_t size : {std::size_t{0}, std::size_t{100}, stats_config::kSize - 1}) {
    SCOPED_TRACE(size);
    ConfigFiles files;
    files.fixture.dir.write("vorn.cfg", record.substr(0, size));
    files.writeAllRanges(kThreePairs);
    try {
      files.load();
      FAIL() << "the run goes on";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 0);
    }
    EXPECT_NE(files.fixture.line.received().find("-!- Error, Configuration File not found!\r\n"),
              std::string::npos);
    const std::string log = files.log();
    const std::size_t refused = log.find("Error " + files.fixture.door->session.programDir +
                                         "vorn.cfg holds no whole record (" + std::to_string(size) +
                                         " of 4330 bytes), returning to BBS");
    ASSERT_NE(refused, std::string::npos) << log;
    // The search starts at the refusal, so the banner's log line has to come after it and not
    // merely somewhere in the log.
    EXPECT_NE(log.find("VORN v1.09, returning to the BBS", refused), std::string::npos);
    EXPECT_NE(files.screenText().find("Now let's return to: The Test Board"), std::string::npos);
    // The message's 5000 ms and the banner's 1500 ms, each to the tick.
    EXPECT_GE(files.fixture.clock.elapsedMilliseconds(), 6400u);
    // The record in memory must still be the default one, so no part of the short file was taken
    // over.
    EXPECT_EQ(files.app.config.image, StatsConfig{}.image);
    EXPECT_EQ(files.configFile(), record.substr(0, size));
  }
}

TEST(StatsConfigTest, ATailAfterTheLastWholeRecordIsKept) {
  const std::string record = StoredRecord().bytes();
  ConfigFiles tail;
  // One record and 100 more bytes hold one whole record. If the tail counted as a record, the
  // loaded settings would come from it, and a write-back that shortened the file would lose it.
  const std::string bytes = record + std::string(100, '\x5A');
  tail.fixture.dir.write("vorn.cfg", bytes);
  tail.writeAllRanges({});
  tail.load();
  EXPECT_EQ(tail.app.config.image, StoredRecord().config().image);
  EXPECT_EQ(tail.configFile(), bytes);
}

TEST(StatsConfigTest, RowsTheRangeFileDoesNotReachKeepTheStoredBounds) {
  ConfigFiles files;
  files.writeConfig({StoredRecord().config()});
  // Five pairs fill rows 1 to 5 of the messages, so rows 6 to 11 must still show the stored 600 to
  // 1150. The other two files are empty.
  files.writeRanges(RangeFileText({{0, 0}, {1, 5}, {6, 10}, {11, 25}, {26, 50}}), RangeFileText({}),
                    RangeFileText({}));
  files.load();
  const StatsConfig written = RecordAt(files.configFile(), 0);
  // The same checks run on the record in memory and on the one written to the file, since the two
  // must agree after a load.
  for (const StatsConfig* config : {static_cast<const StatsConfig*>(&files.app.config), &written}) {
    EXPECT_EQ(MessageLow(*config, 4), 11);
    EXPECT_EQ(MessageHigh(*config, 5), 50);
    EXPECT_EQ(MessageLow(*config, 6), 600);
    EXPECT_EQ(MessageHigh(*config, 11), 1150);
  }
  EXPECT_EQ(files.app.ranges.messages.row(5).upper, 50);
  EXPECT_EQ(files.app.ranges.messages.row(6).lower, 600);
  // An empty range file reads no pair.
  EXPECT_EQ(files.app.ranges.calls.row(1).lower, 101);
  EXPECT_EQ(files.app.ranges.kilobytes.row(10).upper, 1000050);
}

// One message.cfg text with the bounds it must give. A case lists the rows worth checking; often
// the last is the first row the text does not reach, which must still hold its stored bounds, such
// as 300 to 350 for row 3.
struct ValueCase {
  const char* name;
  std::string text;
  std::vector<std::pair<int, std::pair<std::int32_t, std::int32_t>>> rows;  // row, low, high
};

TEST(StatsConfigTest, RangeFileValuesAreReadAsATextFileGivesThem) {
  // The end of the file is tested before each pair, not before each number. After "4" an empty
  // line is left, so another pair is begun, finds no number and becomes 0 and 0; in "1, 2, 3" the
  // second pair has begun when the text ends, so its upper bound is 0. In the last case the junk
  // would be a malformed number if a twelfth pair were read.
  const std::vector<ValueCase> cases{
      {"an empty last line adds a row of zeros",
       "1\r\n2\r\n3\r\n4\r\n\r\n",
       {{1, {1, 2}}, {2, {3, 4}}, {3, {0, 0}}, {4, {400, 450}}}},
      {"a missing upper bound reads as 0",
       "1\r\n2\r\n3\r\n",
       {{1, {1, 2}}, {2, {3, 0}}, {3, {300, 350}}}},
      {"the rest of a line is ignored",
       "10 - 20\r\n30 and more\r\n",
       {{1, {10, 30}}, {2, {200, 250}}}},
      {"blanks and empty lines before a value are skipped",
       "\r\n\r\n   \t7\r\n\n  -8\n",
       {{1, {7, -8}}, {2, {200, 250}}}},
      {"line feeds alone end lines", "1\n2\n3\n4", {{1, {1, 2}}, {2, {3, 4}}, {3, {300, 350}}}},
      {"a plus sign is allowed", "+5\r\n+6\r\n", {{1, {5, 6}}}},
      {"a Ctrl-Z ends the file",
       "1\r\n2\r\n\x1A"
       "abc\r\n",
       {{1, {1, 2}}, {2, {200, 250}}}},
      {"the 16-bit bounds reach both ends", "-32768\r\n32767\r\n", {{1, {-32768, 32767}}}},
      {"pairs beyond the eleventh are not read",
       RangeFileText({{1, 1},
                      {2, 2},
                      {3, 3},
                      {4, 4},
                      {5, 5},
                      {6, 6},
                      {7, 7},
                      {8, 8},
                      {9, 9},
                      {10, 10},
                      {11, 11}}) +
           "junk\r\n",
       {{10, {10, 10}}, {11, {11, 11}}}},
  };
  for (const ValueCase& test : cases) {
    SCOPED_TRACE(test.name);
    ConfigFiles files;
    files.writeConfig({StoredRecord().config()});
    // The other two range files must exist even though they add nothing, because a missing one
    // ends the run.
    files.writeRanges(test.text, "", "");
    LoadStatsConfig(files.app);
    LoadRangeFiles(files.app);
    for (const auto& [row, bounds] : test.rows) {
      EXPECT_EQ(MessageLow(files.app.config, row), bounds.first) << "row " << row;
      EXPECT_EQ(MessageHigh(files.app.config, row), bounds.second) << "row " << row;
    }
  }
}

TEST(StatsConfigTest, DownloadValuesKeepAll32Bits) {
  ConfigFiles files;
  files.writeConfig({StoredRecord().config()});
  // 32767 and -32768 are the ends of the 16-bit bounds and must be accepted. 70000 shows that a
  // download bound is not cut to 16 bits, which would leave 4464.
  files.writeRanges("32767\r\n32767\r\n", "-32768\r\n1\r\n", "70000\r\n-2147483648\r\n");
  files.load();
  EXPECT_EQ(MessageLow(files.app.config, 1), 32767);
  EXPECT_EQ(files.app.ranges.calls.row(1).lower, -32768);
  EXPECT_EQ(files.app.ranges.kilobytes.row(1).lower, 70000);
  EXPECT_EQ(files.app.ranges.kilobytes.row(1).upper, -2147483648);
}

TEST(StatsConfigTest, TheTablesWidenTheBoundsAndOpenTheLastRow) {
  ConfigFiles files;
  // Row 11 is stored with an upper bound of -7, which the table must replace; the negative bounds
  // of row 2 must stay negative when they are widened.
  files.writeConfig({StoredRecord().messageRange(2, -5, -1).messageRange(11, 20000, -7).config()});
  files.writeAllRanges({});
  files.load();
  EXPECT_EQ(files.app.ranges.messages.row(2).lower, -5);
  EXPECT_EQ(files.app.ranges.messages.row(2).upper, -1);
  for (const RangeTable* table :
       {&files.app.ranges.messages, &files.app.ranges.calls, &files.app.ranges.kilobytes}) {
    // 32767 stands in the last row whatever was stored there. It is no limit for contains(): row
    // 11 takes in 40000 below, and the kilobyte row even has a lower bound of 1100000, above its
    // upper one.
    EXPECT_EQ(table->row(11).upper, 32767);
  }
  EXPECT_EQ(files.app.ranges.messages.row(11).lower, 20000);
  EXPECT_EQ(files.app.ranges.kilobytes.row(11).lower, 1100000);
  EXPECT_TRUE(files.app.ranges.messages.contains(11, 40000));
}

// The tables come from the stored bounds alone: a 16-bit bound widens with
// its sign, a 32-bit one stays whole, and the last row of each is open.
TEST(RangeTablesTest, TheTablesAreBuiltFromTheSettingsAlone) {
  // 65535 given as a 16-bit call bound is stored as -1, so the table must show -1. The kilobyte
  // row 7 spans the whole 32-bit range, its lowest value written as -2147483647 - 1 because
  // 2147483648 does not fit an int.
  const RangeTables tables = BuildRangeTables(StoredRecord()
                                                  .messageRange(1, -32768, 32767)
                                                  .callRange(4, 65535, -2)
                                                  .kilobyteRange(7, -2147483647 - 1, 2147483647)
                                                  .kilobyteRange(11, 3000000, 5)
                                                  .config());
  EXPECT_EQ(tables.messages.row(1).lower, -32768);
  EXPECT_EQ(tables.messages.row(1).upper, 32767);
  EXPECT_EQ(tables.messages.row(2).lower, 200);
  EXPECT_EQ(tables.messages.row(2).upper, 250);
  EXPECT_EQ(tables.calls.row(4).lower, -1);
  EXPECT_EQ(tables.calls.row(4).upper, -2);
  EXPECT_EQ(tables.calls.row(10).upper, 1051);
  EXPECT_EQ(tables.kilobytes.row(7).lower, -2147483647 - 1);
  EXPECT_EQ(tables.kilobytes.row(7).upper, 2147483647);
  EXPECT_EQ(tables.kilobytes.row(11).lower, 3000000);
  for (const RangeTable* table : {&tables.messages, &tables.calls, &tables.kilobytes}) {
    EXPECT_EQ(table->row(11).upper, 32767);
  }
}

TEST(StatsConfigTest, AMissingConfigurationEndsThroughTheBannerInZeroColours) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "missing");
    ConfigFiles files;
    if (readOnly) {
      files.writeConfig({StoredRecord().config()});
      // The file holds a good record but may only be read, while loading needs it open for writing
      // too. The case depends on a user bound by these permission bits; root could open the file
      // all the same.
      std::filesystem::permissions(
          files.fixture.dir.file("vorn.cfg"),
          std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    }
    std::vector<std::string> toSysop;
    // Collects the lines meant for the sysop, so the test can tell that a refused file is reported
    // there and that a missing one is not.
    files.fixture.door->onSysopMessage = [&](std::string_view line) { toSysop.emplace_back(line); };
    try {
      LoadStatsConfig(files.app);
      FAIL() << "the run goes on";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 0);
    }
    // The message, then 5000 ms, the log line, the banner and its 1500 ms.
    // 5000 and 1500 ms, each to the tick.
    EXPECT_GE(files.fixture.clock.elapsedMilliseconds(), 6400u);
    // A file that is there is said to be there, with why it was refused, to
    // the caller and to the sysop.
    const std::string message = readOnly ? "vorn.cfg cannot be written: Permission denied"
                                         : "-!- Error, Configuration File not found!";
    EXPECT_NE(files.fixture.line.received().find(message + "\r\n"), std::string::npos)
        << files.fixture.line.received();
    EXPECT_EQ(toSysop, readOnly ? std::vector<std::string>{message} : std::vector<std::string>{});
    const std::string log = files.log();
    // This log line appears in both cases, so it serves as the fixed point against which the order
    // of the other lines is checked.
    const std::size_t missing = log.find("Error Vorn.cfg file NOT found, returning to BBS");
    ASSERT_NE(missing, std::string::npos);
    // A file that is there is named, and said to be there.
    const std::size_t refused = log.find("Error in " + files.fixture.dir.file("vorn.cfg") +
                                         ": cannot be opened for reading and writing\r\n");
    if (readOnly) {
      // npos is the largest size_t, so this comparison fails both when the line naming the file is
      // absent and when it comes too late.
      EXPECT_LT(refused, missing) << log;
    } else {
      EXPECT_EQ(refused, std::string::npos) << log;
    }
    EXPECT_NE(log.find("VORN v1.09, returning to the BBS", missing), std::string::npos);
    EXPECT_NE(files.screenText().find("Now let's return to: The Test Board"), std::string::npos);
    // The separators and the title are black on black.
    for (int column = 1; column <= 29; ++column) {
      EXPECT_EQ(files.fixture.screen.cell(column, 2).attribute, 0) << "column " << column;
    }
    EXPECT_EQ(files.fixture.screen.cell(2, 5).attribute, 15);
    EXPECT_EQ(StatsConfig{}.image, files.app.config.image);
  }
}

TEST(StatsConfigTest, AMissingRangeFileEndsTheRunAndLeavesTheConfigurationAlone) {
  struct MissingCase {
    const char* file;
    const char* message;
    const char* logLine;
  };
  const MissingCase cases[] = {
      {"message.cfg", "-!- Error, Message Statistics Configuration File not found!",
       "Error message.cfg file NOT found, returning to BBS"},
      {"caller.cfg", "-!- Error, Caller Statistics Configuration File not found!",
       "Error caller.cfg file NOT found, returning to BBS"},
      {"download.cfg", "-!- Error, Download Statistics Configuration File not found!",
       "Error download.cfg file NOT found, returning to BBS"},
  };
  for (const MissingCase& test : cases) {
    SCOPED_TRACE(test.file);
    ConfigFiles files;
    files.writeConfig({StoredRecord().config()});
    files.writeAllRanges(kThreePairs);
    // The file is removed after all three were written, so the other two are valid and the message
    // must name the right one.
    std::filesystem::remove(files.fixture.dir.file(test.file));
    LoadStatsConfig(files.app);
    try {
      LoadRangeFiles(files.app);
      FAIL() << "the run goes on";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 0);
    }
    EXPECT_NE(files.fixture.line.received().find(std::string(test.message) + "\r\n"),
              std::string::npos);
    EXPECT_NE(files.log().find(test.logLine), std::string::npos);
    EXPECT_NE(files.log().find("VORN v1.09, returning to the BBS"), std::string::npos);
    // Even when download.cfg is the missing one and the other two have been read, nothing may have
    // been stored: vorn.cfg is written after all three files were read.
    EXPECT_EQ(files.configFile(), StoredRecord().bytes());
    // 5000 and 1500 ms, each to the tick.
    EXPECT_GE(files.fixture.clock.elapsedMilliseconds(), 6400u);
  }
}

TEST(StatsConfigTest, AMalformedNumberIsARunTimeErrorAndChangesNothing) {
  // "10-20" is refused although "10 - 20" reads as 10, since a number runs up to the next blank.
  // 2147483648 is one more than 32 bits hold. The last literal is split because \xFF5 would be
  // read as a single escape.
  const char* malformed[] = {"abc",
                             "10-20",
                             "1.5",
                             "-",
                             "+",
                             "2147483648",
                             "0x10",
                             "\xFF"
                             "5"};
  for (const char* value : malformed) {
    SCOPED_TRACE(value);
    ConfigFiles files;
    files.writeConfig({StoredRecord().config()});
    // The bad value is the last one in the last file, so five good numbers come before it and
    // still none of them may reach vorn.cfg.
    files.writeRanges("1\r\n2\r\n", "3\r\n4\r\n", std::string("5\r\n") + value + "\r\n");
    const std::optional<RunTimeError> error = files.rangeFilesError();
    ASSERT_TRUE(error) << "read as a number";
    EXPECT_EQ(error->code, 106);
    EXPECT_EQ(files.configFile(), StoredRecord().bytes());
  }
}

// The error names the range file, the line the value stood on (counting line
// ends as the reader does) and what was wrong with it, and vorn.cfg stays.
// A message or call bound past 16 bits used to keep its low 16 bits: 40000 in
// message.cfg showed as "1 - -25536" and counted as -25536. It is refused as
// a malformed number is.
TEST(StatsConfigTest, ARefusedValueNamesItsFileAndLine) {
  // One faulty range file, with the line number and the fault text the error must carry.
  struct FaultCase {
    const char* file;
    std::string text;
    int line;
    const char* fault;
  };
  const char* const kNotANumber = "not a number";
  const char* const kPast16Bits = "a number past 16 bits";
  const FaultCase cases[] = {
      // a byte-order mark
      {"message.cfg",
       "\xEF\xBB\xBF"
       "1\r\n2\r\n",
       1, kNotANumber},
      // past 32 bits, after empty lines
      {"caller.cfg", "1\r\n\r\n\r\n99999999999\r\n", 4, kNotANumber},
      // LF, a lone CR, CR LF
      {"download.cfg", "5\n6\r7\r\n  junk 8\n", 4, kNotANumber},
      {"download.cfg", "1 - 2\r\n3\r\n5\r\n6\r\n\r\n\r\n-\r\n", 7, kNotANumber},
      {"message.cfg", "1\r\n40000\r\n", 2, kPast16Bits},
      {"message.cfg", "32768\r\n40000\r\n", 1, kPast16Bits},
      {"caller.cfg", "1\r\n2\r\n-32769\r\n4\r\n", 3, kPast16Bits},
      {"caller.cfg", "\r\n70000\r\n5\r\n", 2, kPast16Bits},
      {"message.cfg", "-2147483648\r\n0\r\n", 1, kPast16Bits},
  };
  for (const FaultCase& test : cases) {
    SCOPED_TRACE(std::string(test.file) + ": " + test.text);
    ConfigFiles files;
    files.writeConfig({StoredRecord().config()});
    files.writeAllRanges(kThreePairs);
    // Replaces one of the three valid files, so the fault can come from this file alone.
    files.fixture.dir.write(test.file, test.text);
    const std::optional<RunTimeError> error = files.rangeFilesError();
    ASSERT_TRUE(error) << "the value was taken";
    EXPECT_EQ(error->code, 106);
    // Asserted before the fields are read, because the error's file details are optional.
    ASSERT_TRUE(error->file);
    EXPECT_EQ(error->file->fileName, files.fixture.door->session.programDir + test.file);
    EXPECT_EQ(error->file->line, test.line);
    EXPECT_EQ(error->file->fault, test.fault);
    EXPECT_EQ(files.configFile(), StoredRecord().bytes());
  }
}

TEST(StatsConfigTest, AConfigurationGoneBeforeTheWriteBackIsARunTimeError) {
  ConfigFiles files;
  files.writeConfig({StoredRecord().config()});
  files.writeAllRanges(kThreePairs);
  LoadStatsConfig(files.app);
  // The record is already in memory, so reading the range files still works and the failure comes
  // from the write-back.
  std::filesystem::remove(files.fixture.dir.file("vorn.cfg"));
  try {
    LoadRangeFiles(files.app);
    FAIL() << "the run goes on";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code, 2);
  }
  // The write-back must not create a new vorn.cfg in place of the one that is gone.
  EXPECT_FALSE(files.fixture.dir.exists("vorn.cfg"));
}

TEST(StatsConfigTest, OnlyYAndLowerCaseYSwitchOn) {
  const std::pair<const char*, bool> cases[] = {{"Y", true},    {"y", true},  {"yes", false},
                                                {"Yes", false}, {"1", false}, {"N", false},
                                                {"", false}};
  for (const auto& [value, on] : cases) {
    SCOPED_TRACE(value);
    // One value goes into all three switches, so each is checked against the same rule: a single Y
    // in either case, which is why "yes" stays off.
    const StatsConfig config =
        StatsConfigBuilder().sexSplit(value).mailHistory(value).showHandles(value).config();
    EXPECT_EQ(config.sexSplit(), on);
    EXPECT_EQ(config.mailHistory(), on);
    EXPECT_EQ(config.showHandles(), on);
  }
  // An empty field with a stale "Y" behind its length byte is off.
  StatsConfig stale;
  stale.view().setU8(stats_config::kSexSplit + 1, 'Y');
  EXPECT_FALSE(stale.sexSplit());
}

// Whatever the four files hold, loading ends in a record, the documented
// message (ProgramExit) or a run-time error; never a crash or a hang.
TEST(StatsConfigTest, RandomFilesNeverCrash) {
  // The fixed seed gives the generator the same sequence of numbers in every run of the test.
  std::mt19937 random(1995);
  const auto randomText = [&](std::size_t length) {
    std::string text;
    const char alphabet[] =
        "0123456789 -+\r\n\t\x1A"
        "abc";
    for (std::size_t i = 0; i < length; ++i) {
      // About one character in four is an arbitrary byte and the rest come from the alphabet, so
      // many texts get past the first number. The - 1 leaves out the literal's closing null, and
      // the literal is split so that "abc" is not read as part of the hex escape.
      text += random() % 4 == 0 ? static_cast<char>(random())
                                : alphabet[random() % (sizeof alphabet - 1)];
    }
    return text;
  };
  for (int run = 0; run < 60; ++run) {
    ConfigFiles files;
    // Drawn in every round, even when it is not used, and up to just under three records long, so
    // it may hold none, one or two whole records.
    std::string config = randomText(random() % (3 * stats_config::kSize));
    // The rounds take turns: random bytes as vorn.cfg, then a good record so that the range files
    // are reached, then no vorn.cfg at all.
    if (run % 3 == 0) files.fixture.dir.write("vorn.cfg", config);
    if (run % 3 == 1) files.writeConfig({StoredRecord().config()});
    files.writeRanges(randomText(random() % 200), randomText(random() % 200),
                      randomText(random() % 200));
    files.fixture.keyboard.type("\r\r\r");
    try {
      files.load();
    } catch (const ProgramExit&) {
    } catch (const RunTimeError& error) {
      // A malformed or too large number is the one run-time error accepted here; vorn.cfg is not
      // removed between load and write-back, so code 2 would be a failure.
      EXPECT_EQ(error.code, 106);
    }
  }
}

}  // namespace
}  // namespace vorn::testing
