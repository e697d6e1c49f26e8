// The receiving side of telnet on a raw socket. The door negotiates nothing:
// commands and option negotiations are dropped, IAC IAC is the byte 0xFF, and
// CR NUL and CR LF are the caller's CR. A subnegotiation that never sees its
// IAC SE ends at the next IAC command, so a broken client cannot swallow the
// rest of the session.
#pragma once

#include <cstdint>
#include <optional>

namespace vorn {

namespace telnet {
constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                       kSe = 240;
}  // namespace telnet

struct TelnetState {
  enum class Phase {
    kData,            // ordinary bytes
    kAfterCr,         // a CR was passed on; NUL or LF after it is dropped
    kCommand,         // after IAC
    kOption,          // after IAC WILL/WONT/DO/DONT: the option byte
    kSubnegotiation,  // inside IAC SB ...
    kSubCommand,      // after IAC inside a subnegotiation
  };
  Phase phase = Phase::kData;
};

// Feeds one received byte; the byte the caller typed, if this one completes it.
std::optional<std::uint8_t> TelnetReceive(TelnetState& state, std::uint8_t byte);

}  // namespace vorn
