// The two ways any code ends the program at once. main catches both (and any
// other exception, as a run-time error), runs the exit procedure exactly once
// and returns the exit code.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

struct ProgramExit {
  int code = 0;
};

// A run-time error with the classic code; the address is a stable SSSS:OOOO
// naming the place that raised it.
struct RunTimeError {
  int code = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// A stable address for a source place: the segment from the file's base name,
// the offset its line number.
constexpr RunTimeError RunTimeErrorAt(int code, std::string_view file, int line) {
  const auto slash = file.find_last_of('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (const char ch : file) hash = (hash ^ static_cast<std::uint8_t>(ch)) * 16777619u;
  return RunTimeError{code, static_cast<std::uint16_t>(hash ^ (hash >> 16)),
                      static_cast<std::uint16_t>(line)};
}

}  // namespace vorn

// Throws a run-time error whose address names this place.
#define VORN_RUNTIME_ERROR(code) throw ::vorn::RunTimeErrorAt((code), __FILE__, __LINE__)
