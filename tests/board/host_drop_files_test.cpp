// Tests of board/host_drop_files.h.
#include "board/host_drop_files.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

// The ending follows the last line too, so {"a", "b"} becomes "a\r\nb\r\n" and an empty list gives
// empty text. Tests that want Unix endings pass "\n" as end.
std::string Crlf(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Cases fill this by position, so the order of the members is part of every initialiser below. An
// optional set to std::nullopt demands that the parser reports the value as unknown; a zero would
// not match it.
struct Expected {
  std::string realName;
  std::string handle;
  std::optional<std::int64_t> security, minutesLeft;
  std::optional<DropEmulation> emulation;
  std::optional<std::int64_t> node, speed, screenLength, recordNumber;
};

// Compares the fields both formats can give. The kind and the Door32 comm fields are left to the
// calling tests, and the host's name in a failure comes from their SCOPED_TRACE. EXPECT rather
// than ASSERT lets one run report all fields that differ.
void ExpectFields(const HostDropFile& drop, const Expected& expected) {
  EXPECT_EQ(drop.realName, expected.realName);
  EXPECT_EQ(drop.handle, expected.handle);
  EXPECT_EQ(drop.security, expected.security);
  EXPECT_EQ(drop.minutesLeft, expected.minutesLeft);
  EXPECT_EQ(drop.emulation, expected.emulation);
  EXPECT_EQ(drop.node, expected.node);
  EXPECT_EQ(drop.speed, expected.speed);
  EXPECT_EQ(drop.screenLength, expected.screenLength);
  EXPECT_EQ(drop.recordNumber, expected.recordNumber);
}

// What each host writes, with its quirks.
TEST(HostDropFilesTest, Door32SysAsEachHostWritesIt) {
  struct Case {
    const char* host;
    // In file order: comm type, comm handle, speed, software, record number, real name, handle,
    // security, time left, emulation, node. None of them is a screen length, hence the
    // std::nullopt before each record number.
    std::vector<std::string> lines;
    Expected expected;
    std::optional<std::int64_t> commType, commHandle;
  };
  const auto kAnsi = DropEmulation::kAnsi;
  const std::vector<Case> cases{
      // Synchronet in stdio mode: 0 / -1 although a caller is on the line.
      {"Synchronet",
       {"0", "-1", "38400", "Synchronet BBS 3.20", "7", "Jane Doe", "Jade", "50", "45", "1", "2"},
       {"Jane Doe", "Jade", 50, 45, kAnsi, 2, 38400, std::nullopt, 7},
       0,
       -1},
      {"Synchronet in socket mode",
       {"2", "5", "115200", "Synchronet BBS 3.20", "7", "Jane Doe", "Jade", "50", "45", "1", "2"},
       {"Jane Doe", "Jade", 50, 45, kAnsi, 2, 115200, std::nullopt, 7},
       2,
       5},
      // ENiGMA: the board's name on line 4 and minutes left fixed at 546.
      {"ENiGMA",
       {"2", "-1", "115200", "The Dark Side", "12", "Bob Smith", "bob", "10", "546", "1", "1"},
       {"Bob Smith", "bob", 10, 546, kAnsi, 1, 115200, std::nullopt, 12},
       2,
       -1},
      // WWIV writes seconds where minutes belong.
      {"WWIV",
       {"0", "0", "57600", "WWIV 5.7", "3", "Al Pha", "ALPHA", "30", "2700", "1", "4"},
       {"Al Pha", "ALPHA", 30, 45, kAnsi, 4, 57600, std::nullopt, 3},
       0,
       0},
      // Maximus NG: the user name on both lines, the emulation as a word.
      {"Maximus NG",
       {"0", "0", "0", "Maximus", "99", "Max User", "Max User", "100", "60", "ASCII", "1"},
       {"Max User", "Max User", 100, 60, DropEmulation::kPlain, 1, 0, std::nullopt, 99},
       0,
       0},
      {"Mystic",
       {"2", "0", "38400", "Mystic BBS 1.10", "4", "Real Name", "Handle", "20", "30", "2", "3"},
       {"Real Name", "Handle", 20, 30, DropEmulation::kAvatar, 3, 38400, std::nullopt, 4},
       2,
       0},
      // Trailing lines left out are not known, never a fault.
      {"cut after the handle",
       {"0", "0", "2400", "Host", "1", "Short File", "Shorty"},
       {"Short File", "Shorty", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2400,
        std::nullopt, 1},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // Both endings must give the same fields. A carriage return left on a line would show up in
    // the compared names.
    for (const char* end : {"\r\n", "\n"}) {
      const HostDropFile drop = ParseDoor32(DropFileLines(Crlf(c.lines, end), kDoor32Lines));
      EXPECT_EQ(drop.kind, HostDropKind::kDoor32);
      ExpectFields(drop, c.expected);
      EXPECT_EQ(drop.commType, c.commType);
      EXPECT_EQ(drop.commHandle, c.commHandle);
      EXPECT_TRUE(NamesTheCaller(drop));
    }
  }
}

// Builds a DOOR.SYS of count lines, blank except for the ones set below. A short count simply
// loses the later fields: 31 lines end before the birth date on 32 and the handle on 36, and 10
// lines end with the user name.
std::vector<std::string> DoorSysLines(std::size_t count) {
  std::vector<std::string> lines(count, "");
  auto set = [&lines](std::size_t number, const char* text) {
    if (number <= lines.size()) lines[number - 1] = text;
  };
  set(1, "COM1:");
  set(2, "38400");
  set(4, "3");
  set(10, "Jane Doe");
  set(11, "Springfield");
  set(15, "50");
  set(18, "2700");
  set(19, "45");
  set(20, "GR");
  set(21, "24");
  set(26, "7");
  set(32, "03/15/80");
  set(36, "Jade");
  return lines;
}

TEST(HostDropFilesTest, DoorSysAsEachHostWritesIt) {
  struct Case {
    const char* host;
    std::vector<std::string> lines;
    Expected expected;
  };
  const Expected full{"Jane Doe", "Jade", 50, 45, DropEmulation::kAnsi, 3, 38400, 24, 7};
  std::vector<std::string> mystic = DoorSysLines(kDoorSysLines);
  mystic[31] = "2444314";  // Mystic 1.10: the birth date as a Julian day number
  std::vector<std::string> noMinutes = DoorSysLines(kDoorSysLines);
  noMinutes[18] = "";  // only the seconds left
  std::vector<std::string> withBlanks = DoorSysLines(31);
  withBlanks.resize(kDoorSysLines);
  std::vector<std::string> plain = DoorSysLines(kDoorSysLines);
  plain[19] = "NG";
  const std::vector<Case> cases{
      {"the full 52 lines", DoorSysLines(kDoorSysLines), full},
      // Synchronet's short form: 31 lines, then 21 blank ones or none.
      {"Synchronet's 31 lines",
       DoorSysLines(31),
       {"Jane Doe", "", 50, 45, DropEmulation::kAnsi, 3, 38400, 24, 7}},
      {"Synchronet's 31 lines and blanks",
       withBlanks,
       {"Jane Doe", "", 50, 45, DropEmulation::kAnsi, 3, 38400, 24, 7}},
      {"Mystic's Julian birth date", mystic, full},
      {"seconds left only", noMinutes, full},
      {"no graphics", plain, {"Jane Doe", "Jade", 50, 45, DropEmulation::kPlain, 3, 38400, 24, 7}},
      {"cut after the user name",
       DoorSysLines(10),
       {"Jane Doe", "", std::nullopt, std::nullopt, std::nullopt, 3, 38400, std::nullopt,
        std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    for (const char* end : {"\r\n", "\n"}) {
      const HostDropFile drop = ParseDoorSys(DropFileLines(Crlf(c.lines, end), kDoorSysLines));
      EXPECT_EQ(drop.kind, HostDropKind::kDoorSys);
      ExpectFields(drop, c.expected);
      // Holds for the cases with an empty handle as well: the real name alone is enough to name
      // the caller.
      EXPECT_TRUE(NamesTheCaller(drop));
    }
  }
}

TEST(HostDropFilesTest, AFileThatEndsBeforeTheCallersNameNamesNoCaller) {
  const std::string door32 =
      Crlf({"0", "-1", "38400", "Host", "7", "Jane Doe", "Jade", "50", "45", "1", "2"});
  const std::string doorSys = Crlf(DoorSysLines(kDoorSysLines));
  // Cut at every length: never a crash, and the caller is named exactly
  // when the file reaches into the name's line.
  for (std::size_t length = 0; length <= door32.size(); ++length) {
    const HostDropFile drop = ParseDoor32(DropFileLines(door32.substr(0, length), kDoor32Lines));
    // "Jane" starts at offset 23, after 3 + 4 + 7 + 6 + 3 bytes. A cut at 23 leaves the name line
    // empty and names nobody; a cut at 24 leaves "J", which already counts as a name.
    EXPECT_EQ(NamesTheCaller(drop), length > door32.find("Jane")) << length;
  }
  for (std::size_t length = 0; length <= doorSys.size(); ++length) {
    const HostDropFile drop = ParseDoorSys(DropFileLines(doorSys.substr(0, length), kDoorSysLines));
    EXPECT_EQ(NamesTheCaller(drop), length > doorSys.find("Jane")) << length;
  }
  EXPECT_FALSE(NamesTheCaller(ParseDoor32(DropFileLines("", kDoor32Lines))));
}

// The table against its parsers: a row naming another file's parser, or a
// caller line the parser does not take the name from, fails here.
TEST(HostDropFilesTest, EachRowsParserReadsItsKindWithTheCallersNameOnItsLine) {
  for (const HostDropRow& row : kHostDropFiles) {
    SCOPED_TRACE(std::string(row.fileName));
    std::vector<std::string> lines(row.lines);
    // callerLine counts from 1 and must lie within row.lines, or this would write outside the
    // vector. All other lines stay blank, so the name can come from nowhere else.
    lines[row.callerLine - 1] = "Jane Doe";
    const HostDropFile drop = row.parse(lines);
    EXPECT_EQ(drop.kind, row.kind);
    EXPECT_EQ(drop.realName, "Jane Doe");
    EXPECT_TRUE(NamesTheCaller(drop));
    // Drops the name line and all after it, leaving the parser a vector shorter than its format.
    // It has to take that as unknown fields without reading beyond the end.
    lines.resize(row.callerLine - 1);
    EXPECT_FALSE(NamesTheCaller(row.parse(lines)));
  }
}

TEST(HostDropFilesTest, LinesAreCutAndNumbersSaturate) {
  const std::vector<std::string> lines =
      DropFileLines(std::string(200, 'x') + "\r\n99999999999999999999999\r\n-12\r\n12abc\r\n", 4);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(80, 'x'));
  const HostDropFile drop = ParseDoor32(lines);
  // The 23 digits exceed 64 bits, so the value stops at the largest one instead of wrapping.
  EXPECT_EQ(drop.commHandle, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(drop.speed, -12);
  EXPECT_EQ(drop.software, "12abc");
  // On the speed line "12abc" is no number at all, rather than 12 with the rest ignored. The same
  // text was kept whole above, where it stood on the software line.
  EXPECT_EQ(ParseDoor32(DropFileLines("0\r\n0\r\n12abc\r\n", 4)).speed, std::nullopt);
}

}  // namespace
}  // namespace vorn
