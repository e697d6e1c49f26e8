// The definitions of what charset.h declares.
#include "door/terminal/charset.h"

#include <algorithm>

#include "platform/cp437.h"

namespace vorn {

namespace {

// Interprets the caller's incoming bytes one per call, as UTF-8 keys or as a cursor-position
// reply. Progress lives only in the record passed in, so a sequence may arrive split over several
// reads. The two treat broken input differently: the key decoder discards it, the reply reader
// hands it back through notReply. In both, the byte that broke the sequence is then read again
// from the idle state.
constexpr std::uint8_t kEscape = 27;
constexpr std::uint16_t kHighestColumn = 999;

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

void StartSequence(Utf8KeyState& state, std::uint32_t bits, std::uint8_t continuations,
                   std::uint32_t lowest) {
  state.codePoint = bits;
  state.remaining = continuations;
  state.lowest = lowest;
}

// The comparison with lowest rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 that
// three bytes must reach.
bool IsScalarValue(const Utf8KeyState& state) {
  const std::uint32_t code = state.codePoint;
  return code >= state.lowest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

void ResetReply(CursorReplyState& state) {
  state.phase = CursorReplyPhase::kNone;
  state.column = 0;
  state.partial.clear();
}

// The bytes read so far were not a reply: they go back, and the byte that
// showed it is read afresh (an ESC may begin the real reply).
std::optional<int> NotAReply(CursorReplyState& state, std::uint8_t byte, std::string& notReply) {
  notReply += state.partial;
  // The reset must precede the second feed: from kNone every byte is consumed at once, so the
  // recursion ends there.
  ResetReply(state);
  return FeedCursorReply(state, byte, notReply);
}

// Digits stop at 11 stored bytes, which leaves a place for the semicolon and bounds partial at
// kLongestReply.
bool RoomForDigit(const CursorReplyState& state) {
  return state.partial.size() < CursorReplyState::kLongestReply - 1;
}

}  // namespace

std::optional<CallerCharset> ParseCallerCharset(std::string_view value) {
  if (value.empty() || value == "cp437") return CallerCharset::kCp437;
  if (value == "utf8") return CallerCharset::kUtf8;
  if (value == "auto") return CallerCharset::kAuto;
  return std::nullopt;
}

std::optional<std::uint8_t> Cp437KeyOf(std::uint32_t codePoint) {
  return Cp437ByteOf(static_cast<char32_t>(codePoint));
}

Utf8Key DecodeUtf8Key(Utf8KeyState& state, std::uint8_t byte) {
  if (state.remaining > 0) {
    if (!IsContinuation(byte)) {
      // A sequence broken off: it is dropped, the byte starts afresh.
      state.remaining = 0;
      return DecodeUtf8Key(state, byte);
    }
    // Each continuation adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    state.codePoint = (state.codePoint << 6) | (byte & 0x3Fu);
    if (--state.remaining > 0) return {Utf8KeyOutcome::kPending};
    if (!IsScalarValue(state)) return {Utf8KeyOutcome::kDropped};
    if (const auto key = Cp437KeyOf(state.codePoint)) return {Utf8KeyOutcome::kKey, *key};
    return {Utf8KeyOutcome::kDropped};
  }
  if (byte < 0x80) return {Utf8KeyOutcome::kKey, byte};
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (byte >= 0xC2 && byte <= 0xDF) {
    StartSequence(state, byte & 0x1Fu, 1, 0x80);
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    StartSequence(state, byte & 0x0Fu, 2, 0x800);
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    StartSequence(state, byte & 0x07u, 3, 0x10000);
  } else {
    // A stray continuation byte, or a lead byte no character can have.
    return {Utf8KeyOutcome::kDropped};
  }
  return {Utf8KeyOutcome::kPending};
}

std::optional<int> FeedCursorReply(CursorReplyState& state, std::uint8_t byte,
                                   std::string& notReply) {
  switch (state.phase) {
    case CursorReplyPhase::kNone:
      if (byte == kEscape) {
        state.phase = CursorReplyPhase::kEscape;
        state.partial.push_back(static_cast<char>(byte));
      } else {
        notReply.push_back(static_cast<char>(byte));
      }
      return std::nullopt;
    case CursorReplyPhase::kEscape:
      if (byte != '[') return NotAReply(state, byte, notReply);
      state.phase = CursorReplyPhase::kRow;
      state.partial.push_back(static_cast<char>(byte));
      return std::nullopt;
    case CursorReplyPhase::kRow:
      // The row's digits are checked but their value is not kept; they stay in partial in case
      // they must go back.
      if (byte == ';') {
        state.phase = CursorReplyPhase::kColumn;
      } else if (byte < '0' || byte > '9' || !RoomForDigit(state)) {
        return NotAReply(state, byte, notReply);
      }
      state.partial.push_back(static_cast<char>(byte));
      return std::nullopt;
    case CursorReplyPhase::kColumn:
      if (byte == 'R') {
        // Copied first, since ResetReply sets the column to 0. A reply without column digits
        // yields 0, not nullopt.
        const int column = state.column;
        ResetReply(state);
        return column;
      }
      if (byte < '0' || byte > '9' || !RoomForDigit(state)) return NotAReply(state, byte, notReply);
      // Capping after every digit keeps the sum within 16 bits: at most 999 * 10 + 9 = 9999,
      // stored as 999.
      state.column = std::min<std::uint16_t>(
          static_cast<std::uint16_t>(state.column * 10 + (byte - '0')), kHighestColumn);
      state.partial.push_back(static_cast<char>(byte));
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace vorn
