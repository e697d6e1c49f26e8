// Arbitrary bytes as one line of logon.jsonl: the JSON reader never fails
// on them (deep nesting, cut escapes and all), and a line taken as a call of
// today has its log-on time as "HH:MM" and texts no longer than the line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "board/json_line.h"
#include "board/synchronet_board.h"
#include "support/fuzz_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn;
  using vorn::testing::Check;
  if (size > vorn::synchronet::kLongestLogonLine) return 0;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::size_t deepest = 0;
  JsonSink sink;
  sink.onString = [&](JsonPath path, const std::string& text) {
    deepest = std::max(deepest, path.size());
    Check(text.size() <= line.size());
  };
  sink.onNumber = [&](JsonPath path, std::string_view number) {
    deepest = std::max(deepest, path.size());
    Check(!number.empty() && number.size() <= line.size());
  };
  ReadJsonLine(line, sink);
  Check(deepest <= kMostDepth + 1);

  // Every day is today for some input: the day is taken from the clock the
  // way the door takes it, and the call's own date is compared with it.
  for (const Date today : {Date{2027, 1, 2}, Date{1970, 1, 1}}) {
    const std::optional<LastCall> call = DecodeSynchronetLogon(line, today);
    if (!call) continue;
    const std::string& time = call->logOnTime;
    Check(time.size() == 5 && time[2] == ':');
    Check(call->name.size() <= line.size() && call->city.size() <= line.size());
    Check(call->name == call->handle);
    Check(!call->logOffKnown);
    Check(call->connection.empty() || call->speed == 0);
  }
  return 0;
}
