// The definitions of what program_exit.h declares.
#include "door/records/program_exit.h"

#include <utility>

namespace vorn {

std::string FileFaultText(const FileFault& fault) {
  std::string text = "Error in " + fault.fileName;
  if (fault.line > 0) text += ", line " + std::to_string(fault.line);
  return text + ": " + fault.fault;
}

FileFault RecordFault(std::string fileName, RecordRead read) {
  return FileFault{
      std::move(fileName), 0,
      read == RecordRead::kError ? "a read error" : "a record cut short by the end of the file"};
}

RunTimeError RunTimeErrorAt(int code, std::string_view sourceFile, int sourceLine,
                            std::optional<FileFault> file) {
  const auto slash = sourceFile.find_last_of('/');
  if (slash != std::string_view::npos) sourceFile.remove_prefix(slash + 1);
  // 32-bit FNV-1a over the name without its directories, folded to 16 bits below by xoring its
  // halves.
  std::uint32_t hash = 2166136261u;
  for (const char ch : sourceFile) hash = (hash ^ static_cast<std::uint8_t>(ch)) * 16777619u;
  // The line keeps its low 16 bits: 70000 becomes 4464.
  return RunTimeError{code, static_cast<std::uint16_t>(hash ^ (hash >> 16)),
                      static_cast<std::uint16_t>(sourceLine), std::move(file)};
}

}  // namespace vorn
