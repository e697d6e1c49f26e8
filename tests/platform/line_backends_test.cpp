// Tests of platform/line_backends.h.
#include "platform/line_backends.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/signals.h"
#include "support/descriptor_io.h"

namespace vorn {
namespace {

using testing::ReadNow;
using testing::WriteTo;

constexpr std::uint16_t kCarrier = Line::kCarrierDetect;
constexpr std::uint16_t kData = Line::kDataWaiting;
constexpr std::uint16_t kEmpty = Line::kTransmitterEmpty;
constexpr std::uint16_t kRoom = Line::kOutputRoom;

void Send(Line& line, std::string_view bytes) {
  for (const char byte : bytes) line.send(static_cast<std::uint8_t>(byte));
}

// Asks for status() before every byte and looks at kData alone, so it also drains bytes left
// behind by a caller who has hung up.
std::string ReceiveAll(Line& line) {
  std::string bytes;
  while (line.status() & kData) bytes += static_cast<char>(line.receive());
  return bytes;
}

// Ignores SIGPIPE while a test writes to a pipe nobody reads.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() { previous_ = ::signal(SIGPIPE, SIG_IGN); }
  ~IgnoreSigpipe() { ::signal(SIGPIPE, previous_); }

 private:
  sighandler_t previous_;
};

// Closes what a test has left open. A slot is set to -1 once its descriptor is gone, because the
// kernel reuses free numbers and a second close could hit an unrelated file.
class Descriptors {
 public:
  ~Descriptors() {
    for (const int descriptor : open_) {
      if (descriptor >= 0) ::close(descriptor);
    }
  }
  int add(int descriptor) {
    open_.push_back(descriptor);
    return descriptor;
  }
  void close(int descriptor) {
    for (int& held : open_) {
      if (held == descriptor) {
        ::close(held);
        held = -1;
      }
    }
  }
  // The line closed it itself.
  void forget(int descriptor) {
    for (int& held : open_) {
      if (held == descriptor) held = -1;
    }
  }

 private:
  std::vector<int> open_;
};

struct SocketPair {
  // A socket is two-way, so tests pass door as both the reading and the writing descriptor. The
  // default stream type keeps no write boundaries; SOCK_SEQPACKET does.
  explicit SocketPair(Descriptors& descriptors, int type = SOCK_STREAM) {
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, pair), 0);
    door = descriptors.add(pair[0]);
    caller = descriptors.add(pair[1]);
  }
  int door;
  int caller;
};

// The line the door makes of its end of the pair: VORN_LINE names the
// descriptor, and VORN_TELNET asks for the telnet layer when `telnet`.
std::unique_ptr<HostLine> LineOnSocket(const SocketPair& pair, bool telnet = false) {
  Environment environment;
  environment.set("VORN_LINE", "fd:" + std::to_string(pair.door));
  if (telnet) environment.set("VORN_TELNET", "1");
  return MakeLine(environment);
}

// Two one-way pipes make up the line: in runs from the caller to the door, out from the door to
// the caller. Index 0 is the read end, index 1 the write end.
struct Pipes {
  explicit Pipes(Descriptors& descriptors) {
    int in[2];
    int out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    callerWrites = descriptors.add(in[1]);
    doorReads = descriptors.add(in[0]);
    doorWrites = descriptors.add(out[1]);
    callerReads = descriptors.add(out[0]);
  }
  int callerWrites, doorReads, doorWrites, callerReads;
};

