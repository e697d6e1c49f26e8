// Tests of stats/tally.h.
#include "stats/tally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sample/stats_files.h"

namespace vorn::testing {
namespace {

using fixtures::StatsConfigBuilder;
using fixtures::UserBuilder;

// Checks how Tally adds one user after another to a CompiledStats: totals, sums, sexes, range
// bins, rankings. Users are mostly built as stored records and decoded first, so their fields pass
// through the record layout; the test over all date characters fills a UserRecord by hand instead.
// TallyRules holds what is the same for all users, namely excluded names, range lanes and date
// bands, and must be complete before the first user is counted. The date bands are also tested
// apart from Tally, through CountAgeBand and CountLastCallBand.
UserRecord Decoded(const UserBuilder& user) { return DecodeUserRecord(user.record().bytes()); }

// Rules with every range row empty (lower 1, upper 0) unless a test sets it,
// and "Sysop" as every excluded name.
struct Counting {
  Counting() {
    for (RangeTable* table : {&ranges.messages, &ranges.calls, &ranges.kilobytes}) {
      for (RangeRow& row : table->rows) row = {1, 0};
      // An upper bound of 0 does not empty row 11, which is open upwards. With this lower bound
      // only 2147483647 itself still falls into it.
      table->row(11).lower = 2147483647;
    }
    rules.excludedNames.fill("Sysop");
    // A fixed date keeps the results independent of the day the test runs.
    rules.bands = DateBandsFor({1995, 2, 10});
  }

  void count(const std::vector<UserBuilder>& users) {
    // The lanes are derived from the tables here, so a test must set its ranges before this call.
    // A second call would add to the same stats.
    rules.ranges = RangeLanesFor(ranges);
    for (const UserBuilder& user : users) Tally(stats, rules, Decoded(user));
  }

