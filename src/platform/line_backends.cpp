// Carrier on a descriptor means that neither side has hung up or failed: an
// end of file, a poll hang-up or error, a failed write or a SIGHUP/SIGTERM
// mark it lost for the rest of the session, and from then on bytes to send
// are dropped as the FOSSIL driver dropped them without carrier. Nothing here
// waits for a peer that reads slowly or not at all: what the kernel does not
// take stays queued, and the door waits for it with its session guard running.
#include "platform/line_backends.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <deque>
#include <optional>
#include <vector>

#include "platform/environment.h"
#include "platform/signals.h"
#include "platform/telnet.h"
#include "platform/terminal_mode.h"
#include "platform/utf8_encoder.h"

namespace vorn {

namespace {

// The queue is written each time it has grown by this much, and shows no
// output room once it holds the larger amount.
constexpr std::size_t kSendCapacity = 16384;
constexpr std::size_t kQueueRoom = 65536;
constexpr std::size_t kReceiveChunk = 512;
// How many received bytes one telnet decoding step looks at.
constexpr std::size_t kDecodeBudget = 4096;

enum class Kind { kSocket, kTerminal, kOther };

Kind KindOf(int descriptor) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return Kind::kOther;
  if (S_ISSOCK(info.st_mode)) return Kind::kSocket;
  if (::isatty(descriptor)) return Kind::kTerminal;
  return Kind::kOther;
}

bool Usable(int descriptor) {
  struct stat info {};
  return descriptor >= 0 && ::fstat(descriptor, &info) == 0;
}

bool SameTerminal(int first, int second) {
  struct stat a {};
  struct stat b {};
  return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && a.st_rdev == b.st_rdev;
}

// A descriptor's file status flags, switched to non-blocking while the line
// is attached, so that no read or write can hang the door.
class NonBlocking {
 public:
  void save(int descriptor) {
    descriptor_ = descriptor;
    saved_ = ::fcntl(descriptor, F_GETFL);
  }
  void apply() const {
    if (descriptor_ >= 0 && saved_ >= 0) ::fcntl(descriptor_, F_SETFL, saved_ | O_NONBLOCK);
  }
  void restore() {
    if (descriptor_ >= 0 && saved_ >= 0) ::fcntl(descriptor_, F_SETFL, saved_);
    descriptor_ = -1;
  }

 private:
  int descriptor_ = -1;
  int saved_ = -1;
};

class DescriptorLine final : public HostLine {
 public:
  DescriptorLine(int input, int output) : configuredInput_(input), configuredOutput_(output) {}
  explicit DescriptorLine(std::string devicePath) : devicePath_(std::move(devicePath)) {}
  ~DescriptorLine() override { deinitialise(); }

  std::uint16_t initialise(std::uint16_t) override {
    if (attached_) return kFossilSignature;
    if (!attach()) return 0;
    return kFossilSignature;
  }

  void deinitialise() override {
    if (!attached_) return;
    flush();
    restoreTerminal();
    if (!devicePath_.empty() && input_ >= 0) ::close(input_);
    attached_ = false;
    input_ = output_ = -1;
    queue_.clear();
    receivedStart_ = receivedEnd_ = 0;
  }

  std::uint16_t status() override {
    if (!attached_) return 0;
    pollInput();
    carrierSeen_ = carrier();
    heldSeen_ = lost_ ? 0 : heldBySystem();
    return knownStatus();
  }

  std::uint16_t knownStatus() override {
    if (!attached_) return 0;
    std::uint16_t word = 0;
    if (live() && carrierSeen_) word |= kCarrierDetect;
    if (receivedStart_ < receivedEnd_) word |= kDataWaiting;
    if (queue_.size() < kQueueRoom) word |= kOutputRoom;
    if (lost_ || (queue_.empty() && heldSeen_ == 0)) word |= kTransmitterEmpty;
    return word;
  }

  void send(std::uint8_t byte) override {
    const char text = static_cast<char>(byte);
    sendBytes(std::string_view(&text, 1));
  }

  // Only the cheap checks here: no system call per byte or string. The queue
  // is written each time it has grown by another kSendCapacity bytes.
  void sendBytes(std::string_view bytes) override {
    if (!live() || bytes.empty()) return;
    const std::size_t before = queue_.size();
    encoder_.append(queue_, bytes);
    if (queue_.size() / kSendCapacity > before / kSendCapacity) flush();
  }

