// Tests of stats/top_ten.h.
#include "stats/top_ten.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "app/app.h"
#include "support/screen_fixture.h"
#include "support/screen_frames.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn::testing {
namespace {

// 35 characters, the longest name the user base holds.
const std::string kLongName = "Abcdefghijklmnopqrstuvwxyz012345678";

// A door with rankings as the scan leaves them: a few places filled, the
// rest empty. Local by default, a remote ANSI caller at 38400 bps on request.
struct TopTenScreens : ScreenFixture {
  // A speed of 0 makes a local door with no caller's line. The constructor fills the lists in
  // app.stats directly, so the tests draw known figures without scanning a user file. Places left
  // unset stay empty and are drawn with a place number and zeros.
  explicit TopTenScreens(std::uint16_t speed = 0) : ScreenFixture(speed) {
    SetFrameColours(app);
    ByteView config = app.config.view();
    // Attribute 0E, colour 14, stands in none of the rows spelled out below, so a place drawn in
    // the highlight colour would fail the picture comparison.
    config.setI16(stats_config::kHighlightColour, 14);
    CompiledStats& stats = app.stats;
    // The long name starts at column 6 and runs to column 40, past column 35 where the first
    // figure begins. Putting it first in three of the lists shows in each how the figure
    // overwrites the name.
    stats.topDownloaders[0] = {kLongName, 1234567, 321};
    stats.topDownloaders[1] = {"Bob Second", 5000, 12};
    stats.topDownloaders[2] = {"Carol Third", 10, 32767};
    stats.topWriters[0] = {kLongName, 32767};
    stats.topWriters[1] = {"Dave", 120};
    stats.topWriters[2] = {"Eve", 7};
    stats.topCallers[0] = {kLongName, 1500};
    stats.topCallers[1] = {"Frank", 33};
    stats.topUploaders[0] = {"Grace", 800, 5};
    // The Enter that answers the prompt is queued before the screen is drawn. One is enough for
    // one Show call, so a test that draws several screens needs a new TopTenScreens for each.
    fixture.keyboard.type("\r");
  }
};

// The cleared screen with the common header and the prompt on row 18, where
// the line end after the tenth place leaves the cursor.
ExpectedScreen Framed(const std::string& heading) {
  // Each attribute string lists runs of a hexadecimal colour and its number of columns, adding up
  // to the 80 of a row. The prompt below has 21 characters in 0D, and the remaining 59 columns
  // keep 03.
  ExpectedScreen screen = FramedScreen(heading);
  screen.row(18, "Press <─┘ to continue", "0D*21 03*59");
  return screen;
}

// The kilobytes overwrite a long name from column 35: 29 characters stay,
// and 1 234 567 takes columns 35 to 41, the column widened for it, so the
// other places' kilobytes end in column 41 too.
std::string DownloadersPicture() {
  // In an empty place the runs are 3 columns of place number, 31 of background, 7 of kilobytes (35
  // to 41), 13 of gap, 5 of files (55 to 59) and 21 to the edge. The blanks that pad a figure take
  // the figure's colour, so a lone 0 still colours its whole column. The local test and the ANSI
  // caller's test share this picture, so a change of layout must hold for both.
  return Framed("The Best 10 Downloaders")
      .row(6, " Nº  User                     Downloaded Kb     Downloaded files", "0B*64 03*16")
      .row(8, "  1  Abcdefghijklmnopqrstuvwxyz0121234567               321",
           "0A*3 03*2 0A*36 03*13 0A*5 03*21")
      .row(9, "  2  Bob Second                      5000                12",
           "0A*3 03*2 0A*10 03*19 0A*7 03*13 0A*5 03*21")
      .row(10, "  3  Carol Third                       10             32767",
           "0A*3 03*2 0A*11 03*18 0A*7 03*13 0A*5 03*21")
      .row(11, "  4                                     0                 0",
           "0A*3 03*31 0A*7 03*13 0A*5 03*21")
      .row(12, "  5                                     0                 0",
           "0A*3 03*31 0A*7 03*13 0A*5 03*21")
      .row(13, "  6                                     0                 0",
           "0A*3 03*31 0A*7 03*13 0A*5 03*21")
      .row(14, "  7                                     0                 0",
           "0A*3 03*31 0A*7 03*13 0A*5 03*21")
      .row(15, "  8                                     0                 0",
           "0A*3 03*31 0A*7 03*13 0A*5 03*21")
      .row(16, "  9                                     0                 0",
           "0A*3 03*31 0A*7 03*13 0A*5 03*21")
      .row(17, " 10                                     0                 0",
           "0A*3 03*31 0A*7 03*13 0A*5 03*21")
      .picture();
}

// The local drawing, compared in both text and colours.
TEST(TopTenTest, DownloadersAsDrawn) {
  TopTenScreens screens;
  ShowTopDownloaders(screens.app);
  EXPECT_EQ(screens.picture(), DownloadersPicture());
  // Answering the prompt writes no line end, so the cursor is still on the prompt's row when the
  // call returns.
  EXPECT_EQ(screens.fixture.screen.cursorRow(), 18);
  // The queued Enter must have been used up by the prompt: a screen that returned without waiting
  // would leave it here for the next one.
  EXPECT_TRUE(screens.fixture.keyboard.keys.empty());
}

TEST(TopTenTest, WritersAsDrawn) {
  // 32 767 fills the five columns 35 to 39; the name's last character shows
  // again at column 40.
  TopTenScreens screens;
  ShowTopWriters(screens.app);
  // The name and the figure have the same colour, so in row 8 they join into one run of 35
  // columns, 6 to 40. For Dave the runs part: 4 columns of name, 25 of background up to column 34,
  // then the five of the figure.
  const std::string expected =
      Framed("The Best 10 Message Writers")
          .row(6, " Nº  User                     Messages Written", "0B*48 03*32")
          .row(8, "  1  Abcdefghijklmnopqrstuvwxyz012327678", "0A*3 03*2 0A*35 03*40")
          .row(9, "  2  Dave                           120", "0A*3 03*2 0A*4 03*25 0A*5 03*41")
          .row(10, "  3  Eve                              7", "0A*3 03*2 0A*3 03*26 0A*5 03*41")
          .row(11, "  4                                   0", "0A*3 03*31 0A*5 03*41")
          .row(12, "  5                                   0", "0A*3 03*31 0A*5 03*41")
          .row(13, "  6                                   0", "0A*3 03*31 0A*5 03*41")
          .row(14, "  7                                   0", "0A*3 03*31 0A*5 03*41")
          .row(15, "  8                                   0", "0A*3 03*31 0A*5 03*41")
          .row(16, "  9                                   0", "0A*3 03*31 0A*5 03*41")
          .row(17, " 10                                   0", "0A*3 03*31 0A*5 03*41")
          .picture();
  EXPECT_EQ(screens.picture(), expected);
}

TEST(TopTenTest, CallersAsDrawn) {
  // A four-column figure leaves the name's characters at columns 39 and 40.
  TopTenScreens screens;
  ShowTopCallers(screens.app);
  // The calls column is four wide, 35 to 38, one less than the writers' column. 1500 therefore
  // covers the name's 3456 and leaves its 78 standing, which gives 012150078.
  const std::string expected =
      Framed("The Best 10 Callers")
          .row(6, " Nº  User                       Nº of Calls", "0B*43 03*37")
          .row(8, "  1  Abcdefghijklmnopqrstuvwxyz012150078", "0A*3 03*2 0A*35 03*40")
          .row(9, "  2  Frank                          33", "0A*3 03*2 0A*5 03*24 0A*4 03*42")
          .row(10, "  3                                  0", "0A*3 03*31 0A*4 03*42")
          .row(11, "  4                                  0", "0A*3 03*31 0A*4 03*42")
          .row(12, "  5                                  0", "0A*3 03*31 0A*4 03*42")
          .row(13, "  6                                  0", "0A*3 03*31 0A*4 03*42")
          .row(14, "  7                                  0", "0A*3 03*31 0A*4 03*42")
          .row(15, "  8                                  0", "0A*3 03*31 0A*4 03*42")
          .row(16, "  9                                  0", "0A*3 03*31 0A*4 03*42")
          .row(17, " 10                                  0", "0A*3 03*31 0A*4 03*42")
          .picture();
  EXPECT_EQ(screens.picture(), expected);
}

TEST(TopTenTest, UploadersAsDrawn) {
  TopTenScreens screens;
  ShowTopUploaders(screens.app);
  // The kilobytes take six columns here, 35 to 40, against seven in DownloadersPicture, where 1
  // 234 567 needs them. The gap is one column longer in return, 14 instead of 13, so the files
  // still start at column 55.
  const std::string expected =
      Framed("The Best 10 Uploaders")
          .row(6, " Nº  User                       Uploaded Kb       Uploaded files", "0B*64 03*16")
          .row(8, "  1  Grace                           800                  5",
               "0A*3 03*2 0A*5 03*24 0A*6 03*14 0A*5 03*21")
          .row(9, "  2                                    0                  0",
               "0A*3 03*31 0A*6 03*14 0A*5 03*21")
          .row(10, "  3                                    0                  0",
               "0A*3 03*31 0A*6 03*14 0A*5 03*21")
          .row(11, "  4                                    0                  0",
               "0A*3 03*31 0A*6 03*14 0A*5 03*21")
          .row(12, "  5                                    0                  0",
               "0A*3 03*31 0A*6 03*14 0A*5 03*21")
          .row(13, "  6                                    0                  0",
               "0A*3 03*31 0A*6 03*14 0A*5 03*21")
          .row(14, "  7                                    0                  0",
               "0A*3 03*31 0A*6 03*14 0A*5 03*21")
          .row(15, "  8                                    0                  0",
               "0A*3 03*31 0A*6 03*14 0A*5 03*21")
          .row(16, "  9                                    0                  0",
               "0A*3 03*31 0A*6 03*14 0A*5 03*21")
          .row(17, " 10                                    0                  0",
               "0A*3 03*31 0A*6 03*14 0A*5 03*21")
          .picture();
  EXPECT_EQ(screens.picture(), expected);
}

// The largest figures a user record holds, 2 147 483 647 kilobytes, files,
// messages and calls, beside small ones: each figure column widens to the
// right for the widest, so every place's figure ends in one column, and no
// row reaches the screen's last column.
TEST(TopTenTest, WideFiguresWidenTheirColumns) {
  // The largest signed 32-bit value has ten digits, so a column that starts at 35 ends at 44 and
  // one that starts at 55 ends at 64.
  constexpr std::int32_t kMost = 2147483647;
  struct Case {
    const char* name;
    void (*show)(App&);
    std::string first, second, empty;  // rows 8, 9 and 17
  };
  // PlacedRow takes the column where each text starts. Figures end in one column, so below a
  // ten-digit figure ending at 44, 5000 starts at 41 and 7 at 44. The file counts start at 55
  // whatever the kilobytes' width: the downloaders' end at 64, so 12 starts at 63, while the
  // uploaders' widest is 32767, so they end at 59 and -1 starts at 58.
  const Case cases[] = {
      {"downloaders", ShowTopDownloaders,
       PlacedRow({{3, "1"}, {6, "Ann"}, {35, "2147483647"}, {55, "2147483647"}}),
       PlacedRow({{3, "2"}, {6, "Bob"}, {41, "5000"}, {63, "12"}}),
       PlacedRow({{2, "10"}, {44, "0"}, {64, "0"}})},
      {"uploaders", ShowTopUploaders,
       PlacedRow({{3, "1"}, {6, "Ann"}, {35, "2147483647"}, {55, "32767"}}),
       PlacedRow({{3, "2"}, {6, "Bob"}, {44, "7"}, {58, "-1"}}),
       PlacedRow({{2, "10"}, {44, "0"}, {59, "0"}})},
      {"writers", ShowTopWriters, PlacedRow({{3, "1"}, {6, "Ann"}, {35, "2147483647"}}),
       PlacedRow({{3, "2"}, {6, "Bob"}, {40, "65535"}}), PlacedRow({{2, "10"}, {44, "0"}})},
      {"callers", ShowTopCallers, PlacedRow({{3, "1"}, {6, "Ann"}, {35, "2147483647"}}),
       PlacedRow({{3, "2"}, {6, "Bob"}, {43, "10"}}), PlacedRow({{2, "10"}, {44, "0"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The speed gives the door a caller's line, which the last check of the loop compares with the
    // local screen.
    TopTenScreens screens(38400);
    CompiledStats& stats = screens.app.stats;
    // Each list is emptied before it is filled, since the constructor has already set up to three
    // places. Otherwise Carol Third would stay in the third place.
    stats.topDownloaders = {};
    stats.topDownloaders[0] = {"Ann", kMost, kMost};
    stats.topDownloaders[1] = {"Bob", 5000, 12};
    stats.topUploaders = {};
    stats.topUploaders[0] = {"Ann", kMost, 32767};
    // A negative count is drawn with its sign and aligned like the others, not turned into a large
    // unsigned number.
    stats.topUploaders[1] = {"Bob", 7, -1};
    stats.topWriters = {};
    stats.topWriters[0] = {"Ann", kMost};
    stats.topWriters[1] = {"Bob", 65535};
    stats.topCallers = {};
    stats.topCallers[0] = {"Ann", kMost};
    stats.topCallers[1] = {"Bob", 10};
    c.show(screens.app);
    EXPECT_EQ(RowText(screens.fixture.screen, 8), c.first);
    EXPECT_EQ(RowText(screens.fixture.screen, 9), c.second);
    // Row 17 is the tenth place, which is empty: its 0 must move right with the widest figure just
    // as the filled places do.
    EXPECT_EQ(RowText(screens.fixture.screen, 17), c.empty);
    // A character in column 80 can make a terminal wrap, and the line end after it would then skip
    // a row.
    EXPECT_LE(LastUsedColumn(screens.fixture.screen), 79);
    // The bytes sent to the caller, replayed on a terminal of their own, must give the same
    // picture as the sysop's screen.
    EXPECT_EQ(CallerScreenPicture(screens.fixture.line.received()), screens.picture());
  }
}

// A user who chose a name with codes in it (a colour, ^K X to hang up the
// line, a clear screen) sees it shown as typed, and nobody is disconnected.
TEST(TopTenTest, NamesAreShownAsStoredNeverActedOn) {
  TopTenScreens screens(38400);
  // \x0b is ^K and \x0c is the form feed, which clears a screen where it is obeyed.
  screens.app.stats.topCallers[0] = {"Eve`a12:\x0bX\x0c", 99};
  ShowTopCallers(screens.app);
  // The backquote code stays visible as text, and ^K takes one blank column, so the X stands at
  // column 15.
  EXPECT_EQ(RowText(screens.fixture.screen, 8), "  1  Eve`a12: X                     99");
  EXPECT_TRUE(screens.fixture.line.dtr.empty()) << "the line was never dropped";
  // The raw bytes are searched because a form feed that was sent might leave no trace in the text
  // of row 8.
  EXPECT_EQ(screens.fixture.line.received().find('\x0c'), std::string::npos);
}

TEST(TopTenTest, EachScreenLogsItsName) {
  // The writers' line has no "Best", unlike the other three, so the texts cannot be built from one
  // pattern.
  const std::pair<void (*)(App&), const char*> screensAndLines[] = {
      {ShowTopDownloaders, "Displaying the 10 Best Downloaders"},
      {ShowTopWriters, "Displaying the 10 Message Writers"},
      {ShowTopCallers, "Displaying the 10 Best Callers"},
      {ShowTopUploaders, "Displaying the 10 Best Uploaders"},
  };
  for (const auto& [show, line] : screensAndLines) {
    // A new fixture for each screen means a new log, so a line found there was written by this
    // Show call.
    TopTenScreens screens;
    screens.fixture.door->session.logFileName = "VORN.LOG";
    show(screens.app);
    EXPECT_NE(screens.fixture.dir.read("VORN.LOG").find(line), std::string::npos) << line;
  }
}

TEST(TopTenTest, AnAnsiCallerSeesTheDownloadersAsDrawn) {
  TopTenScreens screens(38400);
  ShowTopDownloaders(screens.app);
  // This is the picture the local test expects, colours included, so the caller's ANSI codes must
  // reproduce every attribute.
  EXPECT_EQ(CallerScreenPicture(screens.fixture.line.received()), DownloadersPicture());
}

TEST(TopTenTest, AnAnsiCallerSeesTheLocalScreen) {
  for (void (*show)(App&) :
       {ShowTopDownloaders, ShowTopWriters, ShowTopCallers, ShowTopUploaders}) {
    TopTenScreens screens(38400);
    show(screens.app);
    // Stops the test at once when nothing was sent, before an empty stream is compared as a
    // picture.
    ASSERT_FALSE(screens.fixture.line.received().empty());
    EXPECT_EQ(CallerScreenPicture(screens.fixture.line.received()), screens.picture());
  }
}

}  // namespace
}  // namespace vorn::testing
