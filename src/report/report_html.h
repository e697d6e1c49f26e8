// The board's figures as one self-contained web page: headline cards, a
// contents list, each histogram and band as a captioned bar chart in inline
// SVG with its table folded under it, the trends when a history is kept,
// the top tens and today's callers and mail. No script, no outside file,
// one style block, light and dark by the visitor's setting; names from the
// BBS's files converted from CP437 to Unicode and escaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/board_report.h"

namespace vorn {

std::string ReportHtml(const BoardReport& report);

// UTF-8 text with &, <, >, " and ' as character references.
std::string HtmlEscaped(std::string_view utf8);
// "1,234,567": thousands separated by commas.
std::string GroupedNumber(std::int64_t value);
// CP437 bytes as escaped UTF-8.
std::string HtmlFromCp437(std::string_view cp437);

}  // namespace vorn
