// Alt-C: a plain line chat. Whatever either side types is echoed to both
// screens through the device; only printable characters, Enter and backspace
// (BS or DEL) count, and markup is off meanwhile, so neither side can slip codes into the
// other's screen. ESC on the sysop's keyboard ends the chat.
#include <string>

#include "door/sysop/sysop_facilities.h"
#include "door/sysop/sysop_screen.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"
#include "door/terminal/language.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {

constexpr std::uint16_t kTextChatStart = 69;
constexpr std::uint16_t kTextChatEnd = 71;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kEnter = '\r';
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kDelete = 127;

class MarkupOff {
 public:
  explicit MarkupOff(Door& door) : door_(door), wasEnabled_(door.output.markupEnabled) {
    door_.output.markupEnabled = false;
  }
  ~MarkupOff() { door_.output.markupEnabled = wasEnabled_; }
  MarkupOff(const MarkupOff&) = delete;
  MarkupOff& operator=(const MarkupOff&) = delete;

 private:
  Door& door_;
  bool wasEnabled_;
};

std::string ChatText(Door& door, const std::string& kept, std::uint16_t number) {
  return kept.empty() ? GetText(door, number) : kept;
}

}  // namespace

void SysopChat(Door& door) {
  const TimeFreeze freeze(door);
  const MarkupOff markupOff(door);
  WriteLine(door);
  WriteLine(door, ChatText(door, door.session.chatStartText, kTextChatStart));
  WriteLine(door);
  for (;;) {
    const std::uint8_t key = GetKey(door);
    if (key == 0) {
      GetKey(door);  // an extended key's scan code: nothing in a chat
      continue;
    }
    if (key == kEscape) {
      if (door.input.lastKeyLocal) break;
      continue;
    }
    if (key == kEnter) {
      WriteLine(door);
    } else if (key == kBackspace || key == kDelete) {  // host terminals send DEL for backspace
      Write(door, "\b \b");
    } else if (key >= ' ') {
      Write(door, static_cast<char>(key));
    }
  }
  WriteLine(door);
  WriteLine(door, ChatText(door, door.session.chatEndText, kTextChatEnd));
}

}  // namespace vorn
