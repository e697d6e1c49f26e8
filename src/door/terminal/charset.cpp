#include "door/terminal/charset.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cp437.h"

namespace vorn {

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint16_t kHighestColumn = 999;

// Each byte as text for a UTF-8 caller: control codes and ASCII as they are,
// the rest as the UTF-8 of its CP437 glyph. Worked out once, at compile time.
static_assert(Utf8Bytes::kLongest == kLongestUtf8Glyph);
constexpr std::array<Utf8Bytes, 256> kUtf8Glyphs = [] {
  std::array<Utf8Bytes, 256> glyphs{};
  for (std::size_t byte = 0; byte < glyphs.size(); ++byte)
    glyphs[byte] = Utf8Of(byte < kDelete ? static_cast<char16_t>(byte) : kCp437ToUnicode[byte]);
  return glyphs;
}();

// Each glyph packed for one four-byte copy: its UTF-8, then its length in
// the last byte, which the next glyph's copy overwrites.
constexpr std::size_t kPackedGlyph = 4;
constexpr std::array<std::array<char, kPackedGlyph>, 256> kPackedGlyphs = [] {
  std::array<std::array<char, kPackedGlyph>, 256> packed{};
  for (std::size_t byte = 0; byte < packed.size(); ++byte) {
    const Utf8Bytes& glyph = kUtf8Glyphs[byte];
    packed[byte] = {glyph.bytes[0], glyph.bytes[1], glyph.bytes[2],
                    static_cast<char>(glyph.length)};
  }
  return packed;
}();

constexpr std::size_t kJudgedBlock = 16;

// Whether sixteen bytes are all 7-bit text, each its own UTF-8 (below DEL,
// no ESC): judged at once where the block instructions are there.
bool BlockIsOwnUtf8(const std::uint8_t* bytes) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  // The signed compare takes the bytes from 0x80 up as below 0.
  const __m128i other =
      _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(block, _mm_setzero_si128()),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kDelete)))),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kEscape))));
  return _mm_movemask_epi8(other) == 0;
#else
  static_cast<void>(bytes);
  return false;
#endif
}

bool OpensSequenceFurther(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || byte == ';' || byte == '[' || byte == kEscape;
}

// How many of sixteen bytes inside a sequence belong to it: those that keep
// it open and the final after them; all sixteen when none is a final.
std::size_t SequenceLengthInBlock(const std::uint8_t* bytes) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  // A digit: its distance from '0' is at most 9.
  const __m128i fromZero = _mm_sub_epi8(block, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
  const __m128i further =
      _mm_or_si128(_mm_or_si128(digit, _mm_cmpeq_epi8(block, _mm_set1_epi8(';'))),
                   _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('[')),
                                _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kEscape)))));
  const unsigned finals = ~static_cast<unsigned>(_mm_movemask_epi8(further)) & 0xFFFFu;
  if (finals == 0) return kJudgedBlock;
  return static_cast<std::size_t>(__builtin_ctz(finals)) + 1;
#else
  std::size_t length = 0;
  while (length < kJudgedBlock && OpensSequenceFurther(bytes[length])) ++length;
  return length < kJudgedBlock ? length + 1 : length;
#endif
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

void StartSequence(Utf8KeyState& state, std::uint32_t bits, std::uint8_t continuations,
                   std::uint32_t lowest) {
  state.codePoint = bits;
  state.remaining = continuations;
  state.lowest = lowest;
}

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
  ResetReply(state);
  return FeedCursorReply(state, byte, notReply);
}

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

std::size_t EncodeForUtf8Caller(Utf8OutputState& state, std::uint8_t byte, char* out) {
  const char text = static_cast<char>(byte);
  return EncodeRunForUtf8Caller(state, std::string_view(&text, 1), out);
}

