// Cases for one output stage on its own: bytes in, the events it reports out,
// with no Door. Each case runs once whole and then split at every byte
// boundary, each part fed by a fresh stage object over the same record, so a
// stage that kept anything outside its record would show it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

using Events = std::vector<std::string>;

struct StageCase {
  const char* name;
  std::string input;
  Events events;
};

// Feeds the parts to a fresh record, one stage object per part, and returns
// the events reported.
using RunStage = std::function<Events(const std::vector<std::string_view>& parts)>;

// The feeding a RunStage does: one record for all the parts, and for each
// part a fresh stage object that make(record) builds over it.
template <typename State, typename Make>
void FeedParts(const std::vector<std::string_view>& parts, Make make) {
  State state;
  for (const std::string_view part : parts) {
    auto stage = make(state);
    for (const char ch : part) stage.feed(static_cast<std::uint8_t>(ch));
  }
}

inline void ExpectEvents(const StageCase& test, const RunStage& run) {
  SCOPED_TRACE(test.name);
  const std::string_view input = test.input;
  EXPECT_EQ(run({input}), test.events);
  for (std::size_t split = 1; split < input.size(); ++split) {
    SCOPED_TRACE("split after byte " + std::to_string(split));
    EXPECT_EQ(run({input.substr(0, split), input.substr(split)}), test.events);
  }
}

// Two digits of hex, as the events show bytes.
inline std::string Hex(unsigned value) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[(value >> 4) & 0x0F], kDigits[value & 0x0F]};
}

// Bytes as the events show them: printable ASCII as it is, anything else
// (and the backslash) as \xNN.
inline std::string Escaped(std::string_view bytes) {
  std::string shown;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= ' ' && byte < 0x7F && byte != '\\') {
      shown += ch;
    } else {
      shown += "\\x" + Hex(byte);
    }
  }
  return shown;
}

}  // namespace vorn::testing
