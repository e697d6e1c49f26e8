// vorn-report's history, run as cron runs it on a board that changes from
// day to day: its trends are the figures of those days, runs at the same
// time lose nothing, and a file that is not a sound history is refused and
// left byte for byte as it was. Then the page with its trends in Chromium,
// as a visitor sees it on a phone and a desktop, in light and dark.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <time.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/records/bbs_formats.h"
#include "sample/synchronet_files.h"
#include "support/devtools_browser.h"
#include "support/door_process.h"
#include "support/json_value.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;
using testing::JsonValue;

// Noon UTC of a day in the run's time zone (the test's runs have no TZ: UTC).
std::int64_t NoonOf(int year, int month, int day) {
  struct tm date {};
  // A tm counts years from 1900 and months from 0, so 2 January 2027 is year 127, month 0, day 2.
  // timegm reads these fields as UTC whatever the machine's own zone is, which mktime would not.
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = 12;
  return static_cast<std::int64_t>(::timegm(&date));
}

// UTC has no summer time, so adding multiples of this to a noon gives the noon of another day.
constexpr std::int64_t kDay = 86400;
// The first of the forty days; the last is Saturday 2 January 2027.
const std::int64_t kFirstNoon = NoonOf(2026, 11, 24);
// Index 39 is the last day. The 30 days shown per day are then indexes 10 to 39, the day compared
// with is index 9, and the older ones check that the window leaves them out.
constexpr int kDays = 40;

// The form in which the JSON writes its dates. The tests use it as a map key too, and its first
// seven characters as the month.
std::string IsoDate(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  struct tm date {};
  ::gmtime_r(&time, &date);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &date);
  return text;
}

std::string LongDate(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  struct tm date {};
  ::gmtime_r(&time, &date);
  char text[64];
  std::strftime(text, sizeof text, "%A %e %B %Y", &date);
  std::string long_date = text;
  // %e pads a day below 10 with a blank, giving "Saturday  2 January 2027"; one of the two blanks
  // is dropped. With 24 November there is no pair and the text stays as it is.
  const std::size_t blanks = long_date.find("  ");
  if (blanks != std::string::npos) long_date.erase(blanks, 1);
  return long_date;
}

// The sign is set apart first so that it does not count as a digit when the groups are formed. A
// number with a decimal point comes back unchanged.
std::string Grouped(const std::string& digits) {
  const bool negative = !digits.empty() && digits[0] == '-';
  const std::string plain = negative ? digits.substr(1) : digits;
  if (plain.find('.') != std::string::npos) return digits;
  std::string grouped = negative ? "-" : "";
  for (std::size_t index = 0; index < plain.size(); ++index) {
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets one
    // before index 1 (six left) and index 4 (three left), giving 1,234,567. Without the test for
    // index 0, 123 would become ",123".
    if (index > 0 && (plain.size() - index) % 3 == 0) grouped += ',';
    grouped += plain[index];
  }
  return grouped;
}

// A sample board whose users and callers can be cut down to those of a given day. The constructor
// reads both files whole before becomeDay() overwrites them, so each day is cut from the full
// contents and not from the day before. The methods are const because they change files on disk,
// not the object.
struct Board : testing::SampleBoard {
  Board() : SampleBoard({.speed = 38400}) {
    users = dir.read("RA/MSGBASE/USERS.BBS");
    callers = dir.read("RA/LASTCALL.BBS");
    std::filesystem::create_directory(dir.file("out"));
  }

  // Only prepares the run, so that a test can start several before waiting for one; report() is
  // the variant that starts and waits.
  testing::DoorProcess::Options reportRun(std::int64_t noon,
                                          std::vector<std::string> arguments) const {
    testing::DoorProcess::Options run =
        SampleBoard::run(testing::BinaryDirectory() + "/vorn-report");
    run.arguments = std::move(arguments);
    // The day a run belongs to comes from this variable and not from the machine's clock, which
    // lets a test go through weeks in seconds.
    run.environment["VORN_REPORT_TIME"] = std::to_string(noon);
    return run;
  }

