// The local ANSI interpreter: an ANSI escape sequence in the text reaches the
// caller as ordinary text, and is carried out here on the local screen only.
// Its whole state is one LocalAnsiState; what a final asks of the screen it
// reports to a LocalScreen. Collecting a sequence's bytes is inline, since
// most of a colourful display file is escape sequences; the finals act out
// of line.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vorn {

// The sequence open so far and the cursor an "s" saved.
struct LocalAnsiState {
  static constexpr std::uint8_t kMaxParameters = 100;
  // The count once more parameters were given than are kept.
  static constexpr std::uint8_t kParameterCountLimit = kMaxParameters + 1;
  bool escape = false;
  bool bracket = false;
  std::uint8_t count = 0;
  std::array<std::uint8_t, kMaxParameters> parameters{};
  std::uint8_t savedColumn = 0;
  std::uint8_t savedRow = 0;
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

  // Called for ESC and for every character while a sequence is open.
  void feed(std::uint8_t ch) { feedSequences(std::span(&ch, 1)); }

  // Feeds bytes from the start of a run while a sequence is open or begins,
  // and returns how many it took: the rest begins with text. Fed one byte at
  // a time, the bytes act as fed at once. The count and the open flag stay in
  // registers meanwhile.
  std::size_t feedSequences(std::span<const std::uint8_t> bytes) {
    bool escape = state_.escape;
    std::uint8_t count = state_.count;
    std::size_t index = 0;
    while (index < bytes.size()) {
      const std::uint8_t ch = bytes[index];
      if (!escape && ch != kEscape) break;
      if (!escape) {
        if (const std::size_t taken = feedWholeSequence(bytes.subspan(index), count)) {
          index += taken;
          continue;
        }
      }
      ++index;
      if (!escape || ch == kEscape || ch == '[') {  // a sequence starts, or its "["
        ClearParameters(state_, count);
        count = 0;
        state_.bracket = escape && ch == '[';
        escape = true;
      } else if (ch >= '0' && ch <= '9') {
        if (count == 0) count = 1;
        if (count > kMaxParameters) continue;
        std::uint8_t& parameter = state_.parameters[count - 1];
        const int value = parameter * 10 + (ch - '0');
        if (value > kParameterLimit) {
          escape = false;  // a number above 255 ends the sequence unheard
          continue;
        }
        parameter = static_cast<std::uint8_t>(value);
      } else if (ch == ';') {
        if (count == 0) count = 1;
        if (count < LocalAnsiState::kParameterCountLimit) ++count;
      } else {
        escape = false;
        state_.escape = false;
        state_.count = count;
        finish(ch);
      }
    }
    state_.escape = escape;
    state_.count = count;
    return index;
  }

 private:
  static constexpr int kParameterLimit = 255;
  static constexpr std::uint8_t kMaxParameters = LocalAnsiState::kMaxParameters;

  // Only the parameters counted so far can be other than 0. The first few
  // are cleared in one store whatever the count, so the start of a sequence
  // does not branch on how long the one before it was.
  static void ClearParameters(LocalAnsiState& state, std::uint8_t count) {
    constexpr std::uint8_t kClearedAtOnce = 8;
    constexpr std::array<std::uint8_t, kClearedAtOnce> kZeros{};
    std::memcpy(state.parameters.data(), kZeros.data(), kClearedAtOnce);
    if (count > kClearedAtOnce)
      std::fill_n(state.parameters.begin() + kClearedAtOnce,
                  std::min(count, kMaxParameters) - kClearedAtOnce, std::uint8_t{0});
  }
  // A whole plain "ESC [ parameters final" at the start of the bytes, taken
  // as the bytes fed one by one take it, in one pass with the number in a
  // register; returns its length. Returns 0, with nothing carried out, for a
  // sequence the bytes end inside and for one that is not plain (a number
  // above 255, more parameters than are kept, an ESC or "[" inside); count
  // then covers the parameters it wrote, for the byte-by-byte pass to clear.
  std::size_t feedWholeSequence(std::span<const std::uint8_t> bytes, std::uint8_t& count) {
    if (bytes.size() < 3 || bytes[1] != '[') return 0;
    LocalAnsiState& state = state_;
    ClearParameters(state, count);
    std::size_t index = 2;
    std::size_t separators = 0;
    unsigned value = 0;
    while (index < bytes.size()) {
      const std::uint8_t ch = bytes[index++];
      if (const unsigned digit = ch - unsigned{'0'}; digit < 10) {
        value = value * 10 + digit;
        if (value > kParameterLimit) break;
        continue;
      }
      if (ch == ';') {
        state.parameters[separators++] = static_cast<std::uint8_t>(value);
        value = 0;
        if (separators == kMaxParameters) break;
        continue;
      }
      if (ch == kEscape || ch == '[') break;
      state.parameters[separators] = static_cast<std::uint8_t>(value);
      state.bracket = true;
      state.escape = false;
      state.count = index > 3 ? static_cast<std::uint8_t>(separators + 1) : 0;
      count = state.count;
      finish(ch);
      return index;
    }
    count = static_cast<std::uint8_t>(separators + 1);
    return 0;
  }
  int parameters() const { return std::min(state_.count, kMaxParameters); }
  // Parameter 1 as a count: 1 when no parameter was given.
  int count() const { return state_.count == 0 ? 1 : state_.parameters[0]; }
  void finish(std::uint8_t final);

  LocalAnsiState& state_;
  LocalScreen& screen_;
};

}  // namespace vorn
