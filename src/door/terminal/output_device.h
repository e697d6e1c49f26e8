// The door's text device on standard output and input. One write statement
// (Write or WriteLine) fills the 128-byte buffer with its pieces; a full
// buffer is processed, the rest when the statement ends. Each processed chunk
// runs through the AVATAR interpreter, the markup expander and the local
// screen, and reaches the caller's line; every flush also polls input.
//
// The device is one of four files that call each other by design (README,
// "Finding your way"): a pause it carries out (pipeline_actions.h) waits for
// a key, abort keys are watched and every flush polls input (key_input.h),
// each poll runs the session guard (guard.h), which writes its warnings back
// through this device, and the device waits on the caller's line for room
// (caller_line.h), whose waits poll input again.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace vorn {

class Door;

// Saves nothing (the console is the TextScreen) and turns the device on.
void InstallDoorDevice(Door& door);
// Puts the plain console back: later writes reach only the local screen.
void DetachDoorDevice(Door& door);

// One piece of a write statement into the device's 128-byte buffer, which
// is processed whenever it fills.
void BufferWritePiece(Door& door, std::string_view bytes);
// The end of a write statement: processes what is buffered, then polls input
// once. Before the device is installed, the bytes went straight to the
// console and this only refreshes the host terminal.
void DeviceFlush(Door& door);

// One chunk of at most 128 bytes through the whole pipeline: the AVATAR
// interpreter, the markup expander, the caller's line and the local screen.
void ProcessOutputBuffer(Door& door);

// A line from the keyboard or the caller, echoed, up to 126 characters
// (further keys are ignored); the line end is not part of the result.
std::string ReadInputLine(Door& door);

// The text of one piece of a write statement: strings as they are, a char as
// one byte, any other integer in decimal.
inline std::string_view PieceText(std::string_view text) { return text; }
inline std::string_view PieceText(const char* text) { return text; }
inline std::string_view PieceText(const std::string& text) { return text; }
inline std::string PieceText(char ch) { return std::string(1, ch); }
template <typename Number>
concept DecimalPiece =
    std::integral<Number> && !std::same_as<Number, char> && !std::same_as<Number, bool>;
// A number's decimal text, as Decimal gives it, kept on the stack: a scan
// writes one per record.
class DecimalText {
 public:
  explicit DecimalText(std::int64_t value) {
    size_ = static_cast<std::size_t>(
        std::to_chars(digits_.data(), digits_.data() + digits_.size(), value).ptr - digits_.data());
  }
  operator std::string_view() const { return std::string_view(digits_.data(), size_); }

 private:
  std::array<char, 20> digits_;  // the longest: "-9223372036854775808"
  std::size_t size_ = 0;
};
template <DecimalPiece Number>
DecimalText PieceText(Number number) {
  return DecimalText(static_cast<std::int64_t>(number));
}

// One write statement.
template <typename... Pieces>
void Write(Door& door, const Pieces&... pieces) {
  (BufferWritePiece(door, PieceText(pieces)), ...);
  DeviceFlush(door);
}

// One write statement ended by a line end (CR LF).
template <typename... Pieces>
void WriteLine(Door& door, const Pieces&... pieces) {
  (BufferWritePiece(door, PieceText(pieces)), ...);
  BufferWritePiece(door, "\r\n");
  DeviceFlush(door);
}

}  // namespace vorn