  RangeTables ranges;
  TallyRules rules;
  CompiledStats stats;
};

UserBuilder User(const std::string& name) { return UserBuilder().name(name); }

TEST(TallyTest, EachRangeRowIsTestedOnItsOwn) {
  Counting counting;
  RangeTable& messages = counting.ranges.messages;
  messages.row(1) = {0, 5};
  messages.row(2) = {3, 10};   // overlaps row 1 at 3..5
  messages.row(3) = {20, 30};  // 11..19 fall into no row
  messages.row(4) = {100, 32767};
  messages.row(11).lower = 50;  // its upper bound is never looked at
  messages.row(11).upper = 0;
  counting.ranges.calls.row(1) = {-10, -10};
  counting.ranges.calls.row(10) = {32767, 32767};
  counting.ranges.kilobytes.row(1) = {0, 0};
  counting.ranges.kilobytes.row(2) = {1, 1000};
  counting.count({User("a").messagesPosted(4).timesCalled(32767).downloadKb(5),
                  User("b").messagesPosted(15).timesCalled(-10).uploadKb(5),
                  User("c").messagesPosted(25).timesCalled(32768),
                  User("d").messagesPosted(40000),  // widens without sign
                  User("e").messagesPosted(0), User("f").messagesPosted(32767)});
  const CompiledStats& stats = counting.stats;
  // User a with 4 counts in rows 1 and 2, b with 15 in none, c with 25 in row 3, d with 40000 in
  // row 11, e with 0 in row 1, and f with 32767 in rows 4 and 11.
  EXPECT_EQ(stats.messageBins, (Bins{2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 2}));
  // Five of the six users have posted; e with 0 messages is no writer.
  EXPECT_EQ(stats.messageWriters, 5);
  // Only b with -10 and a with 32767 hit a row; 32768 lies one above the upper bound of row 10.
  EXPECT_EQ(stats.callBins, (Bins{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(stats.downloadBins, (Bins{5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(stats.uploadBins, (Bins{5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(stats.totalUsers, 6);
}

TEST(TallyTest, ExcludedUsersCountOnlyInTheTotal) {
  Counting counting;
  // One empty slot among the excluded names is enough to exclude the user without a name.
  counting.rules.excludedNames[4] = "";
  counting.ranges.kilobytes.row(1) = {0, 100000};
  counting.count({User("Sysop").downloadKb(900).messagesPosted(9).timesCalled(9).sex(1),
                  User("SYSOP").downloadKb(10).sex(1), User("").downloadKb(800).sex(2),
                  User("Odd").downloadKb(20).sex(3)});
  const CompiledStats& stats = counting.stats;
  EXPECT_EQ(stats.totalUsers, 4);
  EXPECT_EQ(stats.downloadBins[0], 2);
  // 10 from SYSOP and 20 from Odd. Names are compared with regard to case, so SYSOP is not
  // excluded, while the 900 of Sysop and the 800 of the nameless user stay out.
  EXPECT_EQ(stats.totalDownloadKb, 30);
  EXPECT_EQ(stats.maleUsers, 1);
  EXPECT_EQ(stats.femaleUsers, 0);
  EXPECT_EQ(stats.unknownSexUsers, 0);  // sex 3 counts in none
  EXPECT_EQ(stats.messageWriters, 0);
  EXPECT_EQ(stats.topDownloaders[0].name, "Odd");
  EXPECT_EQ(stats.topDownloaders[1].name, "SYSOP");
  EXPECT_EQ(stats.topDownloaders[2].name, "");
  // Sysop is the only user here with messages, so the ranking stays empty: exclusion covers the
  // rankings as well as the sums.
  EXPECT_EQ(stats.topWriters[0].name, "");
}

TEST(TallyTest, AnEmptyExcludedNameExcludesOnlyEmptyNames) {
  Counting counting;
  counting.rules.excludedNames.fill("");
  // A single space is not an empty name, so two of the three users are counted by sex.
  counting.count({User("").sex(1), User(" ").sex(1), User("x").sex(1)});
  EXPECT_EQ(counting.stats.totalUsers, 3);
  EXPECT_EQ(counting.stats.maleUsers, 2);
}

// The rules take all ten excluded names of the settings, the tables and the
// date as given.
TEST(TallyTest, TheRulesTakeTheSettingsExcludedNames) {
  // The builder numbers the names from 1 and the rules from 0, so name 10 is found at index 9.
  const StatsConfig config = StatsConfigBuilder()
                                 .excludedName(1, "First")
                                 .excludedName(2, "Second")
                                 .excludedName(10, "Tenth")
                                 .config();
  RangeTables ranges;
  ranges.calls.row(3) = {7, 9};
  const TallyRules rules = TallyRulesFor(config, ranges, {2026, 12, 24});
  EXPECT_EQ(rules.excludedNames[0], "First");
  EXPECT_EQ(rules.excludedNames[1], "Second");
  EXPECT_EQ(rules.excludedNames[2], "");
  EXPECT_EQ(rules.excludedNames[9], "Tenth");
  EXPECT_EQ(rules.ranges.calls.lower[2], 7);
  EXPECT_EQ(rules.ranges.calls.upper[2], 9);
  EXPECT_EQ(rules.bands.ageBand[26], 10);  // born in 1926, 100 in 2026
  // 2026 - 1900 - 25 is 101, one year beyond the last band.
  EXPECT_EQ(rules.bands.ageBand[25], kNoBand);
  EXPECT_EQ(rules.bands.lastCallBand[12], 0);  // December is this month
  // From January to December is 11 months, which belongs to the last band.
  EXPECT_EQ(rules.bands.lastCallBand[1], 10);

  CompiledStats stats;
  for (const char* name : {"First", "Tenth", "Other"}) Tally(stats, rules, Decoded(User(name)));
  EXPECT_EQ(stats.totalUsers, 3);
  // First and Tenth are excluded, and Other has no sex set, which counts as unknown.
  EXPECT_EQ(stats.unknownSexUsers, 1);
}

TEST(TallyTest, AgesCountFromTheTwoDigitBirthYear) {
  struct AgeCase {
    std::uint16_t year;
    const char* birthDate;
    int band;  // 1..11, 0 for none
  };
  // The age is the year minus 1900 minus the two digits: in 1995, 85 gives 10 and band 1, 84 gives
  // 11 and band 2. Missing or unreadable digits count as 0, so an empty date gives 95, and the
  // lone 9 reads as 90, age 5. A negative age, as 95 - 99 = -4, has no band.
  const AgeCase cases[] = {
      {1995, "01-01-95", 1},  {1995, "01-01-85", 1},  {1995, "01-01-84", 2}, {1995, "01-01-35", 10},
      {1995, "01-01-34", 11}, {1995, "01-01-00", 11}, {1995, "", 11},        {1995, "01-01-xy", 11},
      {1995, "01-01-99", 0},  {2026, "01-01-26", 11}, {2026, "01-01-25", 0}, {2026, "01-01-65", 11},
      {2026, "01-01-66", 10}, {1995, "01-01-9", 1},
  };
  for (const AgeCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.year) + " " + test.birthDate);
    CompiledStats stats;
    CountAgeBand(stats, DateBandsFor({test.year, 2, 10}),
                 Decoded(UserBuilder().birthDate(test.birthDate)));
    Bins expected{};
    if (test.band > 0) expected[static_cast<std::size_t>(test.band - 1)] = 1;
    EXPECT_EQ(stats.ageBins, expected);
  }
}

TEST(TallyTest, MonthsSinceTheLastCallIgnoreTheYear) {
  struct MonthCase {
    std::uint16_t month;
    const char* lastCall;
    int band;
  };
  // A last month later than the current one is taken from the year before: November seen from
  // February is 12 - 11 + 2 = 3 months, band 4. An empty date is month 0, so in May it is 5
  // months, band 6. Month 13 in January gives 0 and band 1, but month 99 in May gives -82 and no
  // band.
  const MonthCase cases[] = {
      {2, "11-30-94", 4},   {2, "02-01-90", 1},   {2, "01-15-95", 2},   {1, "12-31-94", 2},
      {12, "01-01-95", 11}, {12, "xx-01-95", 11}, {5, "", 6},           {2, "03-01-94", 11},
      {1, "13-01-95", 1},   {5, "99-01-95", 0},   {10, "01-01-95", 10},
  };
  for (const MonthCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.month) + " " + test.lastCall);
    CompiledStats stats;
    CountLastCallBand(stats, DateBandsFor({1995, test.month, 10}),
                      Decoded(UserBuilder().lastCallDate(test.lastCall)));
    Bins expected{};
    if (test.band > 0) expected[static_cast<std::size_t>(test.band - 1)] = 1;
    EXPECT_EQ(stats.lastCallBins, expected);
  }
}

// The bands looked up for every pair of date characters, digits or not,
// are the bands whose bounds hold the age or the months, each band tested on
// its own; dates far off and months outside 1..12 included.
TEST(TallyTest, TheLookedUpBandsAreTheBandsThatHoldTheValue) {
  // The slash and the colon stand directly before 0 and after 9 in ASCII, where a digit test that
  // is off by one would let them through.
  std::vector<std::uint8_t> characters{0, '/', ':', 'x', 0xFF};
  for (char digit = '0'; digit <= '9'; ++digit)
    characters.push_back(static_cast<std::uint8_t>(digit));
  // Each character is judged on its own, so x followed by 7 is 7 and 7 followed by x is 70.
  const auto twoDigits = [](std::uint8_t first, std::uint8_t second) {
    const auto digit = [](std::uint8_t ch) { return ch >= '0' && ch <= '9' ? ch - '0' : 0; };
    return 10 * digit(first) + digit(second);
  };
  for (const std::uint16_t year : {1900, 1901, 1950, 1995, 1999, 2000, 2026, 2099, 2100, 65535}) {
    for (const std::uint16_t month : {0, 1, 2, 6, 11, 12, 13, 99, 100, 65535}) {
      const DateBands bands = DateBandsFor({year, month, 1});
      for (const std::uint8_t first : characters) {
        for (const std::uint8_t second : characters) {
          SCOPED_TRACE(::testing::Message()
                       << year << "-" << month << " " << int{first} << " " << int{second});
          UserRecord user;
          // The same pair serves as birth year and as month, so one pass covers both lookups.
          user.birthYearDigits[0] = user.lastCallMonthDigits[0] = first;
          user.birthYearDigits[1] = user.lastCallMonthDigits[1] = second;
          CompiledStats stats;
          CountAgeBand(stats, bands, user);
          CountLastCallBand(stats, bands, user);

          // Worked out in int so that it can go below zero: year 1900 with the digits 99 gives
          // -99, which no band holds.
          const int age = year - 1900 - twoDigits(first, second);
          const int lastMonth = twoDigits(first, second);
          const int months = lastMonth > month ? 12 - lastMonth + month : month - lastMonth;
          Bins ages{};
          Bins lastCalls{};
          for (std::size_t band = 0; band < ages.size(); ++band) {
            // The upper bound of an age band belongs to the band, that of a month band does not,
            // hence the two different comparisons. A true result is stored as a count of 1.
            ages[band] = kAgeBands[band].lower <= age && age <= kAgeBands[band].upper;
            lastCalls[band] =
                kLastCallBands[band].lower <= months && months < kLastCallBands[band].upperExcluded;
          }
          EXPECT_EQ(stats.ageBins, ages);
          EXPECT_EQ(stats.lastCallBins, lastCalls);
        }
      }
    }
  }
}

// The sums used to wrap at 32 bits: two users with the largest 32-bit
// kilobytes summed to -2.
TEST(TallyTest, TheSumsHoldEveryStoredValueInFull) {
  Counting counting;
  // The smallest 32-bit value is written as a difference because 2147483648 does not fit into 32
  // signed bits before the minus sign is applied.
  counting.count(
      {User("a")
           .downloadKb(2147483647)
           .uploadKb(-2147483647 - 1)
           .downloadFiles(2147483647)
           .uploadFiles(2147483647),
       User("b").downloadKb(2147483647).uploadKb(-1).downloadFiles(1).uploadFiles(2147483647)});
  // Twice 2147483647. The uploads go past the other end, -2147483648 - 1, and the downloaded files
  // pass the 32-bit limit by exactly one.
  EXPECT_EQ(counting.stats.totalDownloadKb, 4294967294);
  EXPECT_EQ(counting.stats.totalUploadKb, -2147483649);
  EXPECT_EQ(counting.stats.totalDownloadFiles, 2147483648);
  EXPECT_EQ(counting.stats.totalUploadFiles, 4294967294);
}

}  // namespace
}  // namespace vorn::testing
