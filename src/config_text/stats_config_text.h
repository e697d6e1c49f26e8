// vorn.cfg as a readable text: one "key = value" a line, grouped and
// commented, so a sysop can edit the door's settings without a binary editor.
// Every byte of the record has a place in the text, the stretches the door
// does not use and the bytes behind a string's text included, so a record
// read, printed and built again is the same record byte for byte (unless it
// holds what the reader refuses: a colour past 255, two entries on one key).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/stats_config.h"

namespace vorn {

// Strings are shown as the UTF-8 of their CP437 glyphs; the bytes that would
// not read back as themselves are written \xNN.
std::string StatsConfigToText(const StatsConfig& config);

struct ConfigTextError {
  int line = 0;  // 1-based; 0 when the error is the text as a whole (the keys it lacks)
  std::string reason;
};

// The record the text describes. Every key but the unused stretches must be
// given, unless there is a base: then a key left out keeps the base's bytes.
// On a bad value, a missing key or a menu key answering two entries the
// record is not given and every error is listed, in line order.
std::optional<StatsConfig> StatsConfigFromText(std::string_view text, const StatsConfig* base,
                                               std::vector<ConfigTextError>& errors);

// The settings a new board starts with: readable colours, the menu keys 1 to
// 9 and A to D, Q to quit, the usual ranges.
StatsConfig DefaultStatsConfig();

}  // namespace vorn
