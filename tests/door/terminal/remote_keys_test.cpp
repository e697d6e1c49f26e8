// Tests of door/terminal/remote_keys.h.
#include "door/terminal/remote_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorn {
namespace {

using namespace std::string_literals;

// What one run of the translator left: the keys it gave out and whether it still holds back bytes.
struct Translated {
  std::string keys;
  bool open = false;  // a sequence still waits for its next byte
};

// Feeds received in two runs cut at split. With the default npos, or a split equal to the length,
// the first run takes the whole text and the second is empty.
Translated Translate(std::string_view received, std::size_t split = std::string_view::npos) {
  RemoteKeyState state;
  Translated result;
  RemoteKeyTranslator translator(state, result.keys);
  // Two separate runs over the same state, as two polls would feed it.
  const std::string_view first = received.substr(0, split);
  // substr throws when its start lies beyond the end, so a split such as npos must not reach it.
  const std::string_view second =
      split < received.size() ? received.substr(split) : std::string_view();
  // Plain char may be signed; the cast keeps a byte such as 0xff at 255 instead of a negative
  // number.
  for (const char byte : first) translator.feed(static_cast<std::uint8_t>(byte));
  for (const char byte : second) translator.feed(static_cast<std::uint8_t>(byte));
  result.open = translator.inSequence();
  return result;
}

struct Case {
  const char* name;
  std::string received;
  std::string keys;
};

// An extended key comes out as two bytes, a 0 and then a code, so both columns hold zeros inside
// the text. The s suffix is needed for that: a string built from a plain literal would end at the
// first 0.
const Case kTable[] = {
    {"ctrl-A is Ctrl+Left", "\x01"s, "\0s"s},
    {"ctrl-C is PgDn", "\x03"s, "\0Q"s},
    {"ctrl-F is Ctrl+Right", "\x06"s, "\0t"s},
    {"ctrl-G is Del", "\x07"s, "\0S"s},
    {"ctrl-R is PgUp", "\x12"s, "\0I"s},
    {"ctrl-V is Ins", "\x16"s, "\0R"s},
    {"DEL is Del", "\x7f"s, "\0S"s},
    {"up", "\x1b[A"s, "\0H"s},
    {"down", "\x1b[B"s, "\0P"s},
    {"right", "\x1b[C"s, "\0M"s},
    {"left", "\x1b[D"s, "\0K"s},
    {"home", "\x1b[H"s, "\0G"s},
    {"end", "\x1b[K"s, "\0O"s},
    {"an unknown final is kept", "\x1b[x"s, "\x1b[x"s},
    {"a lower-case final is not a cursor key", "\x1b[a"s, "\x1b[a"s},
    {"ESC and another byte", "\x1bq"s, "\x1bq"s},
    {"ESC ESC is kept as received", "\x1b\x1b"s, "\x1b\x1b"s},
    {"a caller's own extended key", "\0H"s, "\0H"s},
    {"a 0 takes any second byte", "\0\x1b"s, "\0\x1b"s},
    {"ordinary bytes pass", "aZ\r\x08\xff"s, "aZ\r\x08\xff"s},
    {"ctrl-B has no key of its own", "\x02"s, "\x02"s},
    {"keys in a row", "a\x1b[Ab\x7f"s, "a\0Hb\0S"s},
    {"a sequence ends the escape, the next ESC starts anew", "\x1b[x\x1b[B"s, "\x1b[x\0P"s},
};

TEST(RemoteKeyTranslatorTest, TranslationTableFedWholeAndSplitAtEveryByteBoundary) {
  for (const Case& c : kTable) {
    // Both ends are included, so a three-byte sequence such as ESC [ A is tried at splits 0, 1, 2
    // and 3, with an empty first or second run at the outer two.
    for (std::size_t split = 0; split <= c.received.size(); ++split) {
      const Translated result = Translate(c.received, split);
      EXPECT_EQ(result.keys, c.keys) << c.name << ", split at " << split;
      EXPECT_FALSE(result.open) << c.name << ", split at " << split;
    }
  }
}

// Each prefix is one byte short of a key or could still grow into one. Nothing may be given out
// yet, since the next byte decides the result: ESC [ followed by A becomes up, followed by x it
// stays as received.
TEST(RemoteKeyTranslatorTest, SequencesStayOpenUntilTheirLastByte) {
  for (const std::string& prefix : {"\0"s, "\x1b"s, "\x1b["s}) {
    const Translated result = Translate(prefix);
    EXPECT_TRUE(result.open) << testing::PrintToString(prefix);
    EXPECT_EQ(result.keys, "") << testing::PrintToString(prefix);
  }
}

TEST(RemoteKeyTranslatorTest, TimeoutGivesOutWhatIsPendingAndDropsALoneZero) {
  const struct {
    std::string received;
    std::string keys;
  } cases[] = {
      {"\x1b"s, "\x1b"s},
      {"\x1b["s, "\x1b["s},
      {"\0"s, ""s},
      {"x"s, "x"s},  // nothing pending: nothing added
  };
  for (const auto& c : cases) {
    RemoteKeyState state;
    std::string keys;
    RemoteKeyTranslator translator(state, keys);
    // No sequence is complete in the first three cases, so what keys holds afterwards comes from
    // timeout alone; x has already gone through by itself.
    for (const char byte : c.received) translator.feed(static_cast<std::uint8_t>(byte));
    translator.timeout();
    EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.received);
    EXPECT_FALSE(translator.inSequence());
    // The translator is back on the ground: the next byte is a key of its own.
    translator.feed('[');
    // The bracket is a telling probe: if an ESC were still pending, it would be held back as the
    // second byte of a sequence instead of showing up at once.
    EXPECT_EQ(keys, c.keys + "[");
  }
}

// The translator writes straight into the string it was given and must only append. The queue ends
// as four bytes: a, b, 0 and K.
TEST(RemoteKeyTranslatorTest, AppendsBehindKeysAlreadyQueued) {
  RemoteKeyState state;
  std::string keys = "ab";
  RemoteKeyTranslator translator(state, keys);
  for (const char byte : "\x1b[D"s) translator.feed(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(keys, "ab\0K"s);
}

}  // namespace
}  // namespace vorn