  // Runs vorn-report at the moment; its exit code and standard error.
  std::pair<std::optional<int>, std::string> report(std::int64_t noon,
                                                    std::vector<std::string> arguments) const {
    testing::DoorProcess::Options run = reportRun(noon, std::move(arguments));
    // Runs one after another can share this file. Runs that overlap need one each, as
    // EightRunsAtOnceLoseNothing gives them.
    run.errorOutput = dir.file("errors.txt");
    testing::DoorProcess process(run);
    const std::optional<int> code = process.wait(20s);
    return {code, dir.exists("errors.txt") ? dir.read("errors.txt") : ""};
  }

  // The board of a day: some of the users, some of the callers.
  void becomeDay(std::size_t userCount, std::size_t callerCount) const {
    // Both files are cut at a multiple of the record size, so no record is left in halves. substr
    // stops at the end of the contents, so a count beyond the records present gives them all.
    dir.write("RA/MSGBASE/USERS.BBS", users.substr(0, userCount * user_record::kSize));
    dir.write("RA/LASTCALL.BBS", callers.substr(0, callerCount * last_call_record::kSize));
  }

  JsonValue json(const std::string& name = "out/figures.json") const {
    std::string error;
    const auto value = testing::ParseJson(dir.read(name), &error);
    // A text that does not parse is noted as a failure and an empty value goes back, because a
    // function with a result cannot use the ASSERT macros.
    EXPECT_TRUE(value) << error;
    return value.value_or(JsonValue{});
  }

  std::string history() const { return dir.file("out/history.db"); }

  std::string users;
  std::string callers;
};

// What one day's run found, from its own JSON.
struct DayFound {
  std::int64_t noon = 0;
  std::int64_t users = 0;
  std::int64_t totalCalls = 0;
  std::int64_t messages = 0;
  std::int64_t callers = 0;
  // Indexed by the hour of the log-on, 0 to 23.
  std::array<std::int64_t, 24> byHour{};
};

// JsonValue keeps a number as its text, hence the conversions; stoll throws on a text without
// digits, which fails the test rather than counting a figure as 0.
DayFound FoundIn(const JsonValue& json, std::int64_t noon) {
  DayFound day;
  day.noon = noon;
  day.users = std::stoll(json["general"]["totalUsers"].text);
  day.totalCalls = std::stoll(json["general"]["totalCalls"].text);
  day.messages = std::stoll(json["general"]["totalMessages"].text);
  day.callers = std::stoll(json["todaysCallers"]["total"].text);
  const JsonValue& calls = json["todaysCallers"]["calls"];
  // stoi stops at the first character that is not a digit, so a log-on at 14:05 adds one to hour
  // 14.
  for (std::size_t index = 0; index < calls.size(); ++index)
    ++day.byHour[static_cast<std::size_t>(std::stoi(calls[index]["logOn"].text))];
  return day;
}

// Forty days of the board under cron: each day fewer users left and a
// different number of callers; one day the machine was off, and one day
// a later run replaced an earlier one. The last day's run writes the page.
struct FortyDays {
  // A failed ASSERT leaves only this function, not the test that called it. Callers therefore
  // check HasFatalFailure() before they use the days.
  void run(const Board& board) {
    const std::vector<std::string> history{"--history", board.history(), "--json",
                                           board.dir.file("out/figures.json")};
    for (int index = 0; index < kDays; ++index) {
      // The skipped day gets neither a run nor an entry in days, which leaves 39 entries. It is 29
      // December, inside the 30 days, so the gap must show in the trends.
      if (index == kSkippedDay) continue;
      const std::int64_t noon = kFirstNoon + index * kDay;
      // The earlier run is an hour before noon on the same date and sees 100 users and 10 callers;
      // the noon run asks for 280 and 1. Were the first kept, or the two added, the figures of
      // that day would not match. It has no entry in days.
      if (index == kRunTwice) {
        board.becomeDay(100, 10);
        const auto [code, errors] = board.report(noon - 3600, history);
        ASSERT_EQ(code, std::optional<int>(0)) << errors;
      }
      // The users asked for rise by one a day from 260 to 299, while the callers go 1, 8, 5, 2, 9,
      // 6, 3, 10, 7, 4 and then repeat, so neighbouring days differ and a figure under the wrong
      // date is noticed.
      board.becomeDay(260 + static_cast<std::size_t>(index), 1 + (index * 7) % 10);
      std::vector<std::string> arguments = history;
      if (index + 1 == kDays) {
        arguments.push_back("--html");
        arguments.push_back(board.dir.file("out/page.html"));
      }
      const auto [code, errors] = board.report(noon, arguments);
      ASSERT_EQ(code, std::optional<int>(0)) << errors;
      // Each run overwrites figures.json, so the day's figures must be taken before the next run
      // starts.
      days.push_back(FoundIn(board.json(), noon));
    }
  }

