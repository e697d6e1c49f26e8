// What the screen tests draw on: a door started for an ANSI caller (local,
// or remote at the given speed) and the application over it.
#pragma once

#include <cstdint>
#include <string>

#include "app/app.h"
#include "support/door_fixture.h"
#include "support/screen_picture.h"

namespace vorn::testing {

struct ScreenFixture {
  explicit ScreenFixture(std::uint16_t speed = 0) { fixture.startAs(true, false, speed); }

  // The local screen's picture.
  std::string picture() const { return ScreenPicture(fixture.screen); }

  DoorFixture fixture;
  App app{*fixture.door};
};

}  // namespace vorn::testing
