#include "stats/user_scan.h"

#include <array>
#include <cstdint>
#include <string>

#include "app/app.h"
#include "app/progress.h"
#include "app/screen_frame.h"
#include "app/wrapping.h"
#include "door/door.h"
#include "door/session/bbs_formats.h"
#include "door/session/program_exit.h"
#include "door/terminal/output_device.h"
#include "door/terminal/strings.h"
#include "door/terminal/terminal.h"
#include "platform/dos_files.h"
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

constexpr std::uint16_t kSlowLineSpeed = 2400;
constexpr int kProgressColumn = 40, kProgressRow = 8;
constexpr int kCountColumn = 13, kCountRow = 9;

void CountInRanges(Bins& bins, const RangeTable& ranges, std::int64_t value) {
  for (int row = 1; row <= static_cast<int>(sc::kRangeRows); ++row) {
    if (ranges.contains(row, value)) AddOne(bins[static_cast<std::size_t>(row - 1)]);
  }
}

// A date character's digit value, 0 for anything that is not a digit.
int DigitValue(std::uint8_t ch) { return ch >= '0' && ch <= '9' ? ch - '0' : 0; }

int TwoDigits(const std::uint8_t (&digits)[2]) {
  return 10 * DigitValue(digits[0]) + DigitValue(digits[1]);
}

void CountUser(App& app, const UserRecord& user) {
  CompiledStats& stats = app.stats;
  CountInRanges(stats.messageBins, app.ranges.messages, user.messagesPosted);
  if (user.messagesPosted > 0) AddOne(stats.messageWriters);
  CountInRanges(stats.callBins, app.ranges.calls, user.timesCalled);
  CountInRanges(stats.downloadBins, app.ranges.kilobytes, user.downloadKb);
  CountInRanges(stats.uploadBins, app.ranges.kilobytes, user.uploadKb);
  CountAgeBand(app, user);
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
  CountLastCallBand(app, user);
  InsertRankEntry(stats, Ranking::kTopDownloaders, user);
  InsertRankEntry(stats, Ranking::kTopWriters, user);
  InsertRankEntry(stats, Ranking::kTopUploaders, user);
  InsertRankEntry(stats, Ranking::kTopCallers, user);
}

bool SlowLine(const Door& door) {
  return door.session.speed > 0 && door.session.speed <= kSlowLineSpeed;
}

void WriteUserCount(App& app) {
  MoveCursor(app.door, kCountColumn, kCountRow);
  Write(app.door, "`a", app.config.valueColour(), ": ", app.stats.totalUsers);
}

// The excluded names, taken once for the whole pass.
std::array<std::string, sc::kExcludedNameCount> ExcludedNames(const StatsConfig& config) {
  std::array<std::string, sc::kExcludedNameCount> names;
  for (std::size_t index = 0; index < names.size(); ++index) {
    names[index] = config.excludedName(static_cast<int>(index + 1));
  }
  return names;
}

}  // namespace

void CountAgeBand(App& app, const UserRecord& user) {
  const int age = (static_cast<int>(app.today.year) - 1900) - TwoDigits(user.birthYearDigits);
  for (std::size_t band = 0; band < kAgeBands.size(); ++band) {
    if (kAgeBands[band].lower <= age && age <= kAgeBands[band].upper)
      AddOne(app.stats.ageBins[band]);
  }
}

void CountLastCallBand(App& app, const UserRecord& user) {
  const int lastMonth = TwoDigits(user.lastCallMonthDigits);
  const int month = app.today.month;
  // The year of the last call is not looked at.
  const int months = lastMonth > month ? 12 - lastMonth + month : month - lastMonth;
  for (std::size_t band = 0; band < kLastCallBands.size(); ++band) {
    if (kLastCallBands[band].lower <= months && months < kLastCallBands[band].upper) {
      AddOne(app.stats.lastCallBins[band]);
    }
  }
}

void WriteSexSplit(App& app) {
  Door& door = app.door;
  const CompiledStats& stats = app.stats;
  const std::int16_t label = app.config.labelColour();
  const std::int16_t value = app.config.valueColour();
  const auto share = [&](std::int64_t count) { return ShareText(count, stats.totalUsers); };
  Write(door, "`a", label, ": (`a", value, ":", stats.maleUsers);
  Write(door, "`a", label, ": Male");
  Write(door, "`a", value, ": (`a", value, ":", share(stats.maleUsers));
  Write(door, "%`a", label, ":),`a", value, ": ", stats.femaleUsers);
  Write(door, "`a", label, ": Female (`a", value, ":", share(stats.femaleUsers));
  Write(door, "%`a", label, ":),`a", value, ": ", stats.unknownSexUsers);
  Write(door, "`a", label, ": Unknown (`a", value, ":", share(stats.unknownSexUsers));
  Write(door, "%`a", label, ":))");
}

void WriteAverageCalls(App& app) {
  const std::int32_t totalCalls = app.door.session.exitInfo().i32(exit_info::kTotalCalls);
  // An empty user base shows 0.00.
  const double average =
      app.stats.totalUsers == 0 ? 0.0 : static_cast<double>(totalCalls) / app.stats.totalUsers;
  WriteLine(app.door, "`a", app.config.labelColour(), ":Average Calls per user: `a",
            app.config.valueColour(), ":", Fixed2(average));
}

void CompileUserBase(App& app) {
  Door& door = app.door;
  SetForeground(door, static_cast<std::uint8_t>(app.config.labelColour()));
  const std::string directory =
      door.session.configRa().str(config_ra::kMessageBaseDirectory, config_ra::kDirectoryCapacity);
  const std::string fileName = AddBackslash(directory) + "USERS.BBS";
  OpenResult opened = door.files.open(fileName, Access::kRead, Sharing::kDenyNone);
  if (!opened.ok()) {
    WriteLine(door, "Aaaargh, i could not find the UsersBase!");
    WriteLine(door, "Please Inform the Sysop about this error!");
    PressEnter(app);
    throw ProgramExit{0};
  }

  ClearToEndOfLine(door);
  WriteLine(door, "Please wait!, I am compiling some data");
  WriteLine(door, "Total Users:");

  // On slow lines the count is written once, after the pass. It is also
  // written there when no record was read, so that an empty user base still
  // shows its 0 on row 9 and the lines below stay in their rows.
  const bool slowLine = SlowLine(door);
  bool countShown = false;
  const auto excluded = ExcludedNames(app.config);
  std::array<std::uint8_t, user_record::kSize> record{};
  for (;;) {
    const RecordRead read = opened.file.readRecord(record);
    if (read == RecordRead::kEndOfFile) break;
    MoveCursor(door, kProgressColumn, kProgressRow);
    ShowProgress(app);
    // A record cut short by the end of the file is a read error.
    if (read != RecordRead::kRecord)
      VORN_FILE_ERROR(dos_error::kDiskRead, RecordFault(fileName, read));
    AddOne(app.stats.totalUsers);
    const UserRecord user = DecodeUserRecord(record);
    bool isExcluded = false;
    for (const std::string& name : excluded) isExcluded = isExcluded || name == user.name;
    if (!isExcluded) CountUser(app, user);
    if (!slowLine) {
      WriteUserCount(app);
      countShown = true;
    }
  }
  opened.file.close();

  ClearToEndOfLine(door);
  if (!countShown) WriteUserCount(app);
  if (app.config.sexSplit()) WriteSexSplit(app);
  WriteLine(door);
  ClearToEndOfLine(door);
  WriteAverageCalls(app);
}

}  // namespace vorn