  static constexpr int kSkippedDay = 35;
  static constexpr int kRunTwice = 20;
  // Oldest first, with today at the back; the tests rely on this order.
  std::vector<DayFound> days;
};

TEST(ReportHistoryTest, TheTrendsAreTheFiguresOfTheDays) {
  Board board;
  FortyDays forty;
  forty.run(board);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const JsonValue json = board.json();
  const JsonValue& trends = json["trends"];
  const std::int64_t today = kFirstNoon + (kDays - 1) * kDay;
  std::map<std::string, const DayFound*> byDate;
  // The map points into forty.days, which must not grow from here on. The skipped day has no key,
  // and that is how the loops below recognise it.
  for (const DayFound& day : forty.days) byDate[IsoDate(day.noon)] = &day;

  EXPECT_EQ(trends["firstDay"].text, IsoDate(kFirstNoon));
  // Forty days less the skipped one; the day with two runs counts once.
  EXPECT_EQ(trends["daysRecorded"].text, std::to_string(kDays - 1));

  // The 30 days up to today, the day the machine was off without figures.
  const JsonValue& perDay = trends["callsPerDay"]["days"];
  ASSERT_EQ(perDay.size(), 30u);
  std::array<std::int64_t, 24> byHour{};
  const std::string page = board.dir.read("out/page.html");
  for (std::size_t index = 0; index < 30; ++index) {
    // Index 0 is 29 days back, 4 December, and index 29 is today.
    const std::int64_t noon = today - static_cast<std::int64_t>(29 - index) * kDay;
    const JsonValue& day = perDay[index];
    EXPECT_EQ(day["date"].text, IsoDate(noon));
    const auto found = byDate.find(IsoDate(noon));
    // A day without a run must not look like a day without calls: the JSON has null, not 0, and
    // the page says "no figures".
    if (found == byDate.end()) {
      EXPECT_TRUE(day["calls"].isNull()) << day["date"].text;
      EXPECT_NE(page.find("<td>" + LongDate(noon) + "</td><td class=\"n\">no figures</td>"),
                std::string::npos)
          << LongDate(noon);
      continue;
    }
    EXPECT_EQ(day["calls"].text, std::to_string(found->second->callers)) << day["date"].text;
    EXPECT_NE(page.find("<td>" + LongDate(noon) + "</td><td class=\"n\">" +
                        std::to_string(found->second->callers) + "</td>"),
              std::string::npos)
        << LongDate(noon);
    // Only the days of this window are added up, so the calls by hour are checked over the same 30
    // days as the calls per day.
    for (std::size_t hour = 0; hour < 24; ++hour) byHour[hour] += found->second->byHour[hour];
  }
  const JsonValue& hours = trends["callsByHour"]["hours"];
  ASSERT_EQ(hours.size(), 24u);
  for (std::size_t hour = 0; hour < 24; ++hour)
    EXPECT_EQ(hours[hour]["calls"].text, std::to_string(byHour[hour])) << "hour " << hour;

  // The twelve months to January 2027: November, December and January hold days.
  const JsonValue& months = trends["callsPerMonth"]["months"];
  ASSERT_EQ(months.size(), 12u);
  // The list ends with the current month, so the first of twelve is February 2026.
  EXPECT_EQ(months[0]["month"].text, "2026-02");
  std::map<std::string, std::pair<std::int64_t, int>> perMonth;
  for (const DayFound& day : forty.days) {
    // A new month starts at 0 calls and 0 days, and the reference makes the additions reach the
    // map. All 39 days count here, not just the last 30: 7 in November, 30 in December and 2 in
    // January.
    auto& [calls, count] = perMonth[IsoDate(day.noon).substr(0, 7)];
    calls += day.callers;
    ++count;
  }
  for (std::size_t index = 0; index < 12; ++index) {
    const JsonValue& month = months[index];
    const auto found = perMonth.find(month["month"].text);
    // A month without runs follows the rule of the days: its calls are null, and only its number
    // of recorded days is 0.
    if (found == perMonth.end()) {
      EXPECT_TRUE(month["calls"].isNull()) << month["month"].text;
      EXPECT_EQ(month["daysRecorded"].text, "0");
      continue;
    }
    EXPECT_EQ(month["calls"].text, std::to_string(found->second.first)) << month["month"].text;
    EXPECT_EQ(month["daysRecorded"].text, std::to_string(found->second.second));
  }

  // The users of every day, the later run of the day run twice replacing the earlier.
  const JsonValue& users = trends["users"]["days"];
  // This list goes back to the first day, beyond the 30 days of the calls.
  ASSERT_EQ(users.size(), forty.days.size());
  for (std::size_t index = 0; index < users.size(); ++index) {
    EXPECT_EQ(users[index]["date"].text, IsoDate(forty.days[index].noon));
    EXPECT_EQ(users[index]["users"].text, std::to_string(forty.days[index].users));
  }

  // The change over the 30 days: against the day 30 before today.
  const JsonValue& change = trends["change"];
  // That is index 9, 3 December. at() throws if the date is missing, so kSkippedDay must not be
  // moved there.
  const DayFound& then = *byDate.at(IsoDate(today - 30 * kDay));
  const DayFound& now = forty.days.back();
  EXPECT_EQ(change["since"].text, IsoDate(then.noon));
  EXPECT_EQ(change["users"].text, std::to_string(now.users - then.users));
  EXPECT_EQ(change["totalCalls"].text, std::to_string(now.totalCalls - then.totalCalls));
  EXPECT_EQ(change["totalMessages"].text, std::to_string(now.messages - then.messages));
  // The plus sign asks for a rise, which holds as long as FortyDays gives later days more users.
  EXPECT_NE(page.find("+" + std::to_string(now.users - then.users) + " since "), std::string::npos);
}

