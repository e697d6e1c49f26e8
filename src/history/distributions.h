// The age bands and the months since the last call.
#pragma once

namespace vorn {

class App;

void ShowAgeStatistics(App& app);
void ShowLastCallMonths(App& app);

}  // namespace vorn
