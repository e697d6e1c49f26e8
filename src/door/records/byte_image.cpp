// The definitions of what byte_image.h declares.
#include "door/records/byte_image.h"

#include <algorithm>

namespace vorn {

// Bounds-checked access to the fields of a record's bytes: the readers shorten a text to what the
// image holds, while a setter leaves a field that does not fit wholly untouched. The wider number
// setters go down to setU8, low byte first.
std::string ConstByteView::str(std::size_t offset, std::size_t capacity) const {
  return std::string(strView(offset, capacity));
}

std::string_view ConstByteView::strView(std::size_t offset, std::size_t capacity) const {
  if (offset >= bytes_.size()) return {};
  // Cannot wrap below zero, as offset is inside the image here; a length byte that is the image's
  // last byte leaves 0.
  const std::size_t available = bytes_.size() - offset - 1;
  // A length byte of 40 with capacity 35 and 20 bytes left gives 20.
  const std::size_t length =
      std::min({static_cast<std::size_t>(bytes_[offset]), capacity, available});
  return std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset + 1), length);
}

std::string ConstByteView::chars(std::size_t offset, std::size_t count) const {
  if (offset >= bytes_.size()) return {};
  count = std::min(count, bytes_.size() - offset);
  return std::string(reinterpret_cast<const char*>(bytes_.data() + offset), count);
}

void ByteView::setU8(std::size_t offset, std::uint8_t value) {
  if (offset < mutable_.size()) mutable_[offset] = value;
}

void ByteView::setU16(std::size_t offset, std::uint16_t value) {
  if (offset + 2 > mutable_.size()) return;
  setU8(offset, static_cast<std::uint8_t>(value & 0xFF));
  setU8(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

void ByteView::setU32(std::size_t offset, std::uint32_t value) {
  // Checked for all four bytes first, or the low half could be written without the high one.
  if (offset + 4 > mutable_.size()) return;
  setU16(offset, static_cast<std::uint16_t>(value & 0xFFFF));
  setU16(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

void ByteView::setStr(std::size_t offset, std::size_t capacity, std::string_view text) {
  // The full capacity must fit, even for a short text.
  if (offset + 1 + capacity > mutable_.size()) return;
  const std::size_t length = std::min(text.size(), std::min<std::size_t>(capacity, 255));
  setU8(offset, static_cast<std::uint8_t>(length));
  std::copy_n(text.begin(), length, mutable_.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

}  // namespace vorn
