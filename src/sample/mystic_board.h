// Writers of Mystic BBS 1.10's data/users.dat and data/callers.dat, laid out
// through the reader's own field offsets. A user can also be made from a
// RemoteAccess user record with the same figures, so one set of users can be
// written as both boards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/date.h"
#include "platform/clock.h"
#include "sample/record_file.h"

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

}  // namespace vorn::fixtures
