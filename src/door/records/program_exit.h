// The two ways any code ends the program at once. main catches both (and any
// other exception, as a run-time error), runs the exit procedure exactly once
// and returns the exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace vorn {

struct ProgramExit {
  int code = 0;
};

// The data file a run-time error came from, so that the sysop learns from the
// log which file to mend: the name as the door opened it, the line of a text
// file (0 for a record file) and what was wrong with it.
struct FileFault {
  std::string fileName;
  int line = 0;
  std::string fault;
};

// The log line that names the file: "Error in NAME, line N: FAULT".
std::string FileFaultText(const FileFault& fault);
// A record file whose read did not give a whole record.
FileFault RecordFault(std::string fileName, RecordRead read);

// A run-time error with the classic code; the address is a stable SSSS:OOOO
// naming the place that raised it.
struct RunTimeError {
  int code = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::optional<FileFault> file = std::nullopt;
};

// A stable address for a source place: the segment from the file's base name,
// the offset its line number.
RunTimeError RunTimeErrorAt(int code, std::string_view sourceFile, int sourceLine,
                            std::optional<FileFault> file = std::nullopt);

}  // namespace vorn

// Throws a run-time error whose address names this place.
#define VORN_RUNTIME_ERROR(code) throw ::vorn::RunTimeErrorAt((code), __FILE__, __LINE__)
// The same for an error in a data file, named by a FileFault.
#define VORN_FILE_ERROR(code, fileFault) \
  throw ::vorn::RunTimeErrorAt((code), __FILE__, __LINE__, (fileFault))
