// The receiving side of telnet on a raw socket. Commands are dropped, IAC IAC
// is the byte 0xFF, and CR NUL and CR LF are the caller's CR. A
// subnegotiation that never sees its IAC SE ends at the next IAC command, so
// a broken client cannot swallow the rest of the session.
//
// The door offers to echo and to suppress go-ahead, so that a client
// connected straight to it leaves line mode, and refuses every other option
// on either side. Negotiation follows RFC 1143 without its queue (the door
// never withdraws an offer): a request is answered only when it changes an
// option, so a reply to the door's own offer is never answered again and no
// two peers can loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

namespace telnet {
constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                       kSe = 240;
constexpr std::uint8_t kEcho = 1, kSuppressGoAhead = 3;
}  // namespace telnet

// Where one of the door's own options stands.
enum class TelnetOption : std::uint8_t {
  kOff,
  kOffered,  // WILL sent, the client's DO or DONT not yet seen
  kOn,
};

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
  std::uint8_t verb = 0;  // the WILL/WONT/DO/DONT whose option byte comes next
  TelnetOption echo = TelnetOption::kOff;
  TelnetOption suppressGoAhead = TelnetOption::kOff;
};

// IAC, verb, option: what the door sends back to the client.
struct TelnetAnswer {
  std::uint8_t verb = 0;
  std::uint8_t option = 0;
  bool operator==(const TelnetAnswer&) const = default;
};

// What one received byte gives: the byte the caller typed, if this one
// completes it, or an answer for the client.
struct TelnetInput {
  std::optional<std::uint8_t> typed;
  std::optional<TelnetAnswer> answer;
};

// Feeds one received byte.
TelnetInput TelnetReceive(TelnetState& state, std::uint8_t byte);

// The door's offers when the session starts: IAC WILL for each of its
// options that is off, which is then offered.
std::string TelnetOffer(TelnetState& state);

}  // namespace vorn
