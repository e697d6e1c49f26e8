// The age bands and the months since the last call.
#pragma once

#include <array>
#include <string_view>

namespace vorn {

class App;

// The rows of the two screens, band 1 to 11, as they show them.
constexpr std::array<std::string_view, 11> kAgeBandLabels{
    "  1 - 10", " 11 - 15", " 16 - 20", " 21 - 25", " 26 - 30",    " 31 - 35",
    " 36 - 40", " 41 - 45", " 46 - 50", " 51 - 60", " 61 or older"};
constexpr std::array<std::string_view, 11> kLastCallBandLabels{
    "  This month",    "  1 month  ago ", "  2 months ago ",        "  3 months ago ",
    "  4 months ago ", "  5 months ago ", "  6 months ago ",        "  7 months ago ",
    "  8 months ago ", "  9 months ago ", " 10 months or more ago "};

void ShowAgeStatistics(App& app);
void ShowLastCallMonths(App& app);

}  // namespace vorn
