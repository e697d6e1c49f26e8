// One of today's calls as the last-callers screen lists it, and the
// RemoteAccess file that holds them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/stats_config.h"

namespace vorn {

// LASTCALL.BBS: its name appended to bbsSystemDir of vorn.cfg as it stands,
// so that directory must end with its separator.
std::string LastCallFileName(const StatsConfig& config);

// One call of today, in LASTCALL.BBS's terms: times are "HH:MM" texts, text
// is CP437.
struct LastCall {
  std::uint8_t line = 0;
  std::string name;
  std::string handle;
  std::string city;
  std::uint16_t speed = 0;  // 0: a local log-on
  std::int32_t timesCalled = 0;
  std::string logOnTime;
  std::string logOffTime;
  bool passedOver = false;  // attribute 1: not a caller the list shows
  // What a host keeps where LASTCALL.BBS keeps more or less: the kind of
  // connection ("Telnet", "SSH") of a host that keeps no speed, shown in the
  // speed column instead; and whether the log-off time, the caller's count,
  // the speed and the line are known at all.
  std::string connection;
  bool logOffKnown = true;
  bool timesCalledKnown = true;
  bool speedKnown = true;
  bool lineKnown = true;
};

// One record of LASTCALL.BBS.
LastCall DecodeLastCall(std::span<const std::uint8_t> record);

}  // namespace vorn
