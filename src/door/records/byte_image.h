// Little-endian fields over the byte image of a record. Every binary file of
// the door is read and written through these, by named offsets; nothing is
// ever decoded by casting a buffer to a struct. A field that would reach past
// the image reads as 0 and is not written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

class ConstByteView {
 public:
  explicit ConstByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  // Inline: a scan decodes every field of every user record through these.
  std::uint8_t u8(std::size_t offset) const { return offset < bytes_.size() ? bytes_[offset] : 0; }
  // A field wholly inside the image is read with one bounds check; one that
  // reaches past it byte by byte, as u8 reads each.
  std::uint16_t u16(std::size_t offset) const {
    if (inside(offset, 2))
      return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    return static_cast<std::uint16_t>(u8(offset) | (u8(offset + 1) << 8));
  }
  std::int16_t i16(std::size_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
  std::uint32_t u32(std::size_t offset) const {
    if (inside(offset, 4)) {
      return static_cast<std::uint32_t>(bytes_[offset]) |
             (static_cast<std::uint32_t>(bytes_[offset + 1]) << 8) |
             (static_cast<std::uint32_t>(bytes_[offset + 2]) << 16) |
             (static_cast<std::uint32_t>(bytes_[offset + 3]) << 24);
    }
    return static_cast<std::uint32_t>(u16(offset)) |
           (static_cast<std::uint32_t>(u16(offset + 2)) << 16);
  }
  std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
  // A length-prefixed string of the given capacity: the length byte is
  // clamped to the capacity (and to the image) before the text is taken.
  std::string str(std::size_t offset, std::size_t capacity) const;
  // The same text, viewed in the image.
  std::string_view strView(std::size_t offset, std::size_t capacity) const;
  // The characters at a position, whatever the length byte says.
  std::string chars(std::size_t offset, std::size_t count) const;
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  bool inside(std::size_t offset, std::size_t width) const {
    return offset <= bytes_.size() && bytes_.size() - offset >= width;
  }

  std::span<const std::uint8_t> bytes_;
};

class ByteView : public ConstByteView {
 public:
  explicit ByteView(std::span<std::uint8_t> bytes) : ConstByteView(bytes), mutable_(bytes) {}

  void setU8(std::size_t offset, std::uint8_t value);
  void setU16(std::size_t offset, std::uint16_t value);
  void setI16(std::size_t offset, std::int16_t value) {
    setU16(offset, static_cast<std::uint16_t>(value));
  }
  void setU32(std::size_t offset, std::uint32_t value);
  void setI32(std::size_t offset, std::int32_t value) {
    setU32(offset, static_cast<std::uint32_t>(value));
  }
  // Stores the length byte and up to capacity characters; the bytes behind
  // the text are left as they are.
  void setStr(std::size_t offset, std::size_t capacity, std::string_view text);

 private:
  std::span<std::uint8_t> mutable_;
};

}  // namespace vorn
