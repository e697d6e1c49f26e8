// Tests of door/terminal/text_macros.h.
#include "door/terminal/text_macros.h"

#include <gtest/gtest.h>

#include <string>

#include "door/terminal/door.h"
#include "support/sysop_fixture.h"

namespace vorn {
namespace {

using testing::SysopTest;

TEST_F(SysopTest, TextMacrosGiveTheCallerAndTheSystem) {
  start();
  door().session.bbsName = "The Board";
  door().session.sysopName = "Sam Sysop";
  door().session.nodeNumber = 3;
  const struct {
    // Selects the function under test, since a code means different things in each: 'A' is the
    // caller's name in one and the date in the other.
    bool user;
    std::uint8_t code;
    std::string expected;
  } cases[] = {
      {true, 'A', "Test Caller"},
      {true, 'b', "Springfield"},
      {true, 'C', "100"},
      {true, 'D', "60"},
      {true, 'Z', ""},
      {false, 'A', "22-12-26"},
      {false, 'B', "14:03"},
      {false, 'C', "The Board"},
      {false, 'D', "Sam Sysop"},
      {false, 'E', "3"},
      {false, '?', ""},
  };
  // The lower-case 'b' must work like a capital, and a code without a meaning must give no text
  // instead of failing.
  for (const auto& c : cases) {
    const std::string text =
        c.user ? UserInformationMacro(door(), c.code) : SystemInformationMacro(door(), c.code);
    EXPECT_EQ(text, c.expected) << c.user << " " << c.code;
  }
}

}  // namespace
}  // namespace vorn
