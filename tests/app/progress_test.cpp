// Tests of app/progress.h.
#include "app/progress.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app.h"
#include "door/terminal/key_input.h"
#include "door/terminal/screen_control.h"
#include "support/screen_fixture.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn::testing {
namespace {

// Tests the progress indicators and the prompt line by reading back the characters and colours
// they leave on the fixture's screen. The fixture gives the two colour settings distinct values,
// so a cell's attribute tells which one was used. What a call draws depends on app.progressPhase,
// which bar and spinner share and move on by one: it starts at 0, phase 1 draws the first frame,
// and phase 31 leads back to 1. Tests that want a frame from their first call therefore set the
// phase to 1 themselves.
struct Progress : ScreenFixture {
  explicit Progress(std::uint16_t speed = 0) : ScreenFixture(speed) {
    app.config.view().setI16(stats_config::kProgressColour, 13);
    app.config.view().setI16(stats_config::kPromptColour, 10);
  }

  // One step drawn at column 40 of row 8; the text it left there.
  std::string step(std::string_view (*indicator)(App&)) {
    MoveCursor(*fixture.door, 40, 8);
    // The width is the distance the cursor moved, so a seven-character bar takes it from 40 to 47
    // and a call that draws nothing gives 0 and an empty string.
    const int before = CursorColumn(*fixture.door);
    indicator(app);
    const int width = CursorColumn(*fixture.door) - before;
    return text(width);
  }
  std::string text(int width) const {
    std::string drawn;
    for (int column = 40; column < 40 + width; ++column) {
      drawn += static_cast<char>(fixture.screen.cell(column, 8).character);
    }
    return drawn;
  }
};

TEST(ProgressTest, FramesAreDrawnOnEightCallsOfEveryThirtyOne) {
  Progress progress;
  std::vector<int> drawnOn;
  std::vector<std::string> frames;
  // Call 1 starts at phase 0 and draws nothing. Calls 2 to 32 run through phases 1 to 31 with
  // eight frames, and call 33 is at phase 1 again, so it repeats the first frame directly after
  // call 32 and leaves phase 2.
  for (int call = 1; call <= 33; ++call) {
    const std::string frame = progress.step(ShowProgressBar);
    if (!frame.empty()) {
      drawnOn.push_back(call);
      frames.push_back(frame);
    }
  }
  EXPECT_EQ(drawnOn, (std::vector<int>{2, 6, 10, 14, 18, 22, 28, 32, 33}));
  const std::vector<std::string> expected{
      "\xB3\xB2\xB0\xB0\xB0\xB0\xB3", "\xB3\xB2\xB2\xB0\xB0\xB0\xB3",
      "\xB3\xB2\xB2\xB2\xB0\xB0\xB3", "\xB3\xB2\xB2\xB2\xB2\xB0\xB3",
      "\xB3\xB2\xB2\xB2\xB2\xB2\xB3", "\xB3\xB2\xB2\xB2\xB2\xB0\xB3",
      "\xB3\xB2\xB2\xB2\xB0\xB0\xB3", "\xB3\xB2\xB2\xB0\xB0\xB0\xB3",
      "\xB3\xB2\xB0\xB0\xB0\xB0\xB3"};
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(progress.app.progressPhase, 2);
  EXPECT_EQ(progress.fixture.screen.cell(40, 8).attribute, 13);
}

TEST(ProgressTest, TheSpinnerTurnsThroughItsFourFramesTwice) {
  Progress progress;
  progress.app.progressPhase = 1;
  std::string frames;
  // From phase 1, 31 calls make one whole cycle: eight frames, and the phase back where it began.
  for (int call = 0; call < 31; ++call) frames += progress.step(ShowProgressSpinner);
  EXPECT_EQ(frames, "|/-\\|/-\\");
  EXPECT_EQ(progress.app.progressPhase, 1);
}

TEST(ProgressTest, SlowLinesGetTheSpinnerAndTheRestTheBar) {
  // 2400 is the last speed with the spinner and 2401 the first with the bar; speed 0 gets the bar
  // although it is the lowest number.
  const std::pair<std::uint16_t, std::string> cases[] = {{0, "\xB3\xB2\xB0\xB0\xB0\xB0\xB3"},
                                                         {300, "|"},
                                                         {2400, "|"},
                                                         {2401, "\xB3\xB2\xB0\xB0\xB0\xB0\xB3"},
                                                         {4800, "\xB3\xB2\xB0\xB0\xB0\xB0\xB3"}};
  for (const auto& [speed, frame] : cases) {
    SCOPED_TRACE(speed);
    Progress progress(speed);
    progress.app.progressPhase = 1;
    EXPECT_EQ(progress.step(ShowProgress), frame);
  }
}

TEST(ProgressTest, APhaseOutsideTheCycleDrawsNothingAndComesBack) {
  Progress progress;
  // Too high a phase restarts the cycle at 1, while a negative one counts up by one, here from -3
  // to -2.
  progress.app.progressPhase = 32767;
  EXPECT_EQ(progress.step(ShowProgressBar), "");
  EXPECT_EQ(progress.app.progressPhase, 1);
  progress.app.progressPhase = -3;
  EXPECT_EQ(progress.step(ShowProgressBar), "");
  EXPECT_EQ(progress.app.progressPhase, -2);
}

// A pass whose last frame was a partial bar ends with the bar drawn full in
// its place, the cursor and the colour given back; one whose bar ended full,
// that drew nothing, that ran the spinner, or whose bar the screen no longer
// shows, sends nothing more.
TEST(ProgressTest, AFinishedPassLeavesItsBarFull) {
  const std::string full = "\xB3\xB2\xB2\xB2\xB2\xB2\xB3";
  struct Case {
    const char* name;
    std::uint16_t speed;
    int steps;
    bool cleared;         // the screen was cleared after the last step
    std::string finally;  // at column 40 of row 8
    bool sendsMore;
  };
  // The step counts follow the drawing calls from phase 0: step 2 draws one filled cell, step 14
  // four and step 18 all five, while the spinner's second frame comes at step 6.
  const Case cases[] = {
      {"a partial bar", 38400, 2, false, full, true},
      {"a bar four cells full", 38400, 14, false, full, true},
      {"a bar that ended full", 38400, 18, false, full, false},
      {"no frame drawn", 38400, 1, false, std::string(7, ' '), false},
      {"the spinner", 2400, 6, false, "/", false},
      {"a bar no longer shown", 38400, 2, true, std::string(7, ' '), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Progress progress(c.speed);
    Door& door = *progress.fixture.door;
    ProgressIndicator indicator(progress.app, 40, 8);
    for (int step = 0; step < c.steps; ++step) indicator.step();
    if (c.cleared) ClearScreen(door);
    // Cursor and colour are set to values the bar does not use, so finish() has to restore them to
    // pass the checks below.
    MoveCursor(door, 5, 12);
    SetForeground(door, 2);
    const std::size_t sent = progress.fixture.line.received().size();
    indicator.finish();
    EXPECT_EQ(progress.text(static_cast<int>(c.finally.size())), c.finally);
    EXPECT_EQ(progress.fixture.line.received().size() > sent, c.sendsMore);
    EXPECT_EQ(CursorColumn(door), 5);
    EXPECT_EQ(CursorRow(door), 12);
    EXPECT_EQ(progress.fixture.screen.attribute() & 0x0F, 2);
    // All bytes sent are replayed on a second terminal, which must end up with the same picture as
    // the local screen.
    VtermScreen caller;
    caller.feed(progress.fixture.line.received());
    EXPECT_EQ(caller.picture(), progress.picture());
    // The shared phase goes on from where the steps left it.
    EXPECT_EQ(progress.app.progressPhase, c.steps);
  }
}

TEST(ProgressTest, PressEnterLineEndsItsLineBeforeTheWait) {
  Progress progress;
  // Two keys are queued: the prompt takes the first, and the second must still be readable
  // afterwards.
  progress.fixture.keyboard.type("ab");
  MoveCursor(*progress.fixture.door, 1, 5);
  PressEnterLine(progress.app);
  EXPECT_EQ(RowText(progress.fixture.screen, 5), "Press <─┘ to continue");
  EXPECT_EQ(progress.fixture.screen.cell(1, 5).attribute, 10);
  EXPECT_EQ(CursorRow(*progress.fixture.door), 6);
  EXPECT_EQ(CursorColumn(*progress.fixture.door), 1);
  EXPECT_EQ(GetKey(*progress.fixture.door), 'b');
}

}  // namespace
}  // namespace vorn::testing
