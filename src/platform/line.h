// The caller's line, with the operations the door used of its FOSSIL driver.
// The status word keeps the FOSSIL bit layout, so the door's rules read the
// same bits they always did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorn {

// What the caller's terminal takes for character bytes: CP437 as the door
// holds them, or each glyph's UTF-8.
enum class LineCharset : std::uint8_t { kCp437, kUtf8 };

class Line {
 public:
  static constexpr std::uint16_t kCarrierDetect = 0x0080;
  static constexpr std::uint16_t kDataWaiting = 0x0100;
  static constexpr std::uint16_t kOutputRoom = 0x2000;  // the output buffer is not full
  static constexpr std::uint16_t kTransmitterEmpty = 0x4000;
  static constexpr std::uint16_t kFossilSignature = 0x1954;

  virtual ~Line() = default;
  // Attaches to the port; answers kFossilSignature when the line is usable.
  virtual std::uint16_t initialise(std::uint16_t port) = 0;
  virtual void deinitialise() = 0;
  // Carrier, data waiting, output room and transmitter empty, in the FOSSIL
  // bits above.
  virtual std::uint16_t status() = 0;
  // The same word as the line knows it without asking the system: what it
  // learnt at the last status(), brought up to date with what it saw itself
  // since (bytes received and queued, a write that failed, a hang-up signal).
  virtual std::uint16_t knownStatus() = 0;
  // Queues one byte; the backend writes queued bytes on flush() or each time
  // its buffer has grown by 16 KiB, never one system call per byte or string.
  // Queuing never waits: a buffer past full keeps growing and shows no output
  // room.
  virtual void send(std::uint8_t byte) = 0;
  // Queues a run of bytes; the same as sending each, in one call.
  virtual void sendBytes(std::string_view bytes) {
    for (const char byte : bytes) send(static_cast<std::uint8_t>(byte));
  }
  // Queues a run of bytes if the line knows its carrier present: the same as
  // a look at knownStatus() and then sendBytes, in one call.
  virtual void sendWhileCarrier(std::string_view bytes) {
    if ((knownStatus() & kCarrierDetect) != 0) sendBytes(bytes);
  }
  // The caller's charset, told by the start-up before the first screen; CP437
  // until then. With kUtf8 every byte queued by send, sendBytes and
  // sendWhileCarrier is queued as the output encoder makes it
  // (platform/utf8_encoder.h), its state carried from call to call; the
  // queue, its 16 KiB writes and the bytes unsent count the bytes as they go
  // out.
  virtual void setCharset(LineCharset charset) = 0;
  virtual LineCharset charset() const = 0;
  // Takes one received byte; called only after status() showed data waiting.
  virtual std::uint8_t receive() = 0;
  virtual void setDtr(bool raised) = 0;
  // Discards what is queued and not yet written.
  virtual void purgeOutput() = 0;
  virtual void setBreak(bool on) = 0;
  // Writes as much of what is queued as the line takes now; never waits.
  // True when nothing stays queued.
  virtual bool flush() = 0;
  // The bytes queued here and not yet written, and whether the queue can take
  // more before the door must wait for it: neither asks the system anything.
  virtual std::size_t queuedBytes() const = 0;
  virtual bool roomForMore() const = 0;
  // The bytes not yet delivered: those queued here and those the system still
  // holds for the line. Less of them than before means output is leaving.
  virtual std::size_t unsentBytes() = 0;
  // A descriptor that becomes readable when a byte arrives, or -1.
  virtual int waitDescriptor() const { return -1; }
  // A descriptor that becomes writable when the line can take more of what is
  // queued here; -1 when nothing is queued.
  virtual int writeDescriptor() const { return -1; }
};

}  // namespace vorn
