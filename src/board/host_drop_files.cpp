// Where the readers depart from what the published texts promise:
// - DOOR32.SYS line 9 is minutes left, but WWIV writes seconds there; a file
//   whose line 4 names WWIV is read as seconds.
// - Line 10 of DOOR32.SYS is a digit in the published text; Maximus NG writes
//   the word (ASCII, ANSI, ...). Both are taken. RIP (3) and the greatest
//   graphics a host offers (4) are ANSI callers to this door.
// - Lines 1 and 2 of DOOR32.SYS are kept as written: hosts write 0 and -1 with
//   a caller on the line, so they decide nothing alone. Likewise DOOR.SYS's
//   port on line 1: the speed alone says whether the caller is local.
#include "board/host_drop_files.h"

#include <algorithm>
#include <array>
#include <limits>

#include "door/records/program_exit.h"
#include "platform/dos_files.h"

namespace vorn {

namespace {

constexpr std::size_t kLineLength = 80;
constexpr std::int64_t kSecondsPerMinute = 60;

char Upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string UpperWord(std::string_view text) {
  std::string word = Trimmed(text);
  std::transform(word.begin(), word.end(), word.begin(), Upper);
  return word;
}

// A whole decimal number, signed, saturated to 64 bits; anything else
// (empty, letters after the digits) is not known.
std::optional<std::int64_t> Number(std::string_view text) {
  const std::string word = Trimmed(text);
  if (word.empty()) return std::nullopt;
  std::size_t at = 0;
  const bool negative = word[0] == '-';
  if (word[0] == '-' || word[0] == '+') at = 1;
  if (at == word.size()) return std::nullopt;
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; at < word.size(); ++at) {
    const char ch = word[at];
    if (ch < '0' || ch > '9') return std::nullopt;
    const int digit = ch - '0';
    value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
  }
  return negative ? -value : value;
}

// Line n (1-based), or "" past the end.
const std::string& Line(const std::vector<std::string>& lines, std::size_t number) {
  static const std::string kNone;
  return number >= 1 && number <= lines.size() ? lines[number - 1] : kNone;
}

std::optional<DropEmulation> Door32Emulation(std::string_view text) {
  struct Form {
    std::string_view word;
    DropEmulation emulation;
  };
  constexpr std::array<Form, 10> kForms{{
      {"0", DropEmulation::kPlain},
      {"ASCII", DropEmulation::kPlain},
      {"1", DropEmulation::kAnsi},
      {"ANSI", DropEmulation::kAnsi},
      {"2", DropEmulation::kAvatar},
      {"AVATAR", DropEmulation::kAvatar},
      {"3", DropEmulation::kAnsi},
      {"RIP", DropEmulation::kAnsi},
      {"4", DropEmulation::kAnsi},
      {"MAX", DropEmulation::kAnsi},
  }};
  const std::string word = UpperWord(text);
  for (const Form& form : kForms) {
    if (word == form.word) return form.emulation;
  }
  return std::nullopt;
}

// DOOR.SYS line 20: GR for ANSI, NG for none, 7E for seven-bit plain text.
std::optional<DropEmulation> DoorSysEmulation(std::string_view text) {
  const std::string word = UpperWord(text);
  if (word == "GR") return DropEmulation::kAnsi;
  if (word == "NG" || word == "7E") return DropEmulation::kPlain;
  return std::nullopt;
}

class LineCollector {
 public:
  explicit LineCollector(std::size_t most) : most_(most) {}
  bool full() const { return lines_.size() >= most_; }
  void feed(char ch) {
    if (full()) return;
    if (ch == '\n') {
      end();
      return;
    }
    // One byte more than is kept, so a CR right behind the kept text is seen.
    if (line_.size() <= kLineLength) line_.push_back(ch);
  }
  std::vector<std::string> finish() {
    if (!line_.empty() && !full()) end();
    return std::move(lines_);
  }

 private:
  void end() {
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (line_.size() > kLineLength) line_.resize(kLineLength);
    lines_.push_back(std::move(line_));
    line_.clear();
  }

  std::size_t most_;
  std::string line_;
  std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> DropFileLines(std::string_view text, std::size_t most) {
  LineCollector collector(most);
  for (const char ch : text) {
    if (collector.full()) break;
    collector.feed(ch);
  }
  return collector.finish();
}

std::vector<std::string> ReadDropFileLines(DosFile& file, std::size_t most) {
  LineCollector collector(most);
  std::array<std::uint8_t, 4096> chunk{};
  while (!collector.full()) {
    const long count = file.read(chunk);
    if (count < 0) VORN_RUNTIME_ERROR(dos_error::kDiskRead);
    if (count == 0) break;
    for (long i = 0; i < count && !collector.full(); ++i) {
      collector.feed(static_cast<char>(chunk[static_cast<std::size_t>(i)]));
    }
  }
  return collector.finish();
}

HostDropFile ParseDoor32(const std::vector<std::string>& lines) {
  HostDropFile drop;
  drop.kind = HostDropKind::kDoor32;
  drop.lineCount = lines.size();
  drop.commType = Number(Line(lines, 1));
  drop.commHandle = Number(Line(lines, 2));
  drop.speed = Number(Line(lines, 3));
  drop.software = Trimmed(Line(lines, 4));
  drop.recordNumber = Number(Line(lines, 5));
  drop.realName = Trimmed(Line(lines, 6));
  drop.handle = Trimmed(Line(lines, 7));
  drop.security = Number(Line(lines, 8));
  drop.minutesLeft = Number(Line(lines, 9));
  if (drop.minutesLeft && UpperWord(drop.software).starts_with("WWIV")) {
    *drop.minutesLeft /= kSecondsPerMinute;
  }
  drop.emulation = Door32Emulation(Line(lines, 10));
  drop.node = Number(Line(lines, 11));
  return drop;
}

HostDropFile ParseDoorSys(const std::vector<std::string>& lines) {
  HostDropFile drop;
  drop.kind = HostDropKind::kDoorSys;
  drop.lineCount = lines.size();
  drop.speed = Number(Line(lines, 2));
  drop.node = Number(Line(lines, 4));
  drop.realName = Trimmed(Line(lines, 10));
  drop.city = Trimmed(Line(lines, 11));
  drop.security = Number(Line(lines, 15));
  drop.minutesLeft = Number(Line(lines, 19));
  if (!drop.minutesLeft) {
    if (const auto seconds = Number(Line(lines, 18)))
      drop.minutesLeft = *seconds / kSecondsPerMinute;
  }
  drop.emulation = DoorSysEmulation(Line(lines, 20));
  drop.screenLength = Number(Line(lines, 21));
  drop.recordNumber = Number(Line(lines, 26));
  drop.handle = Trimmed(Line(lines, 36));
  return drop;
}

std::string HostDropFileNames(std::string_view separator) {
  std::string names;
  for (const HostDropRow& row : kHostDropFiles) {
    if (!names.empty()) names += separator;
    names += row.fileName;
  }
  return names;
}

bool NamesTheCaller(const HostDropFile& drop) {
  const HostDropRow* row = HostDropOf(drop.kind);
  return row != nullptr && drop.lineCount >= row->callerLine;
}

}  // namespace vorn
