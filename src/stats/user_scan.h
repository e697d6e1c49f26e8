// The door's one pass over USERS.BBS: it reads each record, counts it
// (stats/tally.h) and draws the progress and the running count.
#pragma once

namespace vorn {

class App;

void CompileUserBase(App& app);
// The sex split text after the user count (Part of the general statistics too).
void WriteSexSplit(App& app);
// The average-calls line: the BBS's total calls per user, 0.00 for an empty
// user base.
void WriteAverageCalls(App& app);

}  // namespace vorn
