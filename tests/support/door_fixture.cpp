// The definitions of what door_fixture.h declares.
#include "support/door_fixture.h"

#include "door/session/activity_log.h"
#include "door/sysop/sysop.h"
#include "support/started_door.h"

namespace vorn::testing {

// The base FakePlatform is complete by now, so parts() can hand its fakes to the new Door.
DoorFixture::DoorFixture() {
  files.setCurrentDirectory(dir.path());
  door = std::make_unique<Door>(parts());
  // The door seems to sit in the temporary directory, though no such program file is created here.
  door->arguments = {dir.path() + "/vorn"};
  door->session.programDir = dir.path() + "/";
  InstallActivityLog(*door);
  InstallStatusLine(*door, sysop);
}

void DoorFixture::startAs(bool ansi, bool avatar, std::uint16_t speed) {
  StartSession(*door, TestCaller{.ansi = ansi, .avatar = avatar, .speed = speed});
}

}  // namespace vorn::testing
