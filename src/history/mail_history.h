// Today's inbound and outbound mail sessions from the mailer's history
// files: the screens, and the reading of one record and the totals that
// every showing of the figures shares.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/date.h"

namespace vorn {

class App;

void ShowMailHistory(App& app);
void ShowInboundHistory(App& app);
void ShowOutboundHistory(App& app);

// One record of INBOUND.HIS or OUTBOUND.HIS.
struct MailCall {
  std::uint16_t month = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;
  std::string systemName;
  std::int32_t bytesReceived = 0;
  std::int32_t bytesSent = 0;
};

MailCall DecodeMailCall(std::span<const std::uint8_t> record);
// A session of today: its month and day are today's; the year is not stored
// in a way the screens compare.
bool IsMailCallOfToday(const MailCall& call, const Date& today);
// The hour right-aligned in two columns, a colon and the minute in two digits.
std::string MailTimeText(const MailCall& call);
// zone:net/node.point, the point always written.
std::string MailAddressText(const MailCall& call);

// Today's sessions of one file and their byte totals.
struct MailSummary {
  std::int64_t sessions = 0;
  std::int64_t bytesReceived = 0;
  std::int64_t bytesSent = 0;

  void count(const MailCall& call);
};

}  // namespace vorn
