// Arbitrary display-file contents through DisplayFile, with and without page
// pauses and stop keys, for a plain, an ANSI and an AVATAR caller. The first
// byte picks the caller and the options, the second the screen length, the
// third how many of the following bytes are the keys typed meanwhile; the
// rest is the file. Whenever the door waits, the next typed key arrives (and
// Enter once they run out), so every pause and prompt ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/records/program_exit.h"
#include "door/terminal/display_file.h"
#include "door/terminal/door.h"
#include "door/terminal/output_device.h"
#include "sample/record_file.h"
#include "support/fake_platform.h"
#include "support/fuzz_door.h"
#include "support/started_door.h"

namespace {

using vorn::testing::Check;

constexpr std::size_t kMaxInput = 1 << 15;
constexpr std::size_t kHeader = 3;

// One directory for the whole run; each input rewrites the display file.
const std::string& WorkDirectory() {
  static const std::string directory = vorn::testing::MakeFuzzDirectory("display");
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  if (size < kHeader || size > kMaxInput) return 0;
  const std::uint8_t flags = data[0];
  const std::uint8_t screenLength = data[1];
  const std::size_t keyCount = std::min<std::size_t>(data[2], size - kHeader);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view typed = bytes.substr(kHeader, keyCount);
  const std::string_view contents = bytes.substr(kHeader + keyCount);

  const int emulation = flags % 3;  // plain, ANSI, AVATAR
  const char* extensions[] = {".ASC", ".ANS", ".AVT"};
  const std::string& directory = WorkDirectory();
  if (!fixtures::WriteFileBytes(directory + "/vorn" + extensions[emulation], contents)) return 0;

  testing::FakePlatform platform;
  platform.files.setCurrentDirectory(directory);
  testing::FakeKeyboard& keyboard = platform.keyboard;
  std::size_t nextKey = 0;
  platform.clock.onIdle = [&] {
    if (!keyboard.keys.empty()) return;
    keyboard.type(nextKey < typed.size() ? typed.substr(nextKey++, 1) : std::string_view("\r"));
  };

  const bool remote = (flags & 0x04) != 0;
  testing::StartedDoor started(platform, {.ansi = emulation >= 1,
                                          .avatar = emulation == 2,
                                          .speed = static_cast<std::uint16_t>(remote ? 14400 : 0),
                                          .minutesLeft = 600,
                                          .screenLength = screenLength});
  Door& door = started.door;
  door.session.logFileName = "FUZZ.LOG";
  door.session.programDir = directory + "/";

  const bool pause = (flags & 0x08) != 0;
  const std::string_view abortKeys =
      (flags & 0x10) != 0 ? std::string_view("QS") : std::string_view();
  try {
    // The result may be any key typed meanwhile; what must hold is that the
    // display ends and leaves no stop keys behind to swallow later output.
    DisplayFile(door, "vorn", abortKeys, pause);
    Check(door.output.abortKeys.empty());
  } catch (const ProgramExit&) {
    // ^K X in the file drops the line; the guard then ends the session.
  }
  return 0;
}
