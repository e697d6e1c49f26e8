// A caller's line for tests: records what was sent and how often it was
// written, queues what the caller types, and has a carrier switch.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/line.h"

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
    std::uint16_t word = 0;
    if (carrier) word |= kCarrierDetect;
    if (!incoming.empty()) word |= kDataWaiting;
    if (pending.empty() || !holdTransmitter) word |= kTransmitterEmpty;
    return word;
  }
  void send(std::uint8_t byte) override { pending.push_back(static_cast<char>(byte)); }
  void sendBytes(std::string_view bytes) override { pending.append(bytes); }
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
  void flush() override {
    if (pending.empty()) return;
    sent += pending;
    pending.clear();
    ++writes;
  }

  // The caller types these bytes.
  void type(std::string_view bytes) {
    for (const char byte : bytes) incoming.push_back(static_cast<std::uint8_t>(byte));
  }
  // Everything sent so far, flushed or not.
  std::string received() const { return sent + pending; }

  bool carrier = true;
  bool answersSignature = true;
  bool dropCarrierWithDtr = true;
  bool holdTransmitter = false;  // when true, queued bytes keep the transmitter busy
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
};

}  // namespace vorn::testing
