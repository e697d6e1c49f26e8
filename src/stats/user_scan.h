// The door's one pass over the user base: it reads each user, counts it
// (stats/tally.h) and draws the progress and the running count.
#pragma once

#include <cstdint>
#include <string>

namespace vorn {

class App;

// The BBS's total calls per user with two decimals; 0.00 for an empty user
// base.
std::string AverageCallsText(std::int32_t totalCalls, std::int64_t totalUsers);

void CompileUserBase(App& app);
// The sex split after the user count, in the opening screen and in the
// general statistics; a split too wide for the row goes on in the next.
void WriteSexSplit(App& app);
// The average-calls line.
void WriteAverageCalls(App& app);

}  // namespace vorn