TEST(ReportHistoryTest, ABoardWithoutHistoryYetSaysSoInOneLine) {
  Board board;
  const std::int64_t noon = NoonOf(2027, 1, 2);
  const auto [code, errors] =
      board.report(noon, {"--history", board.history(), "--html", board.dir.file("out/page.html"),
                          "--json", board.dir.file("out/figures.json")});
  ASSERT_EQ(code, std::optional<int>(0)) << errors;
  const std::string page = board.dir.read("out/page.html");
  EXPECT_NE(page.find("The board's history begins today, Saturday 2 January 2027"),
            std::string::npos);
  EXPECT_EQ(page.find("Calls per day"), std::string::npos) << "no empty charts";
  EXPECT_EQ(board.json()["trends"]["daysRecorded"].text, "1");

  // With --history alone the day is recorded and nothing else is written.
  std::filesystem::remove(board.dir.file("out/page.html"));
  // Both files are left over from the run before. Once they are gone, one found below could only
  // come from the run with --history alone.
  std::filesystem::remove(board.dir.file("out/figures.json"));
  const auto [alone, aloneErrors] = board.report(noon + kDay, {"--history", board.history()});
  ASSERT_EQ(alone, std::optional<int>(0)) << aloneErrors;
  EXPECT_FALSE(board.dir.exists("out/page.html"));
  EXPECT_FALSE(board.dir.exists("out/figures.json"));
  // The run with --history alone wrote no figures to look at. That its day was recorded shows only
  // here, where the count is 3 and not 2.
  const auto [next, nextErrors] =
      board.report(noon + 2 * kDay,
                   {"--history", board.history(), "--json", board.dir.file("out/figures.json")});
  ASSERT_EQ(next, std::optional<int>(0)) << nextErrors;
  EXPECT_EQ(board.json()["trends"]["daysRecorded"].text, "3");
}

