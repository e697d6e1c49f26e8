// Sixteen bytes of text into screen cells at once. A colourful display file
// is text in runs of a few bytes to a dozen between escape sequences; a run
// found and stored in one block, instead of a byte at a time, costs the same
// whatever its length, so the processor has no run's end to guess.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn {

inline constexpr std::size_t kTextBlockSize = 16;

// What StoreTextBlock does, a byte at a time: it is StoreTextBlock where the
// block instructions are not there.
inline std::size_t StoreTextBlockByteByByte(const std::uint8_t* bytes, std::uint8_t* cells,
                                            std::uint8_t attribute, std::uint8_t firstText,
                                            std::uint8_t stop) {
  std::size_t stored = 0;
  while (stored < kTextBlockSize && bytes[stored] >= firstText && bytes[stored] != stop) {
    cells[2 * stored] = bytes[stored];
    cells[2 * stored + 1] = attribute;
    ++stored;
  }
  return stored;
}

// Stores the text at the start of the 16 bytes at `bytes` into the 16 cells
// of two bytes each (character, attribute) at `cells`, up to the first byte
// below firstText or equal to stop, and returns how many it stored (16 when
// there is none). The cells past those keep what they held.
// Measured by BM_OutputPipelineAnsiCaller; TextBlockTest.BlocksStoreWhatBytesOneByOneStore
// holds it to StoreTextBlockByteByByte.
#if defined(__SSE2__)
inline std::size_t StoreTextBlock(const std::uint8_t* bytes, std::uint8_t* cells,
                                  std::uint8_t attribute, std::uint8_t firstText,
                                  std::uint8_t stop) {
  const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i highestControl = _mm_set1_epi8(static_cast<char>(firstText - 1));
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(text, highestControl), text);
  const __m128i stops =
      _mm_or_si128(control, _mm_cmpeq_epi8(text, _mm_set1_epi8(static_cast<char>(stop))));
  const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(stops)) | (1u << kTextBlockSize);
  const auto stored = static_cast<std::size_t>(std::countr_zero(found));

  const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
  const __m128i positions = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i taken = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(stored)), positions);
  const auto blend = [](__m128i fresh, __m128i old, __m128i keepFresh) {
    return _mm_or_si128(_mm_and_si128(keepFresh, fresh), _mm_andnot_si128(keepFresh, old));
  };
  auto* const first = reinterpret_cast<__m128i*>(cells);
  auto* const second = reinterpret_cast<__m128i*>(cells + kTextBlockSize);
  _mm_storeu_si128(first, blend(_mm_unpacklo_epi8(text, attributes), _mm_loadu_si128(first),
                                _mm_unpacklo_epi8(taken, taken)));
  _mm_storeu_si128(second, blend(_mm_unpackhi_epi8(text, attributes), _mm_loadu_si128(second),
                                 _mm_unpackhi_epi8(taken, taken)));
  return stored;
}
#else
inline std::size_t StoreTextBlock(const std::uint8_t* bytes, std::uint8_t* cells,
                                  std::uint8_t attribute, std::uint8_t firstText,
                                  std::uint8_t stop) {
  return StoreTextBlockByteByByte(bytes, cells, attribute, firstText, stop);
}
#endif

}  // namespace vorn
