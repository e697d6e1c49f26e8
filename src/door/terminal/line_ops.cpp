/*
 * Carries bytes and control requests between the door and the caller's line, with the session's
 * port number deciding whether there is a line at all. Both send functions drop their bytes when
 * output is local only, or when there is no port or no carrier; otherwise one helper encodes them
 * for a UTF-8 caller and passes them on. Questions about the line go through LineStatus, whose 0
 * without a port reads as no carrier and no data. The port number has to be set before OpenFossil
 * runs.
 */
#include "door/terminal/line_ops.h"

#include <algorithm>
#include <array>

#include "door/door.h"
#include "door/session/program_exit.h"
#include "door/terminal/output_device.h"

namespace vorn {

namespace {
bool HasPort(const Door& door) { return door.session.fossilPort != kNoPort; }
constexpr unsigned kBreakMilliseconds = 250;

// The one place where bytes reach the line: a UTF-8 caller gets each
// character byte as the UTF-8 of its glyph, encoded in pieces on the stack.
void SendToCaller(Door& door, std::string_view bytes) {
  if (!door.output.utf8Caller) {
    door.platform.line.sendBytes(bytes);
    return;
  }
  constexpr std::size_t kPieceBytes = 128;
  // Sized for the worst case, a full piece in which each byte becomes the longest glyph, so the
  // encoder cannot run past the end. A string of 300 bytes goes out as pieces of 128, 128 and 44.
  std::array<char, kPieceBytes * kLongestUtf8Glyph> encoded;
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kPieceBytes);
    std::size_t length = 0;
    for (const char byte : bytes.substr(0, taken)) {
      length += EncodeForUtf8Caller(door.output.utf8Output, static_cast<std::uint8_t>(byte),
                                    encoded.data() + length);
    }
    door.platform.line.sendBytes(std::string_view(encoded.data(), length));
    bytes.remove_prefix(taken);
  }
}

}  // namespace

void SetComPort(Door& door, std::uint16_t port) { door.session.fossilPort = port; }

void OpenFossil(Door& door) {
  if (!HasPort(door)) return;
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
}

std::uint16_t LineStatus(Door& door) {
  if (!HasPort(door)) return 0;
  return door.platform.line.status();
}

void SendChar(Door& door, std::uint8_t byte) {
  if (door.output.localOnlyOutput) return;
  if (!HasPort(door)) return;
  if ((LineStatus(door) & Line::kCarrierDetect) == 0) return;
  const char text = static_cast<char>(byte);
  SendToCaller(door, std::string_view(&text, 1));
}

void SendString(Door& door, std::string_view bytes) {
  if (door.output.localOnlyOutput || !HasPort(door) || bytes.empty()) return;
  // One status call for the whole string: carrier cannot change between the
  // bytes of one string on a line that buffers them anyway.
  if ((LineStatus(door) & Line::kCarrierDetect) == 0) return;
  SendToCaller(door, bytes);
}

std::uint8_t ReceiveChar(Door& door) {
  // This 0 looks the same as a received zero byte, so CharWaiting is what tells whether a byte is
  // there.
  if (!HasPort(door)) return 0;
  return door.platform.line.receive();
}

bool CharWaiting(Door& door) {
  // Local-only output also hides the caller's waiting bytes, not just what is sent to him.
  if (!HasPort(door) || door.output.localOnlyOutput) return false;
  return (LineStatus(door) & Line::kDataWaiting) != 0;
}

bool CarrierPresent(Door& door) { return (LineStatus(door) & Line::kCarrierDetect) != 0; }

bool StillSending(Door& door) {
  constexpr std::uint16_t kMask = Line::kTransmitterEmpty | Line::kCarrierDetect;
  // Both bits are compared at once: a lost carrier makes this false as well, so DrainOutput cannot
  // wait forever on a dropped line.
  return (LineStatus(door) & kMask) == Line::kCarrierDetect;
}

void DrainOutput(Door& door) {
  if (!HasPort(door)) return;
  door.platform.line.flush();
  // Idles on ticks alone: a byte from the caller must not wake this wait.
  while (StillSending(door)) door.platform.clock.idle({});
}

void PurgeOutput(Door& door) {
  if (!HasPort(door)) return;
  door.platform.line.purgeOutput();
  // The break is held for 250 ms and followed by 250 ms of rest, so the call blocks for about half
  // a second when the setting is on.
  if (door.session.modemRa().u8(modem_ra::kSendBreak) != 0) {
    door.platform.line.setBreak(true);
    door.platform.clock.sleepMilliseconds(kBreakMilliseconds);
    door.platform.line.setBreak(false);
    door.platform.clock.sleepMilliseconds(kBreakMilliseconds);
  }
}

void SetDtr(Door& door, bool raised) {
  if (!HasPort(door)) return;
  door.platform.line.setDtr(raised);
}

void DetectMultitasker(Door&) {}

void ReleaseTimeSlice(Door& door) {
  door.platform.line.flush();
  if (door.platform.mirror != nullptr) door.platform.mirror->refresh(door.platform.screen);
  // A slot left at -1 has no descriptor to wait on; in a local session that is the line's slot,
  // and the keyboard's is still filled.
  std::array<int, 2> descriptors{-1, -1};
  if (HasPort(door) && !door.session.localSession)
    descriptors[0] = door.platform.line.waitDescriptor();
  descriptors[1] = door.platform.keyboard.waitDescriptor();
  door.platform.clock.idle(descriptors);
}

}  // namespace vorn
