// Writers of a Synchronet 3.20 board's files: user.tab records, logon.jsonl
// lines, dsts.ini, the drop files it writes for a door, and a whole sample
// board of the sample users (sample/sample_bbs.h) in Synchronet's form.
//
//   DIR/sbbs/data/user/user.tab   the users, and two the host no longer counts
//   DIR/sbbs/data/logon.jsonl     today's callers
//   DIR/sbbs/ctrl/dsts.ini        the board's total calls
//   DIR/sbbs/node1/               door32.sys and door.sys, as the host names them
//   DIR/VORN/                     the door's program directory
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sample/sample_bbs.h"

namespace vorn::fixtures {

// Every sample user's password holds this, so a test can look for any byte
// of it in what the programs show.
inline constexpr std::string_view kSamplePasswordMark = "Pw0rdSecret";

// One user.tab record: its fields by their place, separated by TABs and
// padded with TABs to 1000 bytes with the LF (a record too long for that is
// cut).
class SynchronetRecord {
 public:
  static constexpr std::size_t kFields = 68;
  SynchronetRecord& field(std::size_t index, std::string_view value);
  std::string bytes() const;

 private:
  std::vector<std::string> fields_ = std::vector<std::string>(kFields);
};

// A sample user as record number (from 1), level and MISC as given.
SynchronetRecord SynchronetRecordOf(const SampleUser& user, int number, int level,
                                    std::uint32_t misc = 0);

// "YYYYMMDDTHHMMSSZ" of a local "MM-DD-YY" date at the given local hour.
std::string UtcStampOf(std::string_view localDate, int hour);

// One line of logon.jsonl (without its LF).
struct SynchronetLogon {
  std::int64_t time = 0;  // Unix seconds
  int node = 1;
  std::string protocol = "Telnet";
  std::string alias;
  std::string location;
  std::string gender = "M";
  std::string connection;
  std::int64_t totalLogons = 0;
};
std::string SynchronetLogonLine(const SynchronetLogon& logon);

// Writes the sample board under dir; false when a file could not be
// written.
bool WriteSynchronetBoard(const std::string& dir, const SampleOptions& options);
// Every file WriteSynchronetBoard writes, by its full name.
std::vector<std::string> SynchronetBoardFiles(const std::string& dir);

// The directory to run the door in on that board (the node's directory),
// and the command that starts the door there, as a shell takes it.
std::string SynchronetRunDirectory(const std::string& dir);
std::string SynchronetDoorCommand(const std::string& dir, const std::string& doorPath);

}  // namespace vorn::fixtures