struct Pty {
  explicit Pty(Descriptors& descriptors) {
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test process, where its
    // hang-up would bring a SIGHUP.
    master = descriptors.add(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    path = ::ptsname(master);
    slave = descriptors.add(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    EXPECT_GE(slave, 0);
  }
  int master;
  // Stays open beside the line. Terminal settings belong to the device and not to a descriptor, so
  // tests read through this one what the line has set.
  int slave;
  std::string path;
};

TEST(LineBackendsTest, NothingHappensBeforeInitialise) {
  Descriptors descriptors;
  SocketPair pair(descriptors);
  auto line = MakeDescriptorLine(pair.door, pair.door);
  // A byte is already waiting, so the status of 0 below shows that the line is not looking, and
  // not merely that nothing came.
  WriteTo(pair.caller, "x");
  EXPECT_EQ(line->status(), 0);
  EXPECT_EQ(line->waitDescriptor(), -1);
  Send(*line, "dropped");
  line->flush();
  EXPECT_EQ(ReadNow(pair.caller), "");
}

TEST(LineBackendsTest, UnusableDescriptorsDoNotAnswerTheSignature) {
  Descriptors descriptors;
  const int closed = descriptors.add(::dup(0));
  descriptors.close(closed);
  struct Case {
    const char* name;
    std::unique_ptr<HostLine> line;
  };
  // The trailing x must spoil the whole value: a parser that stopped at the first non-digit would
  // go on with descriptor 3.
  Environment badNumber;
  badNumber.set("VORN_LINE", "fd:3x");
  Environment negative;
  negative.set("VORN_LINE", "fd:-1");
  Environment missingDevice;
  missingDevice.set("VORN_LINE", "/dev/no-such-serial-port");
  // A device that is no terminal has no line behind it: /dev/zero used to
  // be taken as a caller with carrier whose endless bytes the door read for
  // ever at full speed.
  Environment notATerminal;
  notATerminal.set("VORN_LINE", "/dev/zero");
  Case cases[] = {
      {"closed descriptor", MakeDescriptorLine(closed, closed)},
      {"malformed fd:N", MakeLine(badNumber)},
      {"negative fd:N", MakeLine(negative)},
      {"missing device", MakeLine(missingDevice)},
      {"device that is no terminal", MakeLine(notATerminal)},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.line->initialise(0), 0) << c.name;
    EXPECT_EQ(c.line->status(), 0) << c.name;
  }
}

TEST(LineBackendsTest, SocketCarriesBothWaysUntilThePeerCloses) {
  Descriptors descriptors;
  SocketPair pair(descriptors);
  auto line = LineOnSocket(pair);
  ASSERT_EQ(line->initialise(1), Line::kFossilSignature);
  EXPECT_EQ(line->waitDescriptor(), pair.door);
  EXPECT_EQ(line->status(), kCarrier | kRoom | kEmpty);

  WriteTo(pair.caller, "hi");
  EXPECT_EQ(line->status() & kData, kData);
  EXPECT_EQ(ReceiveAll(*line), "hi");

  Send(*line, "hello");
  EXPECT_EQ(line->status() & kEmpty, 0) << "queued bytes keep the transmitter busy";
  EXPECT_EQ(ReadNow(pair.caller), "") << "nothing is written before flush";
  line->flush();
  EXPECT_EQ(ReadNow(pair.caller), "hello");
  EXPECT_EQ(line->status() & kEmpty, kEmpty);

  descriptors.close(pair.caller);
  EXPECT_EQ(line->status() & kCarrier, 0);
  EXPECT_EQ(line->waitDescriptor(), -1);
  Send(*line, "gone");
  line->flush();  // no crash, nothing to do
  EXPECT_EQ(line->status() & kCarrier, 0);
}

TEST(LineBackendsTest, DataSentBeforeTheHangUpIsStillReceived) {
  Descriptors descriptors;
  SocketPair pair(descriptors);
  auto line = MakeDescriptorLine(pair.door, pair.door);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  WriteTo(pair.caller, "bye");
  descriptors.close(pair.caller);
  EXPECT_EQ(ReceiveAll(*line), "bye");
  EXPECT_EQ(line->status() & kCarrier, 0);
}

TEST(LineBackendsTest, ReceivesMoreThanOneChunkInOrder) {
  Descriptors descriptors;
  SocketPair pair(descriptors);
  auto line = MakeDescriptorLine(pair.door, pair.door);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  std::string typed;
  for (int i = 0; i < 1500; ++i) typed += static_cast<char>('A' + i % 26);
  WriteTo(pair.caller, typed);
  EXPECT_EQ(ReceiveAll(*line), typed);
  EXPECT_EQ(line->receive(), 0) << "nothing waiting reads as 0";
}

// On a packet socket every write(2) arrives as one packet, so the packets
// count the writes.
TEST(LineBackendsTest, OneWritePerFlushWhenTheQueueFits) {
  Descriptors descriptors;
  SocketPair pair(descriptors, SOCK_SEQPACKET);
  auto line = MakeDescriptorLine(pair.door, pair.door);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  const std::string screen(3000, 'x');
  Send(*line, screen);
  line->flush();
  // Has room for all 20000 bytes sent below, since recv() on a packet socket cuts off what does
  // not fit and the count would mislead.
  char packet[20000];
  EXPECT_EQ(::recv(pair.caller, packet, sizeof packet, MSG_DONTWAIT), 3000);
  EXPECT_EQ(::recv(pair.caller, packet, sizeof packet, MSG_DONTWAIT), -1);

  // 16 KiB queued are written as one, the rest on flush.
  Send(*line, std::string(20000, 'y'));
  // Read before any flush: sending alone wrote 16384 bytes when the queue filled, which leaves
  // 20000 - 16384 = 3616 for the flush.
  EXPECT_EQ(::recv(pair.caller, packet, sizeof packet, MSG_DONTWAIT), 16384);
  line->flush();
  EXPECT_EQ(::recv(pair.caller, packet, sizeof packet, MSG_DONTWAIT), 3616);
  line->flush();
  EXPECT_EQ(::recv(pair.caller, packet, sizeof packet, MSG_DONTWAIT), -1)
      << "an empty flush writes nothing";
}

// A caller who stops reading, or reads slowly: no flush waits for the peer,
// the carrier stays, and what the kernel did not take waits in the queue.
// Once the queue is past its room the status says so.
TEST(LineBackendsTest, APeerThatReadsNothingKeepsItsCarrierAndTheQueueWaits) {
  Descriptors descriptors;
  SocketPair pair(descriptors);
  auto line = MakeDescriptorLine(pair.door, pair.door);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  std::string screen;
  // 1048576 bytes, which has to be more than the socket and the queue's room take together, or the
  // status would not lose kRoom.
  for (int i = 0; i < 1 << 20; ++i) screen += static_cast<char>('a' + i % 26);
  line->sendBytes(screen);
  line->flush();
  EXPECT_EQ(line->status() & (kCarrier | kRoom | kEmpty), kCarrier) << "no room, not sent";
  EXPECT_GE(line->unsentBytes(), screen.size()) << "the queue and what the kernel holds";
  EXPECT_EQ(line->writeDescriptor(), pair.door);

  // The caller reads again: everything arrives, in order.
  std::string arrived;
  while (arrived.size() < screen.size()) {
    // Five seconds bound the wait, so a line that stops sending fails the test and does not hang
    // it. Reading makes space in the socket and the flush below moves more of the queue into it;
    // without that flush the caller would drain the socket and wait in vain.
    pollfd readable{pair.caller, POLLIN, 0};
    ASSERT_EQ(::poll(&readable, 1, 5000), 1) << "the rest never came";
    arrived += ReadNow(pair.caller);
    line->flush();
  }
  EXPECT_EQ(arrived, screen);
  EXPECT_EQ(line->status(), kCarrier | kRoom | kEmpty);
  EXPECT_EQ(line->unsentBytes(), 0u);
  EXPECT_EQ(line->writeDescriptor(), -1);
}

TEST(LineBackendsTest, PurgeDiscardsTheQueue) {
  Descriptors descriptors;
  SocketPair pair(descriptors);
  auto line = MakeDescriptorLine(pair.door, pair.door);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  Send(*line, "discarded");
  // Acts on bytes still in the queue, so it has to come before a flush; text sent afterwards goes
  // out as usual.
  line->purgeOutput();
  Send(*line, "kept");
  line->flush();
  EXPECT_EQ(ReadNow(pair.caller), "kept");
}

TEST(LineBackendsTest, WriteErrorLosesCarrierWithoutACrash) {
  Descriptors descriptors;
  SocketPair pair(descriptors);
  auto socketLine = MakeDescriptorLine(pair.door, pair.door);
  ASSERT_EQ(socketLine->initialise(0), Line::kFossilSignature);
  ::shutdown(pair.caller, SHUT_RD);  // the caller takes nothing more, yet has not hung up
  // Writing to a socket whose peer has shut down reading fails with EPIPE. SIGPIPE is not ignored
  // until further down, so a write that raised it would end the test process under the default
  // action.
  Send(*socketLine, "lost");
  socketLine->flush();
  EXPECT_EQ(socketLine->status() & kCarrier, 0);

  // Declared ahead of pipeLine, so the signal is still ignored while that line is destroyed.
  // send() can suppress the signal for a single call, write() cannot.
  const IgnoreSigpipe ignore;
  Pipes pipes(descriptors);
  auto pipeLine = MakeDescriptorLine(pipes.doorReads, pipes.doorWrites);
  ASSERT_EQ(pipeLine->initialise(0), Line::kFossilSignature);
  descriptors.close(pipes.callerReads);
  Send(*pipeLine, "lost");
  pipeLine->flush();
  EXPECT_EQ(pipeLine->status() & kCarrier, 0);
}

TEST(LineBackendsTest, PipesCarryUntilEitherSideCloses) {
  Descriptors descriptors;
  {
    Pipes pipes(descriptors);
    auto line = MakeDescriptorLine(pipes.doorReads, pipes.doorWrites);
    ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
    EXPECT_EQ(line->waitDescriptor(), pipes.doorReads);
    WriteTo(pipes.callerWrites, "key");
    EXPECT_EQ(ReceiveAll(*line), "key");
    Send(*line, "text");
    line->flush();
    EXPECT_EQ(line->status(), kCarrier | kRoom | kEmpty) << "a pipe counts as empty once written";
    EXPECT_EQ(ReadNow(pipes.callerReads), "text");
    descriptors.close(pipes.callerWrites);
    EXPECT_EQ(line->status() & kCarrier, 0);
  }
  {
    Pipes pipes(descriptors);
    auto line = MakeDescriptorLine(pipes.doorReads, pipes.doorWrites);
    ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
    descriptors.close(pipes.callerReads);  // noticed without writing
    EXPECT_EQ(line->status() & kCarrier, 0);
  }
}

TEST(LineBackendsTest, DtrOffShutsASocketDownAfterTheQueuedText) {
  Descriptors descriptors;
  SocketPair pair(descriptors);
  auto line = MakeDescriptorLine(pair.door, pair.door);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  Send(*line, "goodbye");
  // Has to write the queue before it shuts the socket down, as no flush() comes first. The first
  // read below gets the 7 bytes of "goodbye", the second gets 0 for end of file.
  line->setDtr(false);
  EXPECT_EQ(line->status() & kCarrier, 0);
  EXPECT_EQ(line->waitDescriptor(), -1);
  char buffer[64];
  EXPECT_EQ(::read(pair.caller, buffer, sizeof buffer), 7);
  EXPECT_EQ(::read(pair.caller, buffer, sizeof buffer), 0) << "the caller sees the hang-up";
}

TEST(LineBackendsTest, DtrOffClosesAPipe) {
  Descriptors descriptors;
  Pipes pipes(descriptors);
  auto line = MakeDescriptorLine(pipes.doorReads, pipes.doorWrites);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  line->setDtr(true);  // raising it changes nothing
  EXPECT_EQ(line->status() & kCarrier, kCarrier);
  line->setDtr(false);
  // The line has closed both ends itself: a pipe has no shutdown, and its reader sees end of file
  // only once the write end is closed. The numbers are free again, so Descriptors must not close
  // them.
  descriptors.forget(pipes.doorReads);
  descriptors.forget(pipes.doorWrites);
  EXPECT_EQ(line->status() & kCarrier, 0);
  char buffer[8];
  EXPECT_EQ(::read(pipes.callerReads, buffer, sizeof buffer), 0) << "the caller sees the hang-up";
}

TEST(LineBackendsTest, TerminalIsRawWhileAttachedAndRestoredAfter) {
  Descriptors descriptors;
  Pty pty(descriptors);
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);  // a fresh pseudo-terminal is cooked
  // Status flags such as O_NONBLOCK belong to the open file and outlive the line, so a flag the
  // line changes has to be put back.
  const int flagsBefore = ::fcntl(pty.slave, F_GETFL);

