// The board's figures as one self-contained web page: the same tables as the
// JSON, each histogram and band also as a bar chart in inline SVG. No
// script, no outside file, one style block; names from the BBS's files
// converted from CP437 to Unicode and escaped.
#pragma once

#include <string>
#include <string_view>

#include "report/board_report.h"

namespace vorn {

std::string ReportHtml(const BoardReport& report);

// UTF-8 text with &, <, >, " and ' as character references.
std::string HtmlEscaped(std::string_view utf8);
// CP437 bytes as escaped UTF-8.
std::string HtmlFromCp437(std::string_view cp437);

}  // namespace vorn
