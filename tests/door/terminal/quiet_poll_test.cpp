// A poll that takes the short way finds what a poll run in full finds: two
// doors, one remembering quiet polls and one not, meet the same random
// sequence of keys, time passing, line changes and door work, and must give
// the same answer at every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "door/records/program_exit.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"
#include "support/door_fixture.h"

namespace vorn {
namespace {

using testing::DoorFixture;

// What a step left that the caller, the sysop or the program could see.
struct Seen {
  std::string answer;
  std::string remoteKeys;
  std::string localKeys;
  std::string callerBytes;
  std::uint16_t minutesLeft = 0;
  std::uint16_t idleTicks = 0;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "answer '" << seen.answer << "' remote '" << seen.remoteKeys << "' local '"
             << seen.localKeys << "' " << seen.callerBytes.size() << " bytes to the caller, "
             << seen.minutesLeft << " minutes left, " << seen.idleTicks << " idle ticks";
}

// One door of the pair, driven by the steps the generator draws.
class Side {
 public:
  Side(bool remote, bool remembers) {
    fx_.startAs(true, false, remote ? 38400 : 0);
    fx_.door->inputPacing.remembersQuietPolls = remembers;
  }

  // Runs step `kind` with `value`; false once the door has ended.
  bool run(int kind, std::uint32_t value, Seen& seen) {
    Door& door = *fx_.door;
    try {
      seen.answer = act(door, kind, value);
    } catch (const ProgramExit& exit) {
      seen.answer = "ended " + std::to_string(exit.code);
      ended_ = true;
    }
    seen.remoteKeys = door.input.remoteKeys;
    seen.localKeys = door.input.localKeys;
    seen.callerBytes = fx_.line.received();
    seen.minutesLeft = MinutesLeft(door);
    seen.idleTicks = door.guard.idleTicks;
    return !ended_;
  }

 private:
  std::string act(Door& door, int kind, std::uint32_t value) {
    switch (kind) {
      case 0:
        return PollInput(door) ? "key" : "none";
      case 1:
        fx_.line.type(std::string(1, static_cast<char>('a' + value % 26)));
        return "";
      case 2:
        fx_.keyboard.type(std::string(1, static_cast<char>('A' + value % 26)));
        return "";
      case 3:
        fx_.clock.advanceMilliseconds(value % 120);
        return "";
      case 4:
        fx_.clock.advanceTicks(1 + value % 40);
        return "";
      case 5:
        Write(door, std::string(1 + value % 300, 'x'));
        return "";
      case 6:
        if (door.input.remoteKeys.empty() && door.input.localKeys.empty()) return "";
        return std::to_string(GetKey(door));
      case 7:
        fx_.line.takes = value % 4 != 0 ? testing::FakeLine::kTakesAll : value % 2000;
        fx_.line.outputRoom = value % 2 == 0 ? testing::FakeLine::kTakesAll : 64 + value % 512;
        fx_.line.flush();
        return "";
      case 8:
        return CharWaiting(door) ? "waiting" : "nothing";
      case 9:
        SetDtr(door, true);
        return "";
      case 10:
        fx_.line.carrier = false;
        return "";
      default:
        fx_.keyboard.ended = true;
        return "";
    }
  }

  DoorFixture fx_;
  bool ended_ = false;
};

// The steps' kinds, by weight: mostly polls, output and time within a tick,
// rarely the end of the carrier or of the keyboard.
int DrawKind(std::mt19937& generator) {
  static constexpr int kWeights[] = {30, 6, 4, 14, 3, 18, 6, 5, 6, 2};
  std::discrete_distribution<int> kinds(std::begin(kWeights), std::end(kWeights));
  std::uniform_int_distribution<int> rare(0, 9999);
  const int roll = rare(generator);
  if (roll == 0) return 10;
  if (roll == 1) return 11;
  return kinds(generator);
}

TEST(QuietPollTest, RememberedPollsAnswerAsPollsRunInFull) {
  constexpr int kSteps = 3000;
  for (const bool remote : {true, false}) {
    for (const std::uint32_t seed : {2u, 3u, 4u, 6u, 20270102u}) {
      SCOPED_TRACE((remote ? "remote caller, seed " : "local session, seed ") +
                   std::to_string(seed));
      std::mt19937 generator(seed);
      Side remembering(remote, true);
      Side inFull(remote, false);
      for (int step = 0; step < kSteps; ++step) {
        const int kind = DrawKind(generator);
        const std::uint32_t value = generator();
        Seen short_way;
        Seen full;
        const bool goesOn = remembering.run(kind, value, short_way);
        inFull.run(kind, value, full);
        ASSERT_EQ(short_way, full) << "step " << step << ", kind " << kind << ", value " << value;
        if (!goesOn) break;
      }
    }
  }
}

}  // namespace
}  // namespace vorn
