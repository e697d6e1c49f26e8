// The output pipeline against libvterm on the same stream: 10 MB shaped like
// a sysop's ANSI display files (CP437 text and box drawing, frequent colour
// changes, cursor positioning, clears to end of line, line ends), written in
// the 128-byte pieces a display file is written in.
//
// Ours is the whole path a display file takes for an ANSI caller at 38400
// bps: markup expander, AVATAR interpreter, local ANSI interpreter, the local
// TextScreen and the caller's bytes into a fake line. libvterm parses the
// same bytes into its own screen. The libvterm run reports the ratio of our
// rate to its rate as the counter "ours_per_vterm". The same path for a
// caller on a UTF-8 terminal adds the encoder in front of the line, which is
// also measured alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "ansi_stream.h"
#include "door/terminal/door.h"
#include "door/terminal/output_device.h"
#include "platform/utf8_encoder.h"
#include "support/fake_platform.h"
#include "support/started_door.h"

#ifdef VORN_HAVE_VTERM
#include <vterm.h>
#endif

namespace {

constexpr std::size_t kStreamBytes = 10 * 1024 * 1024;
constexpr std::size_t kPiece = 128;

const std::string& DisplayFileStream() {
  static const std::string stream = vorn::bench::AnsiDisplayStream(kStreamBytes);
  return stream;
}

double& OursBytesPerSecond() {
  static double rate = 0;
  return rate;
}

// The bytes per second the pipeline took the stream at.
double RunPipeline(benchmark::State& state, bool utf8Caller) {
  using namespace vorn;
  const std::string& stream = DisplayFileStream();
  testing::FakePlatform platform;
  testing::StartedDoor started(platform, {.speed = 38400, .minutesLeft = 60000});
  Door& door = started.door;
  testing::FakeLine& line = platform.line;
  line.setCharset(utf8Caller ? LineCharset::kUtf8 : LineCharset::kCp437);
  const TextScreen& screen = platform.screen;
  line.pending.reserve(stream.size() * (utf8Caller ? 2 : 1) + stream.size() / 4);

  double seconds = 0;
  std::size_t written = 0;
  for (auto _ : state) {
    line.sent.clear();
    line.pending.clear();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t offset = 0; offset < stream.size(); offset += kPiece) {
      Write(door, std::string_view(stream).substr(offset, kPiece));
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    written += stream.size();
    benchmark::DoNotOptimize(line.pending.data());
    benchmark::DoNotOptimize(screen.cell(1, 1));
  }
  // The line keeps what the caller gets queued until the door waits.
  if (line.sent.size() + line.pending.size() < stream.size())
    state.SkipWithError("the caller did not get the whole stream");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  return seconds > 0 ? static_cast<double>(written) / seconds : 0;
}

void BM_OutputPipelineAnsiCaller(benchmark::State& state) {
  OursBytesPerSecond() = RunPipeline(state, /*utf8Caller=*/false);
}
BENCHMARK(BM_OutputPipelineAnsiCaller)->Unit(benchmark::kMillisecond);

void BM_OutputPipelineUtf8Caller(benchmark::State& state) {
  RunPipeline(state, /*utf8Caller=*/true);
}
BENCHMARK(BM_OutputPipelineUtf8Caller)->Unit(benchmark::kMillisecond);

// The UTF-8 caller's encoder alone, on the same stream in the same pieces.
void BM_Utf8Encoder(benchmark::State& state) {
  const std::string& stream = DisplayFileStream();
  std::string encoded(kPiece * vorn::kLongestUtf8Glyph, '\0');
  vorn::Utf8OutputState encoder;
  for (auto _ : state) {
    for (std::size_t offset = 0; offset < stream.size(); offset += kPiece) {
      benchmark::DoNotOptimize(vorn::EncodeRunForUtf8Caller(
          encoder, std::string_view(stream).substr(offset, kPiece), encoded.data()));
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_Utf8Encoder)->Unit(benchmark::kMillisecond);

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
