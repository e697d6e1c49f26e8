// The AVATAR interpreter, the first stage of the output pipeline: it finds
// the AVATAR sequences in the text and reports each one, decoded, to its
// sink; everything else goes on as text. Its whole state is one AvatarState.
// What a sequence does to the local screen and the caller is the output
// device's, once the interpreter has returned.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// The sequence begun so far.
struct AvatarState {
  // ^V ^Y n, 255 pattern bytes, count: a pattern repeat is the longest.
  static constexpr std::size_t kCapacity = 259;
  std::string pending;
  bool idle() const { return pending.empty(); }
};

enum class AvatarOp : std::uint8_t {
  kClearScreen,    // ^L
  kRepeatChar,     // ^Y ch n
  kAttribute,      // ^V ^A attribute
  kBlink,          // ^V ^B
  kUp,             // ^V ^C
  kDown,           // ^V ^D
  kLeft,           // ^V ^E
  kRight,          // ^V ^F
  kClearToEnd,     // ^V ^G
  kGoTo,           // ^V ^H row column
  kInsertMode,     // ^V ^I
  kScrollUp,       // ^V ^J lines top left bottom right
  kScrollDown,     // ^V ^K lines top left bottom right
  kClearArea,      // ^V ^L attribute height width
  kFillArea,       // ^V ^M attribute ch height width
  kDeleteChar,     // ^V ^N
  kRepeatPattern,  // ^V ^Y n, n pattern bytes, count
};

// One whole sequence. Which fields mean something depends on the operation.
struct AvatarCommand {
  AvatarOp op = AvatarOp::kClearScreen;
  std::uint8_t attribute = 0;  // attribute, clear area (blink bit cleared), fill area
  std::uint8_t character = 0;  // repeat char, fill area
  int count = 0;               // repeat char, scroll (lines), repeat pattern (copies)
  int column = 0;              // go to
  int row = 0;                 // go to
  int height = 0;              // clear area, fill area
  int width = 0;               // clear area, fill area
  int top = 0;                 // scroll, as given
  int left = 0;
  int bottom = 0;
  int right = 0;
  std::string_view pattern;   // repeat pattern
  std::string_view sequence;  // the bytes as they came
};

class AvatarSink {
 public:
  // Bytes that are no AVATAR sequence, for the next stage.
  virtual void text(std::string_view bytes) = 0;
  // A whole sequence; the views hold only during the call.
  virtual void command(const AvatarCommand& command) = 0;

 protected:
  ~AvatarSink() = default;
};

class AvatarInterpreter {
 public:
  // The bytes that begin a sequence: ^L ^V ^Y. Any other byte met while
  // none is open is text.
  static constexpr std::array<std::uint8_t, 3> kTriggers{12, 22, 25};

  AvatarInterpreter(AvatarState& state, AvatarSink& sink) : state_(state), sink_(sink) {}
  void feed(std::uint8_t byte);

 private:
  // The length of the sequence begun in pending: 0 while it cannot be told
  // yet, -1 when it is no AVATAR sequence.
  static int SequenceLength(std::string_view pending);
  static AvatarCommand Decode(std::string_view sequence);

  AvatarState& state_;
  AvatarSink& sink_;
};

}  // namespace vorn
