// Tests of door/terminal/cp437_text.h.
#include "door/terminal/cp437_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vorn {
namespace {

// Feeds literal values to the text helpers and compares whole results, without a door or a
// fixture. The checks go from single characters through number parsing and path endings to number
// and percentage formatting, dwelling on the inputs where a rule changes: empty text, the ends of
// the integer range, mixed separators and ties in rounding. The tests share no state, so their
// order does not matter.
TEST(StringsTest, UpCaseCharMapsLettersAndAccentedCapitals) {
  EXPECT_EQ(UpCaseChar('a'), 'A');
  EXPECT_EQ(UpCaseChar('z'), 'Z');
  EXPECT_EQ(UpCaseChar(0x81), 0x9A);
  EXPECT_EQ(UpCaseChar(0xA4), 0xA5);
  EXPECT_EQ(UpCaseChar(0x85), 0x85);
  EXPECT_EQ(UpCaseChar('1'), '1');
}

TEST(StringsTest, ToIntegerReadsTrimmedSignedDecimalsAndGivesZeroOtherwise) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Text that is not wholly one number gives 0, so "12a" is not read as 12. 2147483648 is one
  // above the largest 32-bit value and gives 0 instead of wrapping to a negative number.
  const Case cases[] = {{" 42 ", 42},
                        {"-7", -7},
                        {"+5", 5},
                        {"", 0},
                        {"10 - 20", 0},
                        {"2147483647", 2147483647},
                        {"-2147483648", -2147483647 - 1},
                        {"2147483648", 0},
                        {"12a", 0},
                        {"-", 0}};
  for (const auto& c : cases) EXPECT_EQ(ToInteger(c.text), c.value) << c.text;
}

TEST(StringsTest, HexToByteSkipsNonDigitsAndKeepsEightBits) {
  EXPECT_EQ(HexToByte("1f"), 0x1F);
  // The x and the g are skipped, which leaves the digits 4 and 2.
  EXPECT_EQ(HexToByte("x4g2"), 0x42);
  // 0x123 does not fit in a byte; the low eight bits, 0x23, remain.
  EXPECT_EQ(HexToByte("123"), 0x23);
}

TEST(StringsTest, AddBackslashAndTrimBlanks) {
  EXPECT_EQ(AddBackslash(" C:\\RA "), "C:\\RA\\");
  // A bare drive stays as it is: a backslash would turn the drive's current directory into its
  // root.
  EXPECT_EQ(AddBackslash("C:"), "C:");
  EXPECT_EQ(AddBackslash(""), "");
  // A directory keeps the separator it is written with.
  EXPECT_EQ(AddBackslash("/srv/bbs/RA"), "/srv/bbs/RA/");
  EXPECT_EQ(AddBackslash("/srv/bbs/RA/"), "/srv/bbs/RA/");
  EXPECT_EQ(AddBackslash("RA"), "RA\\");
  // With both separators in the path, the backslash is the one added.
  EXPECT_EQ(AddBackslash("C:\\RA/NODE1"), "C:\\RA/NODE1\\");
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end. Zero, tab and 0xFF are trimmed along with the blanks.
  EXPECT_EQ(TrimBlanks(std::string("\0\t x \xFF", 6)), "x");
}

TEST(StringsTest, NumberFormats) {
  EXPECT_EQ(ToDecimal(-5), "0");
  EXPECT_EQ(ToDecimal(120), "120");
  EXPECT_EQ(RightAligned(7, 3), "  7");
  // The width is a minimum: a longer number is not cut.
  EXPECT_EQ(RightAligned(1234, 3), "1234");
  EXPECT_EQ(Fixed2(100.0), "100.00");
  EXPECT_EQ(Fixed2(100.0 / 3.0), "33.33");
  // 0.0 / 0.0 is not a number and is shown as zero.
  EXPECT_EQ(Fixed2(0.0 / 0.0), "0.00");
  EXPECT_EQ(PadLeft("ab", 4, '0'), "00ab");
  EXPECT_EQ(LastChar(""), 0);
}

TEST(StringsTest, ShareTextRoundsTheExactQuotientHalfAwayFromZero) {
  struct Case {
    std::int64_t count;
    std::int64_t divisor;
    const char* text;
    bool belowTen;
  };
  // belowTen follows the exact quotient and not the rounded text. The rows with the largest 64-bit
  // value need care in the arithmetic: 100 times that count no longer fits in 64 bits, and a
  // double cannot tell it from its neighbours.
  const Case cases[] = {
      {1, 32, "3.13", true},              // 3.125: printf would keep the even 3.12
      {5, 32, "15.63", false},            // 15.625
      {3, 32, "9.38", true},              // 9.375
      {1, 3, "33.33", false},             // 33.333...
      {2, 3, "66.67", false},             // 66.666...
      {1, 8, "12.50", false},             // exact
      {1, 1, "100.00", false},            // exact
      {0, 7, "0.00", true},               // nothing counted
      {3, 0, "0.00", true},               // no divisor
      {1, 10, "10.00", false},            // exactly 10 has no extra blank
      {9999, 100000, "10.00", true},      // 9.999 is below 10 and shows rounded
      {1, 200000, "0.00", true},          // 0.0005 is below half a hundredth
      {1, 20000, "0.01", true},           // 0.005 rounds away from zero
      {3, 20000, "0.02", true},           // 0.015
      {99999, 100000, "100.00", false},   // 99.999 carries into the hundreds
      {250000, 1, "25000000.00", false},  // a wide column can exceed 100
      {-1, 32, "-3.13", true},
      {-1, 200000, "0.00", true},
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), "100.00",
       false},
      {std::numeric_limits<std::int64_t>::max() - 1, std::numeric_limits<std::int64_t>::max(),
       "100.00", false},
      {1, std::numeric_limits<std::int64_t>::max(), "0.00", true},
      {std::numeric_limits<std::int64_t>::max(), 1, "922337203685477580700.00", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShareText(c.count, c.divisor), c.text) << c.count << " of " << c.divisor;
    EXPECT_EQ(ShareBelowTen(c.count, c.divisor), c.belowTen) << c.count << " of " << c.divisor;
  }
}

}  // namespace
}  // namespace vorn
