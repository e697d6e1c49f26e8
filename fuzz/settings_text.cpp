// Arbitrary text through the settings-text reader, with and without a base
// record, and the input's first bytes as a record through the printer. A
// text the reader takes prints as a text that reads back as the same record;
// a text it refuses says why; every record prints as a text that reads back
// as itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/stats_config.h"
#include "config_text/stats_config_text.h"

namespace {

using namespace vorn;

void ExpectReadBackAs(const StatsConfig& record) {
  std::vector<ConfigTextError> errors;
  const auto again = StatsConfigFromText(StatsConfigToText(record), nullptr, errors);
  if (!again || again->image != record.image) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const StatsConfig defaults = DefaultStatsConfig();
  for (const StatsConfig* base : {static_cast<const StatsConfig*>(nullptr), &defaults}) {
    std::vector<ConfigTextError> errors;
    const auto record = StatsConfigFromText(text, base, errors);
    if (record.has_value() != errors.empty()) std::abort();
    if (record) ExpectReadBackAs(*record);
  }
  // The input as a record, with the default menu keys (keys that would
  // answer two entries are refused, whatever else the record holds) and
  // colours kept to the attribute bytes the text takes.
  StatsConfig raw;
  std::copy_n(data, std::min(size, raw.image.size()), raw.image.begin());
  namespace sc = stats_config;
  const auto keepDefault = [&](std::size_t offset, std::size_t count) {
    std::copy_n(defaults.image.begin() + static_cast<std::ptrdiff_t>(offset), count,
                raw.image.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  keepDefault(sc::kMenuKeys, sc::kMenuKeyCount * sc::kKeySize);
  keepDefault(sc::kQuitKey, sc::kKeySize);
  for (std::size_t colour = sc::kSeparatorColour; colour <= sc::kProgressColour; colour += 2) {
    raw.image[colour + 1] = 0;
  }
  ExpectReadBackAs(raw);
  return 0;
}
