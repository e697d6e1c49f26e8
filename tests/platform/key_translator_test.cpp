// Tests of platform/key_translator.h.
#include "platform/key_translator.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

// A plain key carries its character code and a zero scan code; Ext below is the opposite, a zero
// code with the scan code telling which key it was.
PcKey Key(std::uint8_t code) { return PcKey{code, 0}; }
PcKey Ext(std::uint8_t scanCode) { return PcKey{0, scanCode}; }

struct Case {
  const char* name;
  // A view built from a plain literal stops at the first NUL, which is why the NUL row gives its
  // length explicitly.
  std::string_view bytes;
  // Also the expected value of pending() once the bytes are fed: true means the translator still
  // holds an unfinished sequence that only timeout() settles.
  bool thenTimeout;  // no byte follows within the wait
  // The keys of the whole case in order, those released by the timeout included; empty when the
  // input is dropped.
  std::vector<PcKey> keys;
};

// Rows with a split literal keep a letter or digit from being read as part of the hex escape
// before it. An unfinished sequence has two fates: ESC, ESC O and ESC [ may have been typed by
// hand and come out as keys, while a CSI with parameters or a cut UTF-8 character is dropped. A
// byte that breaks off a sequence is still handled itself: in ESC [ 1 ESC [ B the second ESC
// starts anew and gives down, 80. The huge parameter must saturate, since a wrapped number could
// match a real key.
const Case kCases[] = {
    {"letter", "a", false, {Key('a')}},
    {"CR is Enter", "\r", false, {Key(13)}},
    {"LF is Enter", "\n", false, {Key(13)}},
    {"DEL is backspace", "\x7f", false, {Key(8)}},
    {"BS is backspace", "\b", false, {Key(8)}},
    {"control keys pass", "\x03\t", false, {Key(3), Key(9)}},
    {"NUL is dropped", std::string_view("\0", 1), false, {}},
    {"up", "\x1b[A", false, {Ext(72)}},
    {"down", "\x1b[B", false, {Ext(80)}},
    {"right", "\x1b[C", false, {Ext(77)}},
    {"left", "\x1b[D", false, {Ext(75)}},
    {"application up", "\x1bOA", false, {Ext(72)}},
    {"application left", "\x1bOD", false, {Ext(75)}},
    {"home CSI H", "\x1b[H", false, {Ext(71)}},
    {"end CSI F", "\x1b[F", false, {Ext(79)}},
    {"home 1~", "\x1b[1~", false, {Ext(71)}},
    {"end 4~", "\x1b[4~", false, {Ext(79)}},
    {"home SS3 H", "\x1bOH", false, {Ext(71)}},
    {"end SS3 F", "\x1bOF", false, {Ext(79)}},
    {"page up", "\x1b[5~", false, {Ext(73)}},
    {"page down", "\x1b[6~", false, {Ext(81)}},
    {"insert", "\x1b[2~", false, {Ext(82)}},
    {"delete", "\x1b[3~", false, {Ext(83)}},
    {"F1 SS3", "\x1bOP", false, {Ext(59)}},
    {"F2 SS3", "\x1bOQ", false, {Ext(60)}},
    {"F3 SS3", "\x1bOR", false, {Ext(61)}},
    {"F4 SS3", "\x1bOS", false, {Ext(62)}},
    {"F1 11~", "\x1b[11~", false, {Ext(59)}},
    {"F2 12~", "\x1b[12~", false, {Ext(60)}},
    {"F3 13~", "\x1b[13~", false, {Ext(61)}},
    {"F4 14~", "\x1b[14~", false, {Ext(62)}},
    {"F5", "\x1b[15~", false, {Ext(63)}},
    {"F6", "\x1b[17~", false, {Ext(64)}},
    {"F7", "\x1b[18~", false, {Ext(65)}},
    {"F8", "\x1b[19~", false, {Ext(66)}},
    {"F9", "\x1b[20~", false, {Ext(67)}},
    {"F10", "\x1b[21~", false, {Ext(68)}},
    {"Linux console F1", "\x1b[[A", false, {Ext(59)}},
    {"Linux console F5", "\x1b[[E", false, {Ext(63)}},
    {"modifiers are ignored", "\x1b[1;5A", false, {Ext(72)}},
    {"modified F1", "\x1b[1;2P", false, {Ext(59)}},
    {"modified delete", "\x1b[3;5~", false, {Ext(83)}},
    {"Alt+a",
     "\x1b"
     "a",
     false,
     {Ext(30)}},
    {"Alt+Q upper case", "\x1bQ", false, {Ext(16)}},
    {"Alt+x", "\x1bx", false, {Ext(45)}},
    {"Alt+z", "\x1bz", false, {Ext(44)}},
    {"Alt+o lower case needs no wait", "\x1bo", false, {Ext(24)}},
    {"ESC alone after the wait", "\x1b", true, {Key(27)}},
    {"ESC O alone is Alt+O", "\x1bO", true, {Ext(24)}},
    {"ESC O then a key", "\x1bOx", false, {Ext(24), Key('x')}},
    {"ESC [ typed as such", "\x1b[", true, {Key(27), Key('[')}},
    {"ESC ESC then up", "\x1b\x1b[A", false, {Key(27), Ext(72)}},
    {"ESC then a digit",
     "\x1b"
     "1",
     false,
     {Key(27), Key('1')}},
    {"ESC then Enter", "\x1b\r", false, {Key(27), Key(13)}},
    {"unknown tilde key dropped", "\x1b[99~", false, {}},
    {"unknown final dropped", "\x1b[Z", false, {}},
    {"huge parameter saturates", "\x1b[99999999999999~a", false, {Key('a')}},
    {"cut CSI dropped at the wait", "\x1b[1;5", true, {}},
    {"CSI broken off by a control byte", "\x1b[1\r", false, {Key(13)}},
    {"CSI broken off by ESC", "\x1b[1\x1b[B", false, {Ext(80)}},
    {"UTF-8 e acute", "\xc3\xa9", false, {Key(0x82)}},
    {"UTF-8 light shade", "\xe2\x96\x91", false, {Key(0xB0)}},
    {"UTF-8 without a CP437 form", "\xe2\x82\xac", false, {}},
    {"UTF-8 four bytes", "\xf0\x9f\x98\x80z", false, {Key('z')}},
    {"cut UTF-8 dropped",
     "\xc3"
     "a",
     false,
     {Key('a')}},
    {"stray continuation byte",
     "\x80\xbf"
     "b",
     false,
     {Key('b')}},
    {"invalid lead bytes",
     "\xc0\xc1\xf5\xff"
     "c",
     false,
     {Key('c')}},
    {"cut UTF-8 at the wait", "\xe2\x96", true, {}},
};

