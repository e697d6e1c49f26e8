#include "platform/telnet.h"

namespace vorn {

namespace {

constexpr std::uint8_t kNul = 0;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

std::optional<std::uint8_t> Data(TelnetState& state, std::uint8_t byte) {
  if (byte == telnet::kIac) {
    state.phase = TelnetState::Phase::kCommand;
    return std::nullopt;
  }
  state.phase = byte == kCarriageReturn ? TelnetState::Phase::kAfterCr : TelnetState::Phase::kData;
  return byte;
}

std::optional<std::uint8_t> Command(TelnetState& state, std::uint8_t byte) {
  switch (byte) {
    case telnet::kIac:  // an escaped 0xFF
      state.phase = TelnetState::Phase::kData;
      return byte;
    case telnet::kWill:
    case telnet::kWont:
    case telnet::kDo:
    case telnet::kDont:
      state.phase = TelnetState::Phase::kOption;
      return std::nullopt;
    case telnet::kSb:
      state.phase = TelnetState::Phase::kSubnegotiation;
      return std::nullopt;
    default:  // NOP, AYT, GA, BRK, a stray SE...: dropped
      state.phase = TelnetState::Phase::kData;
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::uint8_t> TelnetReceive(TelnetState& state, std::uint8_t byte) {
  switch (state.phase) {
    case TelnetState::Phase::kData:
      return Data(state, byte);
    case TelnetState::Phase::kAfterCr:
      if (byte == kNul || byte == kLineFeed) {
        state.phase = TelnetState::Phase::kData;
        return std::nullopt;
      }
      return Data(state, byte);
    case TelnetState::Phase::kCommand:
      return Command(state, byte);
    case TelnetState::Phase::kOption:
      state.phase = TelnetState::Phase::kData;
      return std::nullopt;
    case TelnetState::Phase::kSubnegotiation:
      if (byte == telnet::kIac) state.phase = TelnetState::Phase::kSubCommand;
      return std::nullopt;
    case TelnetState::Phase::kSubCommand:
      if (byte == telnet::kIac) {  // an escaped 0xFF inside the subnegotiation
        state.phase = TelnetState::Phase::kSubnegotiation;
        return std::nullopt;
      }
      if (byte == telnet::kSe) {
        state.phase = TelnetState::Phase::kData;
        return std::nullopt;
      }
      // Any other command ends an unterminated subnegotiation and counts.
      return Command(state, byte);
  }
  state.phase = TelnetState::Phase::kData;
  return std::nullopt;
}

}  // namespace vorn
