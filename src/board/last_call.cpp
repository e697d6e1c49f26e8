// The definitions of what last_call.h declares.
#include "board/last_call.h"

#include "door/records/bbs_formats.h"
#include "door/records/byte_image.h"

namespace vorn {

namespace lc = last_call_record;

// Builds the path of the last-callers file and decodes one record of it, field by field from fixed
// offsets.
std::string LastCallFileName(const StatsConfig& config) {
  return config.bbsSystemDir() + "lastcall.bbs";
}

// The Known flags stay true and connection stays empty, since the record itself carries line,
// speed, count and log-off time.
LastCall DecodeLastCall(std::span<const std::uint8_t> bytes) {
  const ConstByteView record(bytes);
  LastCall call;
  call.line = record.u8(lc::kLine);
  call.name = record.str(lc::kName, lc::kNameCapacity);
  call.handle = record.str(lc::kHandle, lc::kHandleCapacity);
  call.city = record.str(lc::kCity, lc::kCityCapacity);
  call.speed = record.u16(lc::kSpeed);
  call.timesCalled = record.i32(lc::kTimesCalled);
  call.logOnTime = record.str(lc::kLogOnTime, lc::kTimeCapacity);
  call.logOffTime = record.str(lc::kLogOffTime, lc::kTimeCapacity);
  // The whole byte must equal 1; any other value leaves the call listed.
  call.passedOver = record.u8(lc::kAttribute) == 1;
  return call;
}

}  // namespace vorn
