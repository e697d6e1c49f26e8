// The definitions of what screen_frames.h declares.
#include "support/screen_frames.h"

namespace vorn::testing {

// Builds the expected header of a statistics screen and sets the colours that go with it. The
// numbers in SetFrameColours and the hex attributes in FramedScreen must change together: 9 is 09,
// 11 is 0B.
const std::string& SeparatorLine() {
  static const std::string line = [] {
    std::string text;
    for (int i = 0; i < 77; ++i) text += "─";
    return text;
  }();
  return line;
}

ExpectedScreen FramedScreen(const std::string& heading) {
  ExpectedScreen screen(0x03);
  // Counted in bytes, so the heading must be ASCII; 20 characters give "0B*20 03*60".
  const int width = static_cast<int>(heading.size());
  screen.row(1, "Brimlow Statistics Generator v1.09", "0F*34 03*46")
      .row(2, SeparatorLine(), "09*77 03*3")
      .row(3, heading, "0B*" + std::to_string(width) + " 03*" + std::to_string(80 - width))
      .row(4, SeparatorLine(), "09*77 03*3");
  return screen;
}

void SetFrameColours(App& app) {
  ByteView config = app.config.view();
  config.setI16(stats_config::kSeparatorColour, 9);
  config.setI16(stats_config::kHeadingColour, 11);
  config.setI16(stats_config::kLineColour, 10);
  config.setI16(stats_config::kPromptColour, 13);
}

}  // namespace vorn::testing
