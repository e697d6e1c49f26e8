// Arbitrary bytes written through the output device for an ANSI, an AVATAR
// and a plain caller on a door built on the test fakes. Nothing may wait for
// ever: every idle wait types an Enter on the sysop's keyboard (so a ^A wait
// ends), the fake clock moves on at every wait (so a ^W pause ends), and the
// caller has plenty of time. A ^K X hangs up; the guard then ends the
// session, which ends that caller's run. After every write the cursor is on
// the screen and every pending code within its bounds. An ANSI caller on a
// UTF-8 terminal receives exactly what a CP437 one does, each byte passed
// through the UTF-8 encoder: nothing reaches the line around it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/records/program_exit.h"
#include "door/terminal/door.h"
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
  Check(output.localAnsi.count <= vorn::LocalAnsiState::kParameterCountLimit);
  Check(output.patternRepeat.depth == 0);
  Check(door.device.position == 0);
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
  const std::string cp437 = RunCaller(true, false, bytes, piece);
  std::string encoded;
  vorn::Utf8OutputState encoder;
  for (const char byte : cp437) AppendEncoded(encoder, byte, encoded);
  Check(RunCaller(true, false, bytes, piece, /*utf8Caller=*/true) == encoded);
  RunCaller(true, true, bytes, piece);
  RunCaller(false, false, bytes, piece);
  return 0;
}
