// A door as the start-up leaves it, without reading a file: the drop file's
// caller is written into the session, then the door takes the same steps
// StartDoor takes once it has read the facts.
#pragma once

#include <cstdint>

#include "door/records/bbs_formats.h"
#include "door/session/activity_log.h"
#include "door/session/start_up.h"
#include "door/terminal/door.h"
#include "support/fake_platform.h"

namespace vorn::testing {

// The caller of a started door. The port stays "none" for a local caller and
// is port 0 (COM1) for a remote one, as the start-up opens it.
struct TestCaller {
  bool ansi = true;
  bool avatar = false;
  std::uint16_t speed = 0;  // bps; 0 for a caller at the local keyboard
  std::uint16_t minutesLeft = 60;
  std::uint16_t screenLength = 24;
};

inline void StartSession(Door& door, const TestCaller& caller) {
  DoorSession& session = door.session;
  session.caller().setStr(user_record::kName, user_record::kNameCapacity, "Test Caller");
  session.caller().setU16(user_record::kScreenLength, caller.screenLength);
  session.exitInfo().setU16(exit_info::kTimeLimit, caller.minutesLeft);
  OpenSessionScreen(door);
  BeginSession(door,
               SessionFacts{.ansi = caller.ansi, .avatar = caller.avatar, .speed = caller.speed});
}

// A door on the fake platform, started for the caller.
struct StartedDoor {
  explicit StartedDoor(FakePlatform& platform, const TestCaller& caller = {})
      : door(platform.parts()) {
    InstallActivityLog(door);
    StartSession(door, caller);
  }

  Door door;
};

}  // namespace vorn::testing
