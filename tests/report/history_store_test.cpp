// The history database on its own: a day's later run replaces its figures,
// a figure not kept stays unknown, boards keep apart, and the file made is
// marked as this program's.
#include "report/history_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "report/calendar.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

// The second day of a year, so days counted back from it cross into the old one: five back is
// 2026-12-28.
constexpr Date kToday{2027, 1, 2};

// The callers are a whole-number tenth of the users, so 65 users give 6 and 70 give 7, all of them
// put in hour 9. Figures not set here keep the defaults of DayFigures.
DayFigures Day(const Date& day, std::int64_t madeUtc, std::int64_t users) {
  DayFigures figures;
  figures.day = day;
  figures.madeUtc = madeUtc;
  figures.users = users;
  figures.callers = users / 10;
  figures.callersByHour[9] = users / 10;
  return figures;
}

TEST(HistoryStoreTest, TheDaysLaterRunReplacesItsFiguresAndAnEarlierOneDoesNot) {
  testing::TempDir dir;
  const std::string path = dir.file("history.db");
  const Date yesterday = DateOfDayNumber(DayNumber(kToday) - 1);
  RecordDay(path, "Board", Day(yesterday, 100, 50), yesterday);
  RecordDay(path, "Board", Day(kToday, 200, 60), yesterday);
  // The time the figures were made decides which run wins, not the order of the calls: 300
  // replaces 200, and the 250 recorded last is passed over, so 70 users stay and not 65.
  RecordDay(path, "Board", Day(kToday, 300, 70), yesterday);
  // A run that read the board before the last one but got the lock after it.
  const BoardHistory history = RecordDay(path, "Board", Day(kToday, 250, 65), yesterday);

  // An assertion, since the checks below index both days and must not run on a shorter list.
  ASSERT_EQ(history.days.size(), 2u);
  EXPECT_EQ(history.daysRecorded, 2);
  ASSERT_TRUE(history.firstDay);
  EXPECT_EQ(IsoDateText(*history.firstDay), "2027-01-01");
  EXPECT_EQ(history.days[0].users, 50);
  EXPECT_EQ(history.days[1].users, 70);
  EXPECT_EQ(history.days[1].madeUtc, 300);
  EXPECT_EQ(history.days[1].callersByHour[9], 7);
  EXPECT_EQ(history.days[1].callersByHour[10], 0);
}

TEST(HistoryStoreTest, AFigureTheBoardDoesNotKeepStaysUnknown) {
  testing::TempDir dir;
  DayFigures figures = Day(kToday, 1, 10);
  // Unknown and zero must stay two different things in the database: the reset total and the
  // outgoing mail sessions, which are not set here, come back empty, while the incoming sessions
  // come back as 0.
  figures.totalCalls.reset();
  figures.mailSessionsIn = 0;
  const BoardHistory history = RecordDay(dir.file("history.db"), "Board", figures, kToday);
  ASSERT_EQ(history.days.size(), 1u);
  EXPECT_FALSE(history.days[0].totalCalls);
  EXPECT_FALSE(history.days[0].mailSessionsOut);
  EXPECT_EQ(history.days[0].mailSessionsIn, 0);
}

TEST(HistoryStoreTest, BoardsKeepApartAndOnlyTheDaysAskedForComeBack) {
  testing::TempDir dir;
  const std::string path = dir.file("history.db");
  // Both boards share one file and the same days, and differ only in their users: two days back is
  // 102 for "One" and 202 for "Two". The made times rise from 5 to 10 as the days get later.
  for (int back = 5; back >= 0; --back) {
    const Date day = DateOfDayNumber(DayNumber(kToday) - back);
    RecordDay(path, "One", Day(day, 10 - back, 100 + back), kToday);
    RecordDay(path, "Two", Day(day, 10 - back, 200 + back), kToday);
  }
  // Made at 20, this run replaces today's figures of 10, so 100 users become 111. The last
  // argument is the first day to return: three days come back (102, 101, 111), while daysRecorded
  // still counts all six of this board, with today counted once and the days of "Two" left out.
  const BoardHistory history =
      RecordDay(path, "One", Day(kToday, 20, 111), DateOfDayNumber(DayNumber(kToday) - 2));
  EXPECT_EQ(history.daysRecorded, 6);
  ASSERT_EQ(history.days.size(), 3u);
  EXPECT_EQ(history.days[0].users, 102);
  EXPECT_EQ(history.days[2].users, 111);
}

TEST(HistoryStoreTest, TheNewFileIsMarkedAsAHistoryOfThisProgram) {
  testing::TempDir dir;
  const std::string path = dir.file("history.db");
  RecordDay(path, "Board", Day(kToday, 1, 10), kToday);
  sqlite3* db = nullptr;
  // Opened read-only and without the create flag, so the check can neither change the file nor
  // make a missing one.
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  const auto pragma = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const std::string value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
  };
  // SQLite gives the id back as decimal text, so the hexadecimal constant is turned into decimal
  // for the comparison.
  EXPECT_EQ(pragma("PRAGMA application_id"), std::to_string(0x564F524E));
  EXPECT_EQ(pragma("PRAGMA user_version"), "1");
  EXPECT_EQ(pragma("PRAGMA journal_mode"), "delete");
  sqlite3_close(db);
}

TEST(HistoryStoreTest, APathThatIsNoFileIsRefused) {
  testing::TempDir dir;
  // Two ways to be no file: the path is itself a directory, or its parent directory does not
  // exist.
  for (const std::string& path : {dir.path(), dir.file("missing/history.db")}) {
    try {
      RecordDay(path, "Board", Day(kToday, 1, 10), kToday);
      // Reached only when nothing was thrown. It marks the test failed but goes on, so the other
      // path is still tried.
      ADD_FAILURE() << path;
    } catch (const HistoryFailure& failure) {
      // A search backwards from position 0 can match only at the very start, so this checks that
      // the message opens with the path.
      EXPECT_EQ(failure.message.rfind(path + ": ", 0), 0u) << failure.message;
    }
  }
}

}  // namespace
}  // namespace vorn
