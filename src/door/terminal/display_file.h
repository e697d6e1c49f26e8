// Display files (.AVT, .ANS, .ASC) found by the caller's emulation and a fixed
// order of directories, sent with page pauses and stop keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class Door;
struct DoorSession;

// Where display files are looked for besides the current directory, each
// with its separator or empty.
struct DisplayFilePlaces {
  std::string languageDirectory;  // the display directory of the caller's language
  std::string programDirectory;
  std::string textDirectory;  // the BBS's, from CONFIG.RA
};
std::string BbsTextDirectory(const DoorSession& session);

// The names tried for a display file, in order, for a caller of that
// emulation: the first that opens is shown. A name holding a separator or a
// dot is only tried as given.
std::vector<std::string> DisplayFileCandidates(const std::string& name, bool ansi, bool avatar,
                                               const DisplayFilePlaces& places);

namespace display_result {
constexpr std::uint8_t kNoFile = 1;
constexpr std::uint8_t kStopped = 2;
}  // namespace display_result

std::uint8_t DisplayFile(Door& door, std::string_view name, std::string_view abortKeys, bool pause);
void SetAbortKeys(Door& door, std::string_view keys);
bool AbortKeyPressed(Door& door);
std::uint8_t TakeAbortKey(Door& door);

}  // namespace vorn
