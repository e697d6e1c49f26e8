// Alt-S: the caller's security level, typed on the status rows. The first
// digit replaces the shown level, further digits extend it up to 65000,
// backspace takes the last one back; Enter stores it (an empty entry keeps
// the old level) and ESC leaves it as it was. Only the sysop's keyboard
// counts: what the caller types meanwhile stays queued for the program.
//
// The level's LIMITS.RA time and download limits are not applied: the door
// does not know that file's layout, so the caller keeps this session's limit.
#include <string>

#include "door/sysop/sysop_facilities.h"
#include "door/sysop/sysop_screen.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"

namespace vorn {

namespace {
constexpr std::int32_t kHighestSecurity = 65000;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kEnter = '\r';
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kDelete = 127;  // what host terminals send for backspace
}  // namespace

void ChangeSecurity(Door& door, SysopState& sysop) {
  if (door.input.sysopBusy) return;
  ByteView caller = door.session.caller();
  std::string digits = Decimal(caller.u16(user_record::kSecurity));
  bool replacing = true;
  StatusRowsPrompt prompt(door, sysop);
  LocalKeyReader keys(door);
  for (;;) {
    prompt.show("Enter new security: " + digits + "_");
    const PcKey key = keys.next();
    if (key.extended()) continue;
    if (key.code == kEscape) return;
    if (key.code == kEnter) {
      if (!digits.empty())
        caller.setU16(user_record::kSecurity, static_cast<std::uint16_t>(ToInteger(digits)));
      return;
    }
    if (key.code == kBackspace || key.code == kDelete) {
      if (!digits.empty()) digits.pop_back();
      replacing = false;
      continue;
    }
    if (key.code < '0' || key.code > '9') continue;
    const std::int32_t value =
        ToInteger((replacing ? std::string() : digits) + static_cast<char>(key.code));
    replacing = false;
    if (value <= kHighestSecurity) digits = Decimal(value);
  }
}

}  // namespace vorn
