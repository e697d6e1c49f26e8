// The definitions of what caller_line.h declares.
#include "door/terminal/caller_line.h"

#include <algorithm>
#include <array>

#include "door/records/program_exit.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/key_input.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {

bool HasPort(const Door& door) { return door.session.fossilPort != kNoPort; }

// The line was asked in the tick the guard counted last (it counts at every
// poll) and nothing was asked afresh since.
bool StatusKnownThisTick(const Door& door) {
  const StatusLooks& looks = door.statusLooks;
  return looks.lineKnown && looks.lineTick == door.guard.lastTick;
}

constexpr unsigned kBreakMilliseconds = 250;
// The sysop's terminal is redrawn at most this often while output runs.
constexpr std::int64_t kMirrorIntervalMilliseconds = 1000 / 60;

// The inactivity timeout acts once the caller has been idle for more than a
// minute four times over; a line must have taken nothing for longer still,
// so a caller who neither types nor reads meets the inactivity timeout.
constexpr std::int32_t kStallTicks = kInactivityLimitMinutes * (Clock::kTicksPerMinute + 1);
constexpr std::int32_t kEndQuietTicks = 91;  // five seconds
constexpr std::int32_t kEndMostTicks = Clock::kTicksPerMinute;

enum class Awaited { kAllSent, kRoom };

// Carrier is present and what the wait is for has not come yet.
bool Awaiting(Door& door, Awaited awaited) {
  const std::uint16_t bit =
      awaited == Awaited::kAllSent ? Line::kTransmitterEmpty : Line::kOutputRoom;
  return (LineStatus(door) & (Line::kCarrierDetect | bit)) == Line::kCarrierDetect;
}

// The first look again at the system's queue for the line, and the longest.
constexpr unsigned kFirstOutputLookMilliseconds = 1;
constexpr unsigned kLongestOutputLookMilliseconds = Clock::kMillisecondsPerTick;

// One pause of a wait for output; a byte from the caller does not wake it.
// While the door's own queue holds bytes, the line's descriptor wakes the
// pause as soon as it takes more, within a tick. Once everything is written
// and the system still holds some of it, nothing tells when that queue
// empties (a descriptor is writable long before): the pause looks again
// after a millisecond, and each time twice as late up to a tick, so a
// caller who reads at once is served at once and one who reads slowly costs
// a look a tick.
class OutputPause {
 public:
  void idle(Door& door) {
    Line& line = door.platform.line;
    if (line.queuedBytes() > 0) {
      door.platform.clock.idle({}, line.writeDescriptor());
    } else {
      door.platform.clock.idleAtMost({}, -1, milliseconds_);
      milliseconds_ = std::min(milliseconds_ * 2, kLongestOutputLookMilliseconds);
    }
    line.flush();
    AskAfresh(door);
  }

 private:
  unsigned milliseconds_ = kFirstOutputLookMilliseconds;
};

// A wait that runs no guard: it gives up once no byte has left for
// kEndQuietTicks, or after kEndMostTicks in all. False when it gave up.
bool AwaitBounded(Door& door, Awaited awaited) {
  const std::int32_t start = door.platform.clock.ticks();
  std::int32_t lastMove = start;
  std::size_t least = door.platform.line.unsentBytes();
  door.platform.line.flush();
  AskAfresh(door);
  OutputPause pause;
  while (Awaiting(door, awaited)) {
    const std::int32_t now = door.platform.clock.ticks();
    const std::size_t unsent = door.platform.line.unsentBytes();
    if (unsent < least) {
      least = unsent;
      lastMove = now;
    }
    if (now - lastMove >= kEndQuietTicks || now - start >= kEndMostTicks) return false;
    pause.idle(door);
  }
  return true;
}

void Await(Door& door, Awaited awaited, const std::function<bool()>& stop) {
  if (!HasPort(door)) return;
  if (door.guard.boundedOutputWaits) {
    AwaitBounded(door, awaited);
    return;
  }
  door.platform.line.flush();
  AskAfresh(door);
  OutputPause pause;
  while (Awaiting(door, awaited)) {
    if (stop) {
      if (stop()) return;
    } else {
      PollInput(door);
    }
    pause.idle(door);
  }
}

}  // namespace