  // The known carrier is a live line's carrier at the last status(); the
  // send itself looks at the line being live.
  void sendWhileCarrier(std::string_view bytes) override {
    if (carrierSeen_) sendBytes(bytes);
  }

  void setCharset(LineCharset charset) override { encoder_.setCharset(charset); }
  LineCharset charset() const override { return encoder_.charset(); }

  std::size_t queuedBytes() const override { return queue_.size(); }
  bool roomForMore() const override { return queue_.size() < kQueueRoom; }

  std::uint8_t receive() override {
    const int byte = takeByte();
    return byte < 0 ? 0 : static_cast<std::uint8_t>(byte);
  }

  int takeByte() override {
    if (receivedStart_ == receivedEnd_) pollInput();
    if (receivedStart_ == receivedEnd_) return -1;
    return received_[receivedStart_++];
  }

  void setDtr(bool raised) override {
    if (!attached_) return;
    if (serial_) {
      int bits = TIOCM_DTR;
      ::ioctl(output_, raised ? TIOCMBIS : TIOCMBIC, &bits);
      if (!raised) markLost();
      return;
    }
    if (raised || lost_) return;
    hangUp();
  }

  void purgeOutput() override {
    queue_.clear();
    if (attached_ && outputKind_ == Kind::kTerminal) ::tcflush(output_, TCOFLUSH);
  }

  void setBreak(bool on) override {
    if (attached_ && outputKind_ == Kind::kTerminal) ::ioctl(output_, on ? TIOCSBRK : TIOCCBRK, 0);
  }

  bool flush() override {
    if (queue_.empty()) return true;
    if (attached_ && carrier()) {
      writeWhatFits();
    } else {
      queue_.clear();
    }
    return queue_.empty();
  }

  std::size_t unsentBytes() override {
    if (!attached_ || lost_) return 0;
    return queue_.size() + static_cast<std::size_t>(heldBySystem());
  }

  int waitDescriptor() const override { return attached_ && !lost_ ? input_ : -1; }
  int writeDescriptor() const override {
    return attached_ && !lost_ && !queue_.empty() ? output_ : -1;
  }

  void restoreTerminal() override {
    if (inputMode_) inputMode_->restore();
    if (outputMode_) outputMode_->restore();
    outputFlags_.restore();
    inputFlags_.restore();
  }

 private:
  bool attach() {
    lost_ = false;
    carrierSeen_ = true;
    heldSeen_ = 0;
    serial_ = !devicePath_.empty();
    if (serial_) {
      int device = -1;
      do {
        device = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      } while (device < 0 && errno == EINTR);
      if (device < 0) return false;
      if (!::isatty(device)) {  // a serial line is a terminal device
        ::close(device);
        return false;
      }
      input_ = output_ = device;
    } else {
      if (!Usable(configuredInput_) || !Usable(configuredOutput_)) return false;
      input_ = configuredInput_;
      output_ = configuredOutput_;
    }
    outputKind_ = KindOf(output_);

    // Both flag words are saved before either is changed: the two descriptors
    // may share one open file.
    inputFlags_.save(input_);
    if (output_ != input_) outputFlags_.save(output_);
    inputFlags_.apply();
    outputFlags_.apply();

    inputMode_.emplace(input_);
    inputMode_->makeRaw();
    if (output_ != input_ && outputKind_ == Kind::kTerminal &&
        !(::isatty(input_) && SameTerminal(input_, output_))) {
      outputMode_.emplace(output_);
      outputMode_->makeRaw();
    }
    attached_ = true;
    return true;
  }

  bool live() {
    if (!attached_ || lost_) return false;
    if (HangupRequested()) {
      markLost();
      return false;
    }
    return true;
  }

  bool carrier() {
    if (!live()) return false;
    if (serial_) {
      int bits = 0;
      // A device without modem lines (a pseudo-terminal) has only hang-ups.
      if (::ioctl(output_, TIOCMGET, &bits) == 0) return (bits & TIOCM_CD) != 0;
    }
    return true;
  }

  void markLost() {
    lost_ = true;
    queue_.clear();
  }

  // Fills the receive buffer when it is empty and notices a hang-up.
  void pollInput() {
    if (!attached_ || lost_ || receivedStart_ < receivedEnd_) return;
    std::array<pollfd, 2> watched{pollfd{input_, POLLIN, 0}, pollfd{output_, 0, 0}};
    const nfds_t count = output_ != input_ ? 2 : 1;
    if (::poll(watched.data(), count, 0) <= 0) return;
    if (watched[0].revents & POLLIN) {
      const ssize_t read = ::read(input_, received_.data(), received_.size());
      if (read > 0) {
        receivedStart_ = 0;
        receivedEnd_ = static_cast<std::size_t>(read);
      } else if (read == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        markLost();
      }
      return;
    }
    if ((watched[0].revents | watched[1].revents) & (POLLHUP | POLLERR | POLLNVAL)) markLost();
  }

