// Tests of program/main_menu.h.
#include "program/main_menu.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"

namespace vorn::testing {
namespace {

// Menu entries by their place in the key table.
constexpr int kLastCallersEntry = 1;
constexpr int kDownloadersEntry = 9;
constexpr int kUploadersEntry = 10;
constexpr int kCallersEntry = 12;

// A local ANSI session at the menu. The sysop types the script's keys one at
// a time, each only when the door waits for a key, since the menu display
// discards whatever was typed while it was shown.
struct Menu : ScreenFixture {
  Menu() {
    fixture.door->session.logFileName = "vove.log";
    fixture.clock.onIdle = [this] {
      if (!fixture.keyboard.keys.empty() || !fixture.door->input.localKeys.empty()) return;
      if (script.empty()) throw std::runtime_error("the menu kept waiting for keys");
      fixture.keyboard.keys.push_back(script.front());
      script.pop_front();
    };
  }

  // Stores the one-character string; the stored byte stays when length is 0.
  void key(int entry, char ch, std::uint8_t length = 1) {
    ByteView config = app.config.view();
    const std::size_t offset =
        stats_config::kMenuKeys + stats_config::kKeySize * static_cast<std::size_t>(entry - 1);
    config.setU8(offset, length);
    config.setU8(offset + 1, static_cast<std::uint8_t>(ch));
  }
  void quit(char ch) {
    app.config.view().setU8(stats_config::kQuitKey, 1);
    app.config.view().setU8(stats_config::kQuitKey + 1, static_cast<std::uint8_t>(ch));
  }
  void run(const std::string& keys) {
    for (const char ch : keys) script.push_back(PcKey{static_cast<std::uint8_t>(ch), 0});
    RunMainMenu(app);
  }

  // The screens that ran, in order, by their log lines.
  std::vector<std::string> screensRun() const {
    std::vector<std::string> screens;
    if (!fixture.dir.exists("VOVE.LOG")) return screens;
    const std::string log = fixture.dir.read("VOVE.LOG");
    for (std::size_t at = log.find("Displaying the "); at != std::string::npos;
         at = log.find("Displaying the ", at + 1)) {
      screens.push_back(log.substr(at + 15, log.find('\r', at) - at - 15));
    }
    return screens;
  }

  std::deque<PcKey> script;
};

const std::string kDownloaders = "10 Best Downloaders";
const std::string kUploaders = "10 Best Uploaders";
const std::string kCallers = "10 Best Callers";
const std::string kLastCallers = "Last Callers Statistics";

TEST(MainMenuTest, LowerCaseKeyAnswersBothCases) {
  Menu menu;
  menu.key(kDownloadersEntry, 'd');
  menu.quit('q');
  menu.run("d\rD\rQ");
  EXPECT_EQ(menu.screensRun(), (std::vector<std::string>{kDownloaders, kDownloaders}));
  EXPECT_TRUE(menu.script.empty());
}

TEST(MainMenuTest, UpperCaseKeyAnswersOnlyItself) {
  // A key that matches nothing redraws the menu; the upper-case quit key too
  // answers only to itself.
  Menu menu;
  menu.key(kDownloadersEntry, 'D');
  menu.quit('Q');
  menu.run("dqD\rQ");
  EXPECT_EQ(menu.screensRun(), (std::vector<std::string>{kDownloaders}));
  EXPECT_TRUE(menu.script.empty());
}

TEST(MainMenuTest, EveryEntryOnTheKeyRunsInTableOrder) {
  Menu menu;
  menu.key(kCallersEntry, 'x');
  menu.key(kLastCallersEntry, 'x');
  menu.quit('q');
  menu.run("x\r\rq");
  EXPECT_EQ(menu.screensRun(), (std::vector<std::string>{kLastCallers, kCallers}));
}

TEST(MainMenuTest, ScreenKeyEqualToQuitKeyRunsThenLeaves) {
  Menu menu;
  menu.key(kCallersEntry, 'q');
  menu.quit('q');
  menu.run("q\r");
  EXPECT_EQ(menu.screensRun(), (std::vector<std::string>{kCallers}));
  EXPECT_TRUE(menu.script.empty());
}

TEST(MainMenuTest, EmptyEntryStillMatchesItsStoredByteUpperCased) {
  // The stored string is empty, so "u" never matches exactly; the byte behind
  // the length is still compared in its upper-case form.
  Menu menu;
  menu.key(kUploadersEntry, 'u', 0);
  menu.quit('q');
  menu.run("uU\rq");
  EXPECT_EQ(menu.screensRun(), (std::vector<std::string>{kUploaders}));
}

TEST(MainMenuTest, ExtendedKeyNamesNoEntry) {
  // Entries left unset hold an empty string over a 0 byte; a cursor key's 0
  // must not run them, nor its scan code (72, "H") count as the next key.
  Menu menu;
  menu.key(kDownloadersEntry, 'h');
  menu.key(kUploadersEntry, '\0', 0);
  menu.quit('q');
  menu.script.push_back(PcKey{0, scan::kUp});
  menu.run("q");
  EXPECT_TRUE(menu.screensRun().empty());
  EXPECT_TRUE(menu.script.empty());
}

TEST(MainMenuTest, KeysTypedDuringTheMenuDisplayAreDiscarded) {
  Menu menu;
  menu.fixture.dir.write("vorn.ANS", "`a14:Welcome to the statistics\r\n[D]ownloaders  [Q]uit\r\n");
  menu.key(kDownloadersEntry, 'd');
  menu.quit('q');
  menu.fixture.keyboard.type("d");  // typed before the menu is up
  menu.run("q");
  EXPECT_TRUE(menu.screensRun().empty());
  EXPECT_EQ(RowText(menu.fixture.screen, 1), "Welcome to the statistics");
  EXPECT_EQ(RowText(menu.fixture.screen, 2), "[D]ownloaders  [Q]uit");
}

TEST(MainMenuTest, MissingMenuFileLeavesTheScreenClear) {
  Menu menu;
  menu.quit('q');
  menu.run("q");
  EXPECT_EQ(ScreenPicture(menu.fixture.screen), ExpectedScreen(0x03).picture());
}

}  // namespace
}  // namespace vorn::testing
