// Arbitrary bytes from the caller through PollInput and GetKey on a door
// built on the test fakes. The first byte picks the caller's emulation,
// whether the caller types UTF-8, whether the start-up probes the caller's
// terminal first (reading its reply out of the same bytes), and whether some
// bytes come from the local keyboard instead. Every loop is
// bounded by the input's length, so a run that hangs is a fault.
#include <cstddef>
#include <cstdint>

#include "door/records/program_exit.h"
#include "door/terminal/caller_charset.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "support/fake_platform.h"
#include "support/fuzz_door.h"
#include "support/started_door.h"

namespace {

using vorn::testing::Check;

constexpr std::size_t kMaxInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  if (size == 0 || size > kMaxInput) return 0;

  testing::FakePlatform platform;
  testing::FakeLine& line = platform.line;
  testing::FakeKeyboard& keyboard = platform.keyboard;

  const std::uint8_t flags = data[0];
  // Plenty of time: the guard must not end the run, and no hooks write.
  testing::StartedDoor started(
      platform,
      {.ansi = (flags & 1) != 0, .avatar = (flags & 2) != 0, .speed = 2400, .minutesLeft = 60000});
  Door& door = started.door;
  const bool someLocal = (flags & 4) != 0;
  line.setCharset((flags & 8) != 0 ? LineCharset::kUtf8 : LineCharset::kCp437);

  for (std::size_t i = 1; i < size; ++i) {
    // With the local flag, bytes after a 0xFE go to the keyboard as extended
    // keys of no hotkey (the table is empty), the rest to the line.
    if (someLocal && data[i] == 0xFE && i + 1 < size) {
      const std::uint8_t scanCode = data[++i];
      if (scanCode < scan::kF1 || scanCode > scan::kF10) keyboard.press(scanCode);
      continue;
    }
    line.type(std::string_view(reinterpret_cast<const char*>(data + i), 1));
  }

  if ((flags & 16) != 0) {
    platform.environment.set("VORN_CHARSET", "auto");
    ChooseCallerCharset(door);
  }

  const std::size_t budget = 4 * size + 16;
  std::size_t keysTaken = 0;
  try {
    for (std::size_t turn = 0; turn < budget; ++turn) {
      if (!PollInput(door)) {
        if (line.incoming.empty() && keyboard.keys.empty()) break;
        continue;
      }
      GetKey(door);
      ++keysTaken;
      Check(door.input.localKeys.size() <= 255 && door.input.remoteKeys.size() <= 255);
    }
  } catch (const ProgramExit&) {
    return 0;
  }
  // Every byte was taken and every queued key handed out within the budget.
  Check(line.incoming.empty() && keyboard.keys.empty());
  Check(door.input.localKeys.empty() && door.input.remoteKeys.empty());
  Check(keysTaken <= 3 * size);
  return 0;
}