  // What the kernel still holds for the peer: the socket's unsent (or, on a
  // stream, unacknowledged) bytes or the terminal's output queue. A pipe or
  // a file holds nothing for the door once written.
  int heldBySystem() const {
    int pending = 0;
    const unsigned long request = outputKind_ == Kind::kSocket     ? SIOCOUTQ
                                  : outputKind_ == Kind::kTerminal ? TIOCOUTQ
                                                                   : 0;
    if (request == 0 || ::ioctl(output_, request, &pending) != 0 || pending < 0) return 0;
    return pending;
  }

  // Writes as much of the queue as the kernel takes now, in as few write(2)
  // calls as it allows; the rest stays queued for the next flush.
  void writeWhatFits() {
    std::size_t written = 0;
    while (written < queue_.size()) {
      const std::uint8_t* bytes = queue_.data() + written;
      const std::size_t length = queue_.size() - written;
      // A socket's peer going away must not raise SIGPIPE even before the
      // handlers are installed.
      const ssize_t count = outputKind_ == Kind::kSocket
                                ? ::send(output_, bytes, length, MSG_NOSIGNAL)
                                : ::write(output_, bytes, length);
      if (count > 0) {
        written += static_cast<std::size_t>(count);
        continue;
      }
      if (count < 0 && errno == EINTR && !HangupRequested()) continue;
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      markLost();  // EPIPE, ECONNRESET, EIO, a hang-up
      return;
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(written));
  }

  // Hangs up a socket by shutting it down and a pipe or terminal by closing
  // it; standard input and output get /dev/null so they never stand closed.
  void hangUp() {
    flush();
    restoreTerminal();
    const bool socket = outputKind_ == Kind::kSocket || KindOf(input_) == Kind::kSocket;
    if (socket) {
      ::shutdown(output_, SHUT_RDWR);
      if (input_ != output_) ::shutdown(input_, SHUT_RDWR);
    } else {
      release(input_);
      if (output_ != input_) release(output_);
    }
    markLost();
  }

  static void release(int descriptor) {
    if (descriptor > STDERR_FILENO) {
      ::close(descriptor);
      return;
    }
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return;
    ::dup2(null, descriptor);
    ::close(null);
  }

  int configuredInput_ = -1;
  int configuredOutput_ = -1;
  std::string devicePath_;
  bool serial_ = false;
  bool attached_ = false;
  bool lost_ = false;
  // What the last status() learnt from the system: carrier (the modem's DCD
  // line on a serial device) and the bytes the system still held.
  bool carrierSeen_ = true;
  int heldSeen_ = 0;
  int input_ = -1;
  int output_ = -1;
  Kind outputKind_ = Kind::kOther;
  NonBlocking inputFlags_;
  NonBlocking outputFlags_;
  std::optional<TerminalMode> inputMode_;
  std::optional<TerminalMode> outputMode_;
  LineEncoder encoder_;
  std::vector<std::uint8_t> queue_;
  std::array<std::uint8_t, kReceiveChunk> received_{};
  std::size_t receivedStart_ = 0;
  std::size_t receivedEnd_ = 0;
};

class TelnetLine final : public HostLine {
 public:
  explicit TelnetLine(std::unique_ptr<HostLine> inner) : inner_(std::move(inner)) {}

  // The offers go out first, ahead of any screen; they are written with the
  // first output.
  std::uint16_t initialise(std::uint16_t port) override {
    const std::uint16_t signature = inner_->initialise(port);
    if (signature == kFossilSignature) inner_->sendBytes(TelnetOffer(state_));
    return signature;
  }
  void deinitialise() override { inner_->deinitialise(); }

  std::uint16_t status() override { return withDecoded(inner_->status()); }
  std::uint16_t knownStatus() override { return withDecoded(inner_->knownStatus()); }

  int takeByte() override {
    if (decoded_.empty()) decode();
    if (decoded_.empty()) return -1;
    const std::uint8_t byte = decoded_.front();
    decoded_.pop_front();
    return byte;
  }

  void send(std::uint8_t byte) override {
    const char text = static_cast<char>(byte);
    sendBytes(std::string_view(&text, 1));
  }

