// Arbitrary bytes as each host's drop file of the table (DOOR32.SYS,
// DOOR.SYS): the lines are bounded in number and length, every field is
// either taken or not known, and a file names its caller exactly when it
// reaches the name's line.
#include "board/host_drop_files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  using vorn::testing::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const HostDropRow& row : kHostDropFiles) {
    const std::vector<std::string> lines = DropFileLines(text, row.lines);
    Check(lines.size() <= row.lines);
    for (const std::string& line : lines) {
      Check(line.size() <= 80);
      Check(line.find('\n') == std::string::npos);
    }
    const HostDropFile drop = row.parse(lines);
    Check(drop.kind == row.kind);
    Check(drop.lineCount == lines.size());
    Check(drop.realName.size() <= 80 && drop.handle.size() <= 80);
    Check(NamesTheCaller(drop) == (drop.lineCount >= row.callerLine));
  }
  return 0;
}
