// Writers of Mystic BBS 1.10's data/users.dat and data/callers.dat, laid out
// through the reader's own field offsets, and of a whole sample board of the
// sample users (sample/sample_bbs.h) in Mystic's form. A user can also be
// made from a RemoteAccess user record with the same figures, so one set of
// users can be written as both boards.
//
//   DIR/mystic/data/users.dat     the users, and one deleted user
//   DIR/mystic/data/callers.dat   today's ten callers
//   DIR/mystic/temp1/             DOOR32.SYS and DOOR.SYS
//   DIR/VORN/                     the door's program directory
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/date.h"
#include "platform/clock.h"
#include "sample/record_file.h"
#include "sample/sample_bbs.h"

namespace vorn::fixtures {

class MysticUserBuilder {
 public:
  MysticUserBuilder();
  MysticUserBuilder& handle(std::string_view value);
  MysticUserBuilder& realName(std::string_view value);
  MysticUserBuilder& city(std::string_view value);
  MysticUserBuilder& birthday(const CalendarDate& date);
  MysticUserBuilder& birthdayDay(std::int32_t julianDay);  // as stored; 0 not known
  MysticUserBuilder& gender(char value);
  MysticUserBuilder& security(std::int16_t level);
  MysticUserBuilder& firstOn(const LocalDateTime& when);
  MysticUserBuilder& lastOn(const LocalDateTime& when);
  MysticUserBuilder& calls(std::int32_t value);
  MysticUserBuilder& downloads(std::uint16_t files);
  MysticUserBuilder& downloadKb(std::int32_t value);
  MysticUserBuilder& uploads(std::int32_t files);
  MysticUserBuilder& uploadKb(std::int32_t value);
  MysticUserBuilder& posts(std::int32_t value);
  MysticUserBuilder& flags(std::uint32_t bits);
  MysticUserBuilder& deleted(bool on);

  const RecordImage& record() const { return record_; }

 private:
  RecordImage record_;
};

// The Mystic user with a RemoteAccess record's name (as handle and real
// name), dates and figures: its "MM-DD-YY" dates become full dates in the
// century that puts them on or before today.
MysticUserBuilder MysticUserLike(const RecordImage& raUser, const LocalDateTime& today);

class MysticCallerBuilder {
 public:
  MysticCallerBuilder();
  MysticCallerBuilder& when(const LocalDateTime& value);
  MysticCallerBuilder& handle(std::string_view value);
  MysticCallerBuilder& city(std::string_view value);
  MysticCallerBuilder& gender(char value);

  const RecordImage& record() const { return record_; }

 private:
  RecordImage record_;
};

bool WriteMysticUsers(const std::string& path, const std::vector<MysticUserBuilder>& users);
bool WriteMysticCallers(const std::string& path, const std::vector<MysticCallerBuilder>& calls);

// The Mystic user of a sample user, as MysticUserLike makes it.
MysticUserBuilder MysticUserOf(const SampleUser& user, const LocalDateTime& today);

// The files the sample board writes under dir.
std::vector<std::string> MysticBoardFiles(const std::string& dir);

// Writes the sample board under dir; false when a file could not be
// written.
bool WriteMysticBoard(const std::string& dir, const SampleOptions& options);

// The directory to run the door in on that board (the node's directory),
// and the command that starts the door there, as a shell takes it.
std::string MysticRunDirectory(const std::string& dir);
std::string MysticDoorCommand(const std::string& dir, const std::string& doorPath);

}  // namespace vorn::fixtures
