// The caller's line on Linux. VORN_LINE chooses the backend for every port
// number: "stdio" (the default) is the door's standard input and output, as
// Linux BBS packages connect native doors; "fd:N" an inherited descriptor N (a
// socket or a terminal); anything else a serial device path. VORN_TELNET=1
// makes the line speak telnet. Every backend attaches only in initialise(), so
// a local session never touches a descriptor.
#pragma once

#include <memory>
#include <string>

#include "platform/line.h"

namespace vorn {

class Environment;

class HostLine : public Line {
 public:
  // Gives every terminal this line put in raw mode its previous mode back
  // (and the descriptors their previous flags). Safe to call more than once;
  // main calls it on every way out, the destructor does too.
  virtual void restoreTerminal() = 0;
  // Takes one received byte when one is waiting, -1 otherwise: what status()
  // and receive() do together, without asking the kernel for the rest of the
  // status word (a wrapping line reads many bytes in one go).
  virtual int takeByte() = 0;
};

// The line VORN_LINE and VORN_TELNET describe.
std::unique_ptr<HostLine> MakeLine(const Environment& environment);

// A line on descriptors the process already holds: bytes are read from
// `input` and written to `output` (the same descriptor for a socket).
std::unique_ptr<HostLine> MakeDescriptorLine(int input, int output);

// A line on a serial device, opened raw at initialise() without changing its
// speed; carrier is the modem's DCD line.
std::unique_ptr<HostLine> MakeSerialLine(std::string devicePath);

// Telnet over another line: 0xFF doubled on the way out; commands dropped,
// IAC IAC read as 0xFF, CR NUL and CR LF read as CR on the way in. When it is
// initialised it offers to echo and to suppress go-ahead, and it answers the
// client's negotiation (platform/telnet.h).
std::unique_ptr<HostLine> MakeTelnetLine(std::unique_ptr<HostLine> inner);

}  // namespace vorn
