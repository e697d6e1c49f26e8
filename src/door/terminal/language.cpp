// The BBS's language texts.
//
// A .RAL text file starts with the text count N (16-bit) and N stored start
// values v (16-bit); a stored v stands for the file offset v - v div 256 + 1,
// counted from 0 as every seek of the door is. Read that way each text is
// preceded by one byte of its own (its length byte, which the reader ignores:
// a text's length is the distance to the next text's start, less that byte),
// and the last text runs to the end of the file. A writer therefore stores,
// for a text whose length byte it writes at offset o, v = o + o div 255.
//
// Every read is bounded by the file: a count larger than the table, starts
// beyond the end or out of order give short or empty texts, never a read past
// what the file holds.
#include "door/terminal/language.h"

#include <array>
#include <optional>
#include <utility>

#include "door/records/bbs_file_open.h"
#include "door/records/program_exit.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/cp437_text.h"
#include "door/terminal/door.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {

constexpr std::string_view kFallbackTextFile = "ENGLISH.RAL";
constexpr std::string_view kFallbackName = "Default";
constexpr unsigned kMessagePause = 1000;

struct DefaultEntry {
  std::uint16_t number;
  std::string_view text;
};

constexpr std::array kDefaultTexts{
    DefaultEntry{1, "Y Yes"},
    DefaultEntry{2, "N No"},
    DefaultEntry{37, "Sorry, but your access to this system has been suspended by the sysop."},
    DefaultEntry{40, "minutes"},
    DefaultEntry{64, "Sorry, daily time limit exceeded -- call back tomorrow."},
    DefaultEntry{65, "WARNING -- Time remaining:"},
    DefaultEntry{66, "* User Inactivity Timeout, Disconnecting *"},
    DefaultEntry{67, "You are about to be disconnected for inactivity!"},
    DefaultEntry{68, "YN= Continue? [Yes/no/=]"},
    DefaultEntry{69, "Sysop breaking in for a chat:"},
    DefaultEntry{71, "Sysop chat mode ended"},
    DefaultEntry{98, "Choose a user (enter the line number): "},
    DefaultEntry{99, "Sorry, there isn't anyone on that line"},
    DefaultEntry{100, "doesn't wish to be disturbed."},
    DefaultEntry{102, "Message to"},
    DefaultEntry{104, "Aborted."},
    DefaultEntry{105, "Processing..."},
    DefaultEntry{106, "Message sent"},
    DefaultEntry{117, "ON "},
    DefaultEntry{118, "OFF"},
    DefaultEntry{168, "Callers On-Line to"},
    DefaultEntry{169, "Name                         Line   BaudRate   Status     Location"},
    DefaultEntry{170, "Browsing"},
    DefaultEntry{171, "File Xfer"},
    DefaultEntry{172, "Messages"},
    DefaultEntry{173, "Door"},
    DefaultEntry{174, "Sysop Chat"},
    DefaultEntry{175, "Quest'naire"},
    DefaultEntry{251, "Sunday"},
    DefaultEntry{252, "Monday"},
    DefaultEntry{253, "Tuesday"},
    DefaultEntry{254, "Wednesday"},
    DefaultEntry{255, "Thursday"},
    DefaultEntry{256, "Friday"},
    DefaultEntry{257, "Saturday"},
    DefaultEntry{258, "Press (Enter) to continue:"},
    DefaultEntry{384, "Jan"},
    DefaultEntry{385, "Feb"},
    DefaultEntry{386, "Mar"},
    DefaultEntry{387, "Apr"},
    DefaultEntry{388, "May"},
    DefaultEntry{389, "Jun"},
    DefaultEntry{390, "Jul"},
    DefaultEntry{391, "Aug"},
    DefaultEntry{392, "Sep"},
    DefaultEntry{393, "Oct"},
    DefaultEntry{394, "Nov"},
    DefaultEntry{395, "Dec"},
    DefaultEntry{477, "DD-MM-YY"},
    DefaultEntry{478, "MM-DD-YY"},
    DefaultEntry{479, "YY-MM-DD"},
    DefaultEntry{480, "DD-Mmm-YY"},
    DefaultEntry{489, "Nobody"},
};

bool CanOpen(const DosFiles& files, std::string_view name) {
  if (name.empty()) return false;
  return files.open(name, Access::kRead, Sharing::kDenyNone).ok();
}

// A 16-bit little-endian value at a position; false when the file does not
// hold both bytes there.
bool ReadWord(DosFile& file, std::int64_t position, std::uint16_t& value) {
  std::array<std::uint8_t, 2> bytes{};
  if (!file.seek(position)) return false;
  if (file.read(bytes) != static_cast<long>(bytes.size())) return false;
  value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  return true;
}

std::int64_t TextStart(std::uint16_t stored) { return stored - stored / 256 + 1; }

// Text n of the open file; nothing when a read failed.
std::optional<std::string> ReadText(Door& door, std::uint16_t number) {
  DosFile& file = door.language.textFile;
  const std::int64_t fileSize = file.size();
  if (fileSize < 0) return std::nullopt;
  std::uint16_t stored = 0;
  if (!ReadWord(file, 2 * static_cast<std::int64_t>(number), stored)) return std::nullopt;
  const std::int64_t start = TextStart(stored);
  std::int64_t end = fileSize + 1;
  if (number < door.language.textCount) {
    std::uint16_t nextStored = 0;
    if (!ReadWord(file, 2 * (static_cast<std::int64_t>(number) + 1), nextStored))
      return std::nullopt;
    end = TextStart(nextStored);
  }
  // The length is a byte: a next start before this one wraps, as it always did.
  const auto length = static_cast<std::uint8_t>(end - start - 1);
  std::string text;
  if (length == 0 || start >= fileSize) return text;
  if (!file.seek(start)) return std::nullopt;
  std::array<std::uint8_t, 255> buffer{};
  const long got = file.read(std::span(buffer).first(length));
  if (got < 0) return std::nullopt;
  text.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(got));
  while (!text.empty() && (text.back() == '\0' || static_cast<std::uint8_t>(text.back()) == 255)) {
    text.pop_back();
  }
  return text;
}

