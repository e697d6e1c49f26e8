// Arbitrary LASTCALL.BBS, INBOUND.HIS and OUTBOUND.HIS contents through the
// last-callers and both mail-history screens. The first byte is the caller's
// screen length, the second chooses handles, the local speed text, a remote
// caller and today's day; the next four split the rest between the three
// files. The sysop presses Enter whenever the door waits, so every prompt
// ends; the screens may end only by a run-time error of a short record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/app.h"
#include "door/records/program_exit.h"
#include "door/terminal/door.h"
#include "door/terminal/output_device.h"
#include "history/last_callers.h"
#include "history/mail_history.h"
#include "sample/record_file.h"
#include "support/fake_platform.h"
#include "support/fuzz_door.h"
#include "support/started_door.h"

namespace {

using vorn::testing::Check;

constexpr std::size_t kMaxInput = 1 << 16;
constexpr std::size_t kHeader = 6;

// One directory for the whole run; each input rewrites its three files.
const std::string& WorkDirectory() {
  static const std::string directory = vorn::testing::MakeFuzzDirectory("history");
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  if (size < kHeader || size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::uint8_t screenLength = data[0];
  const std::uint8_t flags = data[1];
  const std::size_t rest = size - kHeader;
  const std::size_t first = (data[2] | (data[3] << 8)) % (rest + 1);
  const std::size_t second = (data[4] | (data[5] << 8)) % (rest - first + 1);
  const std::string_view lastCall = bytes.substr(kHeader, first);
  const std::string_view inbound = bytes.substr(kHeader + first, second);
  const std::string_view outbound = bytes.substr(kHeader + first + second);

  const std::string& directory = WorkDirectory();
  if (!fixtures::WriteFileBytes(directory + "/LASTCALL.BBS", lastCall) ||
      !fixtures::WriteFileBytes(directory + "/INBOUND.HIS", inbound) ||
      !fixtures::WriteFileBytes(directory + "/OUTBOUND.HIS", outbound)) {
    return 0;
  }

  testing::FakePlatform platform;
  platform.files.setCurrentDirectory(directory);
  testing::FakeKeyboard& keyboard = platform.keyboard;
  platform.clock.onIdle = [&keyboard] {
    if (keyboard.keys.empty()) keyboard.type("\r");
  };

  // A local or a remote ANSI caller.
  const bool remote = (flags & 4) != 0;
  const std::uint16_t speed = remote ? ((flags & 8) != 0 ? 2400 : 14400) : 0;
  testing::StartedDoor started(platform,
                               {.speed = speed, .minutesLeft = 600, .screenLength = screenLength});
  Door& door = started.door;
  door.session.bbsName = "Fuzz BBS";
  door.session.logFileName = "FUZZ.LOG";

  App app(door);
  app.today = Date{2026, static_cast<std::uint16_t>(1 + flags % 12),
                   static_cast<std::uint16_t>(1 + (flags >> 4))};
  ByteView config = app.config.view();
  config.setStr(stats_config::kBbsSystemDir, stats_config::kPathCapacity, directory + "/");
  config.setStr(stats_config::kInboundHistoryPath, stats_config::kPathCapacity,
                directory + "/INBOUND.HIS");
  config.setStr(stats_config::kOutboundHistoryPath, stats_config::kPathCapacity,
                directory + "/OUTBOUND.HIS");
  config.setStr(stats_config::kMailHistory, 1, "Y");
  config.setStr(stats_config::kShowHandles, 1, (flags & 1) != 0 ? "Y" : "N");
  config.setStr(stats_config::kLocalSpeedText, stats_config::kPathCapacity,
                (flags & 2) != 0 ? "0" : "Local");
  for (std::size_t offset = stats_config::kSeparatorColour; offset <= stats_config::kProgressColour;
       offset += 2) {
    config.setI16(offset, static_cast<std::int16_t>(offset % 16));
  }

  for (void (*show)(App&) : {ShowLastCallers, ShowInboundHistory, ShowOutboundHistory}) {
    try {
      show(app);
    } catch (const RunTimeError& error) {
      Check(error.code == 100);  // a short last record
    } catch (const ProgramExit&) {
      Check(false);  // nothing here may end the session
    }
    Check(!door.output.localOnlyOutput);
  }
  return 0;
}
