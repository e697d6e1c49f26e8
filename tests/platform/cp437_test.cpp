// Tests of platform/cp437.h.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

TEST(Cp437Test, EveryGlyphAbove127LeadsBackToItsByte) {
  // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop would not
  // end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char16_t glyph = kCp437ToUnicode[static_cast<std::size_t>(byte)];
    EXPECT_EQ(Cp437ByteOf(glyph), byte) << byte;
    const std::string utf8 = Cp437ToUtf8(static_cast<std::uint8_t>(byte));
    const Utf8Character decoded = DecodeUtf8(utf8);
    EXPECT_EQ(decoded.length, utf8.size()) << byte;
    EXPECT_EQ(decoded.code, glyph) << byte;
  }
}

// U+2302 is the glyph of byte 0x7F and A is byte 0x41: both are in the code page, but Cp437ByteOf
// answers for the upper half alone.
TEST(Cp437Test, CharactersWithoutAByteAbove127HaveNone) {
  // The euro sign, a letter of another script, a glyph of a control byte,
  // a plain letter: none is one of the code page's upper half.
  for (const char32_t character : {U'\u20AC', U'\u0416', U'\u263A', U'\u2302', U'A', U'\U0001F600'})
    EXPECT_FALSE(Cp437ByteOf(character).has_value()) << static_cast<unsigned>(character);
}

TEST(Cp437Test, DecodesUtf8AndRefusesWhatIsNot) {
  struct Case {
    std::string bytes;
    std::size_t length;
    char32_t code;
  };
  // Length 0 means refused, and empty input gives it too. C3 BC decodes as 3 * 64 + 0x3C = 0xFC;
  // the "rest" behind it must not be counted.
  const Case cases[] = {
      {"A", 1, U'A'},
      {"\xC3\xBC"
       "rest",
       2, U'\u00FC'},
      {"\xE2\x95\x90", 3, U'\u2550'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"", 0, 0},
      {"\xC3", 0, 0},              // cut short
      {"\xC3(", 0, 0},             // a continuation byte missing
      {"\xBC", 0, 0},              // a stray continuation byte
      {"\xC0\xAF", 0, 0},          // an overlong slash
      {"\xE0\x80\xAF", 0, 0},      // the same, in three bytes
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xFC", 0, 0},              // Latin-1 and CP437 bytes are not UTF-8
  };
  for (const auto& c : cases) {
    const Utf8Character decoded = DecodeUtf8(c.bytes);
    EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(c.bytes);
    // The code of a refused sequence is left open, so callers have to look at the length first.
    if (c.length != 0) {
      EXPECT_EQ(decoded.code, c.code) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(Utf8ToCp437, Cases) {
  struct Case {
    const char* name;
    std::string utf8, cp437;
  };
  // A valid character without a byte becomes one question mark for its whole sequence, so the
  // three bytes of the euro sign give one. In a malformed sequence each byte gives its own, as in
  // the five for the two overlong forms. Some literals are split because a hex escape takes in
  // every hex digit after it: "\xa0b" would be read as a single escape.
  const std::vector<Case> cases{
      {"plain ASCII", "Joe Caller", "Joe Caller"},
      {"control characters stay the bytes they are", "a\x1b[2Jb\x07\x7f", "a\x1b[2Jb\x07\x7f"},
      {"accented letters", "J\xc3\xbcrgen M\xc3\xa9ndez", "J\x81rgen M\x82ndez"},
      {"box drawing and Greek", "\xe2\x95\x94\xce\xb1\xe2\x96\x88", "\xc9\xe0\xdb"},
      {"no-break space",
       "a\xc2\xa0"
       "b",
       "a\xff"
       "b"},
      {"a character the code page lacks",
       "\xe2\x82\xac"
       "5",
       "?5"},
      {"beyond the basic plane", "\xf0\x9f\x98\x80!", "?!"},
      {"glyphs of the control bytes are not those bytes", "\xe2\x98\xba\xe2\x8c\x82", "??"},
      {"a C1 control character",
       "\xc2\x9b"
       "2J",
       "?2J"},
      {"a sequence cut short", "x\xe2\x94", "x??"},
      {"a continuation byte alone", "\x80y", "?y"},
      {"an overlong form", "\xc0\xaf\xe0\x80\xaf", "?????"},
      {"a surrogate", "\xed\xa0\x80", "???"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Utf8TextToCp437(test.utf8), test.cp437);
  }
}

// Here the way back goes through the text conversion, so each two- or three-byte sequence must
// shrink to exactly one byte. A question mark would show a glyph that was not found.
TEST(Utf8ToCp437, EveryUpperGlyphComesBack) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(Utf8TextToCp437(Cp437ToUtf8(static_cast<std::uint8_t>(byte))),
              std::string(1, static_cast<char>(byte)));
  }
}

}  // namespace
}  // namespace vorn