void SetComPort(Door& door, std::uint16_t port) { door.session.fossilPort = port; }

void OpenFossil(Door& door) {
  if (!HasPort(door)) return;
  AskAfresh(door);
  if (door.platform.line.initialise(door.session.fossilPort) != Line::kFossilSignature) {
    constexpr std::string_view kNoLine = "Unable to initialize fossil driver!!";
    WriteLine(door, kNoLine);
    door.tellSysop(kNoLine);
    Write(door, "\x07\x07\x07");
    throw ProgramExit{0};
  }
}

void CloseFossil(Door& door) {
  if (!HasPort(door)) return;
  door.platform.line.deinitialise();
  AskAfresh(door);
}

std::uint16_t LineStatus(Door& door) {
  if (!HasPort(door)) return 0;
  StatusLooks& looks = door.statusLooks;
  std::uint16_t word = 0;
  if (!StatusKnownThisTick(door)) {
    // Once a tick, and after every wait: what is queued goes out, then the
    // system is asked; within the tick the line answers from what it knows.
    door.platform.line.flush();
    word = door.platform.line.status();
    looks.lineKnown = true;
    looks.lineTick = door.guard.lastTick;
  } else {
    word = door.platform.line.knownStatus();
  }
  if (door.guard.lineGivenUp) return static_cast<std::uint16_t>(word & ~Line::kCarrierDetect);
  return word;
}

void SendChar(Door& door, std::uint8_t byte) {
  if (door.output.localOnlyOutput) return;
  if (!HasPort(door)) return;
  if ((LineStatus(door) & Line::kCarrierDetect) == 0) return;
  door.platform.line.send(byte);
}

void SendString(Door& door, std::string_view bytes) {
  if (door.output.localOnlyOutput || !HasPort(door) || bytes.empty()) return;
  // One status look for the whole string: carrier cannot change between the
  // bytes of one string on a line that buffers them anyway. Within the tick
  // the line looks at its known carrier itself as it queues them.
  if (StatusKnownThisTick(door) && !door.guard.lineGivenUp) {
    door.platform.line.sendWhileCarrier(bytes);
    return;
  }
  if ((LineStatus(door) & Line::kCarrierDetect) == 0) return;
  door.platform.line.sendBytes(bytes);
}

std::uint8_t ReceiveChar(Door& door) {
  if (!HasPort(door)) return 0;
  const std::uint8_t byte = door.platform.line.receive();
  AskAfresh(door);
  return byte;
}

bool CharWaiting(Door& door) {
  if (!HasPort(door) || door.output.localOnlyOutput) return false;
  return (LineStatus(door) & Line::kDataWaiting) != 0;
}

bool CarrierPresent(Door& door) { return (LineStatus(door) & Line::kCarrierDetect) != 0; }

void DrainOutput(Door& door, const std::function<bool()>& stop) {
  Await(door, Awaited::kAllSent, stop);
}

void WaitForOutputRoom(Door& door, const std::function<bool()>& stop) {
  Await(door, Awaited::kRoom, stop);
}

void DrainOutputAtEnd(Door& door) {
  if (!HasPort(door)) return;
  if (!AwaitBounded(door, Awaited::kAllSent)) door.guard.lineGivenUp = true;
}

bool LineStalled(Door& door, std::uint16_t status) {
  GuardState& guard = door.guard;
  // The bounded waits of the guard's own texts and of the exit judge the
  // line then.
  if (guard.boundedOutputWaits) return false;
  if ((status & Line::kTransmitterEmpty) != 0) {
    guard.outputStuckSince = 0;
    return false;
  }
  const std::int32_t now = guard.lastTick;  // the guard has just counted it
  // Judged in whole ticks: one look a tick is enough.
  if (now == guard.stallLookedAt) return false;
  guard.stallLookedAt = now;
  const std::size_t unsent = door.platform.line.unsentBytes();
  if (guard.outputStuckSince == 0 || unsent < guard.unsentSeen) guard.outputStuckSince = now;
  guard.unsentSeen = unsent;
  if (now - guard.outputStuckSince <= kStallTicks) return false;
  guard.lineGivenUp = true;
  return true;
}

