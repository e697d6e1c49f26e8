// The output device's state. The record of each stage (markup, AVATAR,
// local ANSI; each defined beside its stage) lives here, so a code split
// across two writes simply continues.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/terminal/avatar.h"
#include "door/terminal/local_ansi.h"
#include "door/terminal/markup.h"

namespace vorn {

// When output last redrew the sysop's terminal and what it last learnt of
// the caller's queue, so that neither is done per string (caller_line.cpp).
// CallerHasEverything keeps what it learnt at its last look, and when
// (milliseconds); and how much may be queued before it looks again within
// that millisecond: more each time the caller had everything, less each time
// not, so a caller who keeps up costs few looks and a slow one gets little
// more than the line carries.
struct OutputPacing {
  std::int64_t mirroredAt = 0;  // milliseconds; 0: not yet
  static constexpr std::size_t kFewestBytesBetweenLooks = 256;
  static constexpr std::size_t kMostBytesBetweenLooks = 8192;
  bool outputHeld = false;
  std::int64_t outputLookedAt = 0;
  std::size_t outputLookBytes = kFewestBytesBetweenLooks;
};

// The AVATAR pattern repeats being written: the outermost and those its
// copies hold. Together they write at most kByteLimit bytes, and a repeat
// nested deeper than kDepthLimit is dropped, so a pattern that rebuilds its
// own repeat neither grows the output without end nor runs the stack out.
struct PatternRepeatState {
  // 256 copies of 256 bytes: more than any repeat without a repeat inside
  // writes (255 times 255 bytes), so such a repeat is always written whole.
  static constexpr std::size_t kByteLimit = 65536;
  static constexpr int kDepthLimit = 8;
  int depth = 0;              // 0: none is being written
  std::size_t bytesLeft = 0;  // what the outermost's copies may still write
  bool stopped = false;       // a copy met the limit: nothing more is written
};

struct OutputState {
  bool localOnlyOutput = false;
  bool markupEnabled = true;
  MarkupState markup;
  AvatarState avatar;
  LocalAnsiState localAnsi;
  std::uint8_t remoteAttribute = 0;
  bool insertMode = false;
  std::string abortKeys;  // capacity 255; first byte 0: one was pressed
  PatternRepeatState patternRepeat;
  OutputPacing pacing;
};

// The door's text device on standard output and input: a 128-byte buffer
// processed when full and at the end of every write statement.
struct DeviceState {
  static constexpr std::size_t kBufferSize = 128;
  bool installed = false;
  std::array<std::uint8_t, kBufferSize> buffer{};
  std::size_t position = 0;
};

}  // namespace vorn