// Runs started together, on a database none of them finds yet and then on
// the one they made: every run's day is there afterwards.
TEST(ReportHistoryTest, EightRunsAtOnceLoseNothing) {
  Board board;
  constexpr int kRuns = 8;
  for (int round = 0; round < 2; ++round) {
    // One loop starts the processes and a second waits for them, so that they overlap; waiting in
    // the first would run them one by one.
    std::vector<std::unique_ptr<testing::DoorProcess>> runs;
    for (int run = 0; run < kRuns; ++run) {
      // Sixteen different days, eight a round: run 3 of round 1 is index 11, 5 December. A lost
      // write therefore shows as a missing day instead of hiding behind another run's.
      const std::int64_t noon = kFirstNoon + (round * kRuns + run) * kDay;
      testing::DoorProcess::Options options = board.reportRun(noon, {"--history", board.history()});
      options.errorOutput = board.dir.file("errors-" + std::to_string(run) + ".txt");
      runs.push_back(std::make_unique<testing::DoorProcess>(options));
    }
    for (int run = 0; run < kRuns; ++run) {
      EXPECT_EQ(runs[static_cast<std::size_t>(run)]->wait(60s), std::optional<int>(0))
          << board.dir.read("errors-" + std::to_string(run) + ".txt");
    }
  }
  // The closing run takes the last day again, so it replaces that day and the count stays 16.
  const std::int64_t last = kFirstNoon + (2 * kRuns - 1) * kDay;
  const auto [code, errors] = board.report(
      last, {"--history", board.history(), "--json", board.dir.file("out/figures.json")});
  ASSERT_EQ(code, std::optional<int>(0)) << errors;
  // Kept as a value of its own, since what json() returns is gone at the end of the statement.
  const JsonValue trends = board.json()["trends"];
  EXPECT_EQ(trends["daysRecorded"].text, std::to_string(2 * kRuns));
  EXPECT_EQ(trends["firstDay"].text, IsoDate(kFirstNoon));
  EXPECT_EQ(trends["users"]["days"].size(), static_cast<std::size_t>(2 * kRuns));
  // SQLite deletes its rollback journal when a transaction ends, so one still lying here would
  // mean unfinished work.
  EXPECT_FALSE(board.dir.exists("out/history.db-journal"));
}

