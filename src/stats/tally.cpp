#include "stats/tally.h"

#include <cstddef>
#include <cstdint>

#include "app/wrapping.h"
#include "stats/rankings.h"

namespace vorn {

namespace {

namespace sc = stats_config;

struct Band {
  int lower;
  int upper;
};

// Both bounds inclusive.
constexpr std::array<Band, 11> kAgeBands{{{0, 10},
                                          {11, 15},
                                          {16, 20},
                                          {21, 25},
                                          {26, 30},
                                          {31, 35},
                                          {36, 40},
                                          {41, 45},
                                          {46, 50},
                                          {51, 60},
                                          {61, 100}}};
// Lower bound inclusive, upper exclusive: band i holds i - 1 months, the last
// one 10 to 12.
constexpr std::array<Band, 11> kLastCallBands{
    {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 13}}};

// Each row adds its test's outcome: no branch a user's random values could
// send the wrong way (the bands below likewise test both bounds).
void CountInRanges(Bins& bins, const RangeTable& ranges, std::int64_t value) {
  for (int row = 1; row <= static_cast<int>(sc::kRangeRows); ++row) {
    bins[static_cast<std::size_t>(row - 1)] += ranges.contains(row, value) ? 1 : 0;
  }
}

// A date character's digit value, 0 for anything that is not a digit.
int DigitValue(std::uint8_t ch) { return ch >= '0' && ch <= '9' ? ch - '0' : 0; }

int TwoDigits(const std::uint8_t (&digits)[2]) {
  return 10 * DigitValue(digits[0]) + DigitValue(digits[1]);
}

bool IsExcluded(const TallyRules& rules, const std::string& name) {
  for (const std::string& excluded : rules.excludedNames) {
    if (excluded == name) return true;
  }
  return false;
}

}  // namespace

TallyRules TallyRulesFor(const StatsConfig& config, const RangeTables& ranges, Date today) {
  TallyRules rules{.ranges = ranges, .excludedNames = {}, .today = today};
  for (std::size_t index = 0; index < rules.excludedNames.size(); ++index) {
    rules.excludedNames[index] = config.excludedName(static_cast<int>(index + 1));
  }
  return rules;
}

void Tally(CompiledStats& stats, const TallyRules& rules, const UserRecord& user) {
  AddOne(stats.totalUsers);
  if (IsExcluded(rules, user.name)) return;
  CountInRanges(stats.messageBins, rules.ranges.messages, user.messagesPosted);
  if (user.messagesPosted > 0) AddOne(stats.messageWriters);
  CountInRanges(stats.callBins, rules.ranges.calls, user.timesCalled);
  CountInRanges(stats.downloadBins, rules.ranges.kilobytes, user.downloadKb);
  CountInRanges(stats.uploadBins, rules.ranges.kilobytes, user.uploadKb);
  CountAgeBand(stats, rules.today, user);
  AddTo(stats.totalDownloadKb, user.downloadKb);
  AddTo(stats.totalDownloadFiles, user.downloadFiles);
  AddTo(stats.totalUploadFiles, user.uploadFiles);
  AddTo(stats.totalUploadKb, user.uploadKb);
  switch (user.sex) {
    case 1:
      AddOne(stats.maleUsers);
      break;
    case 2:
      AddOne(stats.femaleUsers);
      break;
    case 0:
      AddOne(stats.unknownSexUsers);
      break;
    default:
      break;  // any other value counts in none of them
  }
  CountLastCallBand(stats, rules.today, user);
  InsertRankEntry(stats, Ranking::kTopDownloaders, user);
  InsertRankEntry(stats, Ranking::kTopWriters, user);
  InsertRankEntry(stats, Ranking::kTopUploaders, user);
  InsertRankEntry(stats, Ranking::kTopCallers, user);
}

void CountAgeBand(CompiledStats& stats, Date today, const UserRecord& user) {
  const int age = (static_cast<int>(today.year) - 1900) - TwoDigits(user.birthYearDigits);
  for (std::size_t band = 0; band < kAgeBands.size(); ++band) {
    stats.ageBins[band] += static_cast<int>(kAgeBands[band].lower <= age) &
                           static_cast<int>(age <= kAgeBands[band].upper);
  }
}

void CountLastCallBand(CompiledStats& stats, Date today, const UserRecord& user) {
  const int lastMonth = TwoDigits(user.lastCallMonthDigits);
  const int month = today.month;
  // The year of the last call is not looked at.
  const int months = lastMonth > month ? 12 - lastMonth + month : month - lastMonth;
  for (std::size_t band = 0; band < kLastCallBands.size(); ++band) {
    stats.lastCallBins[band] += static_cast<int>(kLastCallBands[band].lower <= months) &
                                static_cast<int>(months < kLastCallBands[band].upper);
  }
}

}  // namespace vorn
