// The ^F and ^K text macros of the output device.
//
// ^F (user information), code letter in either case:
//   A name  B city  C security level  D minutes left  E minutes used today
//   F times called  G messages posted
// ^K (system information), code letter upper-cased by the device:
//   A date (DD-MM-YY)  B time (HH:MM)  C BBS name  D sysop name  E node number
// Any other code gives an empty text.
#include "door/terminal/text_macros.h"

#include <string>

#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"

namespace vorn {

namespace {

std::string TwoDigits(int value) { return PadLeft(Decimal(value), 2, '0'); }

}  // namespace

std::string UserInformationMacro(Door& door, std::uint8_t code) {
  const ConstByteView caller = door.session.caller();
  switch (UpCaseChar(code)) {
    case 'A':
      return door.session.callerName();
    case 'B':
      return caller.str(user_record::kCity, user_record::kCityCapacity);
    case 'C':
      return Decimal(caller.u16(user_record::kSecurity));
    case 'D':
      return Decimal(MinutesLeft(door));
    case 'E':
      return Decimal(caller.u16(user_record::kMinutesUsed));
    case 'F':
      return Decimal(caller.i32(user_record::kTimesCalled));
    case 'G':
      return Decimal(caller.u16(user_record::kMessagesPosted));
    default:
      return {};
  }
}

std::string SystemInformationMacro(Door& door, std::uint8_t code) {
  switch (UpCaseChar(code)) {
    case 'A': {
      const LocalDateTime now = door.platform.clock.now();
      return TwoDigits(now.day) + "-" + TwoDigits(now.month) + "-" + TwoDigits(now.year % 100);
    }
    case 'B': {
      const LocalDateTime now = door.platform.clock.now();
      return TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
    }
    case 'C':
      return door.session.bbsName;
    case 'D':
      return door.session.sysopName;
    case 'E':
      return Decimal(door.session.nodeNumber);
    default:
      return {};
  }
}

}  // namespace vorn
