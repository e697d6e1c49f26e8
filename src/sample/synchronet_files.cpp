// The definitions of what synchronet_files.h declares.
#include "sample/synchronet_files.h"

#include <time.h>

#include <algorithm>
#include <ctime>
#include <fstream>

#include "config_text/stats_config_text.h"
#include "sample/record_file.h"
#include "sample/stats_files.h"

namespace vorn::fixtures {

namespace {

// The field numbers the writer fills (docs/newuserbase.txt's order).
constexpr std::size_t kId = 0, kAlias = 1, kName = 2, kHandle = 3, kLocation = 9, kBirth = 12,
                      kGender = 13, kMisc = 16, kLastOn = 30, kFirstOn = 31, kLogons = 32,
                      kPosts = 37, kUploadBytes = 42, kUploadFiles = 43, kDownloadBytes = 44,
                      kDownloadFiles = 45, kPassword = 47, kLevel = 49;
constexpr std::size_t kRecordSize = 1000;

int Number(std::string_view text) {
  int value = 0;
  for (const char ch : text) value = value * 10 + (ch - '0');
  return value;
}

// A two-digit year of the sample's dates: 40-99 are of the last century.
int FullYear(int twoDigits) { return twoDigits >= 40 ? 1900 + twoDigits : 2000 + twoDigits; }

std::string Hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return text;
}

std::string Gender(std::uint8_t sex) { return sex == 1 ? "M" : sex == 2 ? "F" : "?"; }

// Unix time of a local date and time.
std::int64_t LocalTime(int year, int month, int day, int hour, int minute) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(::mktime(&local));
}

std::string JsonText(std::string_view text) {
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') quoted += '\\';
    quoted += ch;
  }
  return quoted + "\"";
}

}  // namespace

SynchronetRecord& SynchronetRecord::field(std::size_t index, std::string_view value) {
  if (index < fields_.size()) fields_[index] = std::string(value);
  return *this;
}

std::string SynchronetRecord::bytes() const {
  std::string record;
  for (const std::string& value : fields_) record += value + '\t';
  record.resize(kRecordSize - 1, '\t');
  return record + '\n';
}

