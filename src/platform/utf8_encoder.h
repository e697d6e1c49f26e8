// The output encoder for a caller whose terminal takes UTF-8, between the
// door and the line: a character byte goes out as the UTF-8 of its CP437
// glyph, the bytes of an escape sequence and the control bytes go out as they
// are. Fed a run of bytes at a time with its whole state in one record; a
// line backend holds one and encodes as it queues.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/line.h"

namespace vorn {

// It reads escape sequences as the local ANSI interpreter does: after ESC,
// digits, ";", "[" and a further ESC keep the sequence open and any other
// byte is its final, so the caller's terminal and the local screen agree on
// which bytes were shown.
enum class Utf8OutputPhase : std::uint8_t { kText, kSequence };
struct Utf8OutputState {
  Utf8OutputPhase phase = Utf8OutputPhase::kText;
};

// The most bytes one byte becomes.
constexpr std::size_t kLongestUtf8Glyph = 3;

// Writes what the byte becomes for a UTF-8 caller to `out`, which has room
// for kLongestUtf8Glyph bytes; the number written. Bytes below 0x20 are
// control codes and pass as they are; DEL (0x7F) is the house glyph on the
// local screen and goes out as that glyph, so the columns stay in step.
std::size_t EncodeForUtf8Caller(Utf8OutputState& state, std::uint8_t byte, char* out);

// Writes what a run of bytes becomes to `out`, which has room for
// kLongestUtf8Glyph bytes for each: the same as EncodeForUtf8Caller for each
// byte in turn. Runs of 7-bit text and the bytes of escape sequences are
// copied as they are; only the other bytes are looked up.
std::size_t EncodeRunForUtf8Caller(Utf8OutputState& state, std::string_view bytes, char* out);

// What the bytes a line queues for the caller become on the way: themselves
// for a CP437 caller, the encoder's output for a UTF-8 caller, its state
// carried from one run to the next.
class LineEncoder {
 public:
  void setCharset(LineCharset charset) { charset_ = charset; }
  LineCharset charset() const { return charset_; }

  // Appends what the bytes become to the end of `queue`, a std::string or a
  // std::vector of bytes: the encoder writes straight into the queue's room.
  template <class Queue>
  void append(Queue& queue, std::string_view bytes) {
    const std::size_t before = queue.size();
    if (charset_ == LineCharset::kCp437) {
      // Taken as the queue's own bytes, so the copy is one move rather than
      // a loop converting each char.
      const auto* first = reinterpret_cast<const typename Queue::value_type*>(bytes.data());
      queue.insert(queue.end(), first, first + bytes.size());
      return;
    }
    queue.resize(before + bytes.size() * kLongestUtf8Glyph);
    char* room = reinterpret_cast<char*>(queue.data()) + before;
    queue.resize(before + EncodeRunForUtf8Caller(state_, bytes, room));
  }

 private:
  LineCharset charset_ = LineCharset::kCp437;
  Utf8OutputState state_;
};

}  // namespace vorn
