// What the caller's character bytes are: CP437 as stored, or each glyph's
// UTF-8 form for a caller on today's terminals. The line encodes what goes
// out (platform/utf8_encoder.h); here are two small interpreters of what
// comes in, each fed one byte at a time with its whole state in one record:
// - the key decoder, between the line and the remote key translation: a
//   character typed as UTF-8 becomes the CP437 byte of its glyph, or nothing;
// - the cursor-position reply reader, for the probe that tells a UTF-8
//   terminal from a CP437 one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

enum class CallerCharset : std::uint8_t { kCp437, kUtf8, kAuto };

// VORN_CHARSET's value: unset or empty is CP437; nothing for a value that
// names no charset.
std::optional<CallerCharset> ParseCallerCharset(std::string_view value);

// The key decoder. A sequence is at most four bytes; one that breaks off,
// is overlong, names a surrogate or lies beyond U+10FFFF is dropped whole.
struct Utf8KeyState {
  std::uint32_t codePoint = 0;
  std::uint32_t lowest = 0;    // the smallest code point of this length
  std::uint8_t remaining = 0;  // continuation bytes still to come
};

enum class Utf8KeyOutcome : std::uint8_t { kKey, kPending, kDropped };
struct Utf8Key {
  Utf8KeyOutcome outcome;
  std::uint8_t key = 0;  // for kKey: the CP437 byte
};

Utf8Key DecodeUtf8Key(Utf8KeyState& state, std::uint8_t byte);

// The CP437 byte (0x80 to 0xFF) whose glyph is the code point. The control
// bytes' glyphs and the house are not taken: as keys those bytes mean
// control keys and Del.
std::optional<std::uint8_t> Cp437KeyOf(std::uint32_t codePoint);

// The cursor-position reply reader: ESC "[" row ";" column "R". Bytes that
// turn out not to belong to a reply are handed back, in order.
enum class CursorReplyPhase : std::uint8_t { kNone, kEscape, kRow, kColumn };
struct CursorReplyState {
  static constexpr std::size_t kLongestReply = 12;  // ESC [ 999 ; 999 R and spare digits
  CursorReplyPhase phase = CursorReplyPhase::kNone;
  std::uint16_t column = 0;
  std::string partial;  // the bytes of the reply read so far
};

// The column of the reply when this byte completes one; bytes that are not
// part of a reply are appended to `notReply`.
std::optional<int> FeedCursorReply(CursorReplyState& state, std::uint8_t byte,
                                   std::string& notReply);

}  // namespace vorn