// Opens the chosen text file for the rest of the run and reads its count.
void OpenTextFile(Door& door) {
  const std::string name = TextFileOf(door.language.LanguageRecord);
  if (name.empty()) return;
  OpenResult opened = door.platform.files.open(name, Access::kRead, Sharing::kDenyNone);
  if (!opened.ok()) {
    VORN_FILE_ERROR(opened.error != 0 ? opened.error : dos_error::kFileNotFound,
                    (FileFault{name, 0, "cannot be opened"}));
  }
  std::uint16_t count = 0;
  // A file too short to hold its count has no texts; the defaults serve.
  if (!ReadWord(opened.file, 0, count) || count == 0) return;
  door.language.textFile = std::move(opened.file);
  door.language.textCount = count;
}

}  // namespace

std::string DefaultText(std::uint16_t number) {
  for (const DefaultEntry& entry : kDefaultTexts) {
    if (entry.number == number) return std::string(entry.text);
  }
  return {};
}

namespace {

// Record n of LANGUAGE.RA into record; false when the file or the record
// cannot be read, or names a text file that cannot be opened (the record is
// then still the one kept, as it always was).
bool LoadLanguageRecord(const DosFiles& files, const std::string& raSystemDir, std::uint8_t number,
                        LanguageRecordImage& record) {
  OpenedBbsFile opened =
      OpenHereOrInSystem(files, kLanguageFileHere, LanguageFileInSystem(raSystemDir));
  DosFile& file = opened.opened.file;
  if (!file.isOpen() || number == 0) return false;
  const std::int64_t size = file.size();
  if (size < 0 || size / static_cast<std::int64_t>(language_record::kSize) < number) return false;
  LanguageRecordImage read{};
  if (!file.seek(static_cast<std::int64_t>(number - 1) * language_record::kSize) ||
      file.readRecord(read) != RecordRead::kRecord) {
    return false;
  }
  file.close();
  record = read;
  return CanOpen(files, TextFileOf(record));
}

}  // namespace

std::string LanguageFileInSystem(const std::string& raSystemDir) {
  return raSystemDir + std::string(kLanguageFileHere);
}

std::string TextFileOf(const LanguageRecordImage& record) {
  return ConstByteView(std::span(record))
      .str(language_record::kTextFile, language_record::kTextFileCapacity);
}

std::string DisplayDirectoryOf(const LanguageRecordImage& record) {
  return AddBackslash(
      ConstByteView(std::span(record))
          .str(language_record::kDisplayDirectory, language_record::kDisplayDirectoryCapacity));
}

LanguageSelection ChooseLanguage(const DosFiles& files, const std::string& raSystemDir,
                                 std::uint8_t requested, const LanguageRecordImage& start) {
  LanguageSelection selection{LanguageChoice::kRequested, start};
  const std::uint8_t language = requested == 0 ? 1 : requested;
  if (LoadLanguageRecord(files, raSystemDir, language, selection.record)) return selection;
  selection.choice = LanguageChoice::kLanguageOne;
  if (LoadLanguageRecord(files, raSystemDir, 1, selection.record)) return selection;
  ByteView record{std::span(selection.record)};
  record.setStr(language_record::kName, language_record::kNameCapacity, kFallbackName);
  record.setStr(language_record::kTextFile, language_record::kTextFileCapacity, kFallbackTextFile);
  selection.choice =
      CanOpen(files, kFallbackTextFile) ? LanguageChoice::kFallback : LanguageChoice::kNone;
  return selection;
}

void SelectLanguage(Door& door) {
  ByteView caller = door.session.caller();
  const std::uint8_t requested = caller.u8(user_record::kLanguage);
  const LanguageSelection selection = ChooseLanguage(door.platform.files, door.session.raSystemDir,
                                                     requested, door.language.LanguageRecord);
  door.language.LanguageRecord = selection.record;
  if (selection.choice == LanguageChoice::kRequested) {
    if (requested == 0) caller.setU8(user_record::kLanguage, 1);
    OpenTextFile(door);
    return;
  }
  WriteLine(door, "Unable to use requested .RAL file. Trying language 1.");
  PauseMilliseconds(door, kMessagePause);
  if (selection.choice != LanguageChoice::kLanguageOne) {
    // The default texts stand in for this session only: the caller's
    // language number goes back to the BBS as it came, so a damaged or
    // missing LANGUAGE.RA never changes what the BBS stores for the user.
    WriteLine(door, "Unable to use language 1. Trying ", kFallbackTextFile);
    if (selection.choice == LanguageChoice::kNone) {
      constexpr std::string_view kWarning =
          "WARNING: Unable to open any .RAL file. Some text may be suppressed!";
      WriteLine(door, kWarning);
      PauseMilliseconds(door, kMessagePause);
      door.writeLogLine(kWarning);
      return;
    }
  }
  OpenTextFile(door);
}

std::string GetText(Door& door, std::uint16_t number) {
  if (number >= 1 && number <= door.language.textCount) {
    const std::optional<std::string> text = ReadText(door, number);
    if (!text) return {};
    if (!text->empty()) return *text;
  }
  return DefaultText(number);
}

void CloseLanguage(Door& door) {
  if (door.language.textCount == 0) return;
  door.language.textFile.close();
  door.language.textCount = 0;
}

}  // namespace vorn
