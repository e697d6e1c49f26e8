// A caller's line for tests: records what was sent (encoded for the
// caller's charset, as every line does) and how often it was written, queues
// what the caller types, and has a carrier switch. How much it takes of what
// is queued can be held back, for a caller who reads slowly or not at all.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/line.h"
#include "platform/utf8_encoder.h"

namespace vorn::testing {

class FakeLine final : public Line {
 public:
  std::uint16_t initialise(std::uint16_t port) override {
    initialisedPort = port;
    ++initialiseCalls;
    return answersSignature ? kFossilSignature : 0;
  }
  void deinitialise() override { ++deinitialiseCalls; }
  std::uint16_t status() override {
    ++statusCalls;
    return knownStatus();
  }
  // Everything here is known without asking: the same word, uncounted.
  std::uint16_t knownStatus() override {
    std::uint16_t word = 0;
    if (carrier) word |= kCarrierDetect;
    if (!incoming.empty()) word |= kDataWaiting;
    if (pending.size() < outputRoom) word |= kOutputRoom;
    if (pending.empty() && held == 0) word |= kTransmitterEmpty;
    return word;
  }
  void send(std::uint8_t byte) override {
    const char text = static_cast<char>(byte);
    sendBytes(std::string_view(&text, 1));
  }
  void sendBytes(std::string_view bytes) override { encoder_.append(pending, bytes); }
  void setCharset(LineCharset charset) override { encoder_.setCharset(charset); }
  LineCharset charset() const override { return encoder_.charset(); }
  std::uint8_t receive() override {
    if (incoming.empty()) return 0;
    const std::uint8_t byte = incoming.front();
    incoming.pop_front();
    return byte;
  }
  void setDtr(bool raised) override {
    dtr.push_back(raised);
    if (!raised && dropCarrierWithDtr) carrier = false;
  }
  void purgeOutput() override {
    pending.clear();
    ++purges;
  }
  void setBreak(bool on) override { breaks.push_back(on); }
  bool flush() override {
    if (holdsWritten) return handToTheSystem();
    const std::size_t taken = std::min(pending.size(), takes);
    if (taken == 0) return pending.empty();
    sent += pending.substr(0, taken);
    pending.erase(0, taken);
    if (takes != kTakesAll) takes -= taken;
    ++writes;
    return pending.empty();
  }
  std::size_t unsentBytes() override { return pending.size() + held; }
  int waitDescriptor() const override { return descriptor; }
  std::size_t queuedBytes() const override { return pending.size(); }
  bool roomForMore() const override { return pending.size() < outputRoom; }

  // The caller types these bytes.
  void type(std::string_view bytes) {
    for (const char byte : bytes) incoming.push_back(static_cast<std::uint8_t>(byte));
  }
  // Everything sent so far, flushed or not.
  std::string received() const { return sent + pending; }

  bool carrier = true;
  bool answersSignature = true;
  // What the line offers the door's idle wait to watch for a byte.
  int descriptor = -1;
  bool dropCarrierWithDtr = true;
  // How many more bytes the line takes from the queue; kTakesAll for no end.
  // A test that lets the caller read adds to it.
  static constexpr std::size_t kTakesAll = static_cast<std::size_t>(-1);
  std::size_t takes = kTakesAll;
  // The queue shows no output room from this many bytes on.
  std::size_t outputRoom = kTakesAll;
  // Bytes written that the system still holds for the caller, as a socket's
  // or terminal's output queue does.
  std::size_t held = 0;
  // On: every flush writes the whole queue, the system holds it, and the
  // caller reads what `takes` allows of what the system holds.
  bool holdsWritten = false;
  std::deque<std::uint8_t> incoming;
  std::string sent;     // bytes written by flush()
  std::string pending;  // bytes queued, not yet written
  std::vector<bool> dtr;
  std::vector<bool> breaks;
  int writes = 0;
  int purges = 0;
  int statusCalls = 0;
  int initialiseCalls = 0;
  int deinitialiseCalls = 0;
  std::uint16_t initialisedPort = 0;

 private:
  LineEncoder encoder_;

  bool handToTheSystem() {
    if (!pending.empty()) {
      sent += pending;
      held += pending.size();
      pending.clear();
      ++writes;
    }
    const std::size_t read = std::min(held, takes);
    held -= read;
    if (takes != kTakesAll) takes -= read;
    return true;
  }
};

}  // namespace vorn::testing
