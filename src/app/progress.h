// The progress indicators of long passes over a file, and the press-enter
// prompt that ends its line before the wait.
#pragma once

#include <string_view>

namespace vorn {

class App;

// Each draws the frame of the shared phase, if it has one, at the cursor and
// advances the phase; the frame drawn, empty when none.
std::string_view ShowProgressBar(App& app);
std::string_view ShowProgressSpinner(App& app);
// The spinner on lines of 2400 bps or less, the bar locally and above.
std::string_view ShowProgress(App& app);
void PressEnterLine(App& app);

// One pass's indicator, drawn in one place of the screen. A bar caught
// halfway when the pass is done is drawn full, so that finished work never
// shows as unfinished; the spinner has no full frame and stays as it is.
class ProgressIndicator {
 public:
  // The kind of indicator is chosen by the line's speed, once for the pass.
  ProgressIndicator(App& app, int column, int row);

  // Moves to the indicator's place and steps it.
  void step();
  // For a pass whose steps reach the caller only as fast as the line carries
  // them: steps the phase without drawing, and the frame the step would have
  // drawn waits in place of any before it.
  void stepUnseen();
  // Moves to the indicator's place and draws the frame waiting, if any, so
  // the screen shows what drawing every step since would have left.
  void showWaiting();
  // Draws the full bar over a partial one the screen still shows where it
  // was drawn (a list that scrolled has taken it away); the cursor and the
  // colour are left as they were.
  void finish();

 private:
  App& app_;
  int column_;
  int row_;
  bool spinner_;
  // Draws a frame at the cursor and notes where a bar frame went.
  void draw(std::string_view frame);

  std::string_view waiting_;   // the frame stepUnseen kept; empty for none
  std::string_view shownBar_;  // the bar frame last drawn; empty for none
  int shownColumn_ = 0;        // where it was drawn, on the whole screen
  int shownRow_ = 0;
};

}  // namespace vorn
