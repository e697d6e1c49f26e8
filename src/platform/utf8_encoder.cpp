// The definitions of what utf8_encoder.h declares.
#include "platform/utf8_encoder.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cp437.h"

namespace vorn {

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kDelete = 0x7F;

// Each byte as text for a UTF-8 caller: control codes and ASCII as they are,
// the rest as the UTF-8 of its CP437 glyph. Worked out once, at compile time.
static_assert(Utf8Bytes::kLongest == kLongestUtf8Glyph);
constexpr std::array<Utf8Bytes, 256> kUtf8Glyphs = [] {
  std::array<Utf8Bytes, 256> glyphs{};
  for (std::size_t byte = 0; byte < glyphs.size(); ++byte)
    glyphs[byte] = Utf8Of(byte < kDelete ? static_cast<char16_t>(byte) : kCp437ToUnicode[byte]);
  return glyphs;
}();

// Each byte packed for one four-byte copy, as text (its glyph's UTF-8) and
// inside a sequence (itself): the bytes, then their length in the last
// byte, which the next byte's copy overwrites. Kept as one word in the
// machine's byte order, so that one load gives both the bytes and the
// length.
bool OpensSequenceFurther(std::uint8_t byte);

constexpr std::size_t kPackedGlyph = 4;
using PackedBytes = std::array<char, kPackedGlyph>;
using PackedWord = std::uint32_t;
static_assert(sizeof(PackedWord) == kPackedGlyph);
constexpr std::array<std::array<PackedWord, 256>, 2> kPackedWords = [] {
  std::array<std::array<PackedWord, 256>, 2> words{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    const Utf8Bytes& glyph = kUtf8Glyphs[byte];
    words[0][byte] = std::bit_cast<PackedWord>(PackedBytes{
        glyph.bytes[0], glyph.bytes[1], glyph.bytes[2], static_cast<char>(glyph.length)});
    words[1][byte] = std::bit_cast<PackedWord>(PackedBytes{static_cast<char>(byte), 0, 0, 1});
  }
  return words;
}();

constexpr std::size_t LengthOf(PackedWord word) {
  constexpr unsigned kLengthShift = std::endian::native == std::endian::little ? 24 : 0;
  return word >> kLengthShift & 0xFFu;
}

constexpr std::size_t kJudgedBlock = 16;

// Sixteen bytes judged at once, one bit a byte: the ESCs, the bytes that
// keep a sequence open (ESC among them) and the bytes from DEL up, the only
// ones whose glyph is not the byte itself.
struct BlockKinds {
  std::uint32_t escapes = 0;
  std::uint32_t further = 0;
  std::uint32_t high = 0;
};

BlockKinds KindsOf(const std::uint8_t* bytes) {
  BlockKinds kinds;
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i escape = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kEscape)));
  // A digit: its distance from '0' is at most 9.
  const __m128i fromZero = _mm_sub_epi8(block, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
  const __m128i further =
      _mm_or_si128(_mm_or_si128(digit, _mm_cmpeq_epi8(block, _mm_set1_epi8(';'))),
                   _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('[')), escape));
  // The signed compare takes the bytes from 0x80 up as below 0.
  const __m128i high =
      _mm_or_si128(_mm_cmplt_epi8(block, _mm_setzero_si128()),
                   _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kDelete))));
  kinds.escapes = static_cast<std::uint32_t>(_mm_movemask_epi8(escape));
  kinds.further = static_cast<std::uint32_t>(_mm_movemask_epi8(further));
  kinds.high = static_cast<std::uint32_t>(_mm_movemask_epi8(high));
#else
  for (std::size_t index = 0; index < kJudgedBlock; ++index) {
    const std::uint32_t bit = 1u << index;
    if (bytes[index] == kEscape) kinds.escapes |= bit;
    if (OpensSequenceFurther(bytes[index])) kinds.further |= bit;
    if (bytes[index] >= kDelete) kinds.high |= bit;
  }
#endif
  return kinds;
}

bool OpensSequenceFurther(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || byte == ';' || byte == '[' || byte == kEscape;
}

}  // namespace

std::size_t EncodeForUtf8Caller(Utf8OutputState& state, std::uint8_t byte, char* out) {
  const char text = static_cast<char>(byte);
  return EncodeRunForUtf8Caller(state, std::string_view(&text, 1), out);
}

// A block's bytes, each with its four-byte copy, as text or as itself
// where `asItself` has its bit; three bytes for the last, which may be the
// run's last.
inline std::size_t CopyBlock(const std::uint8_t* bytes, std::uint32_t asItself, char* out) {
  std::size_t written = 0;
  for (std::size_t at = 0; at + 1 < kJudgedBlock; ++at) {
    const PackedWord word = kPackedWords[asItself >> at & 1u][bytes[at]];
    std::memcpy(out + written, &word, kPackedGlyph);
    written += LengthOf(word);
  }
  const std::size_t last = kJudgedBlock - 1;
  const PackedWord word = kPackedWords[asItself >> last & 1u][bytes[last]];
  std::memcpy(out + written, &word, kLongestUtf8Glyph);
  return written + LengthOf(word);
}

// Bytes go sixteen at a time. Whether a sequence
// is open before each byte of a block is worked out for all sixteen at once:
// it is open after a byte that is an ESC, or that keeps a sequence open
// with one open before it, which is how a carry runs through an addition of
// the ESCs to the bytes that keep it open. A block whose bytes from DEL up
// all stand inside a sequence is copied as it is; any other byte by byte,
// each with its four-byte copy (three for the block's last byte, which may
// be the run's last), as text or as itself, without a branch. The rest,
// fewer than sixteen bytes, goes byte by byte with three-byte copies.
// Measured by BM_Utf8Encoder; Utf8OutputTest.ARunIsEncodedAsEachOfItsBytesInTurn
// holds it to encoding byte by byte.
std::size_t EncodeRunForUtf8Caller(Utf8OutputState& state, std::string_view bytes, char* out) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t written = 0;
  std::size_t index = 0;
  std::uint32_t open = state.phase == Utf8OutputPhase::kSequence ? 1 : 0;
  for (; index + kJudgedBlock <= size; index += kJudgedBlock) {
    const BlockKinds kinds = KindsOf(in + index);
    const std::uint32_t carried = kinds.escapes + kinds.further + open;
    const std::uint32_t openBefore = (carried ^ kinds.escapes ^ kinds.further) & 0xFFFFu;
    open = carried >> kJudgedBlock & 1u;
    if ((kinds.high & ~openBefore) == 0) {
      std::memcpy(out + written, in + index, kJudgedBlock);
      written += kJudgedBlock;
      continue;
    }
    // Most often no byte from DEL up stands inside a sequence: each byte is
    // then its glyph, since below DEL a glyph is the byte itself.
    if ((kinds.high & openBefore) == 0) {
      written += CopyBlock(in + index, 0, out + written);
    } else {
      written += CopyBlock(in + index, openBefore, out + written);
    }
  }
  state.phase = open != 0 ? Utf8OutputPhase::kSequence : Utf8OutputPhase::kText;
  for (; index < size; ++index) {
    const std::uint8_t byte = in[index];
    const bool inSequence = state.phase == Utf8OutputPhase::kSequence;
    if (inSequence ? !OpensSequenceFurther(byte) : byte == kEscape)
      state.phase = inSequence ? Utf8OutputPhase::kText : Utf8OutputPhase::kSequence;
    const PackedWord word = kPackedWords[inSequence ? 1 : 0][byte];
    std::memcpy(out + written, &word, kLongestUtf8Glyph);
    written += LengthOf(word);
  }
  return written;
}

}  // namespace vorn
