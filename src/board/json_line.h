// A small reader for one line of JSON, as hosts append them to their logs:
// it walks the whole value and hands each string and number it meets to a
// sink with the keys leading to it, so a caller picks the members it wants
// without any tree being built. Bounded: nesting deeper than kMostDepth, or
// anything that is not JSON, makes the line unreadable as a whole.
//
// Strings come out as bytes: an escape \u00XX is the byte XX, since the
// hosts that write these lines keep their text as one byte a character; a
// higher code point is looked up in code page 437 and becomes '?' where it
// has none. Bytes that are not escaped are kept as they stand.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr std::size_t kMostDepth = 16;

// The keys from the outermost object to the value; an array's members share
// their array's path.
using JsonPath = std::span<const std::string>;

struct JsonSink {
  std::function<void(JsonPath path, const std::string& text)> onString;
  // The number's text as written (the reader checks its form only).
  std::function<void(JsonPath path, std::string_view number)> onNumber;
};

// False for a line that is not one JSON value (blanks around it allowed);
// the sink may have been called for its beginning.
bool ReadJsonLine(std::string_view line, const JsonSink& sink);

}  // namespace vorn
