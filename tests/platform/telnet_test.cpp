#include "platform/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorn {
namespace {

struct Case {
  const char* name;
  std::string_view received;
  std::string_view typed;
};

using std::string_view_literals::operator""sv;

// IAC is \xff; WILL \xfb, WONT \xfc, DO \xfd, DONT \xfe, SB \xfa, SE \xf0.
const Case kCases[] = {
    {"plain text", "abc", "abc"},
    {"IAC IAC is 0xFF",
     "a\xff\xff"
     "b",
     "a\xff"
     "b"},
    {"WILL dropped", "\xff\xfb\x01x", "x"},
    {"WONT dropped", "\xff\xfc\x03x", "x"},
    {"DO dropped", "\xff\xfd\x18x", "x"},
    {"DONT dropped", "\xff\xfe\x22x", "x"},
    {"option byte 0xFF dropped too", "\xff\xfb\xffx", "x"},
    {"subnegotiation dropped",
     "\xff\xfa\x18\x00xterm\xff\xf0"
     "a"sv,
     "a"},
    {"escaped IAC inside a subnegotiation",
     "\xff\xfa\x18\xff\xff\x01\xff\xf0"
     "a",
     "a"},
    {"NOP dropped",
     "\xff\xf1"
     "a",
     "a"},
    {"are-you-there dropped",
     "\xff\xf6"
     "a",
     "a"},
    {"stray SE dropped",
     "\xff\xf0"
     "a",
     "a"},
    {"CR NUL is CR", "a\r\0b"sv, "a\rb"},
    {"CR LF is CR", "a\r\nb", "a\rb"},
    {"CR CR LF", "\r\r\n", "\r\r"},
    {"CR then a letter", "\ra", "\ra"},
    {"CR then IAC IAC", "\r\xff\xff", "\r\xff"},
    {"LF alone passes", "\n", "\n"},
    {"NUL alone passes", "\0"sv, "\0"sv},
    {"negotiation between CR and LF", "\r\xff\xfd\x01\n", "\r\n"},
    {"unterminated subnegotiation ends at the next command", "\xff\xfa\x18zz\xff\xfd\x01z", "z"},
    {"trailing IAC waits", "a\xff", "a"},
};

std::string Feed(TelnetState& state, std::string_view bytes) {
  std::string typed;
  for (const char byte : bytes) {
    if (const auto out = TelnetReceive(state, static_cast<std::uint8_t>(byte)))
      typed += static_cast<char>(*out);
  }
  return typed;
}

TEST(TelnetTest, DropsCommandsAndKeepsTheCallersBytes) {
  for (const Case& c : kCases) {
    TelnetState state;
    EXPECT_EQ(Feed(state, c.received), c.typed) << c.name;
  }
}

TEST(TelnetTest, SplitAtEveryByteBoundary) {
  for (const Case& c : kCases) {
    for (std::size_t split = 0; split <= c.received.size(); ++split) {
      TelnetState first;
      std::string typed = Feed(first, c.received.substr(0, split));
      TelnetState second = first;
      typed += Feed(second, c.received.substr(split));
      EXPECT_EQ(typed, c.typed) << c.name << " split at " << split;
    }
  }
}

TEST(TelnetTest, EveryByteIsSafeInEveryPhase) {
  using Phase = TelnetState::Phase;
  for (const Phase phase : {Phase::kData, Phase::kAfterCr, Phase::kCommand, Phase::kOption,
                            Phase::kSubnegotiation, Phase::kSubCommand}) {
    for (int byte = 0; byte < 256; ++byte) {
      TelnetState state{phase};
      TelnetReceive(state, static_cast<std::uint8_t>(byte));
      // Whatever came, ordinary text is read again once any command is over.
      const std::string after = Feed(state,
                                     "\xff\xf0\xff\xf1"
                                     "ok");
      ASSERT_GE(after.size(), 2u) << static_cast<int>(phase) << "/" << byte;
      EXPECT_EQ(after.substr(after.size() - 2), "ok") << static_cast<int>(phase) << "/" << byte;
    }
  }
}

}  // namespace
}  // namespace vorn
