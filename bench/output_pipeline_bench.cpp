// The output pipeline against libvterm on the same stream: 10 MB shaped like
// a sysop's ANSI display files (CP437 text and box drawing, frequent colour
// changes, cursor positioning, clears to end of line, line ends), written in
// the 128-byte pieces a display file is written in.
//
// Ours is the whole path a display file takes for an ANSI caller at 38400
// bps: markup expander, AVATAR interpreter, local ANSI interpreter, the local
// TextScreen and the caller's bytes into a fake line. libvterm parses the
// same bytes into its own screen. The libvterm run reports the ratio of our
// rate to its rate as the counter "ours_per_vterm".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door.h"
#include "door/terminal/output_device.h"
#include "platform/environment.h"
#include "support/fake_clock.h"
#include "support/fake_keyboard.h"
#include "support/fake_line.h"

#ifdef VORN_HAVE_VTERM
#include <vterm.h>
#endif

namespace {

constexpr std::size_t kStreamBytes = 10 * 1024 * 1024;
constexpr std::size_t kPiece = 128;

// A small deterministic generator, so every run measures the same bytes.
class Generator {
 public:
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::uint32_t below(std::uint32_t limit) { return next() % limit; }

 private:
  std::uint32_t state_ = 0x5eed;
};

std::string Sgr(Generator& random) {
  static constexpr std::string_view kForms[] = {"0;", "1;", "0;1;", "", "5;"};
  std::string sequence = "\x1b[";
  sequence += kForms[random.below(5)];
  sequence += "3" + std::to_string(random.below(8));
  if (random.below(3) == 0) sequence += ";4" + std::to_string(random.below(8));
  return sequence + "m";
}

// Text of a display file: words of letters and digits, runs of CP437 box
// drawing and shading (0xB0 to 0xDF), and a few other high characters. No
// byte of the door's own codes (backquote, ^A ^F ^G ^K ^L ^V ^W ^Y ^Z).
char TextByte(Generator& random) {
  static constexpr std::string_view kText =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:;!?-()[]/'\"";
  const std::uint32_t kind = random.below(10);
  if (kind < 6) return kText[random.below(static_cast<std::uint32_t>(kText.size()))];
  if (kind < 9) return static_cast<char>(0xB0 + random.below(0x30));
  return static_cast<char>(0xE0 + random.below(0x1F));
}

const std::string& DisplayFileStream() {
  static const std::string stream = [] {
    Generator random;
    std::string bytes;
    bytes.reserve(kStreamBytes + 256);
    while (bytes.size() < kStreamBytes) {
      // One screen line: sometimes placed, a few colour runs, sometimes
      // cleared to its end, then a line end.
      if (random.below(4) == 0) {
        bytes += "\x1b[" + std::to_string(1 + random.below(24)) + ";" +
                 std::to_string(1 + random.below(70)) + "H";
      }
      const std::uint32_t runs = 1 + random.below(6);
      for (std::uint32_t run = 0; run < runs; ++run) {
        bytes += Sgr(random);
        const std::uint32_t length = 3 + random.below(14);
        for (std::uint32_t i = 0; i < length; ++i) bytes += TextByte(random);
      }
      if (random.below(5) == 0) bytes += "\x1b[K";
      bytes += "\r\n";
    }
    bytes.resize(kStreamBytes);
    return bytes;
  }();
  return stream;
}

double& OursBytesPerSecond() {
  static double rate = 0;
  return rate;
}

void BM_OutputPipelineAnsiCaller(benchmark::State& state) {
  using namespace vorn;
  const std::string& stream = DisplayFileStream();
  TextScreen screen;
  testing::FakeClock clock;
  testing::FakeLine line;
  testing::FakeKeyboard keyboard;
  Environment environment;
  DosFiles files;
  Door door(PlatformParts{screen, clock, line, keyboard, files, environment});
  door.session.ansi = true;
  door.session.speed = 38400;
  door.session.fossilPort = 0;
  door.session.doorStarted = true;
  door.session.exitInfo().setU16(exit_info::kTimeLimit, 60000);
  door.output.remoteAttribute = 7;
  line.sent.reserve(stream.size() + stream.size() / 4);
  InstallDoorDevice(door);

  double seconds = 0;
  std::size_t written = 0;
  for (auto _ : state) {
    line.sent.clear();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t offset = 0; offset < stream.size(); offset += kPiece) {
      Write(door, std::string_view(stream).substr(offset, kPiece));
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    written += stream.size();
    benchmark::DoNotOptimize(line.sent.data());
    benchmark::DoNotOptimize(screen.cell(1, 1));
  }
  if (line.sent.size() < stream.size())
    state.SkipWithError("the caller did not get the whole stream");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  OursBytesPerSecond() = seconds > 0 ? static_cast<double>(written) / seconds : 0;
}
BENCHMARK(BM_OutputPipelineAnsiCaller)->Unit(benchmark::kMillisecond);

#ifdef VORN_HAVE_VTERM
void BM_LibvtermScreen(benchmark::State& state) {
  const std::string& stream = DisplayFileStream();
  VTerm* terminal = vterm_new(25, 80);
  VTermScreen* vtermScreen = vterm_obtain_screen(terminal);
  vterm_screen_reset(vtermScreen, 1);

  double seconds = 0;
  std::size_t written = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t offset = 0; offset < stream.size(); offset += kPiece) {
      const std::size_t length = std::min(kPiece, stream.size() - offset);
      vterm_input_write(terminal, stream.data() + offset, length);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    written += stream.size();
  }
  vterm_free(terminal);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  const double vtermRate = seconds > 0 ? static_cast<double>(written) / seconds : 0;
  if (OursBytesPerSecond() > 0 && vtermRate > 0)
    state.counters["ours_per_vterm"] = OursBytesPerSecond() / vtermRate;
}
BENCHMARK(BM_LibvtermScreen)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
