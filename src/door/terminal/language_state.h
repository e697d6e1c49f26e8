// The caller's language: its LANGUAGE.RA record and the open .RAL text file.
#pragma once

#include <array>
#include <cstdint>

#include "door/records/bbs_formats.h"
#include "platform/dos_files.h"

namespace vorn {

struct LanguageState {
  std::array<std::uint8_t, language_record::kSize> LanguageRecord{};
  DosFile textFile;
  std::uint16_t textCount = 0;  // 0 when no text file is open
};

}  // namespace vorn
