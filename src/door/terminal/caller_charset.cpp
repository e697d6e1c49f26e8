// The probe writes, at column 1, one character whose UTF-8 form is three
// bytes, and asks for the cursor position: a UTF-8 terminal shows one glyph
// and answers column 2, a CP437 terminal shows three and answers column 4.
// The character is Thai baht, U+0E3F: narrow everywhere, and its three bytes
// (E0 B8 BF) lie outside 0x80-0x9F, so a terminal that takes those as C1
// controls still shows three glyphs instead of swallowing the question.
#include "door/terminal/caller_charset.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "door/terminal/caller_line.h"
#include "door/terminal/charset.h"
#include "door/terminal/door.h"
#include "door/terminal/key_input.h"

namespace vorn {

namespace {

constexpr std::string_view kProbe = "\r\xE0\xB8\xBF\x1b[6n";
constexpr std::string_view kEraseProbe = "\r\x1b[K";
// The first tick count past one second (18.2 ticks a second).
constexpr std::int32_t kProbeTicks = 19;
constexpr int kUtf8Column = 2;

bool RemoteCaller(const Door& door) {
  return door.session.fossilPort != kNoPort && !door.session.localSession;
}

// Asks the caller's terminal; the column it answered, or nothing within a
// second. Whatever else the caller typed meanwhile is queued as keys, in
// order, once the charset is known; the reply never is.
std::optional<int> ProbeCursorColumn(Door& door, std::string& typed) {
  SendString(door, kProbe);
  door.platform.line.flush();
  CursorReplyState reply;
  const std::int32_t start = door.platform.clock.ticks();
  while (CarrierPresent(door) && door.platform.clock.ticks() - start < kProbeTicks) {
    if (!CharWaiting(door)) {
      const std::array<int, 1> descriptors{door.platform.line.waitDescriptor()};
      door.platform.clock.idle(descriptors, door.platform.line.writeDescriptor());
      door.platform.line.flush();
      AskAfresh(door);
      continue;
    }
    std::string notReply;
    const std::optional<int> column = FeedCursorReply(reply, ReceiveChar(door), notReply);
    if (typed.size() < InputState::kQueueLimit) typed += notReply;
    if (column) return column;
  }
  typed += reply.partial;  // the start of a reply that never ended was typed
  return std::nullopt;
}

}  // namespace

void ChooseCallerCharset(Door& door) {
  const std::optional<CallerCharset> chosen =
      ParseCallerCharset(door.platform.environment.value("VORN_CHARSET"));
  if (!chosen) {
    door.writeLogLine("VORN_CHARSET is not cp437, utf8 or auto: the caller gets CP437");
    return;
  }
  if (*chosen == CallerCharset::kCp437 || !RemoteCaller(door)) return;
  if (door.session.avatar) {
    door.writeLogLine("AVATAR caller: CP437");
    return;
  }
  if (*chosen == CallerCharset::kUtf8) {
    door.platform.line.setCharset(LineCharset::kUtf8);
    return;
  }
  if (!door.session.ansi) {
    door.writeLogLine("Plain caller: CP437");
    return;
  }
  std::string typed;
  const std::optional<int> column = ProbeCursorColumn(door, typed);
  SendString(door, kEraseProbe);
  if (!column) {
    door.input.cursorReplyAwaited = true;
    door.writeLogLine("The caller's terminal did not answer the probe: CP437");
  } else if (*column == kUtf8Column) {
    door.platform.line.setCharset(LineCharset::kUtf8);
    door.writeLogLine("The caller's terminal takes UTF-8");
  } else {
    door.writeLogLine("The caller's terminal takes CP437");
  }
  QueueRemoteBytes(door, typed);
}

}  // namespace vorn
