// Tests of platform/utf8_encoder.h.
#include "platform/utf8_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vorn {
namespace {

void AppendEncoded(vorn::Utf8OutputState& state, char byte, std::string& out) {
  std::array<char, vorn::kLongestUtf8Glyph> glyph{};
  out.append(glyph.data(),
             vorn::EncodeForUtf8Caller(state, static_cast<std::uint8_t>(byte), glyph.data()));
}

// Fed in two writes, split at `split`, over one state, as two sends are.
std::string Encoded(std::string_view sent, std::size_t split) {
  Utf8OutputState state;
  std::string out;
  for (const char byte : sent.substr(0, split)) AppendEncoded(state, byte, out);
  if (split < sent.size()) {
    for (const char byte : sent.substr(split)) AppendEncoded(state, byte, out);
  }
  return out;
}

TEST(Utf8OutputTest, CharacterBytesBecomeTheirGlyphsAndSequencesPassAsTheyAre) {
  const struct {
    const char* name;
    std::string sent;
    std::string out;
  } cases[] = {
      {"ASCII text", "Press <", "Press <"},
      {"line and box characters", "\xC4\xD9\xB0\xDB\xC9\xCD\xBB", "─┘░█╔═╗"},
      {"letters of other languages", "\x82\x94\xE1\x9C", "éöß£"},
      {"the last byte", "\xFF", "\u00A0"},
      {"control codes", "\r\n\x07\x08\x01\x0c\x16\x19", "\r\n\x07\x08\x01\x0c\x16\x19"},
      {"DEL is the house glyph", "\x7f", "⌂"},
      {"a colour sequence, then text", "\x1b[1;33m\xC4", "\x1b[1;33m─"},
      {"a cursor move and a clear", "\x1b[12;40H\x1b[K\xDB", "\x1b[12;40H\x1b[K█"},
      {"a sequence's final is never converted", "\x1b\xC4\xC4", "\x1b\xC4─"},
      {"ESC inside a sequence starts it anew", "\x1b[1\x1b[2J\xB1", "\x1b[1\x1b[2J▒"},
      {"a control byte ends a sequence as it does locally", "\x1b[\r\xC4", "\x1b[\r─"},
  };
  for (const auto& c : cases) {
    for (std::size_t split = 0; split <= c.sent.size(); ++split)
      EXPECT_EQ(Encoded(c.sent, split), c.out) << c.name << ", split at " << split;
  }
}

// Runs of any length, from any state: every byte value, in text and inside
// sequences, on both sides of each sixteen-byte block's edge, and a mixed
// stream cut at every place into two runs over one state.
TEST(Utf8OutputTest, ARunIsEncodedAsEachOfItsBytesInTurn) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) {
    everyByte += std::string(byte % 19, 'a');
    everyByte += static_cast<char>(byte);
    everyByte += "\x1b[";
    everyByte += static_cast<char>(byte);
    everyByte += "x\x1b" + std::string(1, static_cast<char>(byte)) + "\xC4";
  }
  std::string mixed;
  std::uint32_t seed = 7;
  constexpr std::string_view kAlphabet = "\x1b[;0123aZ \r\n\x7f\x80\xC4\xDB\xFF\x01\x16";
  for (int i = 0; i < 600; ++i) {
    seed = seed * 1664525u + 1013904223u;
    mixed += kAlphabet[(seed >> 16) % kAlphabet.size()];
  }
  const auto byEachByte = [](std::string_view bytes, Utf8OutputState& state) {
    std::string out;
    for (const char byte : bytes) AppendEncoded(state, byte, out);
    return out;
  };
  const auto asRun = [](std::string_view bytes, Utf8OutputState& state) {
    std::string out(bytes.size() * kLongestUtf8Glyph, '\0');
    out.resize(EncodeRunForUtf8Caller(state, bytes, out.data()));
    return out;
  };
  for (const std::string& stream : {everyByte, mixed}) {
    Utf8OutputState eachState;
    Utf8OutputState runState;
    EXPECT_EQ(asRun(stream, runState), byEachByte(stream, eachState));
    EXPECT_EQ(runState.phase, eachState.phase);
  }
  for (std::size_t split = 0; split <= mixed.size(); ++split) {
    const std::string_view first = std::string_view(mixed).substr(0, split);
    const std::string_view rest = std::string_view(mixed).substr(split);
    Utf8OutputState eachState;
    Utf8OutputState runState;
    std::string expected = byEachByte(first, eachState);
    expected += byEachByte(rest, eachState);
    std::string run = asRun(first, runState);
    run += asRun(rest, runState);
    ASSERT_EQ(run, expected) << "split at " << split;
  }
}

// Every length up to past two blocks, from text and from inside a sequence,
// of only 7-bit text, only three-byte glyphs, and mixed bytes, each run
// encoded into room of exactly three bytes a byte (so that a sanitizer
// build sees any store past it) and compared with the run encoded byte by
// byte from the same state.
TEST(Utf8OutputTest, RunsOfEveryShortLengthStayInTheirRoomFromEitherPhase) {
  std::string mixed;
  std::uint32_t seed = 11;
  for (int i = 0; i < 40; ++i) {
    seed = seed * 1664525u + 1013904223u;
    mixed += static_cast<char>(seed >> 24);
  }
  const struct {
    const char* name;
    std::string bytes;
  } kinds[] = {
      {"7-bit text", std::string(40, 'a')},
      {"three-byte glyphs", std::string(40, '\xDB')},
      {"mixed bytes", mixed},
  };
  for (const auto& kind : kinds) {
    for (const Utf8OutputPhase phase : {Utf8OutputPhase::kText, Utf8OutputPhase::kSequence}) {
      for (std::size_t length = 0; length <= kind.bytes.size(); ++length) {
        const std::string_view run = std::string_view(kind.bytes).substr(0, length);
        Utf8OutputState eachState{phase};
        std::string expected;
        for (const char byte : run) AppendEncoded(eachState, byte, expected);
        Utf8OutputState runState{phase};
        const auto room = std::make_unique<char[]>(length * kLongestUtf8Glyph + 1);
        const std::size_t written = EncodeRunForUtf8Caller(runState, run, room.get() + 1);
        ASSERT_EQ(std::string_view(room.get() + 1, written), expected)
            << kind.name << ", length " << length;
        EXPECT_EQ(runState.phase, eachState.phase) << kind.name << ", length " << length;
      }
    }
  }
}

}  // namespace
}  // namespace vorn