std::string UtcStampOf(std::string_view localDate, int hour) {
  const int month = Number(localDate.substr(0, 2));
  const int day = Number(localDate.substr(3, 2));
  const int year = FullYear(Number(localDate.substr(6, 2)));
  const auto seconds = static_cast<time_t>(LocalTime(year, month, day, hour, 0));
  struct tm utc {};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

SynchronetRecord SynchronetRecordOf(const SampleUser& user, int number, int level,
                                    std::uint32_t misc) {
  const std::string birth = user.birthDate;  // MM-DD-YY
  SynchronetRecord record;
  record.field(kId, std::to_string(number))
      .field(kAlias, user.name)
      .field(kName, user.name)
      .field(kHandle, user.name.substr(0, user.name.find(' ')))
      .field(kLocation, "Haarlem")
      .field(kBirth, std::to_string(FullYear(Number(birth.substr(6, 2)))) + birth.substr(0, 2) +
                         birth.substr(3, 2))
      .field(kGender, Gender(user.sex))
      .field(kMisc, Hex(misc))
      .field(kLastOn, UtcStampOf(user.lastCallDate, 12))
      .field(kFirstOn, UtcStampOf("01-02-95", 12))
      .field(kLogons, std::to_string(user.timesCalled))
      .field(kPosts, std::to_string(user.messagesPosted))
      .field(kUploadBytes, std::to_string(static_cast<std::int64_t>(user.uploadKb) * 1024))
      .field(kUploadFiles, std::to_string(user.uploadFiles))
      .field(kDownloadBytes, std::to_string(static_cast<std::int64_t>(user.downloadKb) * 1024))
      .field(kDownloadFiles, std::to_string(user.downloadFiles))
      .field(kPassword, std::string(kSamplePasswordMark) + std::to_string(number))
      .field(kLevel, std::to_string(level));
  return record;
}

std::string SynchronetLogonLine(const SynchronetLogon& logon) {
  return "{\"time\":" + std::to_string(logon.time) + ",\"node\":" + std::to_string(logon.node) +
         ",\"protocol\":" + JsonText(logon.protocol) +
         ",\"user\":{\"alias\":" + JsonText(logon.alias) +
         ",\"location\":" + JsonText(logon.location) + ",\"gender\":" + JsonText(logon.gender) +
         ",\"connection\":" + JsonText(logon.connection) +
         ",\"stats\":{\"total_logons\":" + std::to_string(logon.totalLogons) + "}}}";
}

std::string SynchronetRunDirectory(const std::string& dir) { return dir + "/sbbs/node1"; }

std::string SynchronetDoorCommand(const std::string& dir, const std::string& doorPath) {
  return HostDoorCommand(dir, SynchronetRunDirectory(dir), doorPath,
                         "--board=synchronet:" + dir + "/sbbs");
}

std::vector<std::string> SynchronetBoardFiles(const std::string& dir) {
  const std::string sbbs = dir + "/sbbs/";
  const std::string node = SynchronetRunDirectory(dir) + "/";
  std::vector<std::string> files{sbbs + "data/user/user.tab", sbbs + "data/logon.jsonl",
                                 sbbs + "ctrl/dsts.ini", node + "door32.sys", node + "door.sys"};
  for (std::string& file : ProgramDirectoryFiles(dir + "/VORN/")) files.push_back(std::move(file));
  return files;
}

bool WriteSynchronetBoard(const std::string& dir, const SampleOptions& options) {
  const std::string sbbs = dir + "/sbbs/";
  const std::string node = SynchronetRunDirectory(dir) + "/";
  if (!MakeDirectories({sbbs + "data/user/", sbbs + "ctrl/", node})) return false;

  // The users in record order, then one deleted and one inactive user the
  // host leaves out of its counts.
  const std::vector<SampleUser> users = SampleUsers(options);
  std::ofstream table(sbbs + "data/user/user.tab", std::ios::binary | std::ios::trunc);
  std::int64_t totalCalls = 0;
  int number = 0;
  for (const SampleUser& user : users) {
    ++number;
    const int level = user.name == kSampleSysopName ? 90 : 50;
    table << SynchronetRecordOf(user, number, level).bytes();
    totalCalls += user.timesCalled;
  }
  SampleUser gone = users.back();
  gone.name = "Deleted Dave";
  table << SynchronetRecordOf(gone, ++number, 50, 1u << 0).bytes();
  gone.name = "Inactive Ivy";
  table << SynchronetRecordOf(gone, ++number, 50, 1u << 6).bytes();
  table.close();
  bool ok = !table.fail();

  std::string logons;
  for (const SampleCall& call : SampleTodaysCalls()) {
    if (call.attribute == 1) continue;  // as the RemoteAccess list passes it over
    SynchronetLogon logon;
    logon.time = LocalTime(options.today.year, options.today.month, options.today.day,
                           Number(call.on.substr(0, 2)), Number(call.on.substr(3, 2)));
    logon.node = call.line;
    logon.alias = std::string(call.name);
    logon.location = std::string(call.city);
    logon.connection = call.speed == 0 ? "Local" : std::to_string(call.speed);
    logon.totalLogons = call.calls;
    logons += SynchronetLogonLine(logon) + "\n";
  }
  ok = WriteFileBytes(sbbs + "data/logon.jsonl", logons) && ok;

  ok = WriteFileBytes(sbbs + "ctrl/dsts.ini",
                      "[Today]\nLogons = 11\nTimeon = 240\n\n[Total]\nLogons = " +
                          std::to_string(totalCalls) + "\nTimeon = 98765\n") &&
       ok;

  // The drop files Synchronet writes in the node's directory, all naming the
  // sample caller (record 2): a local caller in standard-input mode.
  const std::string minutes = std::to_string(options.timeLimit);
  const std::string emulation = options.emulation == SampleEmulation::kPlain ? "0" : "1";
  const std::string speed = std::to_string(options.speed);
  ok = WriteFileBytes(node + "door32.sys", "0\r\n-1\r\n" + speed +
                                               "\r\nSynchronet 3.20\r\n2\r\nJoe Caller\r\nJoe "
                                               "Caller\r\n50\r\n" +
                                               minutes + "\r\n" + emulation + "\r\n1\r\n") &&
       ok;
  std::vector<std::string> doorSys(31);
  doorSys[0] = options.speed == 0 ? "COM0:" : "COM1:";
  doorSys[1] = speed;
  doorSys[2] = "8";
  doorSys[3] = "1";
  doorSys[4] = speed;
  doorSys[5] = "Y";
  doorSys[6] = "Y";
  doorSys[7] = "Y";
  doorSys[8] = "Y";
  doorSys[9] = "Joe Caller";
  doorSys[10] = "Haarlem";
  doorSys[11] = "555-0100";
  doorSys[12] = "555-0100";
  doorSys[13] = "";
  doorSys[14] = "50";
  doorSys[15] = std::to_string(users[kSampleCallerRecord - 1].timesCalled);
  doorSys[16] = users[kSampleCallerRecord - 1].lastCallDate.substr(0, 2) + "/" +
                users[kSampleCallerRecord - 1].lastCallDate.substr(3, 2) + "/" +
                users[kSampleCallerRecord - 1].lastCallDate.substr(6, 2);
  doorSys[17] = std::to_string(options.timeLimit * 60);
  doorSys[18] = minutes;
  doorSys[19] = options.emulation == SampleEmulation::kPlain ? "NG" : "GR";
  doorSys[20] = "24";
  doorSys[21] = "N";
  doorSys[25] = "2";
  std::string doorSysText;
  for (const std::string& line : doorSys) doorSysText += line + "\r\n";
  // The short form: 31 lines and 21 blank ones.
  for (int blank = 0; blank < 21; ++blank) doorSysText += "\r\n";
  ok = WriteFileBytes(node + "door.sys", doorSysText) && ok;

  StatsConfigBuilder settings(DefaultStatsConfig());
  settings.bbsSystemDir(sbbs).excludedName(1, kSampleSysopName);
  ok = WriteProgramDirectory(dir + "/VORN/", settings.config()) && ok;
  return ok;
}

}  // namespace vorn::fixtures
