// Tests of door/records/byte_image.h.
#include "door/records/byte_image.h"

#include <gtest/gtest.h>

#include <array>

namespace vorn {
namespace {

TEST(ByteImageTest, LittleEndianFieldsRoundTrip) {
  std::array<std::uint8_t, 16> bytes{};
  ByteView view(bytes);
  view.setU16(0, 0x1954);
  view.setI32(2, -2);
  EXPECT_EQ(bytes[0], 0x54);
  EXPECT_EQ(bytes[1], 0x19);
  EXPECT_EQ(view.u16(0), 0x1954);
  EXPECT_EQ(view.i32(2), -2);
  EXPECT_EQ(view.u32(2), 0xFFFFFFFEu);
}

TEST(ByteImageTest, StringLengthIsClampedToCapacityAndImage) {
  std::array<std::uint8_t, 8> bytes{};
  bytes[0] = 200;  // a length byte far beyond the field
  for (std::size_t i = 1; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>('a' + i - 1);
  const ConstByteView view(bytes);
  EXPECT_EQ(view.str(0, 3), "abc");
  EXPECT_EQ(view.str(0, 255), "abcdefg");
  EXPECT_EQ(view.str(7, 10), "");
  EXPECT_EQ(view.u16(7), 'g');  // the byte past the end reads as 0
}

// Every field, wherever it lies, reads as its bytes one by one would: those
// inside the image as they are, those past its end as 0.
TEST(ByteImageTest, FieldsReadAsTheirBytesAtEveryOffset) {
  const std::array<std::uint8_t, 7> bytes{0x11, 0x82, 0x33, 0xF4, 0x55, 0x66, 0xA7};
  const ConstByteView view(bytes);
  const auto byteAt = [&](std::size_t offset) -> std::uint32_t {
    return offset < bytes.size() ? bytes[offset] : 0;
  };
  for (std::size_t offset = 0; offset <= bytes.size() + 4; ++offset) {
    SCOPED_TRACE(offset);
    const std::uint32_t low = byteAt(offset) | byteAt(offset + 1) << 8;
    const std::uint32_t whole = low | byteAt(offset + 2) << 16 | byteAt(offset + 3) << 24;
    EXPECT_EQ(view.u16(offset), low);
    EXPECT_EQ(view.u32(offset), whole);
    EXPECT_EQ(view.i32(offset), static_cast<std::int32_t>(whole));
  }
}

TEST(ByteImageTest, WritesPastTheImageAreIgnored) {
  std::array<std::uint8_t, 4> bytes{};
  ByteView view(bytes);
  view.setU32(2, 0xFFFFFFFF);
  view.setStr(2, 5, "hello");
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{}));
}

}  // namespace
}  // namespace vorn
