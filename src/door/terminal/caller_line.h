// The operations on the caller's line that the door used of its FOSSIL
// driver. With no port (kNoPort, a local session) every one returns at once.
//
// One of four files that call each other by design (README, "Finding your
// way"): a wait on the line polls input (key_input.h), so the session guard
// (guard.h) watches carrier, time and inactivity while output drains, and a
// line counts as stalled by the guard's inactivity limit; the output device
// (output_device.h) waits here for room on the line, and a port that does
// not answer is reported through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace vorn {

class Door;

void SetComPort(Door& door, std::uint16_t port);
// Ends the program (exit code 0) with its message when the line does not answer.
void OpenFossil(Door& door);
void CloseFossil(Door& door);
// The line's status word. The system is asked at most once for each tick the
// guard counts and after every wait, each time after writing what is queued;
// in between the line answers from what it knows, so strings and chunks of
// output cost no system call.
std::uint16_t LineStatus(Door& door);
void SendChar(Door& door, std::uint8_t byte);
void SendString(Door& door, std::string_view bytes);
std::uint8_t ReceiveChar(Door& door);
bool CharWaiting(Door& door);
bool CarrierPresent(Door& door);
// Waits while carrier is present and the transmitter is not empty. The guard
// runs at every tick, as in every key wait (keys typed meanwhile stay
// queued), so a lost carrier, the time limit, inactivity and a line that
// takes nothing end the wait; `stop`, when given, is asked at every tick in
// place of that poll and ends the wait when it answers true. While the guard
// cannot run, the wait is bounded as DrainOutputAtEnd's is.
void DrainOutput(Door& door, const std::function<bool()>& stop = nullptr);
// Waits the same way while the line holds as much output as it takes.
void WaitForOutputRoom(Door& door, const std::function<bool()>& stop = nullptr);
// The drain before the session ends, where the guard cannot run: it waits
// until no byte has left for five seconds, or a minute in all, and a line
// that has not taken everything by then counts as without carrier.
void DrainOutputAtEnd(Door& door);
// The guard's check, given the line's status, once it has counted the ticks:
// output has waited for as long as the inactivity limit with none of it
// leaving. The line then counts as
// without carrier.
bool LineStalled(Door& door, std::uint16_t status);
// Everything written for the caller has left the door and the system, for
// output that may give way to a newer one while the line is behind (a
// running count): what is queued is handed to the system and the system is
// asked, at most once a millisecond while it still holds bytes, and
// otherwise again within the millisecond only once more has been queued
// than the last looks allow (OutputPacing). True without a line.
bool CallerHasEverything(Door& door);
void PurgeOutput(Door& door);
void SetDtr(Door& door, bool raised);
// Nothing to detect on this platform; kept so the start-up reads as it always did.
void DetectMultitasker(Door& door);
// Where the DOS door gave up its time slice: writes what is queued for the
// caller, refreshes the host terminal, then blocks until a key may be there,
// the line can take more, or one tick has passed. It does not block while
// the line holds received bytes the input poll has still to judge.
void ReleaseTimeSlice(Door& door);
// Before any wait: what is queued for the caller is written and the sysop's
// terminal shows the local screen.
void BeforeWaiting(Door& door);
// A plain pause of the door, after BeforeWaiting.
void PauseMilliseconds(Door& door, unsigned milliseconds);
// While output runs: redraws the sysop's terminal when a sixtieth of a
// second has passed since it was last drawn, so output never waits on it.
void ShowSysopScreen(Door& door);
// LineStatus and the input poll's look at the local keyboard answer from
// what was learnt earlier in the same tick; after this (a wait, a byte
// taken, the line changed) they ask the system again.
void AskAfresh(Door& door);

}  // namespace vorn
