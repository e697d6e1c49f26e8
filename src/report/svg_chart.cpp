// The definitions of what svg_chart.h declares.
#include "report/svg_chart.h"

#include <algorithm>

#include "report/report_html.h"

namespace vorn {

namespace {

// Every chart is drawn this wide; the page scales it to its column.
constexpr int kWidth = 380;
// The widest a character of the 14-pixel text comes out in a sans-serif
// font, near enough, counting a multi-byte character once.
constexpr int kCharacterWidth = 10;
// Used to place text vertically: SVG sets text by its baseline, so a third of this height below a
// line's middle makes the text look centred on it.
constexpr int kTextHeight = 14;

int Characters(std::string_view utf8) {
  int count = 0;
  for (const char ch : utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character counts once
    // by its lead byte: the two bytes C3 A9 count as 1.
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// An estimate on the generous side in viewBox units, used to reserve room: "1,234" is 5 characters
// and gets 50.
int TextWidth(std::string_view utf8) { return Characters(utf8) * kCharacterWidth; }

std::string Number(std::int64_t value) { return GroupedNumber(value); }

std::string ValueText(const Bar& bar) {
  if (bar.share.empty()) return Number(bar.value);
  // The first character tells a percentage from a note. A value of 1234 with share "40.08" gives
  // "1,234 (40.08%)", while "no figures" is returned alone and the value is not shown. A note must
  // therefore not begin with a digit.
  if (bar.share.front() >= '0' && bar.share.front() <= '9')
    return Number(bar.value) + " (" + bar.share + "%)";
  return bar.share;
}

// Leaves the svg element open; the chart that calls it appends the closing tag. There is a viewBox
// but no width or height, which lets the page's styles set the size.
std::string Open(int width, int height, std::string_view title, const std::string& description) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) + " " +
         std::to_string(height) + "\" role=\"img\"><title>" + HtmlEscaped(title) +
         "</title><desc>" + HtmlEscaped(description) + "</desc>\n";
}

// The y is the text's baseline, not its top. Escaping happens here, so callers pass plain UTF-8
// and must not escape it first. With an empty anchor the attribute is left out and SVG starts the
// text at x.
std::string Text(int x, int y, std::string_view anchor, std::string_view utf8) {
  std::string text = "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"";
  if (!anchor.empty()) text += " text-anchor=\"" + std::string(anchor) + "\"";
  return text + ">" + HtmlEscaped(utf8) + "</text>";
}

std::string Line(int x1, int y1, int x2, int y2) {
  return "<line class=\"axis\" x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) +
         "\" x2=\"" + std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + "\"/>";
}

std::string Rect(int x, int y, int width, int height) {
  return "<rect class=\"bar\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/>";
}

// Rounds to the nearest unit: 50 of 200 in a space of 150 is 37.5 and gives 38. The first test
// also prevents a division by zero when the bars are all zero, and working in double keeps a large
// value times the space from overflowing.
int Scaled(std::int64_t value, std::int64_t largest, int space) {
  if (largest <= 0 || value <= 0) return 0;
  return static_cast<int>(static_cast<double>(value) * space / static_cast<double>(largest) + 0.5);
}

std::string Description(const std::vector<Bar>& bars) {
  std::string description;
  for (const Bar& bar : bars) {
    if (!description.empty()) description += "; ";
    description += bar.label + ": " + ValueText(bar);
  }
  return description;
}

// The x of a label's middle, moved in so the whole label lies inside.
int LabelMiddle(int middle, std::string_view label, int left, int right) {
  // A label of 6 characters has half = 31, so in a range of 0 to 380 its middle stays between 31
  // and 349. The inner max keeps the upper limit from falling below the lower one, which
  // std::clamp does not allow; a label too wide for the range is then held at the left.
  const int half = TextWidth(label) / 2 + 1;
  return std::clamp(middle, left + half, std::max(left + half, right - half));
}

}  // namespace

std::string HorizontalBarChart(std::string_view title, const std::vector<Bar>& bars) {
  constexpr int kRowHeight = 22, kGap = 6, kLeastBarSpace = 100;
  int labelWidth = 0, valueWidth = 0;
  std::int64_t largest = 0;
  for (const Bar& bar : bars) {
    labelWidth = std::max(labelWidth, TextWidth(bar.label));
    valueWidth = std::max(valueWidth, TextWidth(ValueText(bar)));
    largest = std::max(largest, bar.value);
  }
  const int barsLeft = labelWidth + 2 * kGap;
  // The chart grows past kWidth when the texts would leave the bars less than 100. With labels of
  // 150 and values of 140, barsLeft is 162 and the width 162 + 100 + 12 + 140 = 414, which leaves
  // barSpace at exactly 100.
  const int width = std::max(kWidth, barsLeft + kLeastBarSpace + 2 * kGap + valueWidth);
  const int barSpace = width - barsLeft - 2 * kGap - valueWidth;
  const int height = kRowHeight * static_cast<int>(bars.size()) + 4;
  std::string svg = Open(width, height, title, Description(bars));
  int y = 2;
  for (const Bar& bar : bars) {
    const int length = Scaled(bar.value, largest, barSpace);
    const int baseline = y + kRowHeight / 2 + kTextHeight / 3;
    svg += Text(barsLeft - kGap, baseline, "end", bar.label);
    // A value above zero gets at least one unit of width, so a tiny count beside a huge one can
    // still be told from none.
    svg += Rect(barsLeft, y + 3, std::max(length, bar.value > 0 ? 1 : 0), kRowHeight - 6);
    svg += Text(barsLeft + length + kGap, baseline, "", ValueText(bar)) + "\n";
    y += kRowHeight;
  }
  svg += Line(barsLeft, 1, barsLeft, height - 1);
  svg += "</svg>\n";
  return svg;
}

std::string ColumnChart(std::string_view title, const std::vector<Bar>& bars, int labelEvery,
                        bool labelsFromLast) {
  constexpr int kHeight = 200, kTop = 10, kBottom = 24, kGap = 6;
  std::int64_t largest = 0;
  for (const Bar& bar : bars) largest = std::max(largest, bar.value);
  const std::string top = Number(largest);
  const int left = TextWidth(top) + 2 * kGap;
  const int plotHeight = kHeight - kTop - kBottom;
  const int baseline = kTop + plotHeight;
  // Keeps the slot's division from dividing by zero when there are no bars; the axes are then
  // drawn alone.
  const int count = std::max<int>(1, static_cast<int>(bars.size()));
  // The slot stays a fraction, so rounding does not add up along the axis. With left at 62 and 30
  // bars it is 312 / 30 = 10.4, and the last slot starts at 62 + 301 = 363.
  const double slot = static_cast<double>(kWidth - left - kGap) / count;
  const int barWidth = std::max(1, static_cast<int>(slot * 0.7));

  std::string svg = Open(kWidth, kHeight, title, Description(bars));
  svg += Text(left - kGap, kTop + kTextHeight / 2, "end", top);
  svg += Text(left - kGap, baseline, "end", "0");
  svg += Line(left, kTop, left, baseline) + Line(left, baseline, kWidth - kGap, baseline) + "\n";
  for (int index = 0; index < static_cast<int>(bars.size()); ++index) {
    const Bar& bar = bars[static_cast<std::size_t>(index)];
    const int slotLeft = left + static_cast<int>(slot * index);
    const int middle = slotLeft + static_cast<int>(slot / 2);
    const int height = Scaled(bar.value, largest, plotHeight);
    if (height > 0) svg += Rect(middle - barWidth / 2, baseline - height, barWidth, height);
    // Counting from the last keeps the newest column labelled: 30 bars with labelEvery 7 label the
    // indexes 29, 22, 15, 8 and 1. The max stops a labelEvery of 0 from dividing by zero.
    if ((labelsFromLast ? count - 1 - index : index) % std::max(1, labelEvery) == 0) {
      svg += Text(LabelMiddle(middle, bar.label, 0, kWidth), kHeight - kGap, "middle", bar.label);
    }
    svg += "\n";
  }
  svg += "</svg>\n";
  return svg;
}

std::string LineChart(std::string_view title, const std::vector<LinePoint>& points,
                      std::int64_t fromX, std::int64_t toX, std::string_view fromLabel,
                      std::string_view toLabel) {
  constexpr int kHeight = 200, kTop = 10, kBottom = 24, kGap = 6;
  std::int64_t lowest = 0, highest = 0;
  std::string description;
  for (std::size_t index = 0; index < points.size(); ++index) {
    const LinePoint& point = points[index];
    // The first point sets both ends, so the axis runs from the lowest value to the highest and
    // need not start at zero. Small changes in a large number stay visible that way.
    lowest = index == 0 ? point.value : std::min(lowest, point.value);
    highest = index == 0 ? point.value : std::max(highest, point.value);
    if (!description.empty()) description += "; ";
    description += point.label + ": " + Number(point.value);
  }
  // A flat line needs a range to be scaled in. If each value is 5, the axis becomes 4 to 5 and the
  // line lies at the top; if each is 0, or there are no points, the second test makes it 0 to 1.
  if (highest == lowest) lowest = std::max<std::int64_t>(0, highest - 1);
  if (highest == lowest) highest = lowest + 1;
  const std::string top = Number(highest);
  const std::string bottom = Number(lowest);
  const int left = std::max(TextWidth(top), TextWidth(bottom)) + 2 * kGap;
  const int right = kWidth - kGap;
  const int baseline = kHeight - kBottom;
  const int plotHeight = baseline - kTop;
  const std::int64_t span = std::max<std::int64_t>(1, toX - fromX);

  std::string svg = Open(kWidth, kHeight, title, description);
  svg += Text(left - kGap, kTop + kTextHeight / 2, "end", top);
  svg += Text(left - kGap, baseline, "end", bottom);
  svg += Line(left, kTop, left, baseline) + Line(left, baseline, right, baseline) + "\n";
  svg += Text(left, kHeight - kGap, "start", fromLabel);
  svg += Text(right, kHeight - kGap, "end", toLabel) + "\n";
  std::string path;
  std::string dots;
  for (const LinePoint& point : points) {
    // Places a point by its day, so missing days leave a wider gap between neighbours. An x
    // outside fromX to toX would land outside the axes, as nothing clamps it here.
    const int x = left + static_cast<int>(static_cast<double>(point.x - fromX) * (right - left) /
                                              static_cast<double>(span) +
                                          0.5);
    const int y = baseline - Scaled(point.value - lowest, highest - lowest, plotHeight);
    path += (path.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y);
    dots += "<circle class=\"point\" cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) +
            "\" r=\"2.5\"/>";
  }
  if (!path.empty()) svg += "<polyline class=\"trend\" points=\"" + path + "\"/>\n";
  // Beyond 62 points the dots are left out and the line stands alone; the description still lists
  // each value.
  if (points.size() <= 62) svg += dots + "\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace vorn
