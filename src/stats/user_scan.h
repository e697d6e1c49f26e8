// The one pass over USERS.BBS that fills CompiledStats.
#pragma once

#include <string>

#include "stats/user_record.h"

namespace vorn {

class App;

void CompileUserBase(App& app);
void CountAgeBand(App& app, const UserRecord& user);
void CountLastCallBand(App& app, const UserRecord& user);
// The sex split text after the user count (Part of the general statistics too).
void WriteSexSplit(App& app);
// The average-calls line: the BBS's total calls per user, 0.00 for an empty
// user base.
void WriteAverageCalls(App& app);

}  // namespace vorn
