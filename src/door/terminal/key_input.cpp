// Two key sources merged into one stream. Local keys come first, except that
// the second byte of a caller's extended key always follows its 0. Sysop
// function keys and hotkeys are taken out of the local stream inside the poll.
//
// Where the old door waited without a limit for the byte after ESC "[", this
// one waits as long as after a lone ESC (10 waits of 10 ms) and then queues
// ESC and "[" as received, so a caller who drops the line mid-sequence cannot
// hold the door.
#include "door/terminal/key_input.h"

#include <string>
#include <utility>

#include "door/records/program_exit.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/door.h"
#include "door/terminal/guard.h"
#include "door/terminal/remote_keys.h"
#include "door/terminal/status_line.h"

namespace vorn {

namespace {

constexpr int kScanCodePolls = 255;
// The most received bytes one poll judges while they give no key.
constexpr int kBytesJudgedInOnePoll = 512;
constexpr int kEscapeWaits = 10;
constexpr unsigned kEscapeWaitMilliseconds = 10;
constexpr std::uint8_t kEscape = 27;

bool Accepts(const std::string& queue) { return queue.size() < InputState::kQueueLimit; }

void EndOfKeyboard(Door& door) {
  if (door.platform.keyboard.endOfInput()) throw ProgramExit{0};
}

// The poll's look at the local keyboard: the system is asked once for each
// tick the guard counts and after every wait; in between the keyboard
// answers from what it has read, so output does not wait on the terminal.
bool LocalKeyWaiting(Door& door) {
  StatusLooks& looks = door.statusLooks;
  Keyboard& keyboard = door.platform.keyboard;
  if (looks.keyboardKnown && looks.keyboardTick == door.guard.lastTick) {
    if (keyboard.knownKeyWaiting()) return true;
    if (keyboard.knownEndOfInput()) throw ProgramExit{0};
    return false;
  }
  looks.keyboardKnown = true;
  looks.keyboardTick = door.guard.lastTick;
  if (keyboard.keyWaiting()) return true;
  EndOfKeyboard(door);
  return false;
}

// What makes a poll find nothing again without running the guard: the same
// tick (no time to count, no minute to end), the line's word as the guard
// judged it then (carrier present, the stall already judged on that word
// this tick, no byte waiting), both key queues empty and the keyboard still
// holding no key. Judging a word twice in one tick changes nothing, so the
// poll finds exactly what running it all would find.
bool QuietAsBefore(Door& door) {
  const InputPacing& pacing = door.inputPacing;
  if (!pacing.quietPoll) return false;
  const std::int32_t now = door.platform.clock.ticks();
  if (now != pacing.quietTick || now != door.guard.lastTick) return false;
  if (!door.input.localKeys.empty() || !door.input.remoteKeys.empty()) return false;
  if (!door.session.localSession && door.platform.line.knownStatus() != pacing.quietStatus)
    return false;
  Keyboard& keyboard = door.platform.keyboard;
  return !keyboard.knownKeyWaiting() && !keyboard.knownEndOfInput();
}

// Only a poll that took no key, ran with the output waits unbounded (so the
// stall was judged) and ends with the word the guard judged can be relied on.
void RememberQuietPoll(Door& door) {
  InputPacing& pacing = door.inputPacing;
  const GuardState& guard = door.guard;
  if (!pacing.remembersQuietPolls || guard.boundedOutputWaits) return;
  std::uint16_t status = 0;
  if (!door.session.localSession) {
    status = door.platform.line.knownStatus();
    if (status != guard.judgedStatus) return;
  }
  pacing.quietPoll = true;
  pacing.quietTick = guard.lastTick;
  pacing.quietStatus = status;
}

// A hotkey handler runs with hotkeys off and the display's abort keys set
// aside, so its own output is not dropped; both come back on every way out of
// the handler.
class HotkeyScope {
 public:
  explicit HotkeyScope(Door& door)
      : door_(door), savedAbortKeys_(std::move(door.output.abortKeys)) {
    door_.output.abortKeys.clear();
    door_.input.hotkeysEnabled = false;
  }
  ~HotkeyScope() {
    door_.output.abortKeys = std::move(savedAbortKeys_);
    door_.input.hotkeysEnabled = true;
  }
  HotkeyScope(const HotkeyScope&) = delete;
  HotkeyScope& operator=(const HotkeyScope&) = delete;

