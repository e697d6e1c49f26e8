// The look every statistics screen shares, and the exit banner that closes
// every ordinary run.
#pragma once

#include <string_view>

namespace vorn {

class App;

void WriteSeparator(App& app);
// heading begins with the ":" that closes its colour code.
void WriteScreenHeader(App& app, std::string_view heading);
// The top the histogram, top-ten and band screens share: their log line,
// a cleared screen, the header, a blank row 5 and the column headings on
// row 6 in the heading colour.
void BeginStatisticsScreen(App& app, std::string_view logLine, std::string_view heading,
                           std::string_view columnHeadings);
void PressEnter(App& app);
// Does not return: ends the program with exit code 0.
[[noreturn]] void ShowExitBanner(App& app);

}  // namespace vorn
