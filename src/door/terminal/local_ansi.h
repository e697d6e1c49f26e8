// The local ANSI interpreter: an ANSI escape sequence in the text reaches the
// caller as ordinary text, and is carried out here on the local screen only.
// Its whole state is one LocalAnsiState; what a final asks of the screen it
// reports to a LocalScreen. The machine itself is in local_ansi.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorn {

class TextScreen;

// Where the interpreter stands in a sequence.
enum class LocalAnsiPhase : std::uint8_t {
  kText,       // no sequence open: ESC opens one, any other byte is text
  kOpened,     // ESC or "[" seen, no parameter yet
  kParameter,  // inside parameter `count`: digits add to it, ";" begins the next
  kSurplus,    // past the last parameter kept: further digits and ";" are not heard
};

// The sequence open so far and the cursor an "s" saved. Only the parameters
// counted so far can be other than 0.
struct LocalAnsiState {
  static constexpr std::uint8_t kMaxParameters = 100;
  LocalAnsiPhase phase = LocalAnsiPhase::kText;
  std::uint8_t count = 0;  // parameters given, at most kMaxParameters
  std::array<std::uint8_t, kMaxParameters> parameters{};
  std::uint8_t savedColumn = 0;
  std::uint8_t savedRow = 0;

  friend bool operator==(const LocalAnsiState&, const LocalAnsiState&) = default;
};

// What the finals read and change: the local screen's cursor (inside the
// window), its window and colour, and the attribute the caller's terminal is
// taken to show.
class LocalScreen {
 public:
  virtual int cursorColumn() const = 0;
  virtual int cursorRow() const = 0;
  virtual int windowHeight() const = 0;
  virtual std::uint8_t attribute() const = 0;
  virtual std::uint8_t callerAttribute() const = 0;
  // A position outside the window is ignored.
  virtual void moveCursor(int column, int row) = 0;
  virtual void clearWindow() = 0;
  virtual void clearToEndOfLine() = 0;
  virtual void insertLines(int count) = 0;
  virtual void deleteLines(int count) = 0;
  // The colour an "m" set; the caller's terminal shows it too, as the
  // sequence reached it as text.
  virtual void setColour(std::uint8_t attribute) = 0;

 protected:
  ~LocalScreen() = default;
};

class LocalAnsi {
 public:
  static constexpr std::uint8_t kEscape = 27;

  LocalAnsi(LocalAnsiState& state, LocalScreen& screen) : state_(state), screen_(screen) {}

  // One byte: ESC, or any byte while a sequence is open. A byte of text
  // (no sequence open, not ESC) is not the interpreter's and does nothing.
  void feed(std::uint8_t ch);

  // The same machine over a run: takes bytes from the start while a sequence
  // is open or begins, and returns how many it took; the rest begins with
  // text. A run split anywhere acts as its bytes fed one by one.
  // Measured by BM_OutputPipelineAnsiCaller; LocalAnsiTest.RandomStreamsActAsFedByteByByte.
  std::size_t feedSequences(std::span<const std::uint8_t> bytes);

  // A run as a display writes it: its sequences through the machine, the
  // text between them straight onto the console, each in a tight loop.
  // Measured by BM_OutputPipelineAnsiCaller;
  // LocalAnsiTest.RandomDisplayTextShowsTheSameHoweverWritten holds it to writing byte by byte.
  void feedRun(std::span<const std::uint8_t> bytes, TextScreen& console);

 private:
  LocalAnsiState& state_;
  LocalScreen& screen_;
};

}  // namespace vorn
