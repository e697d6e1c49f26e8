// Tests of check/safe_text.h.
#include "check/safe_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Feeds raw bytes to the two functions that make text fit to show, and compares the result.
// ShownCp437 turns high bytes into code page 437 glyphs, while ShownPath keeps valid UTF-8 and
// writes broken bytes as \xNN; both escape control characters.
struct Case {
  std::string name;
  std::string input;
  std::string expected;
};

TEST(SafeTextTest, Cp437NamesShowTheirGlyphsAndEscapeControlBytes) {
  // The length 6 is given because the NUL would otherwise end the string before DEL.
  const std::vector<Case> cases{
      {"plain", "Joe Caller", "Joe Caller"},
      {"accented and box characters", "J\x94rg \xC4\xD9", "J\u00f6rg \u2500\u2518"},
      {"an escape sequence", "\x1b[2J\x1b]0;x\x07", "\\x1b[2J\\x1b]0;x\\x07"},
      {"line ends, NUL and DEL", std::string("a\r\nb\x00\x7f", 6), "a\\x0d\\x0ab\\x00\\x7f"},
      {"CP437's CSI-looking byte is a glyph", "\x9b", "\u00a2"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ShownCp437(test.input), test.expected);
  }
}

TEST(SafeTextTest, PathsKeepValidUtf8AndEscapeControlsAndBrokenBytes) {
  // The literal is split after \x9b because the compiler would read the digits 31 as part of that
  // escape. C2 9B is valid UTF-8 but a control character, so it is escaped all the same.
  const std::vector<Case> cases{
      {"plain", "/srv/bbs/RA/CONFIG.RA", "/srv/bbs/RA/CONFIG.RA"},
      {"UTF-8 kept", "/srv/b\u00e4r/\u2603", "/srv/b\u00e4r/\u2603"},
      {"C0 control", "/srv/\x1b[31m", "/srv/\\x1b[31m"},
      {"C1 control CSI in UTF-8",
       "/srv/\xc2\x9b"
       "31m",
       "/srv/\\xc2\\x9b31m"},
      {"a CP437 byte that is no UTF-8", "/srv/J\x94rg", "/srv/J\\x94rg"},
      {"an overlong form", "/\xc0\xaf", "/\\xc0\\xaf"},
      {"a surrogate", "/\xed\xa0\x80", "/\\xed\\xa0\\x80"},
      {"cut off at the end", "/a\xe2\x98", "/a\\xe2\\x98"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ShownPath(test.input), test.expected);
  }
}

}  // namespace
}  // namespace vorn