bool CallerHasEverything(Door& door) {
  if (!HasPort(door) || door.output.localOnlyOutput) return true;
  OutputPacing& pacing = door.output.pacing;
  Line& line = door.platform.line;
  const std::int64_t now = door.platform.clock.milliseconds();
  if (now == pacing.outputLookedAt) {
    if (pacing.outputHeld) return false;
    if (line.queuedBytes() < pacing.outputLookBytes) return true;
  }
  line.flush();
  pacing.outputLookedAt = now;
  pacing.outputHeld = line.unsentBytes() > 0;
  pacing.outputLookBytes =
      pacing.outputHeld
          ? std::max(pacing.outputLookBytes / 2, OutputPacing::kFewestBytesBetweenLooks)
          : std::min(pacing.outputLookBytes * 2, OutputPacing::kMostBytesBetweenLooks);
  return !pacing.outputHeld;
}

void PurgeOutput(Door& door) {
  if (!HasPort(door)) return;
  door.platform.line.purgeOutput();
  if (door.session.modemRa().u8(modem_ra::kSendBreak) != 0) {
    door.platform.line.setBreak(true);
    door.platform.clock.sleepMilliseconds(kBreakMilliseconds);
    door.platform.line.setBreak(false);
    door.platform.clock.sleepMilliseconds(kBreakMilliseconds);
  }
  AskAfresh(door);
}

void SetDtr(Door& door, bool raised) {
  if (!HasPort(door)) return;
  door.platform.line.setDtr(raised);
  AskAfresh(door);
}

void DetectMultitasker(Door&) {}

void AskAfresh(Door& door) {
  door.statusLooks.lineKnown = false;
  door.statusLooks.keyboardKnown = false;
  ForgetQuietPoll(door);
}

void ShowSysopScreen(Door& door) {
  if (door.platform.mirror == nullptr) return;
  OutputPacing& pacing = door.output.pacing;
  const std::int64_t now = door.platform.clock.milliseconds();
  if (pacing.mirroredAt != 0 && now - pacing.mirroredAt < kMirrorIntervalMilliseconds) return;
  pacing.mirroredAt = now;
  door.platform.mirror->refresh(door.platform.screen);
}

void BeforeWaiting(Door& door) {
  door.platform.line.flush();
  if (door.platform.mirror == nullptr) return;
  door.output.pacing.mirroredAt = door.platform.clock.milliseconds();
  door.platform.mirror->refresh(door.platform.screen);
}

void PauseMilliseconds(Door& door, unsigned milliseconds) {
  BeforeWaiting(door);
  door.platform.clock.sleepMilliseconds(milliseconds);
  AskAfresh(door);
}

void ReleaseTimeSlice(Door& door) {
  BeforeWaiting(door);
  // A source whose key queue is full is not read until a key is taken, so
  // it is not watched either: its waiting bytes would end every wait at
  // once and turn the wait into a spin.
  const InputState& input = door.input;
  std::array<int, 2> descriptors{-1, -1};
  if (HasPort(door) && !door.session.localSession &&
      input.remoteKeys.size() < InputState::kQueueLimit)
    descriptors[0] = door.platform.line.waitDescriptor();
  // Bytes the line has already read wake no descriptor: while some still
  // wait for the poll to judge them, there is no wait.
  if (descriptors[0] >= 0 && door.session.doorStarted && !door.output.localOnlyOutput &&
      (door.platform.line.knownStatus() & Line::kDataWaiting) != 0) {
    AskAfresh(door);
    return;
  }
  if (input.localKeys.size() < InputState::kQueueLimit)
    descriptors[1] = door.platform.keyboard.waitDescriptor();
  door.platform.clock.idle(descriptors, HasPort(door) ? door.platform.line.writeDescriptor() : -1);
  AskAfresh(door);
}

}  // namespace vorn