// Text goes a block of sixteen bytes at a time: one of 7-bit text is copied
// whole, any other byte by byte, each glyph with its four-byte copy. The
// room for three bytes a byte holds that copy for every byte but the last,
// which takes only its glyph's three.
std::size_t EncodeRunForUtf8Caller(Utf8OutputState& state, std::string_view bytes, char* out) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t written = 0;
  std::size_t index = 0;
  while (index < size) {
    if (state.phase == Utf8OutputPhase::kSequence) {
      // A sequence's bytes go as they are, up to and with its final.
      if (index + kJudgedBlock <= size) {
        std::memcpy(out + written, in + index, kJudgedBlock);
        const std::size_t length = SequenceLengthInBlock(in + index);
        written += length;
        index += length;
        if (length < kJudgedBlock || !OpensSequenceFurther(in[index - 1]))
          state.phase = Utf8OutputPhase::kText;
        continue;
      }
      const std::uint8_t byte = in[index++];
      out[written++] = static_cast<char>(byte);
      if (!OpensSequenceFurther(byte)) state.phase = Utf8OutputPhase::kText;
      continue;
    }
    if (index + kJudgedBlock <= size && BlockIsOwnUtf8(in + index)) {
      std::memcpy(out + written, in + index, kJudgedBlock);
      written += kJudgedBlock;
      index += kJudgedBlock;
      continue;
    }
    const std::size_t stop = std::min(index + kJudgedBlock, size - 1);
    while (index < stop && in[index] != kEscape) {
      const std::array<char, kPackedGlyph>& glyph = kPackedGlyphs[in[index++]];
      std::memcpy(out + written, glyph.data(), kPackedGlyph);
      written += static_cast<std::uint8_t>(glyph[kPackedGlyph - 1]);
    }
    if (index == stop && index != size - 1) continue;
    // An ESC, or the last byte.
    const std::uint8_t byte = in[index++];
    if (byte == kEscape) {
      out[written++] = static_cast<char>(byte);
      state.phase = Utf8OutputPhase::kSequence;
      continue;
    }
    const std::array<char, kPackedGlyph>& glyph = kPackedGlyphs[byte];
    std::memcpy(out + written, glyph.data(), kLongestUtf8Glyph);
    written += static_cast<std::uint8_t>(glyph[kPackedGlyph - 1]);
  }
  return written;
}

std::optional<std::uint8_t> Cp437KeyOf(std::uint32_t codePoint) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (kCp437ToUnicode[static_cast<std::size_t>(byte)] == codePoint)
      return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

Utf8Key DecodeUtf8Key(Utf8KeyState& state, std::uint8_t byte) {
  if (state.remaining > 0) {
    if (!IsContinuation(byte)) {
      // A sequence broken off: it is dropped, the byte starts afresh.
      state.remaining = 0;
      return DecodeUtf8Key(state, byte);
    }
    state.codePoint = (state.codePoint << 6) | (byte & 0x3Fu);
    if (--state.remaining > 0) return {Utf8KeyOutcome::kPending};
    if (!IsScalarValue(state)) return {Utf8KeyOutcome::kDropped};
    if (const auto key = Cp437KeyOf(state.codePoint)) return {Utf8KeyOutcome::kKey, *key};
    return {Utf8KeyOutcome::kDropped};
  }
  if (byte < 0x80) return {Utf8KeyOutcome::kKey, byte};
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
      if (byte == ';') {
        state.phase = CursorReplyPhase::kColumn;
      } else if (byte < '0' || byte > '9' || !RoomForDigit(state)) {
        return NotAReply(state, byte, notReply);
      }
      state.partial.push_back(static_cast<char>(byte));
      return std::nullopt;
    case CursorReplyPhase::kColumn:
      if (byte == 'R') {
        const int column = state.column;
        ResetReply(state);
        return column;
      }
      if (byte < '0' || byte > '9' || !RoomForDigit(state)) return NotAReply(state, byte, notReply);
      state.column = std::min<std::uint16_t>(
          static_cast<std::uint16_t>(state.column * 10 + (byte - '0')), kHighestColumn);
      state.partial.push_back(static_cast<char>(byte));
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace vorn
