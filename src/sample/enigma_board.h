// Writers of ENiGMA-1/2's databases: db/user.sqlite3 (users, their
// properties, the sysops group), db/system.sqlite3 (the login history) and
// db/message.sqlite3 (messages), in WAL mode as the host keeps them. Every
// property is stored as text, as the host stores it. A user can also be made
// from a RemoteAccess user record with the same figures, so one set of users
// can be written as both boards. A whole sample board of the sample users
// (sample/sample_bbs.h) in ENiGMA's form:
//
//   DIR/enigma-bbs/db/user.sqlite3     the users, and a disabled and an
//                                      inactive account
//   DIR/enigma-bbs/db/system.sqlite3   the login history: yesterday's and
//                                      today's logins
//   DIR/enigma-bbs/db/message.sqlite3  the messages
//   DIR/enigma-bbs/drop/node1/         DOOR32.SYS
//   DIR/VORN/                          the door's program directory
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "sample/record_file.h"
#include "sample/sample_bbs.h"

namespace vorn::fixtures {

class EnigmaUserBuilder {
 public:
  EnigmaUserBuilder(std::int64_t id, std::string_view userName);
  // Sets (or replaces) a property, stored as the text given.
  EnigmaUserBuilder& property(std::string_view name, std::string_view value);

  std::int64_t id() const { return id_; }
  const std::string& userName() const { return userName_; }
  const std::vector<std::pair<std::string, std::string>>& properties() const { return properties_; }

 private:
  std::int64_t id_;
  std::string userName_;
  std::vector<std::pair<std::string, std::string>> properties_;
};

// An ISO timestamp as the host writes one: "2027-01-02T14:30:00.000+01:00".
std::string EnigmaTimestampText(const LocalDateTime& when, std::string_view offset = "+01:00");

// The user with a RemoteAccess record's name (as user name and real name),
// dates and figures; numbers are written as the host writes some of them
// ("12.0" for the login count), dates in the century that puts them on or
// before today, kilobytes as bytes.
EnigmaUserBuilder EnigmaUserLike(const RecordImage& raUser, std::int64_t id,
                                 const LocalDateTime& today);

// Writes user.sqlite3 with users user(0) .. user(count - 1), in one
// transaction; the ids in sysops form the sysops group. False on failure.
bool WriteEnigmaUsers(const std::string& path, std::size_t count,
                      const std::function<EnigmaUserBuilder(std::size_t)>& user,
                      const std::vector<std::int64_t>& sysops = {});
bool WriteEnigmaUsers(const std::string& path, const std::vector<EnigmaUserBuilder>& users,
                      const std::vector<std::int64_t>& sysops = {});

// One row of the system event log.
struct EnigmaEvent {
  std::string timestamp;
  std::string logName;
  std::string logValue;
};
// A login-history row: {"userId":N,"sessionId":"..."} as the host writes it.
EnigmaEvent EnigmaLogin(const LocalDateTime& when, std::int64_t userId);
bool WriteEnigmaSystem(const std::string& path, const std::vector<EnigmaEvent>& events);

// Writes message.sqlite3 with count messages from the user names given in
// turn.
bool WriteEnigmaMessages(const std::string& path, std::size_t count,
                         const std::vector<std::string>& authors);

// The ENiGMA user of a sample user, as EnigmaUserLike makes it.
EnigmaUserBuilder EnigmaUserOf(const SampleUser& user, std::int64_t id, const LocalDateTime& today);

// The files the sample board writes under dir.
std::vector<std::string> EnigmaBoardFiles(const std::string& dir);

// Writes the sample board under dir; false when a file could not be
// written.
bool WriteEnigmaBoard(const std::string& dir, const SampleOptions& options);

// The directory to run the door in on that board (the node's drop
// directory), and the command that starts the door there, as a shell takes
// it.
std::string EnigmaRunDirectory(const std::string& dir);
std::string EnigmaDoorCommand(const std::string& dir, const std::string& doorPath);

}  // namespace vorn::fixtures
