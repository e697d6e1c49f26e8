// What the fuzz targets share besides the fake platform and the started
// door: a directory for the files an input becomes, and the check that stops
// the run where a property fails.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vorn::testing {

// Stops the fuzzer with a report where a property does not hold.
inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A directory under TMPDIR (else /tmp), made on first use and kept for the
// whole run (each input rewrites its files), then removed with its files
// when the run ends; a crash leaves it for a look. name tells the runs of
// different targets apart. Called once a run.
inline std::string MakeFuzzDirectory(const char* name) {
  static std::string made;
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern =
      std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/vorn-fuzz-" +
      name + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  made = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return pattern;
}

}  // namespace vorn::testing
