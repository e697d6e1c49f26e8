// The definitions of what report_figures.h declares.
#include "report/report_figures.h"

#include "app/screen_table.h"
#include "door/terminal/cp437_text.h"
#include "platform/cp437.h"
#include "stats/distributions.h"
#include "stats/histograms.h"
#include "stats/user_scan.h"

namespace vorn {

namespace {

struct HistogramText {
  Histogram histogram;
  std::string_view key;
  std::string_view title;
  std::string_view boundsHeading;
  std::string_view usersHeading;
};

// HistogramFigures fills its result by index from this table, so the order here is the order of
// the figures it returns.
constexpr std::array<HistogramText, 4> kHistograms{{
    {Histogram::kCalls, "calls", RowOf(Screen::kCallers).reportTitle, "Total Calls", "Total Users"},
    {Histogram::kMessages, "messages", RowOf(Screen::kMessages).reportTitle, "Written Messages",
     "Total Writers"},
    {Histogram::kDownloads, "downloads", RowOf(Screen::kDownloads).reportTitle, "Downloaded Kb's",
     "Total Users"},
    {Histogram::kUploads, "uploads", RowOf(Screen::kUploads).reportTitle, "Uploaded Kb's",
     "Total Users"},
}};

// Label and count are paired by index alone, so labels and users must list the bands in the same
// order. Each share is of all the board's users, not of those counted in the bands.
std::array<BandFigure, 11> Bands(const BoardReport& report,
                                 const std::array<std::string_view, 11>& labels,
                                 const Bins& users) {
  std::array<BandFigure, 11> bands{};
  for (std::size_t band = 0; band < bands.size(); ++band) {
    bands[band] = {Trimmed(labels[band]), users[band],
                   ShareText(users[band], report.stats.totalUsers)};
  }
  return bands;
}

// Serves both kinds of ranking. All ten places are filled in and numbered 1 to 10, whether or not
// an entry holds a user.
template <typename Entry>
std::array<PlaceFigure, 10> Places(const std::array<Entry, 10>& ranking) {
  std::array<PlaceFigure, 10> places{};
  for (std::size_t index = 0; index < ranking.size(); ++index) {
    const Entry& entry = ranking[index];
    places[index].place = static_cast<int>(index + 1);
    places[index].name = entry.name;
    // Decided at compile time from the members the entry type has, so the branch not taken need
    // not compile for it. A ranking by count leaves files at its default.
    if constexpr (requires { entry.kilobytes; }) {
      places[index].figure = entry.kilobytes;
      places[index].files = entry.files;
    } else {
      places[index].figure = entry.count;
    }
  }
  return places;
}

}  // namespace

// A blank is only remembered when met, and written once another word follows. That drops blanks at
// both ends and makes one of each run: "  17  - 20 " becomes "17 - 20". Only the space character
// counts as blank.
std::string Trimmed(std::string_view text) {
  std::string words;
  bool blank = false;
  for (const char ch : text) {
    if (ch == ' ') {
      blank = !words.empty();
      continue;
    }
    if (blank) words += ' ';
    blank = false;
    words += ch;
  }
  return words;
}

std::array<HistogramFigure, 4> HistogramFigures(const BoardReport& report) {
  const CompiledStats& stats = report.stats;
  std::array<HistogramFigure, 4> figures{};
  for (std::size_t index = 0; index < kHistograms.size(); ++index) {
    const HistogramText& text = kHistograms[index];
    HistogramFigure& figure = figures[index];
    figure.key = text.key;
    figure.title = text.title;
    figure.boundsHeading = text.boundsHeading;
    figure.usersHeading = text.usersHeading;
    // Only the messages histogram carries a second share, taken of the users who wrote messages;
    // its first share is of all users, as in the other three.
    figure.sharesOfWriters = text.histogram == Histogram::kMessages;
    const HistogramCounts counts = CountsOf(text.histogram, stats, report.ranges);
    for (std::size_t row = 0; row < figure.rows.size(); ++row) {
      HistogramRowFigure& shown = figure.rows[row];
      const RangeRow& bounds = counts.ranges.rows[row];
      shown.lower = bounds.lower;
      // The last row's upper bound is not passed on; upper keeps its default there, which marks
      // the row as having no bound to show.
      if (row + 1 < figure.rows.size()) shown.upper = bounds.upper;
      shown.users = counts.users[row];
      shown.share = ShareText(shown.users, stats.totalUsers);
      if (figure.sharesOfWriters)
        shown.shareOfWriters = ShareText(shown.users, stats.messageWriters);
    }
    // Set for all four histograms, though shares of writers are worked out only for messages.
    figure.writers = stats.messageWriters;
    figure.usersShown = UsersShown(counts.users);
    figure.transfer =
        text.histogram == Histogram::kDownloads || text.histogram == Histogram::kUploads;
    // For calls and messages this is false as well, so their kilobytes and files hold the upload
    // totals. They mean something only where transfer is true, and a reader has to look at that
    // first.
    const bool downloads = text.histogram == Histogram::kDownloads;
    figure.kilobytes = downloads ? stats.totalDownloadKb : stats.totalUploadKb;
    figure.files = downloads ? stats.totalDownloadFiles : stats.totalUploadFiles;
  }
  return figures;
}

std::array<BandFigure, 11> AgeBandFigures(const BoardReport& report) {
  return Bands(report, kAgeBandLabels, report.stats.ageBins);
}

std::array<BandFigure, 11> LastCallBandFigures(const BoardReport& report) {
  return Bands(report, kLastCallBandLabels, report.stats.lastCallBins);
}

std::array<TopTenFigure, 4> TopTenFigures(const BoardReport& report) {
  const CompiledStats& stats = report.stats;
  // Headings are CP437 text: byte 0xA7 there is the º of "Nº", so they need converting before they
  // go into UTF-8 output. The blank after it also ends the hex escape, which would otherwise take
  // in any hex digit that followed.
  return {{
      {"downloaders", RowOf(Screen::kTopDownloaders).reportTitle, "kilobytes", "Downloaded Kb",
       true, Places(stats.topDownloaders)},
      {"uploaders", RowOf(Screen::kTopUploaders).reportTitle, "kilobytes", "Uploaded Kb", true,
       Places(stats.topUploaders)},
      {"writers", RowOf(Screen::kTopWriters).reportTitle, "messages", "Messages Written", false,
       Places(stats.topWriters)},
      {"callers", RowOf(Screen::kTopCallers).reportTitle, "calls", "N\xA7 of Calls", false,
       Places(stats.topCallers)},
  }};
}

std::array<ShareFigure, 3> SexSplitFigures(const BoardReport& report) {
  const CompiledStats& stats = report.stats;
  return {{
      {"male", stats.maleUsers, ShareText(stats.maleUsers, stats.totalUsers)},
      {"female", stats.femaleUsers, ShareText(stats.femaleUsers, stats.totalUsers)},
      {"unknown", stats.unknownSexUsers, ShareText(stats.unknownSexUsers, stats.totalUsers)},
  }};
}

std::optional<std::string> AverageCallsFigure(const BoardReport& report) {
  // An unknown total gives no figure, which keeps it apart from an average of zero.
  if (!report.totalCalls) return std::nullopt;
  return AverageCallsText(*report.totalCalls, report.stats.totalUsers);
}

// Classes nobody called with are left out, so a position in the result is not an index into
// kSpeedClasses. Shares are of all callers, including those OtherSpeedsFigure counts.
std::vector<ShareFigure> SpeedClassFigures(const BoardReport& report) {
  std::vector<ShareFigure> classes;
  const CallerSummary& summary = report.callerSummary;
  for (std::size_t index = 0; index < kSpeedClasses.size(); ++index) {
    const std::int64_t callers = summary.classCounts[index];
    if (callers <= 0) continue;
    classes.push_back({kSpeedClasses[index].name, callers, ShareText(callers, summary.callers)});
  }
  return classes;
}

// What the classes leave over: with 10 callers and 7 in classes, 3 are others. When nothing is
// left, or the classes add up to more than the callers, there is no figure.
std::optional<ShareFigure> OtherSpeedsFigure(const BoardReport& report) {
  const CallerSummary& summary = report.callerSummary;
  std::int64_t classed = 0;
  for (const std::int64_t callers : summary.classCounts) classed += callers;
  const std::int64_t others = summary.callers - classed;
  if (others <= 0) return std::nullopt;
  return ShareFigure{"Other speeds", others, ShareText(others, summary.callers)};
}

// Reads the one or two digits before the first colon: "9:05" and "09:05" both give 9, while ":30",
// "123:00" and "24:00" give none. What follows the colon is not looked at.
std::optional<int> LogOnHour(const LastCall& call) {
  const std::string& time = call.logOnTime;
  const std::size_t colon = time.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 2) return std::nullopt;
  int hour = 0;
  for (std::size_t index = 0; index < colon; ++index) {
    if (time[index] < '0' || time[index] > '9') return std::nullopt;
    hour = hour * 10 + (time[index] - '0');
  }
  if (hour > 23) return std::nullopt;
  return hour;
}

