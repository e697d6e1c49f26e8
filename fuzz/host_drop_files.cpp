// Arbitrary bytes as DOOR32.SYS and as DOOR.SYS: the lines are bounded in
// number and length, every field is either taken or not known, and a file
// names its caller only when it reaches the name's line.
#include "board/host_drop_files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  using vorn::testing::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::size_t most : {kDoor32Lines, kDoorSysLines}) {
    const std::vector<std::string> lines = DropFileLines(text, most);
    Check(lines.size() <= most);
    for (const std::string& line : lines) {
      Check(line.size() <= 80);
      Check(line.find('\n') == std::string::npos);
    }
    const HostDropFile drop = most == kDoor32Lines ? ParseDoor32(lines) : ParseDoorSys(lines);
    Check(drop.lineCount == lines.size());
    Check(drop.realName.size() <= 80 && drop.handle.size() <= 80);
    if (!NamesTheCaller(drop)) Check(drop.lineCount < kDoorSysCallerLines);
  }
  return 0;
}
