// The program's entry: the door kit's start, the fixed start-up order and the
// dispatch on the first command-line parameter.
#pragma once

#include <string>
#include <vector>

namespace vorn {

class App;
class Door;

// Initialises the door kit (hotkeys), runs the start-up order and the
// dispatch; ends by throwing ProgramExit or RunTimeError.
[[noreturn]] void RunVorn(App& app);

}  // namespace vorn
