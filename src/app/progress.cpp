// The definitions of what progress.h declares.
#include "app/progress.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/app.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "door/terminal/screen_control.h"
#include "platform/text_screen.h"

namespace vorn {

namespace {

// The phases of the 31-call cycle that draw a frame, with their frames.
struct ProgressFrame {
  std::int16_t phase;
  std::string_view bar;
  std::string_view spinner;
};

// A frame stands until the next listed phase, so most steps draw nothing: phase 5 draws, 6 to 8 do
// not, 9 draws again. Phase 31 is followed by phase 1, so those two draw on consecutive steps.
constexpr std::array<ProgressFrame, 8> kFrames{{
    {1, "\xB3\xB2\xB0\xB0\xB0\xB0\xB3", "|"},
    {5, "\xB3\xB2\xB2\xB0\xB0\xB0\xB3", "/"},
    {9, "\xB3\xB2\xB2\xB2\xB0\xB0\xB3", "-"},
    {13, "\xB3\xB2\xB2\xB2\xB2\xB0\xB3", "\\"},
    {17, "\xB3\xB2\xB2\xB2\xB2\xB2\xB3", "|"},
    {21, "\xB3\xB2\xB2\xB2\xB2\xB0\xB3", "/"},
    {27, "\xB3\xB2\xB2\xB2\xB0\xB0\xB3", "-"},
    {31, "\xB3\xB2\xB2\xB0\xB0\xB0\xB3", "\\"},
}};
constexpr std::int16_t kLastPhase = 31;
constexpr std::uint16_t kSpinnerSpeedLimit = 2400;

const ProgressFrame* FrameOf(std::int16_t phase) {
  for (const ProgressFrame& frame : kFrames) {
    if (frame.phase == phase) return &frame;
  }
  return nullptr;
}

constexpr std::string_view kFullBar = kFrames[4].bar;
// Index 4 is the entry of phase 17; the build stops if a changed table puts another bar there,
// since finish draws this one.
static_assert(kFullBar == "\xB3\xB2\xB2\xB2\xB2\xB2\xB3");

// A speed of 0 is a local session and gets the bar, so it is ruled out before the limit is
// compared.
bool UsesSpinner(const App& app) {
  const std::uint16_t speed = app.door.session.speed;
  return speed > 0 && speed <= kSpinnerSpeedLimit;
}

// The frame of the current phase, empty when it has none; then advances.
std::string_view NextFrame(App& app, bool spinner) {
  std::string_view next;
  if (const ProgressFrame* frame = FrameOf(app.progressPhase))
    next = spinner ? frame->spinner : frame->bar;
  // The phase wraps from 31 to 1 (31 + 1 = 32 is past the last). The initial 0 has no frame, so a
  // step from it draws nothing and moves to 1.
  const int phase = app.progressPhase + 1;
  app.progressPhase = static_cast<std::int16_t>(phase > kLastPhase ? 1 : phase);
  return next;
}

// In the progress colour set as its markup code would set it.
void DrawFrame(App& app, std::string_view frame) {
  SetMarkupAttribute(app.door, static_cast<std::uint8_t>(app.config.progressColour()));
  Write(app.door, frame);
}

// Draws the frame of the current phase, if it has one; then advances.
std::string_view StepProgress(App& app, bool spinner) {
  const std::string_view drawn = NextFrame(app, spinner);
  if (!drawn.empty()) DrawFrame(app, drawn);
  return drawn;
}

}  // namespace

std::string_view ShowProgressBar(App& app) { return StepProgress(app, false); }

std::string_view ShowProgressSpinner(App& app) { return StepProgress(app, true); }

std::string_view ShowProgress(App& app) { return StepProgress(app, UsesSpinner(app)); }

// The phase lives in App, so a new indicator carries on where the last one stopped instead of at
// the first frame.
ProgressIndicator::ProgressIndicator(App& app, int column, int row)
    : app_(app), column_(column), row_(row), spinner_(UsesSpinner(app)) {}

void ProgressIndicator::step() {
  MoveCursor(app_.door, column_, row_);
  draw(NextFrame(app_, spinner_));
}

void ProgressIndicator::stepUnseen() {
  const std::string_view frame = NextFrame(app_, spinner_);
  // A phase without a frame keeps the earlier one waiting: steps at phases 9 to 12 leave the frame
  // of 9.
  if (!frame.empty()) waiting_ = frame;
}

void ProgressIndicator::showWaiting() {
  MoveCursor(app_.door, column_, row_);
  draw(waiting_);
  waiting_ = {};
}

void ProgressIndicator::draw(std::string_view frame) {
  if (frame.empty()) return;
  const TextScreen& screen = app_.door.platform.screen;
  // Read before drawing, since writing the frame moves the cursor. finish uses this position to
  // look up the screen's cells.
  const int column = screen.absoluteColumn();
  const int row = screen.absoluteRow();
  DrawFrame(app_, frame);
  // shownBar_ stays empty for a spinner, so finish then returns at once.
  if (spinner_) return;
  shownBar_ = frame;
  shownColumn_ = column;
  shownRow_ = row;
}

void ProgressIndicator::finish() {
  if (shownBar_.empty() || shownBar_ == kFullBar) return;
  Door& door = app_.door;
  const TextScreen& screen = door.platform.screen;
  // One cell that differs, or a bar running past the last column, leaves the screen untouched. The
  // bar's byte is cast to unsigned because 0xB3 in a signed char is negative and would never equal
  // the stored character.
  for (std::size_t i = 0; i < shownBar_.size(); ++i) {
    const int column = shownColumn_ + static_cast<int>(i);
    if (column > TextScreen::kColumns ||
        screen.cell(column, shownRow_).character != static_cast<std::uint8_t>(shownBar_[i])) {
      return;
    }
  }
  const int column = CursorColumn(door);
  const int row = CursorRow(door);
  const std::uint8_t attribute = screen.attribute();
  MoveCursor(door, column_, row_);
  SetMarkupAttribute(door, static_cast<std::uint8_t>(app_.config.progressColour()));
  Write(door, kFullBar);
  SetMarkupAttribute(door, attribute);
  MoveCursor(door, column, row);
  // A repeated finish now returns at its first check.
  shownBar_ = kFullBar;
}

void PressEnterLine(App& app) {
  WriteLine(app.door, "`a", app.config.promptColour(), ":Press <\xC4\xD9 to continue");
  GetKey(app.door);
}

}  // namespace vorn
