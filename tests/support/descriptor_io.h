// Reading and writing the test's end of a socket, pipe or pseudo-terminal
// whose other end the door holds.
#pragma once

#include <string>
#include <string_view>

namespace vorn::testing {

// What the peer can read at once, without waiting.
std::string ReadNow(int descriptor);
// Writes all the bytes, failing the test on a short write.
void WriteTo(int descriptor, std::string_view bytes);

}  // namespace vorn::testing