// The translator is taken by reference, so an unfinished sequence stays in it after the call for
// the caller to continue, copy or time out. No timeout is applied here.
std::deque<PcKey> Translate(KeyTranslator& translator, std::string_view bytes) {
  std::deque<PcKey> keys;
  for (const char byte : bytes) translator.feed(static_cast<std::uint8_t>(byte), keys);
  return keys;
}

TEST(KeyTranslatorTest, TranslatesTerminalSequencesToPcKeys) {
  for (const Case& c : kCases) {
    // A new translator for each row keeps leftovers of one case from changing the next.
    KeyTranslator translator;
    std::deque<PcKey> keys = Translate(translator, c.bytes);
    // Checked both ways: a complete sequence must not make the reader wait, and an ambiguous one
    // must not be settled early.
    EXPECT_EQ(translator.pending(), c.thenTimeout) << c.name;
    if (c.thenTimeout) translator.timeout(keys);
    EXPECT_EQ(std::vector<PcKey>(keys.begin(), keys.end()), c.keys) << c.name;
    EXPECT_FALSE(translator.pending()) << c.name;
    // Nothing is left over for a later wait to release.
    translator.timeout(keys);
    // The second timeout appends to the same queue, so a key released twice would show as a larger
    // count.
    EXPECT_EQ(keys.size(), c.keys.size()) << c.name;
  }
}

// The whole state is the translator's record: a sequence split anywhere and
// continued in a copy gives the same keys.
TEST(KeyTranslatorTest, SplitAtEveryByteBoundary) {
  for (const Case& c : kCases) {
    // Both ends are included, so either half may be empty. The five bytes of ESC [ 1 5 ~ are split
    // in six ways, from 0 to 5, and each must give one F5.
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      KeyTranslator first;
      std::deque<PcKey> keys = Translate(first, c.bytes.substr(0, split));
      // The copy is made in mid-sequence and only it is fed from here on, so state held outside
      // the object's copied value would be lost and the keys would differ.
      KeyTranslator second = first;
      for (const PcKey& key : Translate(second, c.bytes.substr(split))) keys.push_back(key);
      // The timeout comes only after the second half; a split between reads is no pause and must
      // not release a lone ESC.
      if (c.thenTimeout) second.timeout(keys);
      EXPECT_EQ(std::vector<PcKey>(keys.begin(), keys.end()), c.keys)
          << c.name << " split at " << split;
    }
  }
}

TEST(KeyTranslatorTest, EveryLetterHasItsAltScanCode) {
  const std::string_view letters = "qwertyuiopasdfghjklzxcvbnm";
  // Scan codes run along the keyboard rows with gaps between them: 16 to 25 for q to p, 30 to 38
  // for a to l, 44 to 50 for z to m. Each entry pairs with the letter at the same index, so index
  // 10 is a with 30.
  const std::uint8_t scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // Both cases of a letter must give the same scan code, because Alt+Q and Alt+q are one key.
    for (const char letter : {letters[i], static_cast<char>(letters[i] - 'a' + 'A')}) {
      if (letter == 'O') continue;  // ESC O begins a sequence: tested above
      KeyTranslator translator;
      const std::deque<PcKey> keys = Translate(translator, std::string("\x1b") + letter);
      // Must stop the test on failure, since front() on an empty queue is undefined.
      ASSERT_EQ(keys.size(), 1u) << letter;
      EXPECT_EQ(keys.front(), Ext(scans[i])) << letter;
    }
  }
}

}  // namespace
}  // namespace vorn
