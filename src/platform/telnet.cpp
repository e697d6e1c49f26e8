// The definitions of what telnet.h declares.
#include "platform/telnet.h"

namespace vorn {

namespace {

// Decodes a telnet stream one byte at a time: the phase in TelnetState picks the handler, and a
// byte yields a typed byte, an answer for the client, or nothing. What must be remembered between
// bytes is in that state, so a command may be split across reads at any point. TelnetOffer and the
// negotiation share the option states, which is how a client's agreement to an offer is told from
// a request of its own.
constexpr std::uint8_t kNul = 0;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

TelnetInput Typed(std::uint8_t byte) { return TelnetInput{byte, std::nullopt}; }
TelnetInput Nothing() { return TelnetInput{}; }
TelnetInput Answer(std::uint8_t verb, std::uint8_t option) {
  return TelnetInput{std::nullopt, TelnetAnswer{verb, option}};
}

TelnetOption* OwnOption(TelnetState& state, std::uint8_t option) {
  switch (option) {
    case telnet::kEcho:
      return &state.echo;
    case telnet::kSuppressGoAhead:
      return &state.suppressGoAhead;
    default:
      return nullptr;
  }
}

// Expects state.verb to hold the verb that Command stored. Own options are answered only when they
// change without an offer, which keeps two ends from answering each other forever: DO for echo
// gets WILL when it was off, but nothing when it was offered or on.
TelnetInput Negotiate(TelnetState& state, std::uint8_t option) {
  TelnetOption* own = OwnOption(state, option);
  switch (state.verb) {
    case telnet::kWill:  // the door wants none of the client's options
      return Answer(telnet::kDont, option);
    case telnet::kDo: {
      if (own == nullptr) return Answer(telnet::kWont, option);
      // The old value has to be read before the next line overwrites it.
      const bool wasOff = *own == TelnetOption::kOff;
      *own = TelnetOption::kOn;
      // Agreeing to an offer, or asking again, needs no answer.
      return wasOff ? Answer(telnet::kWill, option) : Nothing();
    }
    case telnet::kDont: {
      if (own == nullptr) return Nothing();
      const bool wasOn = *own == TelnetOption::kOn;
      *own = TelnetOption::kOff;
      // Refusing an offer needs no answer; switching an option off does.
      return wasOn ? Answer(telnet::kWont, option) : Nothing();
    }
    default:  // WONT: the client's options are off already
      return Nothing();
  }
}

TelnetInput Data(TelnetState& state, std::uint8_t byte) {
  if (byte == telnet::kIac) {
    state.phase = TelnetState::Phase::kCommand;
    return Nothing();
  }
  // A CR is passed on at once rather than held until its partner arrives; the phase only remembers
  // to drop a NUL or LF that follows.
  state.phase = byte == kCarriageReturn ? TelnetState::Phase::kAfterCr : TelnetState::Phase::kData;
  return Typed(byte);
}

// Entered from a plain command and from one inside a subnegotiation, so every branch sets the next
// phase itself.
TelnetInput Command(TelnetState& state, std::uint8_t byte) {
  switch (byte) {
    case telnet::kIac:  // an escaped 0xFF
      state.phase = TelnetState::Phase::kData;
      return Typed(byte);
    case telnet::kWill:
    case telnet::kWont:
    case telnet::kDo:
    case telnet::kDont:
      state.phase = TelnetState::Phase::kOption;
      state.verb = byte;
      return Nothing();
    case telnet::kSb:
      state.phase = TelnetState::Phase::kSubnegotiation;
      return Nothing();
    default:  // NOP, AYT, GA, BRK, a stray SE...: dropped
      state.phase = TelnetState::Phase::kData;
      return Nothing();
  }
}

}  // namespace

TelnetInput TelnetReceive(TelnetState& state, std::uint8_t byte) {
  switch (state.phase) {
    case TelnetState::Phase::kData:
      return Data(state, byte);
    case TelnetState::Phase::kAfterCr:
      if (byte == kNul || byte == kLineFeed) {
        state.phase = TelnetState::Phase::kData;
        return Nothing();
      }
      // Any other byte is ordinary input: CR CR gives two CRs, and an IAC here still starts a
      // command.
      return Data(state, byte);
    case TelnetState::Phase::kCommand:
      return Command(state, byte);
    case TelnetState::Phase::kOption: {
      state.phase = TelnetState::Phase::kData;
      const TelnetInput input = Negotiate(state, byte);
      state.verb = 0;
      return input;
    }
    case TelnetState::Phase::kSubnegotiation:
      // The contents of a subnegotiation are discarded; only an IAC can lead out of it.
      if (byte == telnet::kIac) state.phase = TelnetState::Phase::kSubCommand;
      return Nothing();
    case TelnetState::Phase::kSubCommand:
      if (byte == telnet::kIac) {  // an escaped 0xFF inside the subnegotiation
        state.phase = TelnetState::Phase::kSubnegotiation;
        return Nothing();
      }
      if (byte == telnet::kSe) {
        state.phase = TelnetState::Phase::kData;
        return Nothing();
      }
      // Any other command ends an unterminated subnegotiation and counts.
      return Command(state, byte);
  }
  state.phase = TelnetState::Phase::kData;
  return Nothing();
}

std::string TelnetOffer(TelnetState& state) {
  std::string offers;
  for (const std::uint8_t option : {telnet::kEcho, telnet::kSuppressGoAhead}) {
    // The dereference relies on OwnOption knowing both options in this list; one added here must
    // be added there as well.
    TelnetOption& own = *OwnOption(state, option);
    // Options already offered or on are skipped, so a second call in a row returns an empty
    // string. With both off, the result is six bytes, three per option.
    if (own != TelnetOption::kOff) continue;
    own = TelnetOption::kOffered;
    offers += static_cast<char>(telnet::kIac);
    offers += static_cast<char>(telnet::kWill);
    offers += static_cast<char>(option);
  }
  return offers;
}

}  // namespace vorn
