// Synchronet 3.20 and later: data/user/user.tab (the users), data/logon.jsonl
// (today's callers) and ctrl/dsts.ini (the board's total calls), under the
// install directory. Every file is only read, with no lock the host's own
// record locks would wait for; a file that grows while it is read is read to
// the size it had when the reading began.
//
// A user is a record of 1000 bytes, its fields separated by TABs: the
// fields are only ever located, and a field is taken out only when one of
// the door's figures needs it. The password field is never taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/date.h"
#include "board/board_sources.h"

namespace vorn {

namespace synchronet {

inline constexpr std::string_view kUsersFile = "data/user/user.tab";
inline constexpr std::string_view kLogonsFile = "data/logon.jsonl";
inline constexpr std::string_view kStatsFile = "ctrl/dsts.ini";

inline constexpr std::size_t kRecordSize = 1000;

// The fields the door reads, by their place in the record.
namespace field {
inline constexpr std::size_t kId = 0, kAlias = 1, kName = 2, kLocation = 9, kBirth = 12,
                             kGender = 13, kMisc = 16, kLastOn = 30, kLogons = 32, kPosts = 37,
                             kUploadBytes = 42, kUploadFiles = 43, kDownloadBytes = 44,
                             kDownloadFiles = 45, kLevel = 49;
// Every field the door reads lies before this one.
inline constexpr std::size_t kFieldsLocated = 50;
}  // namespace field

// MISC: a deleted or an inactive user is not counted, as the host counts.
inline constexpr std::uint64_t kMiscDeleted = 1u << 0;
inline constexpr std::uint64_t kMiscInactive = 1u << 6;

// The most of today's logons read, and the longest line of one.
inline constexpr std::size_t kMostLogons = 20000;
inline constexpr std::size_t kLongestLogonLine = 16384;

}  // namespace synchronet

// One record as the statistics count it: false for a user the host does not
// count (deleted, inactive), user then as it was.
bool DecodeSynchronetUser(std::span<const std::uint8_t> record, UserRecord& user);
// The caller's own record, with what the door's caller record needs besides.
// Nothing for a deleted or inactive user.
std::optional<HostCaller> DecodeSynchronetCaller(std::span<const std::uint8_t> record);

// One line of logon.jsonl as a call of today; nothing for a line that is not
// a logon, or one of another day.
std::optional<LastCall> DecodeSynchronetLogon(std::string_view line, Date today);

// The board's total logons in dsts.ini's [Total] section.
BoardFigure SynchronetTotalLogons(std::string_view statsIni);

const HostReaders& SynchronetReaders();

}  // namespace vorn