// The history store binds this name as SQLite text, which is UTF-8, while the board's own name is
// in CP437.
std::string HistoryBoardName(const BoardReport& report) { return Cp437TextToUtf8(report.bbsName); }

DayFigures TodaysFigures(const BoardReport& report) {
  const CompiledStats& stats = report.stats;
  DayFigures figures;
  figures.day = report.today;
  // WriteDay compares this time with the stored row's, so that an older run cannot replace newer
  // figures of the same day.
  figures.madeUtc = SecondsUtcOf(report.madeAt);
  figures.users = stats.totalUsers;
  // A figure left unset is stored as NULL, not as 0, so an unknown total stays apart from a true
  // zero. The mail sessions below follow the same rule.
  if (report.totalCalls) figures.totalCalls = *report.totalCalls;
  figures.messages = report.totalMessages;
  figures.maleUsers = stats.maleUsers;
  figures.femaleUsers = stats.femaleUsers;
  figures.unknownSexUsers = stats.unknownSexUsers;
  figures.callers = report.callerSummary.callers;
  // A caller whose log-on time cannot be read is counted in no hour, so the hours may add up to
  // less than callers, which comes from the summary.
  for (const LastCall& call : report.todaysCallers) {
    if (const auto hour = LogOnHour(call)) ++figures.callersByHour[static_cast<std::size_t>(*hour)];
  }
  if (report.inbound) figures.mailSessionsIn = report.inbound->summary.sessions;
  if (report.outbound) figures.mailSessionsOut = report.outbound->summary.sessions;
  figures.downloadKilobytes = stats.totalDownloadKb;
  figures.downloadFiles = stats.totalDownloadFiles;
  figures.uploadKilobytes = stats.totalUploadKb;
  figures.uploadFiles = stats.totalUploadFiles;
  return figures;
}

// A handle that is empty is returned as it is, without falling back to the name.
std::string ShownCallerName(const BoardReport& report, const LastCall& call) {
  return report.config.showHandles() ? call.handle : call.name;
}

}  // namespace vorn
