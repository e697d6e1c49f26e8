// The four top-ten screens.
#pragma once

namespace vorn {

class App;

void ShowTopDownloaders(App& app);
void ShowTopWriters(App& app);
void ShowTopCallers(App& app);
void ShowTopUploaders(App& app);

}  // namespace vorn