// A Synchronet board keeps a row of counts a day in ctrl/csts.tab: its
// first run with a history already shows the board's past from them.
TEST(ReportHistoryTest, ASynchronetBoardShowsItsPastFromTheFirstRun) {
  testing::TempDir dir;
  fixtures::SampleOptions options;
  // The board's today and VORN_REPORT_TIME below are the same noon, so that the callers on the
  // board count as today's.
  options.today = {2027, 1, 2, 12, 0, 0};
  ASSERT_TRUE(fixtures::WriteSynchronetBoard(dir.path(), options));
  const std::int64_t today = NoonOf(2027, 1, 2);
  std::string table =
      "Date\tLogons\tTimeon\tUploads\tUploadB\tDnloads\tDnloadB\tPosts\tEmail\t"
      "Feedback\tNewUsers\n";
  std::map<std::string, int> logons;
  // Rows run from 45 days back to yesterday. Today is left out, as its calls must come from the
  // board's callers, and 45 reaches past the 30 days shown.
  for (int back = 45; back >= 1; --back) {
    const std::string date = IsoDate(today - back * kDay);
    // Logons lie between 10 and 16 and differ from one day to the next: 45 days back gives 10 + 3
    // = 13. No other column holds a value in that range, so reading the wrong column or row fails.
    logons[date] = 10 + back % 7;
    // The table's dates have no hyphens: 2026-11-18 becomes 20261118.
    table += date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + "\t" +
             std::to_string(logons[date]) + "\t100\t1\t2\t3\t4\t5\t6\t7\t0\n";
  }
  dir.write("sbbs/ctrl/csts.tab", table);

  testing::DoorProcess::Options run;
  run.executable = testing::BinaryDirectory() + "/vorn-report";
  run.directory = fixtures::SynchronetRunDirectory(dir.path());
  run.environment = {{"VORN_DIR", dir.path() + "/VORN"},
                     {"VORN_REPORT_TIME", std::to_string(today)}};
  run.arguments = {"--board=synchronet:" + dir.path() + "/sbbs",
                   "--history",
                   dir.file("h.db"),
                   "--json",
                   dir.file("figures.json"),
                   "--html",
                   dir.file("page.html")};
  run.errorOutput = dir.file("errors.txt");
  testing::DoorProcess report(run);
  ASSERT_EQ(report.wait(20s), std::optional<int>(0)) << dir.read("errors.txt");

  const auto json = testing::ParseJson(dir.read("figures.json"));
  ASSERT_TRUE(json);
  const JsonValue& trends = (*json)["trends"];
  // Days taken from the host's table are shown but do not count as recorded; only this run does.
  EXPECT_EQ(trends["daysRecorded"].text, "1");
  EXPECT_EQ(trends["hostHistoryFrom"].text, IsoDate(today - 45 * kDay));
  const JsonValue& days = trends["callsPerDay"]["days"];
  ASSERT_EQ(days.size(), 30u);
  // The last entry is today, which logons does not hold, so the loop stops one short; at() would
  // throw for it.
  for (std::size_t index = 0; index + 1 < days.size(); ++index) {
    EXPECT_EQ(days[index]["calls"].text, std::to_string(logons.at(days[index]["date"].text)))
        << days[index]["date"].text;
  }
  EXPECT_EQ(days[29]["calls"].text, (*json)["todaysCallers"]["total"].text) << "today's own";
  const std::string page = dir.read("page.html");
  EXPECT_EQ(page.find("history begins today"), std::string::npos);
  EXPECT_NE(page.find("come from the host's daily history"), std::string::npos);
}

// The damage is a plain function pointer, so the cases can use only lambdas without captures;
// whatever they need comes in as the path and the sound bytes.
struct DamageCase {
  const char* name;
  // Makes the file at the path out of a sound history of `sound` bytes.
  void (*damage)(const std::string& path, const std::string& sound);
  const char* fault;  // what the message says of it
};

void PrintTo(const DamageCase& test, std::ostream* out) { *out << test.name; }

void WriteFile(const std::string& path, const std::string& contents) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(contents.data(), 1, contents.size(), file);
  std::fclose(file);
}

