// The statistics screens of the main menu, one row each, in the order the
// menu tests their keys: entry n of vorn.cfg's menu keys is row n - 1. The
// menu, vorn.cfg as text, the sample board's menu files and the web report
// all take their names, texts and titles from here; the functions that show
// the screens are attached by the menu itself.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "app/stats_config.h"

namespace vorn {

enum class Screen : std::size_t {
  kLastCallers,
  kMailHistory,
  kMessages,
  kCallers,
  kDownloads,
  kUploads,
  kAges,
  kLastCallMonths,
  kTopDownloaders,
  kTopUploaders,
  kTopWriters,
  kTopCallers,
  kGeneral,
};

struct ScreenRow {
  Screen screen;
  std::string_view keyName;      // its menu key's name in vorn.cfg as text
  std::string_view description;  // what the key shows, beside that name
  std::string_view menuTitle;    // its line in the sample board's menu files
  std::string_view defaultKey;   // the key a new vorn.cfg gives it
  std::string_view reportTitle;  // the title of its figure in the web report; "" for none
};

inline constexpr auto kScreenRows = std::to_array<ScreenRow>({
    {Screen::kLastCallers, "key.last_callers", "last callers today", "Last callers today", "1", ""},
    {Screen::kMailHistory, "key.mail_history", "inbound, then outbound mail history",
     "Mail history", "2", ""},
    {Screen::kMessages, "key.messages", "message statistics", "Message statistics", "3",
     "Message Statistics"},
    {Screen::kCallers, "key.callers", "caller statistics", "Caller statistics", "4",
     "Caller Statistics"},
    {Screen::kDownloads, "key.downloads", "download statistics", "Download statistics", "5",
     "Download Statistics"},
    {Screen::kUploads, "key.uploads", "upload statistics", "Upload statistics", "6",
     "Upload Statistics"},
    {Screen::kAges, "key.ages", "age statistics", "Age statistics", "7", ""},
    {Screen::kLastCallMonths, "key.last_call_months", "months since the last call",
     "Months since last call", "8", ""},
    {Screen::kTopDownloaders, "key.top_downloaders", "the ten best downloaders",
     "Top ten downloaders", "9", "The Best 10 Downloaders"},
    {Screen::kTopUploaders, "key.top_uploaders", "the ten best uploaders", "Top ten uploaders", "a",
     "The Best 10 Uploaders"},
    {Screen::kTopWriters, "key.top_writers", "the ten best message writers",
     "Top ten message writers", "b", "The Best 10 Message Writers"},
    {Screen::kTopCallers, "key.top_callers", "the ten best callers", "Top ten callers", "c",
     "The Best 10 Callers"},
    {Screen::kGeneral, "key.general", "general statistics", "General statistics", "d", ""},
});

static_assert(kScreenRows.size() == stats_config::kMenuKeyCount,
              "one screen row for each menu key of vorn.cfg");

constexpr bool RowsInScreenOrder() {
  for (std::size_t index = 0; index < kScreenRows.size(); ++index) {
    if (kScreenRows[index].screen != static_cast<Screen>(index)) return false;
  }
  return true;
}
static_assert(RowsInScreenOrder(), "row n is the screen numbered n");

constexpr const ScreenRow& RowOf(Screen screen) {
  return kScreenRows[static_cast<std::size_t>(screen)];
}

}  // namespace vorn
