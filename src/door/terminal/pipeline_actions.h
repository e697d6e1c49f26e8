// What the output device does with what its stages report. Each sink
// collects the findings of one byte; the device carries them out once the
// stage has returned, so a stage is never fed again while it is acting.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "door/terminal/avatar.h"
#include "door/terminal/markup.h"

namespace vorn {

class Door;

// The last row the door may use: 25, or 23 while the sysop status line shows.
int LastUsableRow(const Door& door);

// The AVATAR interpreter's text goes on to the markup expander; a whole
// sequence is kept for carryOut.
class AvatarActions final : public AvatarSink {
 public:
  explicit AvatarActions(std::string& text) : text_(text) {}

  void text(std::string_view bytes) override { text_ += bytes; }
  void command(const AvatarCommand& command) override;

  // Carries out the sequence reported since the last call, if any: on the
  // local screen, and the caller gets its bytes.
  void carryOut(Door& door);

 private:
  std::string& text_;
  bool reported_ = false;
  AvatarCommand command_;
  // Filled for each sequence up to its length, and only that part is read:
  // left unset, so the device does not clear it for every chunk.
  std::array<char, AvatarState::kCapacity> bytes_;
};

// The markup expander's text, and the text of its macros and language
// texts, goes on to the caller and the local screen; any other code is kept
// for carryOut.
class MarkupActions final : public MarkupSink {
 public:
  explicit MarkupActions(std::string& text) : text_(text) {}

  void text(std::string_view bytes) override { text_ += bytes; }
  void action(const MarkupAction& action) override {
    action_ = action;
    reported_ = true;
  }

  // Carries out the code reported since the last call, if any.
  void carryOut(Door& door);

 private:
  std::string& text_;
  bool reported_ = false;
  MarkupAction action_;
};

// The text of a ^F or ^K macro code for the caller now.
std::string DoorMacroText(Door& door, MacroIntroducer introducer, std::uint8_t code);

}  // namespace vorn
