// The built door on a raw telnet connection (VORN_TELNET=1), as inetd or a
// host that hands over the socket without negotiating connects it: the test
// plays a telnet client on the other end of the socket pair.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sample/sample_bbs.h"
#include "support/door_process.h"
#include "support/sample_board.h"
#include "support/screen_picture.h"
#include "support/vterm_screen.h"

namespace vorn {
namespace {

using testing::kMenuEnd;
using testing::kPrompt;
using namespace std::chrono_literals;

const std::string kOffers = "\xff\xfb\x01\xff\xfb\x03";  // WILL ECHO, WILL SUPPRESS-GO-AHEAD

// What a telnet client makes of the bytes it received: the data its
// terminal shows, and each negotiation (IAC, verb, option) apart.
struct TelnetStream {
  std::string data;
  std::vector<std::string> negotiations;
};

TelnetStream Split(const std::string& received) {
  TelnetStream stream;
  for (std::size_t i = 0; i < received.size(); ++i) {
    if (received[i] != '\xff' || i + 1 == received.size()) {
      stream.data += received[i];
    } else if (received[i + 1] == '\xff') {
      stream.data += received[++i];
    } else {
      stream.negotiations.push_back(received.substr(i, 3));
      i += 2;
    }
  }
  return stream;
}

TEST(TelnetEndToEndTest, TheDoorOffersCharacterModeAndAnswersOnlyWhatChangesAnOption) {
  const testing::SampleBoard board({.speed = 38400});
  testing::DoorProcess::Options run = board.dumpingRun();
  run.environment["VORN_TELNET"] = "1";
  testing::DoorProcess door(run);

  ASSERT_TRUE(door.waitFor(kOffers)) << "no offers";
  EXPECT_EQ(door.received().substr(0, kOffers.size()), kOffers) << "the offers come first";
  door.send("\xff\xfd\x01\xff\xfd\x03");  // DO ECHO, DO SUPPRESS-GO-AHEAD
  ASSERT_TRUE(door.waitFor(kPrompt)) << "no opening screen";

  std::size_t from = door.mark();
  door.send("\xff\xfd\x18");  // DO TERMINAL-TYPE
  EXPECT_TRUE(door.waitFor("\xff\xfc\x18", 5s, from)) << "no WONT TERMINAL-TYPE";
  // Enter in character mode: CR NUL.
  from = door.mark();
  door.send(std::string("\r\0", 2));
  EXPECT_TRUE(door.waitFor(kMenuEnd, 5s, from)) << "Enter did not reach the door";
  door.drain(200ms);
  door.hangUp();
  ASSERT_TRUE(door.wait(5s).has_value());

  const TelnetStream stream = Split(door.received());
  EXPECT_EQ(stream.negotiations,
            (std::vector<std::string>{"\xff\xfb\x01", "\xff\xfb\x03", "\xff\xfc\x18"}))
      << "the client's agreement is not answered again";
  EXPECT_EQ(testing::CallerScreenPicture(stream.data), board.dumpPicture());
}

}  // namespace
}  // namespace vorn
