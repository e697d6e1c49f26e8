// The AVATAR interpreter.
//
// Where this departs from what a reader might assume:
// - A pattern repeat (^V^Y) holds up to 255 pattern bytes, so its sequence may
//   grow to 259 bytes, beyond the 255 a pending sequence usually holds; a long
//   pattern is never cut and so never leaves the interpreter waiting for ever.
// - A ^V that starts no command goes on as text with the byte after it.
#include "door/terminal/avatar.h"

#include <algorithm>

namespace vorn {

namespace {

constexpr std::uint8_t kClearScreen = 12;  // ^L
constexpr std::uint8_t kCommand = 22;      // ^V
constexpr std::uint8_t kRepeat = 25;       // ^Y
constexpr std::uint8_t kNoBlink = 0x7F;

namespace command {
constexpr std::uint8_t kAttribute = 1, kBlink = 2, kUp = 3, kDown = 4, kLeft = 5, kRight = 6,
                       kClearToEnd = 7, kGoTo = 8, kInsertMode = 9, kScrollUp = 10,
                       kScrollDown = 11, kClearArea = 12, kFillArea = 13, kDeleteChar = 14,
                       kRepeatPattern = 25;
}

static_assert(AvatarInterpreter::kTriggers[0] == kClearScreen &&
              AvatarInterpreter::kTriggers[1] == kCommand &&
              AvatarInterpreter::kTriggers[2] == kRepeat);

std::uint8_t At(std::string_view sequence, std::size_t index) {
  return static_cast<std::uint8_t>(sequence[index]);
}

// The operation of a ^V sequence with no arguments.
AvatarOp SimpleOp(std::uint8_t code) {
  switch (code) {
    case command::kBlink:
      return AvatarOp::kBlink;
    case command::kUp:
      return AvatarOp::kUp;
    case command::kDown:
      return AvatarOp::kDown;
    case command::kLeft:
      return AvatarOp::kLeft;
    case command::kRight:
      return AvatarOp::kRight;
    case command::kClearToEnd:
      return AvatarOp::kClearToEnd;
    case command::kInsertMode:
      return AvatarOp::kInsertMode;
    default:  // ^V ^N, the last one without arguments
      return AvatarOp::kDeleteChar;
  }
}

}  // namespace

int AvatarInterpreter::SequenceLength(std::string_view pending) {
  switch (At(pending, 0)) {
    case kClearScreen:
      return 1;
    case kRepeat:  // ^Y ch n
      return 3;
    default:
      break;
  }
  if (pending.size() < 2) return 0;
  switch (At(pending, 1)) {
    case command::kAttribute:
      return 3;
    case command::kBlink:
    case command::kUp:
    case command::kDown:
    case command::kLeft:
    case command::kRight:
    case command::kClearToEnd:
    case command::kInsertMode:
    case command::kDeleteChar:
      return 2;
    case command::kGoTo:
      return 4;
    case command::kScrollUp:
    case command::kScrollDown:
      return 7;
    case command::kClearArea:
      return 5;
    case command::kFillArea:
      return 6;
    case command::kRepeatPattern:
      return pending.size() < 3 ? 0 : At(pending, 2) + 4;
    default:
      return -1;
  }
}

AvatarCommand AvatarInterpreter::Decode(std::string_view sequence) {
  AvatarCommand decoded;
  decoded.sequence = sequence;
  if (At(sequence, 0) == kClearScreen) {
    decoded.op = AvatarOp::kClearScreen;
    return decoded;
  }
  if (At(sequence, 0) == kRepeat) {
    decoded.op = AvatarOp::kRepeatChar;
    decoded.character = At(sequence, 1);
    decoded.count = At(sequence, 2);
    return decoded;
  }
  const std::uint8_t code = At(sequence, 1);
  switch (code) {
    case command::kAttribute:
      decoded.op = AvatarOp::kAttribute;
      decoded.attribute = At(sequence, 2) & kNoBlink;
      break;
    case command::kGoTo:
      decoded.op = AvatarOp::kGoTo;
      decoded.row = At(sequence, 2);
      decoded.column = At(sequence, 3);
      break;
    case command::kScrollUp:
    case command::kScrollDown:
      decoded.op = code == command::kScrollUp ? AvatarOp::kScrollUp : AvatarOp::kScrollDown;
      decoded.count = At(sequence, 2);
      decoded.top = At(sequence, 3);
      decoded.left = At(sequence, 4);
      decoded.bottom = At(sequence, 5);
      decoded.right = At(sequence, 6);
      break;
    case command::kClearArea:
      decoded.op = AvatarOp::kClearArea;
      decoded.attribute = At(sequence, 2) & kNoBlink;
      decoded.character = ' ';
      decoded.height = At(sequence, 3);
      decoded.width = At(sequence, 4);
      break;
    case command::kFillArea:
      decoded.op = AvatarOp::kFillArea;
      decoded.attribute = At(sequence, 2);
      decoded.character = At(sequence, 3);
      decoded.height = At(sequence, 4);
      decoded.width = At(sequence, 5);
      break;
    case command::kRepeatPattern: {
      const std::size_t length = At(sequence, 2);
      decoded.op = AvatarOp::kRepeatPattern;
      decoded.pattern = sequence.substr(3, length);
      decoded.count = At(sequence, 3 + length);
      break;
    }
    default:
      decoded.op = SimpleOp(code);
      break;
  }
  return decoded;
}

void AvatarInterpreter::feed(std::uint8_t byte) {
  std::string& pending = state_.pending;
  if (pending.empty() && std::find(kTriggers.begin(), kTriggers.end(), byte) == kTriggers.end()) {
    const char text = static_cast<char>(byte);
    sink_.text(std::string_view(&text, 1));
    return;
  }
  pending.push_back(static_cast<char>(byte));
  const int length = SequenceLength(pending);
  if (length < 0) {  // ^V and no command: both bytes are text
    const std::array<char, 2> text{pending[0], pending[1]};
    pending.clear();
    sink_.text(std::string_view(text.data(), text.size()));
    return;
  }
  if (length == 0 || pending.size() < static_cast<std::size_t>(length)) return;

  // The record is emptied before the sequence is reported.
  std::array<char, AvatarState::kCapacity> sequence{};
  const std::size_t size = std::min(pending.size(), sequence.size());
  std::copy_n(pending.begin(), size, sequence.begin());
  pending.clear();
  sink_.command(Decode(std::string_view(sequence.data(), size)));
}

}  // namespace vorn
