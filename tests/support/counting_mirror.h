// A sysop's terminal that only counts how often the door redraws it.
#pragma once

#include "platform/screen_mirror.h"

namespace vorn::testing {

class CountingMirror final : public ScreenMirror {
 public:
  void refresh(const TextScreen&) override { ++refreshes; }
  void bell() override {}
  int refreshes = 0;
};

}  // namespace vorn::testing