  // The bytes are encoded for the caller's charset first and escaped after:
  // a 0xFF the encoder leaves (the final of an escape sequence) is doubled,
  // and the inner line queues every byte as it is.
  void sendBytes(std::string_view bytes) override {
    if (encoder_.charset() == LineCharset::kCp437) {
      sendEscaped(bytes);
      return;
    }
    encoded_.clear();
    encoder_.append(encoded_, bytes);
    sendEscaped(encoded_);
  }

  void setCharset(LineCharset charset) override { encoder_.setCharset(charset); }
  LineCharset charset() const override { return encoder_.charset(); }

  std::uint8_t receive() override {
    const int byte = takeByte();
    return byte < 0 ? 0 : static_cast<std::uint8_t>(byte);
  }

  void setDtr(bool raised) override { inner_->setDtr(raised); }
  void purgeOutput() override { inner_->purgeOutput(); }
  void setBreak(bool on) override { inner_->setBreak(on); }
  bool flush() override { return inner_->flush(); }
  std::size_t unsentBytes() override { return inner_->unsentBytes(); }
  std::size_t queuedBytes() const override { return inner_->queuedBytes(); }
  bool roomForMore() const override { return inner_->roomForMore(); }
  int waitDescriptor() const override { return inner_->waitDescriptor(); }
  int writeDescriptor() const override { return inner_->writeDescriptor(); }
  void restoreTerminal() override { inner_->restoreTerminal(); }

 private:
  // Decodes what has arrived; bounded, so a flood of commands cannot hold
  // the door inside one status call.
  std::uint16_t withDecoded(std::uint16_t word) {
    if (word & kDataWaiting) decode();
    word &= static_cast<std::uint16_t>(~kDataWaiting);
    if (!decoded_.empty()) word |= kDataWaiting;
    return word;
  }

  // Runs without 0xFF pass in one piece.
  void sendEscaped(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t iac = bytes.find(static_cast<char>(telnet::kIac));
      inner_->sendBytes(bytes.substr(0, iac));
      if (iac == std::string_view::npos) return;
      inner_->send(telnet::kIac);
      inner_->send(telnet::kIac);
      bytes.remove_prefix(iac + 1);
    }
  }

  void decode() {
    for (std::size_t budget = kDecodeBudget; budget > 0 && decoded_.size() < kReceiveChunk;
         --budget) {
      const int byte = inner_->takeByte();
      if (byte < 0) return;
      const TelnetInput input = TelnetReceive(state_, static_cast<std::uint8_t>(byte));
      if (input.typed) decoded_.push_back(*input.typed);
      if (input.answer) {
        inner_->send(telnet::kIac);
        inner_->send(input.answer->verb);
        inner_->send(input.answer->option);
      }
    }
  }

  std::unique_ptr<HostLine> inner_;
  LineEncoder encoder_;
  std::string encoded_;  // what the encoder made of the bytes being sent
  TelnetState state_;
  std::deque<std::uint8_t> decoded_;
};

// "fd:N" as a descriptor number; nothing when it is not one.
std::optional<int> DescriptorNumber(std::string_view text) {
  int number = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < 0) return std::nullopt;
  return number;
}

}  // namespace

std::unique_ptr<HostLine> MakeDescriptorLine(int input, int output) {
  return std::make_unique<DescriptorLine>(input, output);
}

std::unique_ptr<HostLine> MakeSerialLine(std::string devicePath) {
  return std::make_unique<DescriptorLine>(std::move(devicePath));
}

std::unique_ptr<HostLine> MakeTelnetLine(std::unique_ptr<HostLine> inner) {
  return std::make_unique<TelnetLine>(std::move(inner));
}

std::unique_ptr<HostLine> MakeLine(const Environment& environment) {
  const std::string choice = environment.value("VORN_LINE");
  std::unique_ptr<HostLine> line;
  if (choice.empty() || choice == "stdio") {
    line = MakeDescriptorLine(STDIN_FILENO, STDOUT_FILENO);
  } else if (choice.starts_with("fd:")) {
    // A malformed number gives a line that never initialises, so the door
    // reports that it cannot reach the caller.
    const int descriptor = DescriptorNumber(std::string_view(choice).substr(3)).value_or(-1);
    line = MakeDescriptorLine(descriptor, descriptor);
  } else {
    line = MakeSerialLine(choice);
  }
  if (environment.value("VORN_TELNET") == "1") line = MakeTelnetLine(std::move(line));
  return line;
}

}  // namespace vorn
