#include "stats/tally.h"

#include <cstddef>
#include <cstdint>

#include "app/wrapping.h"
#include "stats/rankings.h"

namespace vorn {

namespace {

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

RangeLanes RangeLanesFor(const RangeTables& ranges) {
  return {.messages = LanesOf(ranges.messages),
          .calls = LanesOf(ranges.calls),
          .kilobytes = LanesOf(ranges.kilobytes)};
}

TallyRules TallyRulesFor(const StatsConfig& config, const RangeTables& ranges, Date today) {
  TallyRules rules{.ranges = RangeLanesFor(ranges), .excludedNames = {}, .today = today};
  for (std::size_t index = 0; index < rules.excludedNames.size(); ++index) {
    rules.excludedNames[index] = config.excludedName(static_cast<int>(index + 1));
  }
  return rules;
}

void Tally(CompiledStats& stats, const TallyRules& rules, const UserRecord& user) {
  AddOne(stats.totalUsers);
  if (IsExcluded(rules, user.name)) return;
  CountInLanes(stats.messageBins, rules.ranges.messages, user.messagesPosted);
  if (user.messagesPosted > 0) AddOne(stats.messageWriters);
  CountInLanes(stats.callBins, rules.ranges.calls, user.timesCalled);
  CountInLanes(stats.downloadBins, rules.ranges.kilobytes, user.downloadKb);
  CountInLanes(stats.uploadBins, rules.ranges.kilobytes, user.uploadKb);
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
  CountInLanes(stats.ageBins, kAgeBandLanes, age);
}

void CountLastCallBand(CompiledStats& stats, Date today, const UserRecord& user) {
  const int lastMonth = TwoDigits(user.lastCallMonthDigits);
  const int month = today.month;
  // The year of the last call is not looked at.
  const int months = lastMonth > month ? 12 - lastMonth + month : month - lastMonth;
  CountInLanes(stats.lastCallBins, kLastCallBandLanes, months);
}

}  // namespace vorn
