// The definitions of what top_ten.h declares.
#include "stats/top_ten.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/app.h"
#include "app/screen_frame.h"
#include "app/table_columns.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"

namespace vorn {

namespace {

// One place as the screen shows it: the name, the ranked figure and, for the
// transfer rankings, the file count.
struct Place {
  // A view of the name held in the ranking entry, which must stay in place and unchanged until the
  // screen is written.
  std::string_view name;
  std::int32_t figure = 0;
  std::int32_t files = 0;
};

// The least width of the file column; a longer file count widens it for all ten rows.
constexpr int kUsualFilesWidth = 5;

struct TopTenScreen {
  std::string_view logLine;
  std::string_view title;
  std::string_view columnHeading;
  int figureWidth;  // the usual width: a wider figure widens the column
  bool showsFiles;
  std::array<Place, 10> places;
};

// The screen is drawn in two passes: the ten place numbers as plain lines, then names and figures
// by cursor position over those same rows.
void ShowTopTen(App& app, const TopTenScreen& screen) {
  Door& door = app.door;
  BeginStatisticsScreen(app, screen.logLine, screen.title, screen.columnHeading);
  WriteLine(door);
  // These lines start wherever the cursor stands, while the second pass uses fixed rows 8 to 17.
  // The two line up only if the heading and the blank line leave the cursor on row 8.
  for (int place = 1; place <= 10; ++place)
    WriteLine(door, "`a", app.config.lineColour(), ": ", RightAligned(place, 2));
  std::array<std::int32_t, 10> figures{};
  std::array<std::int32_t, 10> files{};
  for (std::size_t i = 0; i < screen.places.size(); ++i) {
    figures[i] = screen.places[i].figure;
    files[i] = screen.places[i].files;
  }
  // One width is taken from all ten figures before any is written, so that their last digits line
  // up. With a usual width of 6, a figure of 1234567 makes every row 7 wide.
  const int figureWidth = ColumnWidth(screen.figureWidth, figures);
  const int filesWidth = ColumnWidth(kUsualFilesWidth, files);
  // The figures are written after the name and over it: a long name shows
  // only as far as the figure column.
  for (int place = 1; place <= 10; ++place) {
    const Place& entry = screen.places[static_cast<std::size_t>(place - 1)];
    const int row = place + 7;
    MoveCursor(door, 6, row);
    // A name is the user's own text: shown as stored, never taken for codes.
    Write(door, LiteralText(entry.name));
    // Names start in column 6, so 29 characters fit before the figure column.
    MoveCursor(door, 35, row);
    Write(door, RightAligned(entry.figure, figureWidth));
    if (screen.showsFiles) {
      MoveCursor(door, 55, row);
      Write(door, RightAligned(entry.files, filesWidth));
    }
  }
  // The cursor is still in the row of the tenth place; this moves it below the table before the
  // prompt.
  WriteLine(door);
  PressEnter(app);
}

// The places borrow their names from the ranking, so the argument must outlive the result; the
// callers pass the rankings held in app.stats.
std::array<Place, 10> TransferPlaces(const std::array<TransferRankEntry, 10>& ranking) {
  std::array<Place, 10> places{};
  for (std::size_t i = 0; i < ranking.size(); ++i)
    places[i] = {ranking[i].name, ranking[i].kilobytes, ranking[i].files};
  return places;
}

// The file count is set to 0 only to fill the place; screens built from these places leave
// showsFiles off, so it is not written.
std::array<Place, 10> CountPlaces(const std::array<CountRankEntry, 10>& ranking) {
  std::array<Place, 10> places{};
  for (std::size_t i = 0; i < ranking.size(); ++i)
    places[i] = {ranking[i].name, ranking[i].count, 0};
  return places;
}

}  // namespace

// In the heading, the blank after \xA7 also ends the escape: a hex digit put directly behind it
// would be read as part of the same character.
void ShowTopDownloaders(App& app) {
  ShowTopTen(
      app, {.logLine = "Displaying the 10 Best Downloaders",
            .title = ":The Best 10 Downloaders",
            .columnHeading = ": N\xA7  User                     Downloaded Kb     Downloaded files",
            .figureWidth = 6,
            .showsFiles = true,
            .places = TransferPlaces(app.stats.topDownloaders)});
}

// Five columns hold any 16-bit message count, up to 65535.
void ShowTopWriters(App& app) {
  ShowTopTen(app, {.logLine = "Displaying the 10 Message Writers",
                   .title = ":The Best 10 Message Writers",
                   .columnHeading = ": N\xA7  User                     Messages Written  ",
                   .figureWidth = 5,
                   .showsFiles = false,
                   .places = CountPlaces(app.stats.topWriters)});
}

// Four columns suffice up to 9999 calls; a larger count widens the column to the right from column
// 35.
void ShowTopCallers(App& app) {
  ShowTopTen(app, {.logLine = "Displaying the 10 Best Callers",
                   .title = ":The Best 10 Callers",
                   .columnHeading = ": N\xA7  User                       N\xA7 of Calls",
                   .figureWidth = 4,
                   .showsFiles = false,
                   .places = CountPlaces(app.stats.topCallers)});
}

// The same layout as for the downloaders, so heading text and column positions have to be changed
// in step.
void ShowTopUploaders(App& app) {
  ShowTopTen(
      app, {.logLine = "Displaying the 10 Best Uploaders",
            .title = ":The Best 10 Uploaders",
            .columnHeading = ": N\xA7  User                       Uploaded Kb       Uploaded files",
            .figureWidth = 6,
            .showsFiles = true,
            .places = TransferPlaces(app.stats.topUploaders)});
}

}  // namespace vorn