  auto line = MakeDescriptorLine(pty.slave, pty.slave);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  termios raw{};
  ASSERT_EQ(::tcgetattr(pty.slave, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(cfgetospeed(&raw), cfgetospeed(&before));

  // Bytes pass untranslated both ways.
  WriteTo(pty.master, "a\r\x03\x13");
  EXPECT_EQ(ReceiveAll(*line), "a\r\x03\x13");
  Send(*line, "x\n\xff");
  line->flush();
  EXPECT_EQ(ReadNow(pty.master), "x\n\xff");

  line->deinitialise();
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(::fcntl(pty.slave, F_GETFL), flagsBefore);
  EXPECT_EQ(line->status(), 0) << "a released line is no line";
}

// The saved settings are used up by the first restore. Clearing ECHO marks the terminal: if the
// second restoreTerminal() or the destructor at the end of the block wrote the old settings once
// more, ECHO would be set again.
TEST(LineBackendsTest, RestoreTerminalOnEveryWayOutActsOnce) {
  Descriptors descriptors;
  Pty pty(descriptors);
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave, &before), 0);
  {
    auto line = MakeDescriptorLine(pty.slave, pty.slave);
    ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
    line->restoreTerminal();
    termios restored{};
    ASSERT_EQ(::tcgetattr(pty.slave, &restored), 0);
    EXPECT_EQ(restored.c_lflag, before.c_lflag);
    // Someone else changes the terminal afterwards; a second restore (the
    // destructor) must not undo it with a stale copy.
    termios changed = restored;
    changed.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ASSERT_EQ(::tcsetattr(pty.slave, TCSANOW, &changed), 0);
    line->restoreTerminal();
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag & ECHO, 0u);
}

