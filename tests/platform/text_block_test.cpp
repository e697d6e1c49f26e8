// Tests of platform/text_block.h.
#include "platform/text_block.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace vorn {
namespace {

constexpr std::uint8_t kFirstText = 14;
constexpr std::uint8_t kStop = 0x1b;

struct Stored {
  std::size_t count = 0;
  std::array<std::uint8_t, 2 * kTextBlockSize> cells{};
};

template <typename Store>
Stored StoreInto(Store store, const std::array<std::uint8_t, kTextBlockSize>& bytes) {
  Stored stored;
  for (std::size_t index = 0; index < stored.cells.size(); ++index)
    stored.cells[index] = static_cast<std::uint8_t>(0xA0 + index);  // what the cells held
  stored.count = store(bytes.data(), stored.cells.data(), std::uint8_t{0x9E}, kFirstText, kStop);
  return stored;
}

// The block store and the byte-by-byte one store the same cells and count
// for a block that ends at any place, on any kind of byte, and for one that
// does not end; text bytes at and above 0x80 and 14, the lowest text byte,
// are text to both.
TEST(TextBlockTest, BlocksStoreWhatBytesOneByOneStore) {
  std::array<std::uint8_t, kTextBlockSize> text{};
  for (std::size_t index = 0; index < text.size(); ++index)
    text[index] = static_cast<std::uint8_t>(index % 3 == 0 ? 0x80 + index * 7 : 'a' + index);
  text[4] = kFirstText;
  text[5] = 0xFF;
  for (const std::uint8_t ender :
       {kStop, std::uint8_t{0}, std::uint8_t{7}, std::uint8_t{10}, std::uint8_t{13}}) {
    for (std::size_t endsAt = 0; endsAt <= text.size(); ++endsAt) {
      SCOPED_TRACE(::testing::Message() << int{ender} << " at " << endsAt);
      std::array<std::uint8_t, kTextBlockSize> bytes = text;
      if (endsAt < bytes.size()) bytes[endsAt] = ender;
      const Stored byBlock = StoreInto(StoreTextBlock, bytes);
      const Stored byByte = StoreInto(StoreTextBlockByteByByte, bytes);
      EXPECT_EQ(byBlock.count, endsAt);
      EXPECT_EQ(byByte.count, endsAt);
      EXPECT_EQ(byBlock.cells, byByte.cells);
      for (std::size_t cell = 0; cell < endsAt; ++cell) {
        EXPECT_EQ(byByte.cells[2 * cell], bytes[cell]);
        EXPECT_EQ(byByte.cells[2 * cell + 1], 0x9E);
      }
      for (std::size_t cell = endsAt; cell < kTextBlockSize; ++cell)
        EXPECT_EQ(byByte.cells[2 * cell], 0xA0 + 2 * cell);
    }
  }
}

}  // namespace
}  // namespace vorn
