#include "support/door_fixture.h"

#include "door/sysop/sysop.h"
#include "door/terminal/output_device.h"

namespace vorn::testing {

DoorFixture::DoorFixture() {
  files.setCurrentDirectory(dir.path());
  door = std::make_unique<Door>(
      PlatformParts{screen, clock, line, keyboard, files, environment, children});
  door->arguments = {dir.path() + "/vorn"};
  door->session.programDir = dir.path() + "/";
  InstallStatusLine(*door);
}

void DoorFixture::startAs(bool ansi, bool avatar, std::uint16_t speed) {
  DoorSession& session = door->session;
  session.ansi = ansi;
  session.avatar = avatar;
  session.speed = speed;
  session.exitInfo().setU16(exit_info::kSpeed, speed);
  session.localSession = speed == 0;
  session.fossilPort = session.localSession ? 255 : 0;
  session.doorStarted = true;
  session.caller().setStr(user_record::kName, user_record::kNameCapacity, "Test Caller");
  session.caller().setU16(user_record::kScreenLength, 24);
  session.exitInfo().setU16(exit_info::kTimeLimit, 60);
  screen.setAttribute(7);
  door->output.remoteAttribute = 7;
  InstallDoorDevice(*door);
}

}  // namespace vorn::testing
