// The progress indicators of long passes over a file, and the press-enter
// prompt that ends its line before the wait.
#pragma once

namespace vorn {

class App;

void ShowProgressBar(App& app);
void ShowProgressSpinner(App& app);
void ShowProgress(App& app);
void PressEnterLine(App& app);

}  // namespace vorn
