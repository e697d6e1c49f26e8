// Arbitrary bytes written through the output device for an ANSI, an AVATAR
// and a plain caller on a door built on the test fakes. Nothing may wait for
// ever: every idle wait types an Enter on the sysop's keyboard (so a ^A wait
// ends), the fake clock moves on at every wait (so a ^W pause ends), and the
// caller has plenty of time. A ^K X hangs up; the guard then ends the
// session, which ends that caller's run. After every write the cursor is on
// the screen and every pending code within its bounds. An ANSI caller on a
// UTF-8 terminal receives exactly what a CP437 one does, each byte passed
// through the UTF-8 encoder: nothing reaches the line around it. The local
// ANSI interpreter alone, fed the bytes a run at a time in the pieces of the
// writes, asks the same of its screen and ends in the same state as fed them
// one by one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "door/records/program_exit.h"
#include "door/terminal/door.h"
#include "door/terminal/local_ansi.h"
#include "door/terminal/output_device.h"
#include "platform/utf8_encoder.h"
#include "support/fake_platform.h"
#include "support/fuzz_door.h"
#include "support/started_door.h"

namespace {

using vorn::testing::Check;

constexpr std::size_t kMaxInput = 4096;

void AppendEncoded(vorn::Utf8OutputState& state, char byte, std::string& out) {
  std::array<char, vorn::kLongestUtf8Glyph> glyph{};
  out.append(glyph.data(),
             vorn::EncodeForUtf8Caller(state, static_cast<std::uint8_t>(byte), glyph.data()));
}

void CheckState(const vorn::Door& door) {
  const vorn::TextScreen& screen = door.platform.screen;
  Check(screen.absoluteColumn() >= 1 && screen.absoluteColumn() <= vorn::TextScreen::kColumns);
  Check(screen.absoluteRow() >= 1 && screen.absoluteRow() <= vorn::TextScreen::kRows);
  Check(screen.window() == vorn::Window{});
  const vorn::OutputState& output = door.output;
  Check(output.markup.code.size() <= vorn::MarkupState::kCodeCapacity);
  Check(output.avatar.pending.size() <= vorn::AvatarState::kCapacity);
  Check(output.markup.colourCode.size() < vorn::MarkupState::kColourCodeLength);
  Check(output.markup.textCode.size() < vorn::MarkupState::kTextCodeLength);
  Check(output.localAnsi.count <= vorn::LocalAnsiState::kMaxParameters);
  Check(output.patternRepeat.depth == 0);
  Check(door.device.position == 0);
}

// What the local ANSI interpreter asks of a screen, as text, with a cursor
// that follows the moves on a full screen.
class ScreenLog final : public vorn::LocalScreen {
 public:
  int cursorColumn() const override { return column_; }
  int cursorRow() const override { return row_; }
  int windowHeight() const override { return vorn::TextScreen::kRows; }
  std::uint8_t attribute() const override { return attribute_; }
  std::uint8_t callerAttribute() const override { return 0x1c; }
  void moveCursor(int column, int row) override {
    log += "move " + std::to_string(column) + "," + std::to_string(row) + "\n";
    if (column < 1 || column > vorn::TextScreen::kColumns || row < 1 ||
        row > vorn::TextScreen::kRows)
      return;
    column_ = column;
    row_ = row;
  }
  void clearWindow() override { log += "clear window\n"; }
  void clearToEndOfLine() override { log += "clear to end of line\n"; }
  void insertLines(int count) override { log += "insert " + std::to_string(count) + "\n"; }
  void deleteLines(int count) override { log += "delete " + std::to_string(count) + "\n"; }
  void setColour(std::uint8_t attribute) override {
    log += "colour " + std::to_string(attribute) + "\n";
    attribute_ = attribute;
  }

  std::string log;

 private:
  int column_ = 4;
  int row_ = 3;
  std::uint8_t attribute_ = 0x1f;
};

// The interpreter fed each piece as the output device hands over a run (the
// sequences at once, then a byte of text), against the bytes one by one.
void CheckRunsAgainstBytes(std::span<const std::uint8_t> bytes, std::size_t piece) {
  ScreenLog byByte;
  vorn::LocalAnsiState byteState;
  for (const std::uint8_t ch : bytes) vorn::LocalAnsi(byteState, byByte).feed(ch);
  ScreenLog inRuns;
  vorn::LocalAnsiState runState;
  while (!bytes.empty()) {
    const std::span part = bytes.first(std::min(piece, bytes.size()));
    bytes = bytes.subspan(part.size());
    std::size_t index = 0;
    while (index < part.size()) {
      index += vorn::LocalAnsi(runState, inRuns).feedSequences(part.subspan(index));
      if (index < part.size()) ++index;
    }
  }
  Check(inRuns.log == byByte.log);
  Check(runState == byteState);
}

// What the caller received.
std::string RunCaller(bool ansi, bool avatar, std::string_view bytes, std::size_t piece,
                      bool utf8Caller = false) {
  using namespace vorn;
  testing::FakePlatform platform;
  testing::FakeLine& line = platform.line;
  testing::FakeKeyboard& keyboard = platform.keyboard;
  platform.clock.onIdle = [&keyboard] {
    if (keyboard.keys.empty()) keyboard.type("\r");
  };
  testing::StartedDoor started(
      platform, {.ansi = ansi, .avatar = avatar, .speed = 38400, .minutesLeft = 60000});
  Door& door = started.door;
  line.setCharset(utf8Caller ? LineCharset::kUtf8 : LineCharset::kCp437);
  try {
    while (!bytes.empty()) {
      Write(door, bytes.substr(0, piece));
      bytes.remove_prefix(std::min(piece, bytes.size()));
      CheckState(door);
    }
  } catch (const ProgramExit&) {
    Check(!line.carrier);  // only the hang-up macro ends a run
  }
  return line.received();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  // The first byte sets the length of each write, so codes fall across
  // writes and across the 128-byte buffer at every place.
  const std::size_t piece = 1 + data[0] % 200;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  CheckRunsAgainstBytes(std::span(data + 1, size - 1), piece);
  const std::string cp437 = RunCaller(true, false, bytes, piece);
  std::string encoded;
  vorn::Utf8OutputState encoder;
  for (const char byte : cp437) AppendEncoded(encoder, byte, encoded);
  Check(RunCaller(true, false, bytes, piece, /*utf8Caller=*/true) == encoded);
  RunCaller(true, true, bytes, piece);
  RunCaller(false, false, bytes, piece);
  return 0;
}
