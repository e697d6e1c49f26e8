// The definitions of what tally.h declares.
#include "stats/tally.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/wrapping.h"
#include "stats/rankings.h"

namespace vorn {

namespace {

// A date character's digit value, 0 for anything that is not a digit.
int DigitValue(std::uint8_t ch) { return ch >= '0' && ch <= '9' ? ch - '0' : 0; }

// Any two bytes give 0 to 99, so the result can index the 100-entry band tables without a range
// check. '8' and '5' give 85; a blank and '7' give 7.
std::size_t TwoDigits(const std::uint8_t (&digits)[2]) {
  return static_cast<std::size_t>(10 * DigitValue(digits[0]) + DigitValue(digits[1]));
}

// Adds 1 to the band's bin and nothing for kNoBand, with no branch that a
// user's dates could send the wrong way.
void CountInBand(Bins& bins, std::uint8_t band) {
  // kNoBand is 11, one past the last bin. The index is held at 10 so that it stays inside the
  // array, and the amount added there is then 0.
  bins[std::min<std::size_t>(band, bins.size() - 1)] += band < bins.size() ? 1 : 0;
}

// Names must match exactly, upper and lower case included.
bool IsExcluded(const TallyRules& rules, const std::string& name) {
  for (const std::string& excluded : rules.excludedNames) {
    if (excluded == name) return true;
  }
  return false;
}

}  // namespace

// The bounds are copied into the lanes, so a later change to the range tables does not reach a
// pass already set up.
RangeLanes RangeLanesFor(const RangeTables& ranges) {
  return {.messages = LanesOf(ranges.messages),
          .calls = LanesOf(ranges.calls),
          .kilobytes = LanesOf(ranges.kilobytes)};
}

DateBands DateBandsFor(Date today) {
  DateBands bands;
  bands.ageBand.fill(kNoBand);
  bands.lastCallBand.fill(kNoBand);
  const int month = today.month;
  for (std::size_t value = 0; value < kTwoDigitValues; ++value) {
    const int twoDigits = static_cast<int>(value);
    // With today in 2024, birth year 85 gives 124 - 85 = 39, band 6. Birth year 10 gives 114,
    // above the last band, and stays kNoBand.
    const int age = (static_cast<int>(today.year) - 1900) - twoDigits;
    // The year of the last call is not looked at.
    const int months = twoDigits > month ? 12 - twoDigits + month : month - twoDigits;
    for (std::size_t band = 0; band < stats_config::kRangeRows; ++band) {
      if (kAgeBands[band].lower <= age && age <= kAgeBands[band].upper)
        bands.ageBand[value] = static_cast<std::uint8_t>(band);
      // In March, a last call in month 11 gives 12 - 11 + 3 = 4 months, band 4. Month 3 gives 0,
      // and value 16 gives -1, which no band holds.
      if (kLastCallBands[band].lower <= months && months < kLastCallBands[band].upperExcluded)
        bands.lastCallBand[value] = static_cast<std::uint8_t>(band);
    }
  }
  return bands;
}

TallyRules TallyRulesFor(const StatsConfig& config, const RangeTables& ranges, Date today) {
  TallyRules rules{
      .ranges = RangeLanesFor(ranges), .excludedNames = {}, .bands = DateBandsFor(today)};
  for (std::size_t index = 0; index < rules.excludedNames.size(); ++index) {
    // The configuration numbers the excluded names from 1, the array from 0.
    rules.excludedNames[index] = config.excludedName(static_cast<int>(index + 1));
  }
  return rules;
}

void Tally(CompiledStats& stats, const TallyRules& rules, const UserRecord& user) {
  AddOne(stats.totalUsers);
  // This test stands before every other count, so an excluded user reaches no bin, sum or ranking.
  if (IsExcluded(rules, user.name)) return;
  CountInLanes(stats.messageBins, rules.ranges.messages, user.messagesPosted);
  if (user.messagesPosted > 0) AddOne(stats.messageWriters);
  CountInLanes(stats.callBins, rules.ranges.calls, user.timesCalled);
  CountInLanes(stats.downloadBins, rules.ranges.kilobytes, user.downloadKb);
  CountInLanes(stats.uploadBins, rules.ranges.kilobytes, user.uploadKb);
  CountAgeBand(stats, rules.bands, user);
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
  CountLastCallBand(stats, rules.bands, user);
  // A ranking takes only a value above its last entry, so among equal values the users read first
  // keep their places.
  InsertRankEntry(stats, Ranking::kTopDownloaders, user);
  InsertRankEntry(stats, Ranking::kTopWriters, user);
  InsertRankEntry(stats, Ranking::kTopUploaders, user);
  InsertRankEntry(stats, Ranking::kTopCallers, user);
}

// Excluded names are not tested here: Tally has done so before it calls, and a direct caller gets
// the user counted whatever the name.
void CountAgeBand(CompiledStats& stats, const DateBands& bands, const UserRecord& user) {
  CountInBand(stats.ageBins, bands.ageBand[TwoDigits(user.birthYearDigits)]);
}

void CountLastCallBand(CompiledStats& stats, const DateBands& bands, const UserRecord& user) {
  CountInBand(stats.lastCallBins, bands.lastCallBand[TwoDigits(user.lastCallMonthDigits)]);
}

}  // namespace vorn
