// Alt-L: the caller is locked out. The output is drained before the line is
// dropped, so the lock-out message reaches the caller; a caller who reads
// nothing is given a few seconds for it.
#include "door/records/program_exit.h"
#include "door/sysop/sysop_facilities.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/display_file.h"
#include "door/terminal/door.h"
#include "door/terminal/language.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {
constexpr std::uint16_t kTextSuspended = 37;
}  // namespace

void LockOutCaller(Door& door) {
  door.session.caller().setU16(user_record::kSecurity, 0);
  if (DisplayFile(door, "LockOut", "", false) != 0) WriteLine(door, GetText(door, kTextSuspended));
  door.writeLogLine("User disconnected after lockout message.");
  door.session.exitInfo().setU16(exit_info::kTimeLimit, 0);
  DrainOutputAtEnd(door);
  SetDtr(door, false);
  throw ProgramExit{0};
}

}  // namespace vorn
