// The fields of StatsConfig as the screens ask for them: the switches, the menu keys, the quit key
// and the excluded names.
#include "app/stats_config.h"

namespace vorn {

bool SwitchOn(const std::string& value) { return value == "Y" || value == "y"; }

namespace {

// A switch field compares as a whole string: a length byte other than 1 (say
// the 3 of "yes" written past the field) is never "Y", whatever follows it.
bool SwitchFieldOn(ConstByteView view, std::size_t offset) {
  if (view.u8(offset) != 1) return false;
  return SwitchOn(view.chars(offset + 1, 1));
}

}  // namespace

bool StatsConfig::sexSplit() const { return SwitchFieldOn(view(), stats_config::kSexSplit); }
bool StatsConfig::mailHistory() const { return SwitchFieldOn(view(), stats_config::kMailHistory); }
bool StatsConfig::showHandles() const { return SwitchFieldOn(view(), stats_config::kShowHandles); }

std::string StatsConfig::menuKey(int entry) const {
  return view().str(
      stats_config::kMenuKeys + stats_config::kKeySize * static_cast<std::size_t>(entry - 1), 1);
}

// Entry 3 reads 1540 + 2 * 2 + 1 = 1545, stepping over the slot's length byte at 1544.
std::uint8_t StatsConfig::menuKeyByte(int entry) const {
  return view().u8(stats_config::kMenuKeys +
                   stats_config::kKeySize * static_cast<std::size_t>(entry - 1) + 1);
}

std::string StatsConfig::quitKey() const { return view().str(stats_config::kQuitKey, 1); }
std::uint8_t StatsConfig::quitKeyByte() const { return view().u8(stats_config::kQuitKey + 1); }

// A slot is a length byte and up to 255 characters. Name 2 starts at 1770 + 256 = 2026, and name
// 10 ends with the record at 4330.
std::string StatsConfig::excludedName(int index) const {
  return view().str(stats_config::kExcludedNames +
                        stats_config::kExcludedNameSize * static_cast<std::size_t>(index - 1),
                    stats_config::kExcludedNameSize - 1);
}

// The comparison is exact, upper and lower case included.
bool StatsConfig::isExcluded(const std::string& name) const {
  for (int index = 1; index <= static_cast<int>(stats_config::kExcludedNameCount); ++index) {
    if (excludedName(index) == name) return true;
  }
  return false;
}

}  // namespace vorn
