// The definitions of what host_history.h declares.
#include "report/host_history.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "report/calendar.h"

namespace vorn {

namespace {

namespace mystic_history {
// Both the step from record to record and the least number of bytes that must be left to read one.
// The fields below end at byte 62 (38 + 24), so one check for a whole record covers each read
// within it.
constexpr std::size_t kSize = 64;
constexpr std::size_t kDate = 0;     // DOS packed date and time, 32-bit
constexpr std::size_t kCalls = 20;   // signed 32-bit
constexpr std::size_t kHourly = 38;  // 24 bytes: the calls of each hour
}  // namespace mystic_history

// A longer file is cut here. The bound is a multiple of 64, so a cut history.dat still ends on a
// whole record, and a cut csts.tab loses only its unfinished last row.
constexpr std::size_t kLargestFile = 16 * 1024 * 1024;

// Both ends count as in range. The day must be a real date by now, which is why both readers pass
// it through ParseIsoDate first.
bool InRange(const Date& day, const Date& from, const Date& today) {
  const std::int64_t number = DayNumber(day);
  return number >= DayNumber(from) && number <= DayNumber(today);
}

// The file as it is, up to a bound: a row a day, decades of it, is far
// below it.
std::string ReadWhole(const std::string& path) {
  // With an error code, file_size reports a missing file through it instead of throwing, and the
  // empty text returned below gives no days.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  std::ifstream file(path, std::ios::binary);
  if (error || !file) return "";
  std::string contents(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kLargestFile)),
                       '\0');
  file.read(contents.data(), static_cast<std::streamsize>(contents.size()));
  // The file may have shrunk since its size was taken, so only the bytes really read are kept.
  contents.resize(static_cast<std::size_t>(file.gcount()));
  return contents;
}

// Lowest byte first: the bytes 01 02 00 00 give 513. The cast to unsigned char keeps a byte above
// 0x7F from spreading its sign over the higher bits. The caller makes sure that four bytes are
// there.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t index = 0; index < 4; ++index)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + index]))
             << (8 * index);
  return value;
}

bool ParseCount(std::string_view text, std::int64_t& value) {
  // Twelve digits at most keep the sum below far from overflowing 64 bits.
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  return true;
}

}  // namespace

// The first complete line must name the columns, so their order and any others beside them do not
// matter. Rows of the same day all stay in the result; AddHostDays lets one through.
std::vector<DayFigures> SynchronetDailyHistory(const std::string& text, const Date& firstDay,
                                               const Date& today) {
  std::vector<DayFigures> days;
  std::size_t dateColumn = 0, logonsColumn = 0;
  bool headed = false;
  // A row without its line end is one the host is still writing.
  for (std::size_t from = 0, end = text.find('\n'); end != std::string::npos;
       from = end + 1, end = text.find('\n', from)) {
    std::string line = text.substr(from, end - from);
    // Left in place, the carriage return would become part of the last field, and neither a
    // heading nor a count there would be recognised.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      // At the last field tab is npos, and the huge length that gives is cut by substr to the rest
      // of the line.
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (!headed) {
      const auto date = std::find(fields.begin(), fields.end(), "Date");
      const auto logons = std::find(fields.begin(), fields.end(), "Logons");
      if (date == fields.end() || logons == fields.end()) return days;  // not the host's table
      dateColumn = static_cast<std::size_t>(date - fields.begin());
      logonsColumn = static_cast<std::size_t>(logons - fields.begin());
      headed = true;
      continue;
    }
    // An empty line ends here too: it has one field, and the two columns need at least two.
    if (fields.size() <= std::max(dateColumn, logonsColumn)) continue;
    const std::string& date = fields[dateColumn];
    Date day;
    std::int64_t logons = 0;
    // "20270102" is checked as "2027-01-02". The length comes first because substr throws when it
    // starts beyond the end of a shorter text.
    if (date.size() != 8 ||
        !ParseIsoDate(date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2), day) ||
        !ParseCount(fields[logonsColumn], logons) || !InRange(day, firstDay, today))
      continue;
    DayFigures figures;
    figures.day = day;
    figures.callers = logons;
    days.push_back(figures);
  }
  // AddHostDays merges in one pass and relies on this order.
  std::sort(days.begin(), days.end(), [](const DayFigures& a, const DayFigures& b) {
    return DayNumber(a.day) < DayNumber(b.day);
  });
  return days;
}

