// Tests of the sysop locking a caller out.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "door/sysop/sysop_facilities.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::kRemoteSpeed;
using testing::SysopTest;

TEST_F(SysopTest, LockOutTakesEverythingAwayAndEndsTheProgram) {
  start(kRemoteSpeed);
  EXPECT_EQ(exitCodeOf(scan::kAltL), 0);
  EXPECT_EQ(security(), 0);
  EXPECT_EQ(MinutesLeft(door()), 0);
  EXPECT_EQ(fx.line.dtr, std::vector<bool>{false});
  EXPECT_NE(log().find("User disconnected after lockout message."), std::string::npos);
  // No LockOut display file: the language's text tells the caller.
  EXPECT_NE(fx.line.received().find(
                "Sorry, but your access to this system has been suspended by the sysop."),
            std::string::npos);
}

// A caller who reads nothing gets a few seconds for the lock-out text.
TEST_F(SysopTest, LockOutOfACallerWhoReadsNothingEndsWithinSeconds) {
  start(kRemoteSpeed);
  fx.line.takes = 0;
  fx.clock.onIdle = [this] {
    if (fx.clock.idles > 10'000) throw std::runtime_error("the drain never ended");
  };
  EXPECT_EQ(exitCodeOf(scan::kAltL), 0);
  EXPECT_LT(fx.clock.elapsedMilliseconds(), 6'000u);
  EXPECT_EQ(fx.line.dtr, std::vector<bool>{false});
  EXPECT_NE(log().find("User disconnected after lockout message."), std::string::npos);
}

}  // namespace
}  // namespace vorn