 private:
  Door& door_;
  std::string savedAbortKeys_;
};

void TakeLocalKey(Door& door) {
  InputState& input = door.input;
  const PcKey key = door.platform.keyboard.readKey();
  if (!key.extended()) {
    input.localKeys.push_back(static_cast<char>(key.code));
    return;
  }
  if (key.scan >= scan::kF1 && key.scan <= scan::kF10) {
    if (!input.sysopBusy) ShowStatusPage(door, static_cast<std::uint8_t>(key.scan - scan::kF1 + 1));
    return;
  }
  const HotkeyHandler handler = input.hotkeyTable[key.scan];
  if (handler != nullptr && input.hotkeysEnabled) {
    const HotkeyScope scope(door);
    handler(door);
    return;
  }
  input.localKeys.push_back('\0');
  input.localKeys.push_back(static_cast<char>(key.scan));
}

// Waits for the next byte of an open sequence: a scan code after 0 is looked
// for a bounded number of times, the rest of an escape sequence for about
// 100 ms.
bool NextByteArrives(Door& door, RemoteKeyPhase phase) {
  // Each look asks the line itself: the byte may come at any moment.
  const auto arrived = [&door] {
    AskAfresh(door);
    return CharWaiting(door);
  };
  if (phase == RemoteKeyPhase::kAfterZero) {
    for (int poll = 0; poll < kScanCodePolls; ++poll) {
      if (arrived()) return true;
    }
    return false;
  }
  for (int wait = 0; wait < kEscapeWaits; ++wait) {
    if (arrived()) return true;
    PauseMilliseconds(door, kEscapeWaitMilliseconds);
  }
  return arrived();
}

// A received byte as the key translation takes it: for a UTF-8 caller a
// whole character as its CP437 byte, nothing while one is incomplete.
Utf8Key KeyByte(Door& door, std::uint8_t byte) {
  if (door.platform.line.charset() != LineCharset::kUtf8) return {Utf8KeyOutcome::kKey, byte};
  return DecodeUtf8Key(door.input.utf8Keys, byte);
}

Utf8Key ReceiveKeyByte(Door& door) { return KeyByte(door, ReceiveChar(door)); }

// An ESC while the charset probe's answer is still awaited: the sequence is
// read as an escape sequence's bytes come; true when it was the answer (it is
// dropped). Otherwise the bytes read are handed back as typed, in order.
bool ReadLateCursorReply(Door& door, std::string& typed) {
  CursorReplyState reply;
  FeedCursorReply(reply, kEscape, typed);
  while (reply.phase != CursorReplyPhase::kNone) {
    if (!NextByteArrives(door, RemoteKeyPhase::kAfterEscape)) {
      typed += reply.partial;
      return false;
    }
    if (FeedCursorReply(reply, ReceiveChar(door), typed)) return true;
  }
  return false;
}

void TakeRemoteKey(Door& door) {
  RemoteKeyTranslator translator(door.input.remote, door.input.remoteKeys);
  const Utf8Key first = ReceiveKeyByte(door);
  if (first.outcome != Utf8KeyOutcome::kKey) return;  // the rest comes with later polls
  if (door.input.cursorReplyAwaited && first.key == kEscape) {
    std::string typed;
    if (ReadLateCursorReply(door, typed)) door.input.cursorReplyAwaited = false;
    for (const char byte : typed) translator.feed(static_cast<std::uint8_t>(byte));
  } else {
    translator.feed(first.key);
  }
  while (translator.inSequence()) {
    if (!NextByteArrives(door, translator.phase())) {
      translator.timeout();
      continue;
    }
    const Utf8Key next = ReceiveKeyByte(door);
    if (next.outcome == Utf8KeyOutcome::kKey) {
      translator.feed(next.key);
    } else if (next.outcome == Utf8KeyOutcome::kDropped) {
      // Malformed input ends the sequence as if nothing had come, so a flood
      // of it cannot hold the door here.
      translator.timeout();
    }
  }
}

// Bytes that give no key (a character the caller's charset cannot give, a
// broken UTF-8 sequence) are judged on in the same poll while the line holds
// more already read, up to a bound, so that the poll's guard still runs.
void TakeRemoteKeys(Door& door) {
  const std::string& keys = door.input.remoteKeys;
  const std::size_t queued = keys.size();
  for (int judged = 0; judged < kBytesJudgedInOnePoll; ++judged) {
    TakeRemoteKey(door);
    if (keys.size() != queued) return;
    if ((door.platform.line.knownStatus() & Line::kDataWaiting) == 0) return;
  }
}

// Before the door has started only the local keyboard is read, directly; an
// extended key comes out over two reads.
std::uint8_t ReadKeyboardDirectly(Door& door) {
  InputState& input = door.input;
  if (input.scanPending) {
    input.scanPending = false;
    return input.pendingScan;
  }
  while (!door.platform.keyboard.keyWaiting()) {
    EndOfKeyboard(door);
    ReleaseTimeSlice(door);
  }
  const PcKey key = door.platform.keyboard.readKey();
  if (key.extended()) {
    input.pendingScan = key.scan;
    input.scanPending = true;
  }
  return key.code;
}

std::uint8_t TakeFront(std::string& queue) {
  const auto byte = static_cast<std::uint8_t>(queue.front());
  queue.erase(0, 1);
  return byte;
}

}  // namespace

void ForgetQuietPoll(Door& door) { door.inputPacing.quietPoll = false; }

bool PollInput(Door& door) {
  InputState& input = door.input;
  if (!door.session.doorStarted) return input.scanPending || door.platform.keyboard.keyWaiting();
  if (QuietAsBefore(door)) {
    RefreshStatusLine(door);
    CheckInactivity(door);
    return false;
  }

  RunGuard(door);

  const bool localKeyWaiting = LocalKeyWaiting(door);
  if (localKeyWaiting && Accepts(input.localKeys)) TakeLocalKey(door);

  bool remoteKeyWaiting = false;
  if (!door.session.localSession && Accepts(input.remoteKeys)) {
    remoteKeyWaiting = CharWaiting(door);
    if (remoteKeyWaiting) TakeRemoteKeys(door);
  }

  const bool keyQueued = !input.localKeys.empty() || !input.remoteKeys.empty();
  if (keyQueued) {
    door.guard.idleTicks = 0;
    door.guard.idleMark = 0;
  }
  CheckInactivity(door);
  if (!keyQueued && !localKeyWaiting && !remoteKeyWaiting) RememberQuietPoll(door);
  return keyQueued;
}

std::uint8_t GetKey(Door& door) {
  if (!door.session.doorStarted) return ReadKeyboardDirectly(door);

  InputState& input = door.input;
  for (;;) {
    while (!PollInput(door)) ReleaseTimeSlice(door);
    const bool remoteFirst =
        (input.remotePairPending && !input.remoteKeys.empty()) || input.localKeys.empty();
    if (remoteFirst && !input.remoteKeys.empty()) {
      const std::uint8_t byte = TakeFront(input.remoteKeys);
      input.remotePairPending = byte == 0 && !input.remoteKeys.empty();
      input.lastKeyLocal = false;
      return byte;
    }
    if (!input.localKeys.empty()) {
      input.lastKeyLocal = true;
      return TakeFront(input.localKeys);
    }
  }
}

std::uint8_t WaitForKey(Door& door, std::string_view keys) {
  for (;;) {
    const std::uint8_t key = GetKey(door);
    if (key == 0) GetKey(door);  // the scan code of an extended key counts for nothing
    if (keys.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

void FlushInput(Door& door) {
  while (PollInput(door)) GetKey(door);
}

void QueueRemoteBytes(Door& door, std::string_view bytes) {
  RemoteKeyTranslator translator(door.input.remote, door.input.remoteKeys);
  for (const char byte : bytes) {
    if (!Accepts(door.input.remoteKeys)) break;
    const Utf8Key key = KeyByte(door, static_cast<std::uint8_t>(byte));
    if (key.outcome == Utf8KeyOutcome::kKey) translator.feed(key.key);
  }
  // Nothing follows these bytes yet: an open sequence ends here.
  if (translator.inSequence()) translator.timeout();
}

void PutBackKey(Door& door, std::uint8_t key) {
  std::string& queue = door.input.lastKeyLocal ? door.input.localKeys : door.input.remoteKeys;
  queue.insert(queue.begin(), static_cast<char>(key));
}

}  // namespace vorn
