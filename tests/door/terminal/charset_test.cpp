// Tests of door/terminal/charset.h.
#include "door/terminal/charset.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace vorn {
namespace {

using namespace std::string_literals;

TEST(CharsetSettingTest, NamesOneOfThreeCharsets) {
  EXPECT_EQ(ParseCallerCharset(""), CallerCharset::kCp437);
  EXPECT_EQ(ParseCallerCharset("cp437"), CallerCharset::kCp437);
  EXPECT_EQ(ParseCallerCharset("utf8"), CallerCharset::kUtf8);
  EXPECT_EQ(ParseCallerCharset("auto"), CallerCharset::kAuto);
  // The match is exact: case, a hyphen or a leading blank makes a name unknown. The empty result
  // keeps that apart from a chosen charset.
  for (const char* unknown : {"UTF8", "utf-8", "latin1", " utf8"})
    EXPECT_EQ(ParseCallerCharset(unknown), std::nullopt) << unknown;
}

struct Decoded {
  std::string keys;
  bool pending = false;
};

// Feeds the bytes one at a time through a single state, as a character's bytes may arrive apart,
// and collects the keys that come out.
Decoded Decode(std::string_view received) {
  Utf8KeyState state;
  Decoded result;
  for (const char byte : received) {
    const Utf8Key key = DecodeUtf8Key(state, static_cast<std::uint8_t>(byte));
    if (key.outcome == Utf8KeyOutcome::kKey) result.keys.push_back(static_cast<char>(key.key));
    // Overwritten at each byte, so in the end it tells whether the last byte left a character
    // unfinished.
    result.pending = key.outcome == Utf8KeyOutcome::kPending;
  }
  return result;
}

TEST(Utf8KeyTest, TypedCharactersBecomeCp437BytesOrNothing) {
  // A broken sequence is dropped, but the byte that broke it counts anew: in E2 C3 A9 the C3 ends
  // the first character and begins é, key 0x82. The house is left out because its CP437 byte is
  // 0x7F, which would act as Del.
  const struct {
    const char* name;
    std::string received;
    std::string keys;
  } cases[] = {
      {"ASCII and control keys pass", "aZ\r\x1b[A\x7f"s, "aZ\r\x1b[A\x7f"s},
      {"two-byte letters", "é ß ü"s, "\x82 \xE1 \x81"s},
      {"three-byte box characters", "─┘█"s, "\xC4\xD9\xDB"s},
      {"no-break space", "\u00A0"s, "\xFF"s},
      {"a character CP437 lacks", "a€b"s, "ab"s},
      {"a four-byte character", "a😀b"s, "ab"s},
      {"a control byte's glyph is no control key", "☺♥"s, ""s},
      {"the house is no Del key", "⌂"s, ""s},
      {"a stray continuation byte",
       "\x80"
       "a\xBF"s,
       "a"s},
      {"a sequence broken off by ASCII",
       "\xC3"
       "a\xE2\x94x"s,
       "ax"s},
      {"a sequence broken off by a lead byte", "\xE2\xC3\xA9"s, "\x82"s},
      {"a raw CP437 byte", "\xC4z"s, "z"s},
      {"overlong forms", "\xC0\xAF\xC1\xBF\xE0\x80\xAF\xF0\x80\x80\xAF."s, "."s},
      {"a surrogate", "\xED\xA0\x80."s, "."s},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80\xF5\x80."s, "."s},
      {"bytes no sequence begins with", "\xFE\xFF."s, "."s},
  };
  for (const auto& c : cases) {
    const Decoded result = Decode(c.received);
    EXPECT_EQ(result.keys, c.keys) << c.name;
    // Malformed input must not leave a sequence open either, or it would spoil the next key.
    EXPECT_FALSE(result.pending) << c.name;
  }
}

TEST(Utf8KeyTest, AnUnfinishedCharacterGivesNothingUntilItsLastByte) {
  for (const std::string& character : {"é"s, "─"s, "😀"s}) {
    // Stops one byte short of the whole character, so é is cut once, the line three times less
    // one, and the emoji at three places.
    for (std::size_t length = 1; length < character.size(); ++length) {
      const Decoded part = Decode(character.substr(0, length));
      EXPECT_EQ(part.keys, "") << character << " cut to " << length;
      EXPECT_TRUE(part.pending) << character << " cut to " << length;
    }
  }
  // Every CP437 character above 0x7F comes back as its own byte.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    // The round trip holds only if no two of these bytes share a Unicode character in the table.
    EXPECT_EQ(Cp437KeyOf(kCp437ToUnicode[static_cast<std::size_t>(byte)]), byte) << byte;
  }
}

struct Reply {
  std::optional<int> column;
  std::string notReply;
  std::string rest;  // the bytes after a completed reply, not fed
};

// Feeds bytes until a reply is complete. Those that turn out not to belong to one are appended to
// notReply as the reader gives them up.
Reply ReadReply(std::string_view received) {
  CursorReplyState state;
  Reply result;
  for (std::size_t index = 0; index < received.size(); ++index) {
    result.column =
        FeedCursorReply(state, static_cast<std::uint8_t>(received[index]), result.notReply);
    // Tests whether a column is there, not its value; the bytes behind the reply stay unread.
    if (result.column) {
      result.rest = received.substr(index + 1);
      return result;
    }
  }
  // Bytes still held as a possible reply when the input ends would otherwise be lost: "\x1b[1;"
  // comes back whole this way.
  result.notReply += state.partial;
  return result;
}

TEST(CursorReplyTest, TheReplyIsReadAndEverythingElseHandedBackInOrder) {
  // Two kinds of overlong number differ: a column of 123456 is still a reply and is capped to 999,
  // while ten digits make the sequence too long, so its bytes are handed back.
  const struct {
    const char* name;
    std::string received;
    std::optional<int> column;
    std::string notReply;
    std::string rest;
  } cases[] = {
      {"a UTF-8 terminal", "\x1b[1;2R", 2, "", ""},
      {"a CP437 terminal", "\x1b[25;4R", 4, "", ""},
      {"keys before it", "ab\r\x1b[3;2R", 2, "ab\r", ""},
      {"keys after it are left", "\x1b[3;2Rxy", 2, "", "xy"},
      {"a cursor key before it", "\x1b[A\x1b[1;2R", 2, "\x1b[A", ""},
      {"ESC ESC", "\x1b\x1b[1;2R", 2, "\x1b", ""},
      {"an escape without the bracket", "\x1bq\x1b[1;2R", 2, "\x1bq", ""},
      {"a wrong final", "\x1b[1;2x", std::nullopt, "\x1b[1;2x", ""},
      {"no reply at all", "hello", std::nullopt, "hello", ""},
      {"cut off", "\x1b[1;", std::nullopt, "\x1b[1;", ""},
      {"too long for a reply", "\x1b[1;2345678901R", std::nullopt, "\x1b[1;2345678901R", ""},
      {"a huge column is capped", "\x1b[1;123456R", 999, "", ""},
  };
  for (const auto& c : cases) {
    const Reply result = ReadReply(c.received);
    EXPECT_EQ(result.column, c.column) << c.name;
    EXPECT_EQ(result.notReply, c.notReply) << c.name;
    EXPECT_EQ(result.rest, c.rest) << c.name;
  }
}

}  // namespace
}  // namespace vorn
