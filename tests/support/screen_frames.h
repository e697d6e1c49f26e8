// The common frame of the statistics screens, for their expected pictures:
// the title line, the separators and the heading, in the colours the screen
// tests give the configuration (separators 9, headings 11, lines 10,
// prompt 13), on the screen a clear leaves in attribute 3.
#pragma once

#include <string>

#include "app/app.h"
#include "support/screen_picture.h"

namespace vorn::testing {

// The 77 horizontal lines of a separator, as the picture shows them.
const std::string& SeparatorLine();
// The cleared screen with the common header on rows 1 to 4.
ExpectedScreen FramedScreen(const std::string& heading);
// Sets the frame colours above in the application's configuration.
void SetFrameColours(App& app);

}  // namespace vorn::testing
