// Today's callers: the screen, and the summary's counting that every showing
// of the figures shares.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/stats_config.h"
#include "board/last_call.h"

namespace vorn {

class App;
struct StatsConfig;

void ShowLastCallers(App& app);

// The speed column: the bps, or the sysop's local speed text for a local call.
std::string SpeedText(const LastCall& call, const std::string& localSpeedText);
// A first call is marked "New" instead of its count.
inline bool IsNewCaller(const LastCall& call) { return call.timesCalled == 1; }

// The speed classes of the summary, in the order they are listed.
struct SpeedClass {
  std::uint16_t bps;           // 0: local log-ons
  std::string_view speedText;  // the local speed text that counts a local call here
  std::string_view label;      // after the colour code; 22 visible characters
  std::string_view name;       // the class in words
};

constexpr std::array<SpeedClass, 5> kSpeedClasses{{
    {0, "0", ":Total Local Callers : `a", "Local"},
    {1200, "1200", ":Callers on  1200 bps: `a", "1200 bps"},
    {2400, "2400", ":Callers on  2400 bps: `a", "2400 bps"},
    {9600, "9600", ":Callers on  9600 bps: `a", "9600 bps"},
    {14400, "14400", ":Callers on 14400 bps: `a", "14400 bps"},
}};

// The callers listed today, and how many of them in each speed class. A
// local call is classed by the sysop's local speed text, any other by its
// speed exactly; a call in no class counts only in the total.
struct CallerSummary {
  std::int64_t callers = 0;
  std::array<std::int64_t, kSpeedClasses.size()> classCounts{};

  void count(const LastCall& call, const std::string& localSpeedText);
};

}  // namespace vorn
