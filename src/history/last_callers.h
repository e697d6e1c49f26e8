// Today's callers from LASTCALL.BBS.
#pragma once

namespace vorn {

class App;

void ShowLastCallers(App& app);

}  // namespace vorn
