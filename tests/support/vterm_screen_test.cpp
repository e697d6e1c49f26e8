// Tests of support/vterm_screen.h.
#include "support/vterm_screen.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/screen_picture.h"

namespace vorn::testing {
namespace {

// Each byte sits between x and y, so one taken as a control, dropped, or drawn two columns wide
// would move y or the cursor. Three one-column glyphs leave the cursor at column 4. The loop
// counts in an int because an 8-bit counter would wrap after 0xFF and never end.
TEST(VtermScreenTest, EveryHighByteComesBackAsItsCp437Glyph) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    VtermScreen terminal;
    terminal.feed(std::string{'x', static_cast<char>(byte), 'y'});
    EXPECT_EQ(terminal.cell(1, 1).character, 'x') << byte;
    EXPECT_EQ(terminal.cell(2, 1).character, byte) << byte;
    EXPECT_EQ(terminal.cell(3, 1).character, 'y') << byte;
    EXPECT_EQ(terminal.cursorColumn(), 4) << byte;
  }
}

TEST(VtermScreenTest, Utf8IsDrawnAsItIs) {
  VtermScreen terminal;
  // The three code points are the CP437 glyphs of 0xB0, 0x01 and 0x7F. Colour 97 is bright white
  // (15) and 40 is black (0), which gives attribute 0x0F.
  terminal.feedUtf8("\x1B[0;97;40m\u2591\u263A\u2302");
  EXPECT_EQ(terminal.cell(1, 1).character, 0xB0);
  EXPECT_EQ(terminal.cell(1, 1).attribute, 0x0F);
  EXPECT_EQ(terminal.cell(2, 1).character, 0x01);  // the PC's glyphs of control bytes come back too
  EXPECT_EQ(terminal.cell(3, 1).character, 0x7F);
  EXPECT_EQ(terminal.cursorColumn(), 4);
}

TEST(VtermScreenTest, CodePointsMapBackToBytes) {
  EXPECT_EQ(Cp437FromCodePoint(0), ' ');
  EXPECT_EQ(Cp437FromCodePoint('A'), 'A');
  EXPECT_EQ(Cp437FromCodePoint(0x2500), 0xC4);
  EXPECT_EQ(Cp437FromCodePoint(0x00C7), 0x80);
  EXPECT_EQ(Cp437FromCodePoint(0x00A0), 0xFF);
  EXPECT_EQ(Cp437FromCodePoint(0x263A), 0x01);
  // U+4E00 is a Chinese character, so no CP437 byte has it as its glyph.
  EXPECT_EQ(Cp437FromCodePoint(0x4E00), '?');
  // Only the high byte changes: 0xC4 is U+2500, whose UTF-8 is E2 94 80. The escape sequence has
  // to pass through unchanged.
  EXPECT_EQ(Cp437StreamForVterm("a\xC4\x1B[m"), "a\xE2\x94\x80\x1B[m");
}

TEST(VtermScreenTest, ColourOrderIsThePcOrder) {
  // ANSI holds red in bit 0 and blue in bit 2, the PC the other way round, so the mapping swaps
  // these bits: 1 becomes 4 and 3 becomes 6, while 0, 2, 5 and 7 stay.
  const std::uint8_t expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int ansi = 0; ansi < 8; ++ansi) EXPECT_EQ(PcColourOfAnsi(ansi), expected[ansi]);
}

TEST(VtermScreenTest, AttributesMapToPcAttributes) {
  struct Case {
    const char* codes;
    std::uint8_t attribute;
  };
  // An attribute is the sum of its parts. Blink 0x80, blue background 0x10 and cyan 0x03 make
  // 0x93; bold adds 8 to yellow's 6 for 0x0E. Green on red is 0x42, and reverse swaps the halves
  // to 0x24.
  const Case cases[] = {
      {"", 0x07},               // default colours
      {"\x1B[31m", 0x04},       // ANSI red is PC 4
      {"\x1B[34m", 0x01},       // ANSI blue is PC 1
      {"\x1B[1;33m", 0x0E},     // bold yellow
      {"\x1B[5;36;44m", 0x93},  // blink, cyan on blue
      {"\x1B[93m", 0x0E},       // bright yellow by index
      {"\x1B[1;33m\x1B[0m", 0x07},
      {"\x1B[32;41m\x1B[7m", 0x24},  // reverse: red on green
  };
  for (const Case& c : cases) {
    VtermScreen terminal;
    terminal.feed(std::string(c.codes) + "X");
    EXPECT_EQ(terminal.cell(1, 1).attribute, c.attribute)
        << ::testing::PrintToString(std::string(c.codes));
  }
}

TEST(VtermScreenTest, DrawsAKnownSequenceAsAPicture) {
  VtermScreen terminal;
  // The clear must remove "junk". The lines then start at row 5, column 10, and CR LF leads to row
  // 6, column 1, where four letters leave the cursor at column 5.
  terminal.feed("junk\x1B[2J\x1B[H\x1B[1;33mYellow\x1B[0m\x1B[5;10H\xC4\xC4\xC4\r\n\x1B[44mblue");
  const std::string expected = ExpectedScreen()
                                   .row(1, "Yellow", "0E*6 07*74")
                                   .row(5, "         ───", "07*80")
                                   .row(6, "blue", "17*4 07*76")
                                   .picture();
  EXPECT_EQ(terminal.picture(), expected);
  EXPECT_EQ(terminal.cursorColumn(), 5);
  EXPECT_EQ(terminal.cursorRow(), 6);
  EXPECT_EQ(CallerScreenPicture(
                "junk\x1B[2J\x1B[H\x1B[1;33mYellow\x1B[0m\x1B[5;10H\xC4\xC4\xC4\r\n\x1B[44mblue"),
            expected);
}

TEST(VtermScreenTest, ClearingTakesTheCurrentBackground) {
  VtermScreen terminal;
  terminal.feed("\x1B[44m\x1B[2J");
  // The far corner shows that the clear reached the whole screen: default foreground 7 on blue
  // background 1 is 0x17.
  EXPECT_EQ(terminal.cell(80, 25).attribute, 0x17);
  EXPECT_EQ(terminal.cell(80, 25).character, ' ');
}

}  // namespace
}  // namespace vorn::testing
