// The main menu: the sysop's "vorn" display file, one key, and every screen
// configured on that key, until the quit key.
//
// A key matches an entry when it equals the entry's one-character string, or
// when it equals the upper-case form of the entry's stored character byte.
// The key itself is not upper-cased: a key configured in lower case answers
// both cases, one configured in upper case only its own.
//
// An extended key (0 and its scan code) names no entry: both bytes are taken
// and the menu is shown again. Compared as a plain byte, its 0 would match
// every entry left unset (an empty string over a 0 byte) and run all their
// screens on a cursor key, then read the scan code as the next menu key.
#include "program/main_menu.h"

#include <array>
#include <cstdint>
#include <string>

#include "app/app.h"
#include "app/screen_table.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/display_file.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/screen_control.h"
#include "history/last_callers.h"
#include "history/mail_history.h"
#include "stats/distributions.h"
#include "stats/general_stats.h"
#include "stats/histograms.h"
#include "stats/top_ten.h"

namespace vorn {

namespace {

using ShowScreen = void (*)(App&);

struct MenuScreen {
  Screen screen;
  ShowScreen show;
};

// The function that shows each screen of the screen table, in its order.
constexpr auto kMenuScreens = std::to_array<MenuScreen>({
    {Screen::kLastCallers, ShowLastCallers},
    {Screen::kMailHistory, ShowMailHistory},
    {Screen::kMessages, ShowMessageStatistics},
    {Screen::kCallers, ShowCallerStatistics},
    {Screen::kDownloads, ShowDownloadStatistics},
    {Screen::kUploads, ShowUploadStatistics},
    {Screen::kAges, ShowAgeStatistics},
    {Screen::kLastCallMonths, ShowLastCallMonths},
    {Screen::kTopDownloaders, ShowTopDownloaders},
    {Screen::kTopUploaders, ShowTopUploaders},
    {Screen::kTopWriters, ShowTopWriters},
    {Screen::kTopCallers, ShowTopCallers},
    {Screen::kGeneral, ShowGeneralStatistics},
});

static_assert(kMenuScreens.size() == kScreenRows.size(), "a function for every screen");

constexpr bool ScreensInTableOrder() {
  for (std::size_t index = 0; index < kMenuScreens.size(); ++index) {
    if (kMenuScreens[index].screen != kScreenRows[index].screen) return false;
  }
  return true;
}
static_assert(ScreensInTableOrder(), "the functions in the screen table's order");

bool KeyMatches(std::uint8_t key, const std::string& configured, std::uint8_t configuredByte) {
  return configured == std::string(1, static_cast<char>(key)) || UpCaseChar(configuredByte) == key;
}

}  // namespace

void RunMainMenu(App& app) {
  Door& door = app.door;
  const StatsConfig& config = app.config;
  for (;;) {
    ClearScreen(door);
    // Keys typed while the menu is shown are discarded by the display itself,
    // so the menu always waits for a fresh key.
    DisplayFile(door, "vorn", "", false);
    const std::uint8_t key = GetKey(door);
    if (key == 0) {
      GetKey(door);
      continue;
    }
    for (int entry = 1; entry <= static_cast<int>(kMenuScreens.size()); ++entry) {
      if (KeyMatches(key, config.menuKey(entry), config.menuKeyByte(entry))) {
        kMenuScreens[static_cast<std::size_t>(entry - 1)].show(app);
      }
    }
    if (KeyMatches(key, config.quitKey(), config.quitKeyByte())) return;
  }
}

}  // namespace vorn
