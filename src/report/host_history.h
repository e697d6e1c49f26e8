// The daily history some hosts keep of their own, so that a board's page
// shows its past from the first run: Synchronet's ctrl/csts.tab (a row of
// counts a day) and Mystic's data/history.dat (a 64-byte record a day).
// They hold each day's calls, and Mystic's the calls of each hour; the
// users and totals over time come only from the report's own history.
// A host that keeps none, or a file that is missing, gives no days; a row
// or record that cannot be read is passed over, since the host's own file
// is no reason to stop the page.
#pragma once

#include <string>
#include <vector>

#include "app/board_choice.h"
#include "app/date.h"
#include "report/history_store.h"

namespace vorn {

// The days of the host's own history from `from` to `today`, oldest first,
// with only the figures the host keeps.
std::vector<DayFigures> ReadHostHistory(const BoardChoice& board, const Date& from,
                                        const Date& today);

// The rows of a csts.tab and the records of a history.dat, read from their
// text and bytes.
std::vector<DayFigures> SynchronetDailyHistory(const std::string& text, const Date& from,
                                               const Date& today);
std::vector<DayFigures> MysticDailyHistory(const std::string& bytes, const Date& from,
                                           const Date& today);

// Adds the host's days the report's own history has no figures for.
void AddHostDays(BoardHistory& history, const std::vector<DayFigures>& hostDays);

}  // namespace vorn
