// Display files (.AVT, .ANS, .ASC) found by the caller's emulation and a fixed
// order of directories, sent with page pauses and stop keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

class Door;

namespace display_result {
constexpr std::uint8_t kNoFile = 1;
constexpr std::uint8_t kStopped = 2;
}  // namespace display_result

std::uint8_t DisplayFile(Door& door, std::string_view name, std::string_view abortKeys, bool pause);
void SetAbortKeys(Door& door, std::string_view keys);
bool AbortKeyPressed(Door& door);
std::uint8_t TakeAbortKey(Door& door);

}  // namespace vorn
