// Tests of platform/telnet.h.
#include "platform/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorn {
namespace {

// Runs scripted byte strings through a telnet receiver and compares the two streams that come out:
// bytes the caller typed and negotiation answers for the client. FeedBoth hands the bytes to
// TelnetReceive one at a time, and Feed keeps the typed half; two tables hold inputs and expected
// results. What the receiver remembers between bytes sits in the TelnetState passed by reference,
// so tests can copy it in the middle of a command and carry on with the copy. TelnetOffer changes
// the same state, and an option's standing there decides whether a later request is answered.
struct Case {
  const char* name;
  // Cases containing a NUL need the sv literal: a view made from a plain literal would end at the
  // first NUL and cut the case short.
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

// What the caller typed, and what the door answered, as bytes on the line.
struct Fed {
  std::string typed;
  std::string answered;
};

// Changes the caller's state in place, so a second call goes on in the middle of whatever command
// the first one left open. An answer is spelled out as the three bytes on the line: refusing
// option 0x18 gives \xff\xfc\x18.
Fed FeedBoth(TelnetState& state, std::string_view bytes) {
  Fed fed;
  for (const char byte : bytes) {
    const TelnetInput input = TelnetReceive(state, static_cast<std::uint8_t>(byte));
    // Asks whether a byte is present, not whether it is nonzero; a typed NUL has to be appended
    // too.
    if (input.typed) fed.typed += static_cast<char>(*input.typed);
    if (input.answer) {
      fed.answered += static_cast<char>(telnet::kIac);
      fed.answered += static_cast<char>(input.answer->verb);
      fed.answered += static_cast<char>(input.answer->option);
    }
  }
  return fed;
}

// Throws the answers away, but negotiation in the bytes still changes the options held in state.
std::string Feed(TelnetState& state, std::string_view bytes) {
  return FeedBoth(state, bytes).typed;
}

TEST(TelnetTest, DropsCommandsAndKeepsTheCallersBytes) {
  for (const Case& c : kCases) {
    // A fresh state per case keeps an unfinished command, such as the trailing IAC, from
    // swallowing the start of the next case.
    TelnetState state;
    EXPECT_EQ(Feed(state, c.received), c.typed) << c.name;
  }
}

TEST(TelnetTest, SplitAtEveryByteBoundary) {
  for (const Case& c : kCases) {
    // Runs up to and including the full size, so the first or the second half may be empty.
    for (std::size_t split = 0; split <= c.received.size(); ++split) {
      TelnetState first;
      std::string typed = Feed(first, c.received.substr(0, split));
      // Going on with a copy shows that a break between, say, IAC and DO loses nothing that is not
      // in TelnetState.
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
      // Two commands precede "ok" because the first may be eaten by what is pending: an open
      // option takes its \xff, and \xf0 then arrives as text. The second pair ends whatever is
      // still open. Extra bytes may therefore come before "ok", so just the tail is compared; the
      // size is asserted first because size() - 2 would wrap around on a shorter string.
      ASSERT_GE(after.size(), 2u) << static_cast<int>(phase) << "/" << byte;
      EXPECT_EQ(after.substr(after.size() - 2), "ok") << static_cast<int>(phase) << "/" << byte;
    }
  }
}

TEST(TelnetTest, OffersEchoAndSuppressGoAheadOnce) {
  TelnetState state;
  EXPECT_EQ(TelnetOffer(state), "\xff\xfb\x01\xff\xfb\x03");
  EXPECT_EQ(state.echo, TelnetOption::kOffered);
  EXPECT_EQ(state.suppressGoAhead, TelnetOption::kOffered);
  EXPECT_EQ(TelnetOffer(state), "") << "an offer still open is not made again";
  // The client's DO for both options moves them from kOffered to kOn, so the last TelnetOffer is
  // tried against a different state than the one before it.
  FeedBoth(state, "\xff\xfd\x01\xff\xfd\x03");
  EXPECT_EQ(TelnetOffer(state), "") << "nor one the client took up";
}

// How the door's options stand before and after.
using Option = TelnetOption;
// The rows follow one rule per starting state. DO on kOff is answered with WILL and turns the
// option on; on kOffered it turns it on silently, being the reply to the door's own offer; on kOn
// it changes nothing. DONT on kOn is answered with WONT, while on kOffered or kOff it leaves the
// option off without a word.
struct Negotiation {
  const char* name;
  Option echoBefore;
  Option goAheadBefore;
  std::string_view received;
  std::string_view typed;
  std::string_view answered;
  Option echoAfter;
  Option goAheadAfter;
};

// ECHO is \x01, SUPPRESS-GO-AHEAD \x03, TERMINAL-TYPE \x18, NAWS \x1f.
const Negotiation kNegotiations[] = {
    {"the client takes up both offers", Option::kOffered, Option::kOffered,
     "\xff\xfd\x01\xff\xfd\x03", "", "", Option::kOn, Option::kOn},
    {"a client that agreed already says so again", Option::kOffered, Option::kOffered,
     "\xff\xfd\x01\xff\xfd\x03\xff\xfd\x01\xff\xfd\x03", "", "", Option::kOn, Option::kOn},
    {"the client refuses the echo", Option::kOffered, Option::kOffered, "\xff\xfe\x01\xff\xfd\x03",
     "", "", Option::kOff, Option::kOn},
    {"the client refuses again", Option::kOffered, Option::kOffered, "\xff\xfe\x01\xff\xfe\x01", "",
     "", Option::kOff, Option::kOffered},
    {"the client switches the echo off later", Option::kOffered, Option::kOffered,
     "\xff\xfd\x01\xff\xfe\x01\xff\xfe\x01", "", "\xff\xfc\x01", Option::kOff, Option::kOffered},
    {"the client asks for the echo before any offer", Option::kOff, Option::kOff, "\xff\xfd\x01",
     "", "\xff\xfb\x01", Option::kOn, Option::kOff},
    {"the client asks for both again after refusing", Option::kOff, Option::kOff,
     "\xff\xfd\x01\xff\xfd\x03\xff\xfd\x01", "", "\xff\xfb\x01\xff\xfb\x03", Option::kOn,
     Option::kOn},
    {"an option the door lacks is refused each time it is asked for", Option::kOn, Option::kOn,
     "\xff\xfd\x18\xff\xfd\x18", "", "\xff\xfc\x18\xff\xfc\x18", Option::kOn, Option::kOn},
    {"an option the door lacks needs no answer to be off", Option::kOn, Option::kOn, "\xff\xfe\x18",
     "", "", Option::kOn, Option::kOn},
    {"every option the client offers is declined", Option::kOn, Option::kOn,
     "\xff\xfb\x1f\xff\xfb\x03\xff\xfb\x01", "", "\xff\xfe\x1f\xff\xfe\x03\xff\xfe\x01",
     Option::kOn, Option::kOn},
    {"what the client will not do is off already", Option::kOn, Option::kOn,
     "\xff\xfc\x01\xff\xfc\x18", "", "", Option::kOn, Option::kOn},
    {"negotiation amid typing", Option::kOffered, Option::kOffered,
     "a\xff\xfd\x18"
     "b\r\xff\xfd\x01\n",
     "ab\r\n", "\xff\xfc\x18", Option::kOn, Option::kOffered},
    {"a negotiation ends an unterminated subnegotiation", Option::kOn, Option::kOn,
     "\xff\xfa\x18zz\xff\xfd\x18z", "z", "\xff\xfc\x18", Option::kOn, Option::kOn},
    {"nothing inside a subnegotiation is answered", Option::kOff, Option::kOff,
     "\xff\xfa\x18\xff\xff\xfd\x01\xff\xf0", "", "", Option::kOff, Option::kOff},
};

TEST(TelnetTest, AnswersOnlyWhatChangesAnOptionSplitAtEveryByte) {
  for (const Negotiation& c : kNegotiations) {
    for (std::size_t split = 0; split <= c.received.size(); ++split) {
      TelnetState state{.echo = c.echoBefore, .suppressGoAhead = c.goAheadBefore};
      const Fed first = FeedBoth(state, c.received.substr(0, split));
      TelnetState resumed = state;
      const Fed second = FeedBoth(resumed, c.received.substr(split));
      EXPECT_EQ(first.typed + second.typed, c.typed) << c.name << " split at " << split;
      // An answer may fall in either half, depending on where the command's last byte lands, so
      // the halves are joined before comparing.
      EXPECT_EQ(first.answered + second.answered, c.answered) << c.name << " split at " << split;
      EXPECT_EQ(resumed.echo, c.echoAfter) << c.name << " split at " << split;
      EXPECT_EQ(resumed.suppressGoAhead, c.goAheadAfter) << c.name << " split at " << split;
    }
  }
}

// A naive client answers every negotiation it gets, wanted or not; the door
// answers only what changes an option, so after the offers and the client's
// own requests the line goes quiet.
TEST(TelnetTest, NoNegotiationLoopWithAClientThatAnswersEverything) {
  // Reads whole three-byte commands and replies to each: WILL gets DO, WONT gets DONT, and DO or
  // DONT gets WONT. The door's \xff\xfb\x01 thus comes back as \xff\xfd\x01.
  const auto naiveClient = [](std::string_view fromDoor) {
    std::string answers;
    for (std::size_t i = 0; i + 2 < fromDoor.size(); i += 3) {
      const auto verb = static_cast<std::uint8_t>(fromDoor[i + 1]);
      const char option = fromDoor[i + 2];
      const std::uint8_t reply = verb == telnet::kWill   ? telnet::kDo
                                 : verb == telnet::kWont ? telnet::kDont
                                                         : telnet::kWont;
      answers += static_cast<char>(telnet::kIac);
      answers += static_cast<char>(reply);
      answers += option;
    }
    return answers;
  };
  TelnetState door;
  std::string toClient = TelnetOffer(door);
  std::string toDoor = "\xff\xfd\x18\xff\xfb\x1f";  // DO TERMINAL-TYPE, WILL NAWS
  int rounds = 0;
  // The limit of 10 ends the test even if the two sides keep answering each other. As expected,
  // round one yields the door's two refusals, round two brings the client's DO for both offers,
  // and round three its replies to the refusals, which the door leaves unanswered: three rounds.
  for (; rounds < 10 && !(toClient.empty() && toDoor.empty()); ++rounds) {
    // Worked out before toClient is overwritten, so both sides answer what was sent in the
    // previous round.
    const std::string clientAnswers = naiveClient(toClient);
    toClient = FeedBoth(door, toDoor).answered;
    toDoor = clientAnswers;
  }
  EXPECT_LE(rounds, 3);
  EXPECT_EQ(door.echo, TelnetOption::kOn);
  EXPECT_EQ(door.suppressGoAhead, TelnetOption::kOn);
}

}  // namespace
}  // namespace vorn
