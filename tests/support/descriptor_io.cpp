// The definitions of what descriptor_io.h declares.
#include "support/descriptor_io.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace vorn::testing {

std::string ReadNow(int descriptor) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    pollfd readable{descriptor, POLLIN, 0};
    // A timeout of 0 makes poll return at once, so read is called only when it will not block.
    if (::poll(&readable, 1, 0) <= 0 || !(readable.revents & POLLIN)) break;
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

// ASSERT_EQ returns from this function only; the calling test goes on, marked as failed.
void WriteTo(int descriptor, std::string_view bytes) {
  ASSERT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

}  // namespace vorn::testing