std::vector<DayFigures> MysticDailyHistory(const std::string& bytes, const Date& from,
                                           const Date& today) {
  std::vector<DayFigures> days;
  for (std::size_t at = 0; at + mystic_history::kSize <= bytes.size();
       at += mystic_history::kSize) {
    const std::uint32_t packed = U32(bytes, at + mystic_history::kDate);
    // The upper half is the date and the lower half the time, which is not used. 2 January 2027 is
    // 24098: 47 years after 1980 in the top seven bits, month 1 in the next four, day 2 in the
    // last five.
    const unsigned dosDate = packed >> 16;
    const Date day{static_cast<std::uint16_t>(1980 + (dosDate >> 9)),
                   static_cast<std::uint16_t>((dosDate >> 5) & 0x0F),
                   static_cast<std::uint16_t>(dosDate & 0x1F)};
    Date checked;
    // The bit fields can hold month 15 or day 0, so the date goes through its text and back to
    // have ParseIsoDate turn down a day that does not exist.
    if (!ParseIsoDate(IsoDateText(day), checked) || !InRange(day, from, today)) continue;
    const auto calls = static_cast<std::int32_t>(U32(bytes, at + mystic_history::kCalls));
    if (calls < 0) continue;
    DayFigures figures;
    figures.day = day;
    figures.callers = calls;
    // Each hour is one unsigned byte, so it holds 255 calls at most.
    for (std::size_t hour = 0; hour < figures.callersByHour.size(); ++hour)
      figures.callersByHour[hour] =
          static_cast<unsigned char>(bytes[at + mystic_history::kHourly + hour]);
    days.push_back(figures);
  }
  std::sort(days.begin(), days.end(), [](const DayFigures& a, const DayFigures& b) {
    return DayNumber(a.day) < DayNumber(b.day);
  });
  return days;
}

std::vector<DayFigures> ReadHostHistory(const BoardChoice& board, const Date& from,
                                        const Date& today) {
  switch (board.kind) {
    case BoardKind::kSynchronet:
      // The path is joined without a separator, so board.directory has to end with one.
      return SynchronetDailyHistory(ReadWhole(board.directory + "ctrl/csts.tab"), from, today);
    case BoardKind::kMystic:
      return MysticDailyHistory(ReadWhole(board.directory + "data/history.dat"), from, today);
    case BoardKind::kRemoteAccess:
    case BoardKind::kEnigma:
      break;
  }
  return {};
}

// Both lists must be oldest first. Own days 3 and 5 with host days 2, 3 and 4 give 2, 3, 4 and 5,
// day 3 being the report's own. Only the days change: firstDay and daysRecorded still speak of the
// database alone.
void AddHostDays(BoardHistory& history, const std::vector<DayFigures>& hostDays) {
  std::vector<DayFigures> merged;
  merged.reserve(history.days.size() + hostDays.size());
  std::size_t own = 0;
  for (const DayFigures& host : hostDays) {
    const std::int64_t number = DayNumber(host.day);
    while (own < history.days.size() && DayNumber(history.days[own].day) < number)
      merged.push_back(history.days[own++]);
    if (own < history.days.size() && DayNumber(history.days[own].day) == number) continue;
    // Passes over a second host row for a day already added.
    if (merged.empty() || DayNumber(merged.back().day) != number) merged.push_back(host);
  }
  while (own < history.days.size()) merged.push_back(history.days[own++]);
  history.days = std::move(merged);
}

}  // namespace vorn
