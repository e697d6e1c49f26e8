// The page's charts as inline SVG. Each names itself in a <title> and
// lists every value in a <desc>, its text alternative. The browser's own
// font decides the width of a text, so room for a label is reckoned with a
// character wider than any a sans-serif font draws at the size used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct Bar {
  std::string label;  // plain UTF-8
  std::int64_t value = 0;
  // Written after the value: a share ("40.08", shown as a percentage), or
  // a note ("no figures") for a bar that has none, or nothing.
  std::string share;
};

// A bar across for each row, scaled to the largest, its value and share
// written behind it.
std::string HorizontalBarChart(std::string_view title, const std::vector<Bar>& bars);

// A column for each bar along a time axis, scaled to the largest, every
// `labelEvery`-th labelled, counting from the first or back from the last.
std::string ColumnChart(std::string_view title, const std::vector<Bar>& bars, int labelEvery,
                        bool labelsFromLast);

struct LinePoint {
  std::int64_t x = 0;  // a day number
  std::int64_t value = 0;
  std::string label;  // for the text alternative
};

// A line through the points over the range of x from `fromX` to `toX`.
std::string LineChart(std::string_view title, const std::vector<LinePoint>& points,
                      std::int64_t fromX, std::int64_t toX, std::string_view fromLabel,
                      std::string_view toLabel);

}  // namespace vorn
