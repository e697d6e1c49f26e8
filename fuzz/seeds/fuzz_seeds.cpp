// vorn-fuzz-seeds CORPUS: gives every fuzz target a starting corpus. A small
// sample board is written into a temporary directory by the same writers the
// tests use, and its files are put together into each target's input format
// as CORPUS/fuzz_TARGET/seed-N; the board is removed again. The targets
// without files (the caller's keys, telnet) get a few inputs spelled out here.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/stats_config.h"
#include "board/synchronet_board.h"
#include "config_text/stats_config_text.h"
#include "platform/telnet.h"
#include "sample/mystic_board.h"
#include "sample/sample_bbs.h"
#include "sample/synchronet_files.h"

namespace {

namespace fs = std::filesystem;

class Board {
 public:
  Board() {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
        "/vorn-fuzz-seeds-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    vorn::fixtures::SampleOptions options;
    options.today = {2026, 12, 22, 14, 3, 59};
    options.speed = 38400;
    options.users = 3;  // with the settings, every file of the statistics in one input
    written_ = vorn::fixtures::WriteSampleBbs(dir_, options) &&
               vorn::fixtures::WriteSynchronetBoard(dir_ + "/synchronet", options);
  }
  ~Board() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  bool written() const { return written_; }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string dir_;
  bool written_ = false;
};

std::string Byte(unsigned value) { return std::string(1, static_cast<char>(value)); }

// A length as the targets read it: two bytes, low first.
std::string Length(std::size_t value) { return Byte(value & 0xFF) + Byte((value >> 8) & 0xFF); }

std::string Telnet(std::uint8_t verb, std::uint8_t option) {
  return Byte(vorn::telnet::kIac) + Byte(verb) + Byte(option);
}

bool WriteSeeds(const std::string& corpus, const std::string& target,
                const std::vector<std::string>& inputs) {
  const std::string directory = corpus + "/fuzz_" + target;
  std::error_code error;
  fs::create_directories(directory, error);
  if (error) return false;
  for (std::size_t index = 0; index < inputs.size(); ++index) {
    std::ofstream out(directory + "/seed-" + std::to_string(index + 1), std::ios::binary);
    out << inputs[index];
    if (!out) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vorn-fuzz-seeds CORPUS\n";
    return 2;
  }
  const std::string corpus = argv[1];
  const Board board;
  if (!board.written()) {
    std::cerr << "vorn-fuzz-seeds: the sample board could not be written\n";
    return 1;
  }
  const std::string ansi = board.read("VORN/vorn.ANS");
  const std::string avatar = board.read("VORN/vorn.AVT");
  const std::string plain = board.read("VORN/vorn.ASC");
  const std::string exitInfo = board.read("RA/EXITINFO.BBS");
  const std::string dorInfo = board.read("RA/DORINFO1.DEF");
  const std::string configRa = board.read("RA/CONFIG.RA");
  const std::string modemRa = board.read("RA/MODEM.RA");
  const std::string lastCall = board.read("RA/LASTCALL.BBS");
  const std::string inbound = board.read("FD/INBOUND.HIS");
  const std::string outbound = board.read("FD/OUTBOUND.HIS");
  const std::string languageRa = board.read("RA/LANGUAGE.RA");
  const std::string textFile = board.read("RA/ENGLISH.RAL");
  const std::string separator = "\xFE\xFE\xFE";

  bool ok = true;
  // Flags (the emulation, 4: remote, 8: pause), screen length, keys typed, file.
  ok = ok && WriteSeeds(corpus, "display_files",
                        {Byte(0) + Byte(24) + Byte(0) + plain, Byte(1) + Byte(24) + Byte(0) + ansi,
                         Byte(2 | 4 | 8) + Byte(24) + Byte(1) + "q" + avatar});
  // Flags, the lengths of EXITINFO.BBS, DORINFO1.DEF, CONFIG.RA and MODEM.RA,
  // then the files and USERON.BBS. CONFIG.RA and EXITINFO.BBS together pass
  // the fuzzer's input limit, so one seed is the RA system without a caller
  // and one the caller of a system that leaves DORINFO.
  constexpr unsigned kConfigRa = 0x01, kExitInfo = 0x02, kDorInfoFile = 0x04,
                     kDorInfoVariable = 0x08, kCarrier = 0x20, kFossilAnswers = 0x40,
                     kModemRa = 0x80;
  ok = ok &&
       WriteSeeds(corpus, "drop_files",
                  {Byte(kConfigRa | kDorInfoFile | kCarrier | kFossilAnswers | kModemRa) +
                       Length(0) + Length(dorInfo.size()) + Length(configRa.size()) +
                       Length(modemRa.size()) + dorInfo + configRa + modemRa,
                   Byte(kExitInfo | kDorInfoFile | kDorInfoVariable | kCarrier | kFossilAnswers) +
                       Length(exitInfo.size()) + Length(dorInfo.size()) + Length(0) + Length(0) +
                       exitInfo + dorInfo});
  // Screen length, flags (1: handles, 2: local speed "0", 4: remote), the
  // lengths of LASTCALL.BBS and INBOUND.HIS, then the three files.
  const std::string history =
      Length(lastCall.size()) + Length(inbound.size()) + lastCall + inbound + outbound;
  ok = ok && WriteSeeds(corpus, "history_files",
                        {Byte(24) + Byte(0) + history, Byte(10) + Byte(1 | 4) + history});
  // The caller's language, whether record 1 names the text file, the length
  // of LANGUAGE.RA, then LANGUAGE.RA and the text file.
  ok = ok && WriteSeeds(corpus, "language_files",
                        {Byte(1) + Byte(1) + Length(languageRa.size()) + languageRa + textFile,
                         Byte(2) + Byte(0) + Length(languageRa.size()) + languageRa + textFile});
  // The length of each write, then the bytes.
  ok = ok && WriteSeeds(corpus, "output_pipeline",
                        {Byte(127) + ansi, Byte(5) + avatar, Byte(199) + plain});
  // The settings, the three range files, USERS.BBS and MSGINFO.BBS.
  ok = ok && WriteSeeds(
                 corpus, "stats_files",
                 {board.read("VORN/vorn.cfg") + separator + board.read("VORN/message.cfg") +
                  separator + board.read("VORN/caller.cfg") + separator +
                  board.read("VORN/download.cfg") + separator + board.read("RA/MSGBASE/USERS.BBS") +
                  separator + board.read("RA/MSGBASE/MSGINFO.BBS")});
  // The settings as text, whole and as a few changes over a base record.
  vorn::StatsConfig settings;
  const std::string record = board.read("VORN/vorn.cfg");
  std::copy_n(record.begin(), std::min(record.size(), settings.image.size()),
              settings.image.begin());
  ok =
      ok && WriteSeeds(corpus, "settings_text",
                       {vorn::StatsConfigToText(settings),
                        "bbs_system_dir = \"C:\\RA\\\"  # a DOS path\nexcluded.2 = "
                        "\"J\u00FCrgen M\u00FCller\"\nkey.ages = \"\\x81\"\nquit_key.rest = 51\n"});
  // Flags (1: ANSI, 2: AVATAR, 4: sysop keys after 0xFE, 8: UTF-8, 16: the
  // probe), then what the caller types: the menu, cursor keys, a sysop key.
  ok = ok && WriteSeeds(corpus, "remote_keys",
                        {Byte(1) + "1\r2\rq\x1b[A\x1b[B\x1b[C\x1b[D\r",
                         Byte(1 | 4 | 16) + "\x1b[1;20R" + "\xFE" + Byte(0x48) + "q",
                         Byte(2 | 8) + "\x16\x01\r\xC4\xD9"});
  // When the keyboard's wait runs out, then the caller's negotiation and keys.
  ok = ok && WriteSeeds(corpus, "telnet_input",
                        {Byte(3) + Telnet(vorn::telnet::kDo, vorn::telnet::kEcho) +
                             Telnet(vorn::telnet::kDo, vorn::telnet::kSuppressGoAhead) +
                             Telnet(vorn::telnet::kWill, 31) + "1\r" + Byte(0) + "\x1b[A" +
                             Byte(vorn::telnet::kIac) + Byte(vorn::telnet::kIac) + "q\r\n",
                         Byte(0) + Telnet(vorn::telnet::kWont, vorn::telnet::kEcho) +
                             Telnet(vorn::telnet::kDont, vorn::telnet::kSuppressGoAhead) +
                             "\x1bOP\x1b[15~"});
  // A DOOR32.SYS and a DOOR.SYS as today's hosts write them.
  std::string doorSys;
  for (int line = 1; line <= 52; ++line) {
    doorSys += line == 1 ? "COM1:" : line == 10 ? "Jane Doe" : line == 20 ? "GR" : "1";
    doorSys += "\r\n";
  }
  ok = ok && WriteSeeds(corpus, "host_drop_files",
                        {"2\r\n5\r\n38400\r\nSynchronet\r\n7\r\nJane Doe\r\nJade\r\n50\r\n45\r\n"
                         "ANSI\r\n2\r\n",
                         doorSys});
  // A user.tab record of the sample board, and a line of its logons.
  const std::string table = board.read("synchronet/sbbs/data/user/user.tab");
  ok = ok && WriteSeeds(corpus, "synchronet_users",
                        {table.substr(vorn::synchronet::kRecordSize, vorn::synchronet::kRecordSize),
                         "1\tSysop\tSam Sysop\t\t\t\t\t\t\t\t\t\t03/14/75\tM\t\t\t41\n"});
  const std::string logons = board.read("synchronet/sbbs/data/logon.jsonl");
  ok = ok && WriteSeeds(corpus, "synchronet_logons",
                        {logons.substr(0, logons.find('\n')),
                         "{\"time\":0,\"user\":{\"alias\":\"\\u001b[2J\\ud83d\\ude00\"}}"});
  // Mystic: the length of users.dat, then users.dat and callers.dat.
  std::string mysticUsers;
  for (const auto& user : {vorn::fixtures::MysticUserBuilder().handle("Sysop").security(255),
                           vorn::fixtures::MysticUserBuilder()
                               .handle("Joe")
                               .realName("Joe Caller")
                               .birthday({1971, 4, 30})
                               .lastOn({2026, 12, 22, 9, 5, 0})
                               .calls(88)
                               .posts(12)
                               .gender('M'),
                           vorn::fixtures::MysticUserBuilder().handle("Gone").deleted(true)}) {
    const auto& image = user.record().bytes();
    mysticUsers.append(image.begin(), image.end());
  }
  vorn::fixtures::MysticCallerBuilder caller;
  caller.when({2027, 1, 2, 9, 5, 0}).handle("Joe").city("Haarlem");
  const auto& call = caller.record().bytes();
  const std::string mysticCall(call.begin(), call.end());
  ok = ok && WriteSeeds(corpus, "mystic_records",
                        {Length(mysticUsers.size()) + mysticUsers + mysticCall + mysticCall});
  // Login-history values in each form the host writes, and stored texts.
  ok = ok && WriteSeeds(corpus, "login_history",
                        {R"({"userId":12,"sessionId":"8f2a-11"})", "17",
                         R"({"sessionId":"x","nested":{"userId":[1,2]},"userId":"5"})",
                         "2027-01-02T10:15:07.123+01:00", "12.0", "J\xc3\xbcrgen \xe2\x95\x94"});
  if (!ok) {
    std::cerr << "vorn-fuzz-seeds: a seed could not be written under " << corpus << "\n";
    return 1;
  }
  return 0;
}
