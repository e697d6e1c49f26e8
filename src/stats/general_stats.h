// The general statistics screen: the opening form with the user-base scan,
// and the menu form drawn from the compiled figures.
#pragma once

namespace vorn {

class App;

void ReadMessageBaseInfo(App& app);
void ShowStartupStatistics(App& app);
void ShowGeneralStatistics(App& app);

}  // namespace vorn
