// The definitions of what host_keyboard.h declares.
#include "platform/host_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/host_terminal.h"
#include "platform/signals.h"

namespace vorn {

namespace {
// Enough waits to finish any sequence a terminal sends for one key.
constexpr int kSequenceWaits = 16;
}  // namespace

HostKeyboard::HostKeyboard(const HostTerminal& terminal) : input_(terminal.inputDescriptor()) {}

bool HostKeyboard::keyWaiting() {
  if (!keys_.empty()) return true;
  if (ended_ || HangupRequested()) return false;
  readAvailable(0);
  // A begun sequence is finished now, so that ESC alone is the ESC key after
  // its short wait; poll() blocks, nothing spins.
  for (int wait = 0; wait < kSequenceWaits && keys_.empty() && translator_.pending() && !ended_;
       ++wait) {
    if (!readAvailable(KeyTranslator::kEscapeWaitMilliseconds)) translator_.timeout(keys_);
  }
  if (ended_ && translator_.pending()) translator_.timeout(keys_);
  return !keys_.empty();
}

PcKey HostKeyboard::readKey() {
  if (keys_.empty() && !keyWaiting()) return {};
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

bool HostKeyboard::endOfInput() {
  if (HangupRequested()) return true;
  if (keys_.empty() && !ended_) readAvailable(0);
  return ended_ && keys_.empty();
}

bool HostKeyboard::knownEndOfInput() { return HangupRequested() || (ended_ && keys_.empty()); }

bool HostKeyboard::readAvailable(int timeout) {
  if (input_ < 0) {
    ended_ = true;
    return false;
  }
  pollfd readable{input_, POLLIN, 0};
  const int ready = ::poll(&readable, 1, timeout);
  if (ready <= 0) return false;
  if (readable.revents & POLLIN) {
    std::array<std::uint8_t, 64> bytes{};
    const ssize_t count = ::read(input_, bytes.data(), bytes.size());
    if (count > 0) {
      for (ssize_t i = 0; i < count; ++i)
        translator_.feed(bytes[static_cast<std::size_t>(i)], keys_);
      return true;
    }
    // EAGAIN and EINTR only mean nothing came this time; other errors end the input.
    if (count == 0 || (errno != EAGAIN && errno != EINTR)) ended_ = true;
    return false;
  }
  // Reached only without POLLIN, so bytes sent before the line dropped are read first.
  if (readable.revents & (POLLHUP | POLLERR | POLLNVAL)) ended_ = true;
  return false;
}

}  // namespace vorn