TEST(LineBackendsTest, TerminalHangUpLosesCarrier) {
  Descriptors descriptors;
  Pty pty(descriptors);
  auto line = MakeDescriptorLine(pty.slave, pty.slave);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  EXPECT_EQ(line->status() & kCarrier, kCarrier);
  descriptors.close(pty.master);
  EXPECT_EQ(line->status() & kCarrier, 0);
}

TEST(LineBackendsTest, SerialDevicePathOpensRawAndClosesOnRelease) {
  Descriptors descriptors;
  Pty pty(descriptors);
  Environment environment;
  environment.set("VORN_LINE", pty.path);
  // Given a path, the line opens the device itself and holds a descriptor of its own, so pty.slave
  // serves purely to observe and needs no forget().
  auto line = MakeLine(environment);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  termios raw{};
  ASSERT_EQ(::tcgetattr(pty.slave, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u);
  // A pseudo-terminal has no modem lines: carrier follows the hang-up rules.
  EXPECT_EQ(line->status() & kCarrier, kCarrier);
  WriteTo(pty.master, "k");
  EXPECT_EQ(ReceiveAll(*line), "k");
  line->setBreak(true);
  line->setBreak(false);
  line->deinitialise();
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave, &after), 0);
  EXPECT_TRUE(after.c_lflag & ICANON);
}

