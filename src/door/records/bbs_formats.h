// Record sizes and field offsets of the BBS's binary files. Strings are a
// length byte followed by their capacity of CP437 characters; numbers are
// little-endian.
#pragma once

#include <cstddef>

namespace vorn {

// One record of USERS.BBS; the caller's record inside EXITINFO.BBS too.
namespace user_record {
constexpr std::size_t kSize = 1016;
constexpr std::size_t kName = 0, kNameCapacity = 35;
constexpr std::size_t kCity = 36, kCityCapacity = 25;
constexpr std::size_t kLastCallDate = 425, kDateCapacity = 8;  // MM-DD-YY
constexpr std::size_t kAttribute = 434;       // bit 1 clear-screen codes, bit 3 ANSI
constexpr std::size_t kAttribute2 = 435;      // bit 1 AVATAR
constexpr std::size_t kMessagesPosted = 448;  // unsigned 16-bit
constexpr std::size_t kSecurity = 450;        // unsigned 16-bit
constexpr std::size_t kTimesCalled = 456;     // signed 32-bit
constexpr std::size_t kUploadFiles = 460, kDownloadFiles = 464;  // signed 32-bit
constexpr std::size_t kUploadKb = 468, kDownloadKb = 472;        // signed 32-bit
constexpr std::size_t kMinutesUsed = 480;                        // unsigned 16-bit, today
constexpr std::size_t kScreenLength = 482;                       // unsigned 16-bit
constexpr std::size_t kBirthDate = 896;                          // MM-DD-YY
constexpr std::size_t kLanguage = 915;                           // unsigned 8-bit
constexpr std::size_t kDateFormat = 916;                         // 1 DD-MM-YY .. 4 DD-Mmm-YY
constexpr std::size_t kSex = 961;                                // 0 unknown, 1 male, 2 female

constexpr unsigned kAttributeClearScreen = 0x02;
constexpr unsigned kAttributeDorInfo = 0x04;
constexpr unsigned kAttributeAnsi = 0x08;
constexpr unsigned kAttribute2DorInfo = 0x01;
constexpr unsigned kAttribute2Avatar = 0x02;
}  // namespace user_record

namespace exit_info {
constexpr std::size_t kSize = 2363;
constexpr std::size_t kSpeed = 0;         // unsigned 16-bit, 0 = local
constexpr std::size_t kTotalCalls = 2;    // signed 32-bit
constexpr std::size_t kUser = 241;        // a user_record
constexpr std::size_t kTimeLimit = 1293;  // unsigned 16-bit, minutes
constexpr std::size_t kTimeOfCreation = 1307, kTimeOfCreationCapacity = 5;  // "HH:MM"
constexpr std::size_t kChatRequested = 1317;
constexpr std::size_t kStatusLinePage = 2263;
// The fields the door reads end here: a drop file cut shorter than this is
// broken, while a shorter record of an older BBS still holds them all.
constexpr std::size_t kFieldsRead = kChatRequested + 1;
// A field of the caller's record, as an offset in the drop file.
constexpr std::size_t User(std::size_t recordOffset) { return kUser + recordOffset; }
}  // namespace exit_info

namespace config_ra {
constexpr std::size_t kSize = 6331;
constexpr std::size_t kVersion = 0;  // unsigned 16-bit; below 0200h refused
constexpr unsigned kLowestVersion = 0x0200;
constexpr std::size_t kDisplayDirectory = 812;
constexpr std::size_t kMessageBaseDirectory = 995;  // also USERS.BBS, MSGINFO.BBS
constexpr std::size_t kSystemDirectory = 1056;
constexpr std::size_t kDirectoryCapacity = 255;  // the length byte decides
constexpr std::size_t kBbsName = 1258, kBbsNameCapacity = 30;
constexpr std::size_t kSysopName = 1374, kSysopNameCapacity = 35;
constexpr std::size_t kLogFile = 1410, kLogFileCapacity = 60;
constexpr std::size_t kDirectVideo = 1475;
constexpr std::size_t kSnowCheck = 1476;
constexpr std::size_t kStatusForeground = 1524, kStatusBackground = 1525;
constexpr std::size_t kChatMarkerForeground = 1528, kChatMarkerBackground = 1529;
constexpr std::size_t kMultiNode = 1538;
constexpr std::size_t kShortLogLines = 1547;
constexpr std::size_t kNodeFileDirectory = 3027;
}  // namespace config_ra

namespace modem_ra {
constexpr std::size_t kSize = 1159;
constexpr std::size_t kSendBreak = 10;
}  // namespace modem_ra

namespace useron_record {
constexpr std::size_t kSize = 214;
constexpr std::size_t kName = 0, kNameCapacity = 35;
constexpr std::size_t kLine = 72;
}  // namespace useron_record

namespace language_record {
constexpr std::size_t kSize = 466;
constexpr std::size_t kName = 0, kNameCapacity = 20;
constexpr std::size_t kTextFile = 22, kTextFileCapacity = 60;
constexpr std::size_t kDisplayDirectory = 144, kDisplayDirectoryCapacity = 60;
}  // namespace language_record

namespace last_call_record {
constexpr std::size_t kSize = 118;
constexpr std::size_t kLine = 0;
constexpr std::size_t kName = 1, kNameCapacity = 35;
constexpr std::size_t kHandle = 37, kHandleCapacity = 35;
constexpr std::size_t kCity = 73, kCityCapacity = 25;
constexpr std::size_t kSpeed = 99;         // unsigned 16-bit
constexpr std::size_t kTimesCalled = 101;  // signed 32-bit
constexpr std::size_t kLogOnTime = 105, kLogOffTime = 111, kTimeCapacity = 5;
constexpr std::size_t kAttribute = 117;  // 1: passed over
}  // namespace last_call_record

namespace mail_history_record {
constexpr std::size_t kSize = 102;
constexpr std::size_t kMonth = 2, kDay = 4, kHour = 6, kMinute = 8;
constexpr std::size_t kZone = 12, kNet = 14, kNode = 16, kPoint = 18;
constexpr std::size_t kSystemName = 20, kSystemNameCapacity = 71;
constexpr std::size_t kBytesReceived = 92, kBytesSent = 96;  // signed 32-bit
}  // namespace mail_history_record

namespace message_base_info {
constexpr std::size_t kSize = 406;
constexpr std::size_t kTotalMessages = 4;  // unsigned 16-bit
}  // namespace message_base_info

}  // namespace vorn
