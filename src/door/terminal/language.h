// The BBS's language texts: LANGUAGE.RA picks the caller's .RAL file, GetText
// fetches a text by number, and a built-in table stands in for every text the
// file does not give.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/records/bbs_formats.h"
#include "platform/dos_files.h"

namespace vorn {

class Door;

using LanguageRecordImage = std::array<std::uint8_t, language_record::kSize>;

// LANGUAGE.RA is looked for in the current directory, then in the RA system
// directory (with its separator).
constexpr std::string_view kLanguageFileHere = "Language.Ra";
std::string LanguageFileInSystem(const std::string& raSystemDir);
// The .RAL text file and the display-file directory (with its separator, or
// empty) a language record names.
std::string TextFileOf(const LanguageRecordImage& record);
std::string DisplayDirectoryOf(const LanguageRecordImage& record);

// Which language the caller gets: the one asked for (0 counts as 1), else
// language 1, else the built-in texts under the fallback .RAL file's name,
// which is either there or not; kNone leaves only the built-in texts.
enum class LanguageChoice { kRequested, kLanguageOne, kFallback, kNone };
struct LanguageSelection {
  LanguageChoice choice;
  LanguageRecordImage record;  // the last record read, over the one the session started with
};
LanguageSelection ChooseLanguage(const DosFiles& files, const std::string& raSystemDir,
                                 std::uint8_t requested, const LanguageRecordImage& start);

void SelectLanguage(Door& door);
std::string GetText(Door& door, std::uint16_t number);
void CloseLanguage(Door& door);
// The built-in text for a number; "" when the table has none.
std::string DefaultText(std::uint16_t number);

}  // namespace vorn