void SqliteFile(const std::string& path, const char* sql) {
  // Without this, SQLite would open the sound history already at the path and run the statements
  // on it instead of on a new database.
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

class DamagedHistoryTest : public ::testing::TestWithParam<DamageCase> {};

// The file is refused with a message naming it, before anything is written:
// its bytes stay as they were, no journal is left beside it, and the earlier
// page and JSON stay in place.
TEST_P(DamagedHistoryTest, IsRefusedAndLeftAsItWas) {
  Board board;
  const std::int64_t noon = NoonOf(2027, 1, 2);
  // Three earlier days are recorded and today is not, so the run under test would have a row to
  // write if it accepted the file.
  for (int day = 3; day > 0; --day) {
    const auto [code, errors] = board.report(noon - day * kDay, {"--history", board.history()});
    ASSERT_EQ(code, std::optional<int>(0)) << errors;
  }
  const std::string sound = board.dir.read("out/history.db");
  // The case that keeps the first 4096 bytes damages something only if the file is longer than
  // that.
  ASSERT_GT(sound.size(), 4096u);
  GetParam().damage(board.history(), sound);
  // Read back after the damage, since the bytes to be preserved are the damaged ones, not the
  // sound ones.
  const std::string damaged = board.dir.read("out/history.db");
  board.dir.write("out/page.html", "earlier page");

  const auto [code, errors] =
      board.report(noon, {"--history", board.history(), "--html", board.dir.file("out/page.html")});
  // Status 1 marks a history that was refused; wrong arguments end with 2.
  EXPECT_EQ(code, std::optional<int>(1)) << errors;
  EXPECT_NE(errors.find("vorn-report: " + board.history() + ": "), std::string::npos) << errors;
  EXPECT_NE(errors.find(GetParam().fault), std::string::npos) << errors;
  // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
  EXPECT_TRUE(board.dir.read("out/history.db") == damaged) << "the file was changed";
  EXPECT_FALSE(board.dir.exists("out/history.db-journal"));
  EXPECT_EQ(board.dir.read("out/page.html"), "earlier page");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedHistoryTest,
    ::testing::Values(DamageCase{"CutInItsHeader",
                                 [](const std::string& path, const std::string& sound) {
                                   // An SQLite header has 100 bytes, so the file breaks off inside
                                   // it.
                                   WriteFile(path, sound.substr(0, 60));
                                 },
                                 "is not a sound VORN history database"},
                      DamageCase{"CutAfterItsFirstPage",
                                 [](const std::string& path, const std::string& sound) {
                                   // The header is whole here but belongs to a database with more
                                   // pages than the file still has.
                                   WriteFile(path, sound.substr(0, 4096));
                                 },
                                 "damaged"},
                      DamageCase{"OneByteShort",
                                 [](const std::string& path, const std::string& sound) {
                                   WriteFile(path, sound.substr(0, sound.size() - 1));
                                 },
                                 "damaged"},
                      DamageCase{"AFileOfText",
                                 [](const std::string& path, const std::string&) {
                                   WriteFile(path, "figures,of,another,kind\n");
                                 },
                                 "not an SQLite database"},
                      DamageCase{"AnotherProgramsDatabase",
                                 [](const std::string& path, const std::string&) {
                                   // The table has the name days, yet the database carries no
                                   // application id, so the name alone must not be enough to
                                   // accept it.
                                   SqliteFile(path, "CREATE TABLE days (day TEXT, users INTEGER)");
                                 },
                                 "an SQLite database of another program"},
                      DamageCase{
                          "ADifferentTable",
                          [](const std::string& path, const std::string&) {
                            // Here the application id and version are set, so the refusal has to
                            // come from comparing the table itself.
                            SqliteFile(
                                path,
                                "PRAGMA application_id = 1448038990; PRAGMA user_version = 1; "
                                "CREATE TABLE days (day TEXT)");
                          },
                          "tables that are not a VORN history's"}),
    [](const ::testing::TestParamInfo<DamageCase>& param) {
      // The names go to GoogleTest unchanged, so they must be unique and hold only letters, digits
      // and underscores.
      return std::string(param.param.name);
    });

// ---- The page in a browser ---------------------------------------------------

// What the laid-out page answers, every folded table opened first (so
// they must fit too): its widths, the charts' captions, text alternatives
// and labels lying outside their chart, and the text a visitor can read.
constexpr const char* kLayoutQuestions = R"((() => {
  const root = document.documentElement;
  const wide = (limit) => [...document.querySelectorAll('body *')]
      .filter(e => e.getBoundingClientRect().right > limit + 0.5)
      .map(e => e.tagName + ' ' + e.textContent.slice(0, 40)).slice(0, 5);
  const closed = {scroll: root.scrollWidth, wide: wide(root.clientWidth)};
  document.querySelectorAll('details').forEach(d => { d.open = true; });
  const charts = [...document.querySelectorAll('svg')].map(svg => {
    const figure = svg.closest('figure');
    const caption = figure && figure.querySelector('figcaption');
    const title = svg.querySelector(':scope > title');
    const desc = svg.querySelector(':scope > desc');
    const box = svg.getBoundingClientRect();
    const outside = [...svg.querySelectorAll('text')].filter(t => {
      const b = t.getBoundingClientRect();
      return b.left < box.left - 0.5 || b.right > box.right + 0.5 ||
             b.top < box.top - 0.5 || b.bottom > box.bottom + 0.5;
    }).map(t => t.textContent);
    return {caption: caption ? caption.textContent.trim() : '', role: svg.getAttribute('role') || '',
            title: title ? title.textContent : '', desc: desc ? desc.textContent : '',
            outside: outside.join(' | ')};
  });
  return {width: root.clientWidth, closedScroll: closed.scroll, closedWide: closed.wide.join(' / '),
          openScroll: root.scrollWidth, openWide: wide(root.clientWidth).join(' / '),
          charts: charts, text: document.body.innerText};
})())";

