// The figures of the web page, the same for its JSON and its HTML: each one
// computed from the compiled statistics by the functions the door's screens
// use, shares in the screens' own two-decimal form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/board_report.h"

namespace vorn {

struct HistogramRowFigure {
  std::int32_t lower = 0;
  std::optional<std::int32_t> upper;  // none for the last row, "or more"
  std::int64_t users = 0;
  std::string share;           // of every user read
  std::string shareOfWriters;  // the message histogram only
};

struct HistogramFigure {
  std::string_view key;            // the JSON member
  std::string_view title;          // as the screen's heading
  std::string_view boundsHeading;  // the screen's first column
  std::string_view usersHeading;
  bool sharesOfWriters = false;
  std::array<HistogramRowFigure, 11> rows{};
  // The footer: writers for messages; for the transfers the users shown in
  // the rows, the kilobytes and the files.
  std::int64_t writers = 0;
  std::int64_t usersShown = 0;
  std::int64_t kilobytes = 0;
  std::int64_t files = 0;
  bool transfer = false;
};

std::array<HistogramFigure, 4> HistogramFigures(const BoardReport& report);

struct BandFigure {
  std::string label;  // the screen's row label, without its blanks
  std::int64_t users = 0;
  std::string share;
};

std::array<BandFigure, 11> AgeBandFigures(const BoardReport& report);
std::array<BandFigure, 11> LastCallBandFigures(const BoardReport& report);

struct PlaceFigure {
  int place = 0;
  std::string name;  // CP437
  std::int32_t figure = 0;
  std::int32_t files = 0;
};

struct TopTenFigure {
  std::string_view key;
  std::string_view title;
  std::string_view figureKey;  // the JSON member of the ranked figure
  std::string_view figureHeading;
  bool hasFiles = false;
  std::array<PlaceFigure, 10> places{};
};

std::array<TopTenFigure, 4> TopTenFigures(const BoardReport& report);

struct ShareFigure {
  std::string_view name;
  std::int64_t users = 0;
  std::string share;
};

// Male, female and unknown, as the general screen shows them when its sex
// split is on.
std::array<ShareFigure, 3> SexSplitFigures(const BoardReport& report);
// The average calls per user; none without the total calls.
std::optional<std::string> AverageCallsFigure(const BoardReport& report);
// The speed classes holding a caller today, with their share of the callers.
std::vector<ShareFigure> SpeedClassFigures(const BoardReport& report);

// The speed classes' callers and share that no class holds (a speed the
// list names no class for); none when every caller is in a class.
std::optional<ShareFigure> OtherSpeedsFigure(const BoardReport& report);

// The hour of the day a caller logged on, from the "hh:mm" of the list;
// none for a time that is not one.
std::optional<int> LogOnHour(const LastCall& call);

// The board's name in the history: its name as UTF-8.
std::string HistoryBoardName(const BoardReport& report);

// Today's figures as the history keeps them.
DayFigures TodaysFigures(const BoardReport& report);

// The name column of today's callers: the handle when the sysop chose handles.
std::string ShownCallerName(const BoardReport& report, const LastCall& call);

// A screen label's words: the blanks around it dropped, those inside it
// (kept for the screen's columns) one each.
std::string Trimmed(std::string_view text);

}  // namespace vorn
