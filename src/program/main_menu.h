// The main menu: the sysop's menu file, one key, every screen on that key.
#pragma once

namespace vorn {

class App;

void RunMainMenu(App& app);

}  // namespace vorn
