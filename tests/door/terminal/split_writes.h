// Every code of the output pipeline must act the same whether it arrives in
// one write or split over two: the interpreters keep their whole state in
// OutputState. This runs a text once whole and then split at every byte
// boundary, each time on a fresh door, and compares what both screens got.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "door/terminal/door.h"
#include "door/terminal/output_device.h"
#include "support/door_fixture.h"
#include "support/screen_picture.h"

namespace vorn::testing {

// The caller's emulation for a pipeline run; the speed gives the caller a
// line, so fixture.line.received() is what the caller got.
struct Caller {
  bool ansi = false;
  bool avatar = false;
  std::uint16_t speed = 38400;
};
constexpr Caller kAnsiCaller{true, false};
constexpr Caller kAvatarCaller{true, true};
constexpr Caller kPlainCaller{false, false};

// What a run left on both screens.
struct PipelineOutcome {
  std::string picture;
  std::string received;
  int column = 0;
  int row = 0;
  std::uint8_t attribute = 0;
  std::uint8_t remoteAttribute = 0;
};

inline PipelineOutcome Outcome(const DoorFixture& fixture) {
  return {ScreenPicture(fixture.screen), fixture.line.received(),
          fixture.screen.cursorColumn(), fixture.screen.cursorRow(),
          fixture.screen.attribute(),    fixture.door->output.remoteAttribute};
}

using Prepare = std::function<void(DoorFixture&)>;

// Writes text (whole, or as two writes at split) on a fresh started door.
inline PipelineOutcome RunPipeline(Caller caller, std::string_view text,
                                   std::size_t split = std::string_view::npos,
                                   const Prepare& prepare = {}) {
  DoorFixture fixture;
  fixture.startAs(caller.ansi, caller.avatar, caller.speed);
  if (prepare) prepare(fixture);
  fixture.line.sent.clear();
  fixture.line.pending.clear();
  if (split >= text.size()) {
    Write(*fixture.door, text);
  } else {
    Write(*fixture.door, text.substr(0, split));
    Write(*fixture.door, text.substr(split));
  }
  return Outcome(fixture);
}

// The same outcome as one whole write, at every split point.
inline void ExpectSameWhenSplit(Caller caller, std::string_view text, const Prepare& prepare = {}) {
  const PipelineOutcome whole = RunPipeline(caller, text, std::string_view::npos, prepare);
  for (std::size_t split = 1; split < text.size(); ++split) {
    const PipelineOutcome parts = RunPipeline(caller, text, split, prepare);
    SCOPED_TRACE("split after byte " + std::to_string(split));
    EXPECT_EQ(parts.picture, whole.picture);
    EXPECT_EQ(parts.received, whole.received);
    EXPECT_EQ(parts.column, whole.column);
    EXPECT_EQ(parts.row, whole.row);
    EXPECT_EQ(parts.attribute, whole.attribute);
    EXPECT_EQ(parts.remoteAttribute, whole.remoteAttribute);
  }
}

// Five numbered rows, cursor on row 3, column 4: a screen with something to
// move, scroll and clear.
inline void FiveRows(DoorFixture& fixture) {
  for (int row = 1; row <= 5; ++row) {
    fixture.screen.moveCursor(1, row);
    for (const char ch : "row" + std::to_string(row))
      fixture.screen.put(static_cast<std::uint8_t>(ch));
  }
  fixture.screen.moveCursor(4, 3);
}

}  // namespace vorn::testing
