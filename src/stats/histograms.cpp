// The definitions of what histograms.h declares.
#include "stats/histograms.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/screen_frame.h"
#include "app/table_columns.h"
#include "app/wrapping.h"
#include "board/user_record.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"

namespace vorn {

namespace {

// The footer decides how low the prompt must go: kWriters takes row 20, while the two transfer
// footers take rows 20 and 21.
enum class Footer { kNone, kWriters, kDownloads, kUploads };

constexpr int kUsualCountWidth = 4;
// A share column's widest usual text: the shares up to it keep their place.
constexpr std::size_t kWidestUsualShare = 6;  // "100.00"

// What tells the four histogram screens apart.
struct HistogramScreen {
  std::string_view logLine;
  std::string_view heading;
  std::string_view columnHeadings;
  // These three are references, so the tables, the bins and the decoded caller must outlive the
  // ShowHistogram call.
  const RangeTable& ranges;
  const Bins& counters;
  const UserRecord& caller;  // from the drop file
  std::int64_t callerValue;  // the caller's value for this screen, at its full width
  // Both bounds are padded to this width. At 6 a row is 6 + 3 + 6 = 15 characters long, which ends
  // well before a count column of 23.
  int boundWidth;
  int countColumn;
  int writersPercentColumn = 0;  // 0: the screen has no such column
  int totalPercentColumn;
  Footer footer = Footer::kNone;
  // The prompt is placed absolutely, so this must lie below the last footer line or it would
  // overwrite it.
  int promptRow;
  bool advancesProgress = false;  // the caller screen steps the shared progress phase
};

// The range rule of the scan, applied to the caller's values from the drop
// file; an excluded caller is in no row at all.
bool IsCallerInRow(const App& app, const HistogramScreen& screen, int row) {
  // Tally leaves excluded users out of the bins, so highlighting a row for such a caller would
  // mark a count that does not include them.
  if (app.config.isExcluded(screen.caller.name)) return false;
  return screen.ranges.contains(row, screen.callerValue);
}

// The screen is drawn column by column, so the colour has to be chosen again for each cell.
void SetRowColour(App& app, const HistogramScreen& screen, int row) {
  const std::int16_t colour =
      IsCallerInRow(app, screen, row) ? app.config.highlightColour() : app.config.lineColour();
  SetForeground(app.door, static_cast<std::uint8_t>(colour));
}

// A share below 10 gets one blank in front, so that the shares below 100
// end in one column and 100.00 one further. Only the writers' share can pass
// 100: a column holding a share wider than 100.00 right-aligns every share to
// its widest.
void WritePercentColumn(App& app, const HistogramScreen& screen, int column, std::int64_t divisor) {
  std::array<std::string, 11> shares;
  std::size_t widest = 0;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    const std::int64_t count = screen.counters[i];
    shares[i] = (ShareBelowTen(count, divisor) ? " " : "") + ShareText(count, divisor);
    widest = std::max(widest, shares[i].size());
  }
  const int width = widest > kWidestUsualShare ? static_cast<int>(widest) : 0;
  for (int row = 1; row <= 11; ++row) {
    SetRowColour(app, screen, row);
    MoveCursor(app.door, column, row + 7);
    Write(app.door, PadLeft(shares[static_cast<std::size_t>(row - 1)], width));
  }
}

// Both text arguments end in an open colour code, which the value colour written right after them
// completes; a text without that ending would show the colour number.
void WriteTransferFooter(App& app, std::string_view users, std::string_view kilobytes,
                         std::int64_t sum, std::int64_t totalKb, std::int64_t totalFiles) {
  Door& door = app.door;
  const std::int16_t label = app.config.labelColour();
  const std::int16_t value = app.config.valueColour();
  WriteLine(door);
  WriteLine(door);
  WriteLine(door, "`a", label, users, value, ": ", sum, "`a", label, ": of a total of `a", value,
            ":", app.stats.totalUsers, "`a", label, ": Users");
  WriteLine(door, "`a", label, kilobytes, value, ":", totalKb, "`a", label, ": In`a", value, ": ",
            totalFiles, "`a", label, ": files");
}

void ShowHistogram(App& app, const HistogramScreen& screen) {
  Door& door = app.door;
  if (screen.advancesProgress) app.progressPhase = 1;
  BeginStatisticsScreen(app, screen.logLine, screen.heading, screen.columnHeadings);
  WriteLine(door, "`a", app.config.lineColour(), ":");

  for (int row = 1; row <= 11; ++row) {
    SetRowColour(app, screen, row);
    const RangeRow& bounds = screen.ranges.row(row);
    if (row == 11) {
      WriteLine(door, RightAligned(bounds.lower, screen.boundWidth), " or more");
    } else {
      WriteLine(door, RightAligned(bounds.lower, screen.boundWidth), " - ",
                RightAligned(bounds.upper, screen.boundWidth));
    }
  }

  const int countWidth = ColumnWidth(kUsualCountWidth, screen.counters);
  for (int row = 1; row <= 11; ++row) {
    SetRowColour(app, screen, row);
    const std::int64_t counter = screen.counters[static_cast<std::size_t>(row - 1)];
    MoveCursor(door, screen.countColumn, row + 7);
    Write(door, RightAligned(counter, countWidth));
    if (screen.advancesProgress) ++app.progressPhase;
  }
  const std::int64_t shownUsers = UsersShown(screen.counters);

  if (screen.writersPercentColumn != 0)
    WritePercentColumn(app, screen, screen.writersPercentColumn, app.stats.messageWriters);
  WritePercentColumn(app, screen, screen.totalPercentColumn, app.stats.totalUsers);

  const std::int16_t label = app.config.labelColour();
  const std::int16_t value = app.config.valueColour();
  switch (screen.footer) {
    case Footer::kNone:
      break;
    case Footer::kWriters:
      MoveCursor(door, 8, 20);
      WriteLine(door, "`a", label, ":Total Writers:`a", value, ": ",
                RightAligned(app.stats.messageWriters, 4), "`a", label, ": of a total of `a", value,
                ":", app.stats.totalUsers, "`a", label, ": Users");
      break;
    case Footer::kDownloads:
      WriteTransferFooter(app, ":Total Users who have downloaded something:`a",
                          ":Total Kb's downloaded: `a", shownUsers, app.stats.totalDownloadKb,
                          app.stats.totalDownloadFiles);
      break;
    case Footer::kUploads:
      WriteTransferFooter(app, ":Total Users who have Uploaded something:`a",
                          ":Total Kb's Uploaded: `a", shownUsers, app.stats.totalUploadKb,
                          app.stats.totalUploadFiles);
      break;
  }

  MoveCursor(door, 1, screen.promptRow);
  PressEnter(app);
}

UserRecord Caller(const App& app) { return DecodeUserRecord(app.door.session.caller().bytes()); }

}  // namespace

