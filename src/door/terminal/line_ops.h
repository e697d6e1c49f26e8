// The operations on the caller's line that the door used of its FOSSIL
// driver. With no port (255, a local session) every one returns at once.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

class Door;

constexpr std::uint16_t kNoPort = 255;

void SetComPort(Door& door, std::uint16_t port);
// Ends the program (exit code 0) with its message when the line does not answer.
void OpenFossil(Door& door);
void CloseFossil(Door& door);
std::uint16_t LineStatus(Door& door);
void SendChar(Door& door, std::uint8_t byte);
void SendString(Door& door, std::string_view bytes);
std::uint8_t ReceiveChar(Door& door);
bool CharWaiting(Door& door);
bool CarrierPresent(Door& door);
// Carrier is present and the transmitter is not empty yet.
bool StillSending(Door& door);
// Waits while carrier is present and the transmitter is not empty.
void DrainOutput(Door& door);
void PurgeOutput(Door& door);
void SetDtr(Door& door, bool raised);
// Nothing to detect on this platform; kept so the start-up reads as it always did.
void DetectMultitasker(Door& door);
// Where the DOS door gave up its time slice: writes what is queued for the
// caller, refreshes the host terminal, then blocks until a key may be there
// or one tick has passed.
void ReleaseTimeSlice(Door& door);

}  // namespace vorn
