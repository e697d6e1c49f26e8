// The definitions of what program_dir.h declares.
#include "platform/program_dir.h"

#include <unistd.h>

#include <array>

#include "platform/environment.h"

namespace vorn {

// Takes a non-empty VORN_DIR first, then the executable's directory, then "./", so that a file
// name can be appended to the result directly.
std::string ProgramDirectory(const Environment& environment) {
  if (const auto directory = environment.get("VORN_DIR"); directory && !directory->empty()) {
    return directory->back() == '/' ? *directory : *directory + "/";
  }
  const std::string executable = ExecutableDirectory();
  return executable.empty() ? "./" : executable;
}

std::string ExecutableDirectory() {
  std::array<char, 4096> buffer{};
  // readlink() writes no terminating NUL, so the string below is bounded by the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return "";
  const std::string executable(buffer.data(), static_cast<std::size_t>(length));
  const auto slash = executable.find_last_of('/');
  if (slash == std::string::npos) return "";
  // Keeping the slash turns "/opt/door" into "/opt/".
  return executable.substr(0, slash + 1);
}

}  // namespace vorn