// The result refers into stats and ranges and copies neither, so both must outlive it. Downloads
// and uploads share the kilobyte bounds and differ only in their bins.
HistogramCounts CountsOf(Histogram histogram, const CompiledStats& stats,
                         const RangeTables& ranges) {
  switch (histogram) {
    case Histogram::kCalls:
      return {ranges.calls, stats.callBins};
    case Histogram::kMessages:
      return {ranges.messages, stats.messageBins};
    case Histogram::kDownloads:
      return {ranges.kilobytes, stats.downloadBins};
    case Histogram::kUploads:
      break;
  }
  // Uploads return here, after the switch, so that every path yields a value.
  return {ranges.kilobytes, stats.uploadBins};
}

// With rows 1-10 and 5-20, a user at 7 is in both and adds 2 to the sum; a user in no row adds
// nothing.
std::int64_t UsersShown(const Bins& users) {
  std::int64_t shown = 0;
  for (const std::int64_t count : users) AddTo(shown, count);
  return shown;
}

// The local caller record stays alive until the screen is finished, as the descriptor only refers
// to it.
void ShowCallerStatistics(App& app) {
  const UserRecord caller = Caller(app);
  const HistogramCounts counts = CountsOf(Histogram::kCalls, app.stats, app.ranges);
  ShowHistogram(app, {.logLine = "Displaying the Caller Statistics",
                      .heading = ":Caller Statistics",
                      .columnHeadings = ": Total Calls   Total Users    % of Total Users",
                      .ranges = counts.ranges,
                      .counters = counts.users,
                      .caller = caller,
                      .callerValue = caller.timesCalled,
                      .boundWidth = 3,
                      .countColumn = 19,
                      .totalPercentColumn = 37,
                      .promptRow = 20,
                      .advancesProgress = true});
}

// The one screen with two percentage columns, at 42 and 67, the first measured against the users
// who have written at least one message.
void ShowMessageStatistics(App& app) {
  const UserRecord caller = Caller(app);
  const HistogramCounts counts = CountsOf(Histogram::kMessages, app.stats, app.ranges);
  ShowHistogram(app,
                {.logLine = "Displaying the Message Statistics",
                 .heading = ":Message Statistics",
                 .columnHeadings =
                     ": Written Messages  Total Writers   % of Writing Users     % of Total Users",
                 .ranges = counts.ranges,
                 .counters = counts.users,
                 .caller = caller,
                 .callerValue = caller.messagesPosted,
                 .boundWidth = 4,
                 .countColumn = 23,
                 .writersPercentColumn = 42,
                 .totalPercentColumn = 67,
                 .footer = Footer::kWriters,
                 .promptRow = 21});
}

// Rows go by kilobytes, not files; the file total appears only in the footer.
void ShowDownloadStatistics(App& app) {
  const UserRecord caller = Caller(app);
  const HistogramCounts counts = CountsOf(Histogram::kDownloads, app.stats, app.ranges);
  ShowHistogram(app, {.logLine = "Displaying the Download Statistics",
                      .heading = ":Download Statistics",
                      .columnHeadings = ": Downloaded Kb's  Total Users    % of total Users ",
                      .ranges = counts.ranges,
                      .counters = counts.users,
                      .caller = caller,
                      .callerValue = caller.downloadKb,
                      .boundWidth = 6,
                      .countColumn = 23,
                      .totalPercentColumn = 40,
                      .footer = Footer::kDownloads,
                      .promptRow = 22});
}

// Differs from the download screen in its texts, bins, caller value and footer; the layout numbers
// are the same, so a change to one layout usually belongs in both.
void ShowUploadStatistics(App& app) {
  const UserRecord caller = Caller(app);
  const HistogramCounts counts = CountsOf(Histogram::kUploads, app.stats, app.ranges);
  ShowHistogram(app, {.logLine = "Displaying the Upload Statistics",
                      .heading = ":Upload Statistics",
                      .columnHeadings = ": Uploaded Kb's    Total Users    % of total Users ",
                      .ranges = counts.ranges,
                      .counters = counts.users,
                      .caller = caller,
                      .callerValue = caller.uploadKb,
                      .boundWidth = 6,
                      .countColumn = 23,
                      .totalPercentColumn = 40,
                      .footer = Footer::kUploads,
                      .promptRow = 22});
}

}  // namespace vorn
