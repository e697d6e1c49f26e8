// The hosts' own daily histories: each day's calls (and Mystic's hours)
// read from the host's file, the rows that cannot be read passed over, and
// the days filled in where the report's own history has none.
#include "report/host_history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "report/calendar.h"
#include "report/trends.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

constexpr Date kFrom{2026, 12, 1};
constexpr Date kToday{2027, 1, 2};

// A row as the host writes it: TAB-separated, padded with TABs to 128
// bytes with the line end.
std::string CstsRow(const std::string& fields) {
  std::string row = fields;
  row.resize(127, '\t');
  return row + "\n";
}

const std::string kCstsHeader = CstsRow(
    "Date\tLogons\tTimeon\tUploads\tUploadB\tDnloads\tDnloadB\tPosts\tEmail\tFeedback\tNewUsers");

TEST(HostHistoryTest, SynchronetsRowsGiveEachDaysLogons) {
  const std::string table = kCstsHeader + CstsRow("20261130\t99\t1\t0\t0\t0\t0\t0\t0\t0\t0") +
                            CstsRow("20261201\t12\t300\t1\t2\t3\t4\t5\t6\t7\t8") +
                            CstsRow("20261215\tmany\t1\t0\t0\t0\t0\t0\t0\t0\t0") +
                            CstsRow("2026121\t5\t1") + CstsRow("20261231\t7\t1\t0") +
                            "20270102\t3\t1\t0\r\n" + "20270103\t4\t1\t0\n";
  const std::vector<DayFigures> days = SynchronetDailyHistory(table, kFrom, kToday);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(IsoDateText(days[0].day), "2026-12-01");
  EXPECT_EQ(days[0].callers, 12);
  EXPECT_FALSE(days[0].users) << "the host keeps no user count";
  EXPECT_EQ(IsoDateText(days[1].day), "2026-12-31");
  EXPECT_EQ(days[1].callers, 7);
  EXPECT_EQ(days[2].callers, 3);
  EXPECT_TRUE(SynchronetDailyHistory("not\ta\ttable\n20261201\t1\n", kFrom, kToday).empty());
}

std::string MysticRecord(int year, int month, int day, std::int32_t calls, int busyHour) {
  std::string record(64, '\0');
  const unsigned date = static_cast<unsigned>(((year - 1980) << 9) | (month << 5) | day);
  const std::uint32_t packed = (date << 16) | 0x6000;  // 12:00
  for (int index = 0; index < 4; ++index) {
    record[static_cast<std::size_t>(index)] = static_cast<char>((packed >> (8 * index)) & 0xFF);
    record[static_cast<std::size_t>(20 + index)] =
        static_cast<char>((static_cast<std::uint32_t>(calls) >> (8 * index)) & 0xFF);
  }
  record[static_cast<std::size_t>(38 + busyHour)] = static_cast<char>(calls);
  return record;
}

TEST(HostHistoryTest, MysticsRecordsGiveEachDaysCallsAndHours) {
  const std::string file = MysticRecord(2026, 12, 24, 9, 20) + MysticRecord(2026, 11, 1, 5, 1) +
                           MysticRecord(2026, 2, 31, 5, 1) + MysticRecord(2027, 1, 1, 200, 23) +
                           MysticRecord(2026, 12, 2, 4, 0).substr(0, 40);
  const std::vector<DayFigures> days = MysticDailyHistory(file, kFrom, kToday);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(IsoDateText(days[0].day), "2026-12-24");
  EXPECT_EQ(days[0].callers, 9);
  EXPECT_EQ(days[0].callersByHour[20], 9);
  EXPECT_EQ(days[0].callersByHour[19], 0);
  EXPECT_EQ(IsoDateText(days[1].day), "2027-01-01");
  EXPECT_EQ(days[1].callersByHour[23], 200);
}

// A file the host is still writing ends in part of a record, or of a row
// (which read as it stands would give a day's calls cut short): cut at every
// length, the whole days before the cut are read and nothing else.
TEST(HostHistoryTest, AFileCutAtEveryLengthGivesTheWholeDaysBeforeTheCut) {
  const std::string records = MysticRecord(2026, 12, 24, 9, 20) + MysticRecord(2026, 12, 25, 5, 1) +
                              MysticRecord(2026, 12, 26, 7, 2);
  for (std::size_t length = 0; length <= records.size(); ++length) {
    const auto days = MysticDailyHistory(records.substr(0, length), kFrom, kToday);
    ASSERT_EQ(days.size(), length / 64) << length;
  }
  const std::string table = kCstsHeader + CstsRow("20261224\t12\t1") + CstsRow("20261225\t34\t1");
  for (std::size_t length = 0; length <= table.size(); ++length) {
    const auto days = SynchronetDailyHistory(table.substr(0, length), kFrom, kToday);
    ASSERT_LE(days.size(), 2u) << length;
    for (const DayFigures& day : days)
      EXPECT_TRUE(day.callers == 12 || day.callers == 34) << length;
  }
}

TEST(HostHistoryTest, TheHostsDaysFillOnlyTheDaysWithoutFiguresOfTheirOwn) {
  BoardHistory history;
  DayFigures own;
  own.day = Date{2026, 12, 24};
  own.callers = 40;
  own.users = 300;
  DayFigures today = own;
  today.day = kToday;
  history.days = {own, today};
  const std::string file = MysticRecord(2026, 12, 23, 9, 20) + MysticRecord(2026, 12, 24, 5, 1) +
                           MysticRecord(2026, 12, 25, 7, 2);
  AddHostDays(history, MysticDailyHistory(file, kFrom, kToday));
  ASSERT_EQ(history.days.size(), 4u);
  EXPECT_EQ(history.days[0].callers, 9);
  EXPECT_EQ(history.days[1].callers, 40) << "the report's own figures win";
  EXPECT_EQ(history.days[2].callers, 7);
  EXPECT_EQ(IsoDateText(history.days[3].day), "2027-01-02");
  const Trends trends = ComputeTrends(history, kToday);
  EXPECT_TRUE(trends.hasPast);
  // The change is measured from the oldest day with figures of its own.
  ASSERT_TRUE(trends.change);
  EXPECT_EQ(IsoDateText(trends.change->since), "2026-12-24");
}

TEST(HostHistoryTest, TheFileIsFoundUnderTheHostsDirectory) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.file("sbbs/ctrl"));
  dir.write("sbbs/ctrl/csts.tab", kCstsHeader + CstsRow("20270101\t5\t1"));
  const BoardChoice synchronet{BoardKind::kSynchronet, dir.file("sbbs/")};
  ASSERT_EQ(ReadHostHistory(synchronet, kFrom, kToday).size(), 1u);
  EXPECT_TRUE(ReadHostHistory({BoardKind::kMystic, dir.file("sbbs/")}, kFrom, kToday).empty());
  EXPECT_TRUE(ReadHostHistory({BoardKind::kRemoteAccess, ""}, kFrom, kToday).empty());
}

}  // namespace
}  // namespace vorn
