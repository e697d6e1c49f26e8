// The AVATAR interpreter, the first stage of the output pipeline: each AVATAR
// sequence in the text is carried out on the local screen and passed on to
// the caller unchanged; everything else goes on as text. Its whole state is
// OutputState::avatarPending (and insertMode).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

class Door;

class AvatarInterpreter {
 public:
  // The text that goes on to the markup expander is appended to text.
  AvatarInterpreter(Door& door, std::string& text) : door_(door), text_(text) {}
  void feed(std::uint8_t byte);

 private:
  // The length of the sequence begun in pending: 0 while it cannot be told
  // yet, -1 when it is no AVATAR sequence.
  static int SequenceLength(std::string_view pending);
  void carryOut(std::string_view sequence);
  void scroll(std::string_view sequence, bool up);
  void fill(std::uint8_t attribute, std::uint8_t ch, int height, int width);
  void deleteCharacter();
  void repeatPattern(std::string_view sequence);

  Door& door_;
  std::string& text_;
};

void InterpretAvatar(Door& door, std::uint8_t byte, std::string& text);

// The last row the door may use: 25, or 23 while the sysop status line shows.
int LastUsableRow(const Door& door);

}  // namespace vorn