TEST(LineBackendsTest, TelnetLineOffersAnswersAndDoublesIac) {
  Descriptors descriptors;
  SocketPair pair(descriptors);
  auto line = LineOnSocket(pair, /*telnet=*/true);
  ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
  line->flush();
  EXPECT_EQ(ReadNow(pair.caller), "\xff\xfb\x01\xff\xfb\x03") << "WILL ECHO, WILL SGA first";

  // DO ECHO takes up the offer; WILL SGA from the client is declined.
  WriteTo(pair.caller, "\xff\xfd\x01\xff\xfb\x03");
  EXPECT_EQ(line->status() & ~kEmpty, kCarrier | kRoom) << "negotiation alone is no data";
  line->flush();
  EXPECT_EQ(ReadNow(pair.caller), "\xff\xfe\x03") << "the answer is not doubled";
  WriteTo(pair.caller, "a\r\n\xff\xff");
  EXPECT_EQ(ReceiveAll(*line), "a\r\xff");

  Send(*line,
       "\xff"
       "b");
  line->flush();
  EXPECT_EQ(ReadNow(pair.caller),
            "\xff\xff"
            "b");
  descriptors.close(pair.caller);
  EXPECT_EQ(line->status() & kCarrier, 0);
}

// A send while carrier queues exactly when the known status shows carrier,
// on a plain line and on a telnet line alike, before and after the caller
// goes: the known carrier changes only with the next status().
TEST(LineBackendsTest, SendWhileCarrierQueuesWhenTheKnownStatusShowsCarrier) {
  for (const bool telnet : {false, true}) {
    SCOPED_TRACE(telnet ? "telnet" : "plain");
    Descriptors descriptors;
    SocketPair pair(descriptors);
    auto line = LineOnSocket(pair, telnet);
    ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
    line->flush();
    ReadNow(pair.caller);  // a telnet line's offer
    const auto sendsAsKnown = [&line](std::string_view bytes) {
      const bool carrierKnown = (line->knownStatus() & kCarrier) != 0;
      const std::size_t before = line->queuedBytes();
      line->sendWhileCarrier(bytes);
      EXPECT_EQ(line->queuedBytes() > before, carrierKnown);
      return carrierKnown;
    };
    EXPECT_TRUE(sendsAsKnown("ab\xff"));
    line->flush();
    EXPECT_EQ(ReadNow(pair.caller), telnet ? "ab\xff\xff" : "ab\xff");
    descriptors.close(pair.caller);
    EXPECT_TRUE(sendsAsKnown("c")) << "not yet asked";
    EXPECT_EQ(line->status() & kCarrier, 0);
    EXPECT_FALSE(sendsAsKnown("d"));
  }
}

