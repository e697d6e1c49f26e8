// The definitions of what distributions.h declares.
#include "stats/distributions.h"

#include <array>
#include <string_view>

#include "app/app.h"
#include "app/screen_frame.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"

namespace vorn {

namespace {

struct DistributionScreen {
  std::string_view logLine;
  std::string_view title;
  std::string_view columnHeading;
  std::array<std::string_view, 11> labels;
  const Bins& counters;
  int countColumn;
  int percentColumn;
};

void ShowDistribution(App& app, const DistributionScreen& screen) {
  Door& door = app.door;
  BeginStatisticsScreen(app, screen.logLine, screen.title, screen.columnHeading);
  WriteLine(door, "`a", app.config.lineColour(), ":");
  for (const std::string_view label : screen.labels) WriteLine(door, label);
  for (int band = 1; band <= 11; ++band) {
    MoveCursor(door, screen.countColumn, band + 7);
    Write(door, screen.counters[static_cast<std::size_t>(band - 1)]);
  }
  // Shares of every user read, so that users in no band leave the column
  // short of 100.
  for (int band = 1; band <= 11; ++band) {
    const auto count = screen.counters[static_cast<std::size_t>(band - 1)];
    MoveCursor(door, screen.percentColumn, band + 7);
    Write(door, ShareBelowTen(count, app.stats.totalUsers) ? " " : "",
          ShareText(count, app.stats.totalUsers));
  }
  MoveCursor(door, 1, 20);
  PressEnter(app);
}

}  // namespace

void ShowLastCallMonths(App& app) {
  ShowDistribution(app,
                   {.logLine = "Displaying the last time a user called",
                    .title = ":Last time called",
                    .columnHeading = ":   Month                Total Users    % of Total Users",
                    .labels = kLastCallBandLabels,
                    .counters = app.stats.lastCallBins,
                    .countColumn = 30,
                    .percentColumn = 45});
}

void ShowAgeStatistics(App& app) {
  ShowDistribution(app, {.logLine = "Displaying the Age Statistics",
                         .title = ":Age Statistics",
                         .columnHeading = ":   Age        Total Users    % of Total Users",
                         .labels = kAgeBandLabels,
                         .counters = app.stats.ageBins,
                         .countColumn = 20,
                         .percentColumn = 35});
}

}  // namespace vorn