// Every number of the JSON, as the page writes it.
void CollectNumbers(const JsonValue& value, std::vector<std::string>& numbers) {
  // Grouped() turns 1234 into 1,234, as the page shows it. Texts and nulls add nothing, and the
  // recursion reaches the numbers at any depth.
  if (value.kind == JsonValue::Kind::kNumber) numbers.push_back(Grouped(value.text));
  for (const JsonValue& item : value.items) CollectNumbers(item, numbers);
}

TEST(ReportHistoryTest, ThePageFitsEveryScreenAndShowsEveryFigure) {
  const std::string chromium = testing::ChromiumExecutable();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh)";
  Board board;
  FortyDays forty;
  forty.run(board);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  std::vector<std::string> numbers;
  // The last run wrote this JSON and the page together, so both hold the same figures.
  CollectNumbers(board.json(), numbers);
  // Guards the search at the end, which would pass without checking anything if the list were
  // empty.
  ASSERT_GT(numbers.size(), 500u);

  testing::DevToolsBrowser browser(chromium);
  const std::string shots = testing::BinaryDirectory() + "/report-screenshots";
  std::filesystem::create_directories(shots);
  for (const int width : {360, 412, 1280}) {
    for (const bool dark : {false, true}) {
      const std::string screen = std::to_string(width) + (dark ? "-dark" : "-light");
      SCOPED_TRACE(screen);
      // Opened afresh for each screen, because the layout script leaves the folded tables open and
      // the next measurement has to begin with them closed.
      browser.open("file://" + board.dir.file("out/page.html"), width, dark);
      const std::string shot = shots + "/page-" + screen + ".png";
      browser.screenshot(shot);
      EXPECT_GT(std::filesystem::file_size(shot), 10000u);
      // What a visitor sees first, and at the trends, for the README.
      browser.screenshot(shots + "/first-screen-" + screen + ".png", false);
      // scrollIntoView() has no result, so the comma expression gives evaluate() the value true to
      // return.
      browser.evaluate("document.getElementById('trends').scrollIntoView(), true");
      browser.screenshot(shots + "/trends-screen-" + screen + ".png", false);
      // The script measures boxes relative to the window, so the page goes back to its corner
      // first; a sideways shift would falsify the right edges.
      browser.evaluate("window.scrollTo(0, 0), true");
      // The script measures the page folded, opens every details element and measures again. Its
      // text is taken last, since innerText leaves out what is folded away.
      const JsonValue layout = browser.evaluate(kLayoutQuestions);
      EXPECT_EQ(layout["width"].text, std::to_string(width));
      // A scroll width equal to the screen's means that nothing has to be scrolled sideways. On
      // failure the message names up to five elements that stick out.
      EXPECT_EQ(layout["closedScroll"].text, std::to_string(width)) << layout["closedWide"].text;
      EXPECT_EQ(layout["openScroll"].text, std::to_string(width)) << layout["openWide"].text;
      const JsonValue& charts = layout["charts"];
      // Also keeps the loop below from passing on a page without charts.
      EXPECT_EQ(charts.size(), 10u);
      for (std::size_t index = 0; index < charts.size(); ++index) {
        const JsonValue& chart = charts[index];
        SCOPED_TRACE(chart["title"].text);
        EXPECT_FALSE(chart["caption"].text.empty());
        EXPECT_EQ(chart["role"].text, "img");
        EXPECT_FALSE(chart["title"].text.empty());
        // The length asks for a description in words, not a repeated title.
        EXPECT_GT(chart["desc"].text.size(), 40u);
        EXPECT_EQ(chart["outside"].text, "") << "a label outside its chart";
      }
      const std::string& text = layout["text"].text;
      for (const std::string& number : numbers)
        EXPECT_NE(text.find(number), std::string::npos) << number;
    }
  }
  std::cout << "the page in Chromium: " << shots << "\n";
}

}  // namespace
}  // namespace vorn