// A line told that the caller takes UTF-8 encodes every way bytes are
// queued (one byte, a run, a run while carrier) with one encoder state
// carried from call to call, and counts the queue in the bytes that go out.
// A telnet line escapes what the encoder made: a 0xFF in text becomes its
// glyph, one that ends an escape sequence goes out doubled, and the telnet
// answers pass as they are.
TEST(LineBackendsTest, AUtf8CallersBytesAreQueuedEncodedThroughEveryWayOfSending) {
  for (const bool telnet : {false, true}) {
    SCOPED_TRACE(telnet ? "telnet" : "plain");
    Descriptors descriptors;
    SocketPair pair(descriptors);
    auto line = LineOnSocket(pair, telnet);
    EXPECT_EQ(line->charset(), LineCharset::kCp437);
    line->setCharset(LineCharset::kUtf8);
    EXPECT_EQ(line->charset(), LineCharset::kUtf8);
    ASSERT_EQ(line->initialise(0), Line::kFossilSignature);
    line->flush();
    EXPECT_EQ(ReadNow(pair.caller), telnet ? "\xff\xfb\x01\xff\xfb\x03" : "");

    line->sendBytes("\xC4\x1b[1");  // a sequence left open
    EXPECT_EQ(line->queuedBytes(), 6u) << "counted as they go out";
    line->send(';');
    line->sendWhileCarrier("33m\xDB\x1b");
    line->send(0xFF);  // the final of the sequence the last run opened
    Send(*line, "\xFF\x7F");
    if (telnet) WriteTo(pair.caller, "\xff\xfb\x03");  // WILL SGA, declined
    EXPECT_EQ(line->status() & kData, 0);
    line->flush();
    EXPECT_EQ(ReadNow(pair.caller),
              telnet ? "\u2500\x1b[1;33m\u2588\x1b\xff\xff\u00A0\u2302\xff\xfe\x03"
                     : "\u2500\x1b[1;33m\u2588\x1b\xff\u00A0\u2302");
  }
}

TEST(LineBackendsDeathTest, HangupSignalLosesCarrierAndSigpipeIsIgnored) {
  // EXPECT_EXIT runs this in a child process, so the handlers it installs do not reach the other
  // tests. Each check has an exit code of its own, 2 to 8, which tells where the child stopped.
  const auto child = [] {
    InstallSignalHandlers();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) ::_exit(2);
    auto line = MakeDescriptorLine(pair[0], pair[0]);
    if (line->initialise(0) != Line::kFossilSignature) ::_exit(3);
    if (!(line->status() & Line::kCarrierDetect)) ::_exit(4);
    int pipes[2];
    if (::pipe(pipes) != 0) ::_exit(5);
    ::close(pipes[0]);
    if (::write(pipes[1], "x", 1) != -1) ::_exit(6);  // EPIPE, not death
    ::raise(SIGTERM);
    // raise() returns only after the handler has run, so the request is visible at once. pair[1]
    // is still open, so the missing carrier below comes from the signal and not from a peer that
    // closed.
    if (!HangupRequested()) ::_exit(7);
    if (line->status() & Line::kCarrierDetect) ::_exit(8);
    ::_exit(0);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vorn
