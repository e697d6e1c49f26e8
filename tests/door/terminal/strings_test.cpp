/*
 * Checks the string and number helpers against fixed results, with the weight on the edges: bytes
 * above ASCII, integer limits, blanks, separators and NaN.
 */
#include "door/terminal/strings.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(StringsTest, UpCaseCharMapsLettersAndAccentedCapitals) {
  EXPECT_EQ(UpCaseChar('a'), 'A');
  EXPECT_EQ(UpCaseChar('z'), 'Z');
  // In CP437 0x81 and 0x9A are the two cases of one letter, as are 0xA4 and 0xA5; 0x85 has no
  // capital there and stays.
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
  // The limits of 32 bits are valid, one more gives 0. The lowest value is written as a difference
  // because 2147483648 does not fit an int.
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
  EXPECT_EQ(HexToByte("x4g2"), 0x42);
  EXPECT_EQ(HexToByte("123"), 0x23);
}

TEST(StringsTest, AddBackslashAndTrimBlanks) {
  EXPECT_EQ(AddBackslash(" C:\\RA "), "C:\\RA\\");
  EXPECT_EQ(AddBackslash("C:"), "C:");
  EXPECT_EQ(AddBackslash(""), "");
  // A directory keeps the separator it is written with.
  EXPECT_EQ(AddBackslash("/srv/bbs/RA"), "/srv/bbs/RA/");
  EXPECT_EQ(AddBackslash("/srv/bbs/RA/"), "/srv/bbs/RA/");
  EXPECT_EQ(AddBackslash("RA"), "RA\\");
  // One backslash is enough to make the added separator a backslash.
  EXPECT_EQ(AddBackslash("C:\\RA/NODE1"), "C:\\RA/NODE1\\");
  // The length of 6 keeps the leading NUL in the string.
  EXPECT_EQ(TrimBlanks(std::string("\0\t x \xFF", 6)), "x");
}

TEST(StringsTest, NumberFormats) {
  EXPECT_EQ(ToDecimal(-5), "0");
  EXPECT_EQ(ToDecimal(120), "120");
  EXPECT_EQ(RightAligned(7, 3), "  7");
  // The width is a minimum: longer numbers are not cut.
  EXPECT_EQ(RightAligned(1234, 3), "1234");
  EXPECT_EQ(Fixed2(100.0), "100.00");
  EXPECT_EQ(Fixed2(100.0 / 3.0), "33.33");
  EXPECT_EQ(Fixed2(0.0 / 0.0), "0.00");
  EXPECT_EQ(Percentage(3, 0), 0.0);
  EXPECT_EQ(PadLeft("ab", 4, '0'), "00ab");
  EXPECT_EQ(LastChar(""), 0);
}

}  // namespace
}  // namespace vorn
