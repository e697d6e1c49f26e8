#include "app/progress.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "app/app.h"
#include "door/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "door/terminal/terminal.h"

namespace vorn {

namespace {

// The phases of the 31-call cycle that draw a frame, with their frames.
struct ProgressFrame {
  std::int16_t phase;
  std::string_view bar;
  std::string_view spinner;
};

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

// Draws the frame of the current phase, if it has one, in the progress
// colour set as its markup code would set it; then advances.
void StepProgress(App& app, bool spinner) {
  if (const ProgressFrame* frame = FrameOf(app.progressPhase)) {
    SetMarkupAttribute(app.door, static_cast<std::uint8_t>(app.config.progressColour()));
    Write(app.door, spinner ? frame->spinner : frame->bar);
  }
  const int next = app.progressPhase + 1;
  app.progressPhase = static_cast<std::int16_t>(next > kLastPhase ? 1 : next);
}

}  // namespace

void ShowProgressBar(App& app) { StepProgress(app, false); }

void ShowProgressSpinner(App& app) { StepProgress(app, true); }

void ShowProgress(App& app) {
  const std::uint16_t speed = app.door.session.speed;
  if (speed > 0 && speed <= kSpinnerSpeedLimit) {
    ShowProgressSpinner(app);
  } else {
    ShowProgressBar(app);
  }
}

void PressEnterLine(App& app) {
  WriteLine(app.door, "`a", app.config.promptColour(), ":Press <\xC4\xD9 to continue");
  GetKey(app.door);
}

}  // namespace vorn
