// Tests of door/session/dor_info.h.
#include "door/session/dor_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vorn::testing {
namespace {

// Twelve lines as a BBS of today writes them.
DorInfoLines TodaysLines() {
  return {"Dora's Den", "  Dora",   "Explorer  ", "COM2", "2400 BAUD", "1",
          "Bert",       "de Vries", "Rotterdam",  "1",    "250",       "33"};
}

TEST(DorInfoTest, EachLineGivesItsField) {
  const DorInfo info = ParseDorInfo(TodaysLines());
  EXPECT_EQ(info.bbsName, "Dora's Den");
  // The two name lines are trimmed and joined by one blank: "  Dora" and "Explorer  " give "Dora
  // Explorer".
  EXPECT_EQ(info.sysopName, "Dora Explorer");
  EXPECT_EQ(info.comPort, std::optional<std::uint8_t>(2));
  EXPECT_EQ(info.speed, 2400);
  EXPECT_TRUE(info.chatRequested);
  EXPECT_EQ(info.callerName, "Bert de Vries");
  EXPECT_EQ(info.city, "Rotterdam");
  EXPECT_TRUE(info.ansi);
  EXPECT_FALSE(info.avatar);
  EXPECT_EQ(info.security, 250);
  EXPECT_EQ(info.minutesLeft, 33);
}

TEST(DorInfoTest, LinesAreTakenWholeAndNumbersSaturate) {
  struct Case {
    const char* what;
    std::size_t line;  // 0..11
    std::string text;
    // A plain function pointer: the lambdas in the table can capture nothing and see only the
    // parsed result.
    void (*check)(const DorInfo&);
  };
  // Numbers above 65535 stop there instead of wrapping, so 65536 does not become 0. The speed is
  // what stands before the blank, and without a blank it is 0. The chat line must be exactly "1",
  // and a security with anything behind its digits counts as 0. Graphics 1 means ANSI, 2 AVATAR
  // and 3 both. The port is the digit after COM, and a full name is cut to 35 characters.
  const Case cases[] = {
      {"115200", 4, "115200 BAUD", [](const DorInfo& i) { EXPECT_EQ(i.speed, 65535); }},
      {"65536", 4, "65536 BAUD", [](const DorInfo& i) { EXPECT_EQ(i.speed, 65535); }},
      {"57600", 4, "57600 BAUD", [](const DorInfo& i) { EXPECT_EQ(i.speed, 57600); }},
      {"no blank", 4, "19200", [](const DorInfo& i) { EXPECT_EQ(i.speed, 0); }},
      {"negative", 4, "-300 BAUD", [](const DorInfo& i) { EXPECT_EQ(i.speed, 0); }},
      {"chat 1 blank", 5, "1 ", [](const DorInfo& i) { EXPECT_FALSE(i.chatRequested); }},
      {"chat 0", 5, "0", [](const DorInfo& i) { EXPECT_FALSE(i.chatRequested); }},
      {"graphics 0", 9, "0", [](const DorInfo& i) { EXPECT_FALSE(i.ansi || i.avatar); }},
      {"graphics 2", 9, "2", [](const DorInfo& i) { EXPECT_TRUE(!i.ansi && i.avatar); }},
      {"graphics 3", 9, "3", [](const DorInfo& i) { EXPECT_TRUE(i.ansi && i.avatar); }},
      {"graphics empty", 9, "", [](const DorInfo& i) { EXPECT_FALSE(i.ansi || i.avatar); }},
      {"security 12x", 10, "12x", [](const DorInfo& i) { EXPECT_EQ(i.security, 0); }},
      {"security negative", 10, "-5", [](const DorInfo& i) { EXPECT_EQ(i.security, 0); }},
      {"minutes 70000", 11, "70000", [](const DorInfo& i) { EXPECT_EQ(i.minutesLeft, 65535); }},
      {"port CO", 3, "CO", [](const DorInfo& i) { EXPECT_EQ(i.comPort, std::nullopt); }},
      {"port COM", 3, "COM", [](const DorInfo& i) { EXPECT_EQ(i.comPort, std::nullopt); }},
      {"port COM4", 3, "COM4", [](const DorInfo& i) { EXPECT_EQ(i.comPort, 4); }},
      {"a long name", 6, std::string(70, 'a'),
       [](const DorInfo& i) { EXPECT_EQ(i.callerName, std::string(35, 'a')); }},
      {"no last name", 7, "", [](const DorInfo& i) { EXPECT_EQ(i.callerName, "Bert"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so it differs from the sound file in one line only.
    DorInfoLines lines = TodaysLines();
    lines[c.line] = c.text;
    c.check(ParseDorInfo(lines));
  }
}

TEST(DorInfoTest, AFileWithoutLinesGivesALocalCallerWithNothingSet) {
  const DorInfo info = ParseDorInfo(DorInfoLines{});
  EXPECT_EQ(info.bbsName, "");
  EXPECT_EQ(info.sysopName, "");
  // No port is told apart from port 0, which is what lets ApplyDorInfo leave the session's own
  // port alone.
  EXPECT_EQ(info.comPort, std::nullopt);
  EXPECT_EQ(info.speed, 0);
  EXPECT_EQ(info.callerName, "");
  EXPECT_FALSE(info.ansi || info.avatar || info.chatRequested);
}

TEST(DorInfoTest, TheCallerAndTheBoardEnterASessionThatLacksThem) {
  DoorSession session;
  // A port other than the file's 2, so that the check below shows it was replaced.
  session.comPort = 7;
  ApplyDorInfo(session, ParseDorInfo(TodaysLines()));
  EXPECT_EQ(session.comPort, 2);
  EXPECT_EQ(session.bbsName, "Dora's Den");
  EXPECT_EQ(session.sysopName, "Dora Explorer");
  EXPECT_TRUE(session.ansi);
  EXPECT_FALSE(session.avatar);
  EXPECT_EQ(session.callerName(), "Bert de Vries");
  // On a const session caller() and exitInfo() give read-only views, which is all the checks need.
  const ConstByteView caller = std::as_const(session).caller();
  const ConstByteView exitInfo = std::as_const(session).exitInfo();
  EXPECT_EQ(caller.str(user_record::kCity, user_record::kCityCapacity), "Rotterdam");
  EXPECT_EQ(caller.u16(user_record::kSecurity), 250);
  EXPECT_EQ(exitInfo.u16(exit_info::kSpeed), 2400);
  EXPECT_EQ(exitInfo.u16(exit_info::kTimeLimit), 33);
  EXPECT_EQ(exitInfo.u8(exit_info::kChatRequested), 1);
  EXPECT_EQ(caller.u8(user_record::kAttribute), 0x0E);  // ANSI, clear screen, DORINFO caller
  EXPECT_EQ(caller.u8(user_record::kAttribute2), 0x01);
  // Screen length, language and date format have no line among the twelve; ApplyDorInfo fills in
  // these values itself.
  EXPECT_EQ(caller.u16(user_record::kScreenLength), 23);
  EXPECT_EQ(caller.u8(user_record::kLanguage), 1);
  EXPECT_EQ(caller.u8(user_record::kDateFormat), 1);
}

// What CONFIG.RA and EXITINFO.BBS gave stays; the port is the DORINFO file's
// alone, and a port line without a digit leaves it as it was.
TEST(DorInfoTest, WhatTheBbsFilesGaveStays) {
  DoorSession session;
  session.configRaLoaded = true;
  session.exitInfoLoaded = true;
  session.bbsName = "From Config.RA";
  session.caller().setStr(user_record::kName, user_record::kNameCapacity, "From ExitInfo");
  // Copied after the name is set, so that comparing the whole image later catches a write to any
  // of its bytes.
  const auto before = session.ExitInfoImage;
  ApplyDorInfo(session, ParseDorInfo(TodaysLines()));
  EXPECT_EQ(session.bbsName, "From Config.RA");
  // The sysop's name was empty and is still not filled in from the file: with both flags set, an
  // empty field is no reason to take the DORINFO value.
  EXPECT_EQ(session.sysopName, "");
  EXPECT_EQ(session.ExitInfoImage, before);
  EXPECT_FALSE(session.ansi);
  EXPECT_EQ(session.comPort, 2);

  DorInfoLines shortPort = TodaysLines();
  shortPort[3] = "CO";
  session.comPort = 5;
  ApplyDorInfo(session, ParseDorInfo(shortPort));
  EXPECT_EQ(session.comPort, 5);
}

// A graphics line without ANSI never switches ANSI off, nor clears the bits
// the drop file's caller had.
TEST(DorInfoTest, TheGraphicsLineOnlySwitchesOn) {
  DoorSession session;
  session.ansi = true;
  DorInfoLines lines = TodaysLines();
  lines[9] = "0";
  ApplyDorInfo(session, ParseDorInfo(lines));
  EXPECT_TRUE(session.ansi);
  // A graphics line of 1 gives 0x0E here, so the missing 0x08 is the ANSI bit. The record follows
  // the file's line, even though the session itself keeps ANSI on.
  EXPECT_EQ(std::as_const(session).caller().u8(user_record::kAttribute), 0x06);
}

}  // namespace
}  // namespace vorn::testing
