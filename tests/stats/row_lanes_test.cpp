// Tests of stats/row_lanes.h.
#include "stats/row_lanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace vorn::testing {
namespace {

// Checks that two ways of counting a value into eleven bins, CountInLanes and
// CountInLanesRowByRow, both follow the range rule of RangeTable::contains. LanesOf turns a table
// into the lanes that the counts read, while the table itself stays the yardstick. The test values
// come from the rows' own bounds, where a wrong comparison would show first. Each value goes
// through both functions into bins of its own, which are then compared with the rule row by row.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// Adding to a guard word or clearing it changes this pattern, so either kind of stray write is
// seen.
constexpr std::int64_t kUntouched = 0x5A5A5A5A5A5A5A5A;

using Count = void (*)(Bins&, const RowLanes&, std::int32_t);

// Bins between two words that no count may reach: the bins are packed
// among other counters, and the twelfth lane has no bin.
struct GuardedBins {
  // Members lie in memory in the order they are declared, so the two words must stay on either
  // side of the bins to guard them.
  std::int64_t before = kUntouched;
  Bins bins{};
  std::int64_t after = kUntouched;
};

// The extremes, 0, and every row's bounds with the values next to them.
template <typename Row>
std::set<std::int32_t> BoundaryValues(const std::vector<Row>& rows,
                                      std::function<std::int64_t(const Row&)> lower,
                                      std::function<std::int64_t(const Row&)> upper) {
  // These are tried for every table, even one whose bounds lie far from zero and from the ends of
  // the type.
  std::set<std::int32_t> values{kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
  for (const Row& row : rows) {
    // The bounds are widened to 64 bits, so that one below kMin and one above kMax can be computed
    // without overflow.
    for (const std::int64_t bound : {lower(row), upper(row)}) {
      for (const std::int64_t value : {bound - 1, bound, bound + 1}) {
        // Neighbours outside 32 bits are dropped: a bound of kMax adds kMax - 1 and kMax but not
        // kMax + 1. The set also removes values that several rows share.
        if (value >= kMin && value <= kMax) values.insert(static_cast<std::int32_t>(value));
      }
    }
  }
  return values;
}

// Both counts, the vector one and the row-by-row one, against the rule for
// every value: each value is counted into fresh bins, then once more into
// the same bins, so that a count that sets a bin instead of adding shows.
void ExpectEveryValueCountedByTheRule(const RowLanes& lanes, const std::set<std::int32_t>& values,
                                      const std::function<bool(int row, std::int32_t)>& holds) {
  // Both functions have the same signature and run through the same checks; the name only tells in
  // a failure which of them was wrong.
  for (const auto& [name, count] :
       {std::pair<const char*, Count>{"vector", CountInLanes},
        std::pair<const char*, Count>{"row by row", CountInLanesRowByRow}}) {
    for (const std::int32_t value : values) {
      SCOPED_TRACE(::testing::Message() << name << ", value " << value);
      // Made anew for each value, so that a wrong count cannot be balanced by that of another
      // value.
      GuardedBins counted;
      count(counted.bins, lanes, value);
      count(counted.bins, lanes, value);
      Bins expected{};
      // Rows are numbered from 1 and bins from 0. A held value gives 2 because it was counted
      // twice, and more than one row may hold it.
      for (int row = 1; row <= 11; ++row)
        expected[static_cast<std::size_t>(row - 1)] = holds(row, value) ? 2 : 0;
      EXPECT_EQ(counted.bins, expected);
      EXPECT_EQ(counted.before, kUntouched);
      EXPECT_EQ(counted.after, kUntouched);
    }
  }
}

// Takes the rows from row 1 on. The list must not be longer than the table, as the index is not
// checked; each case below gives all eleven rows.
RangeTable TableOf(const std::vector<RangeRow>& rows) {
  RangeTable table;
  for (std::size_t row = 0; row < rows.size(); ++row) table.rows[row] = rows[row];
  return table;
}

// The range rule of the tables, rows 1..10 inclusive at both ends and row 11
// open upwards, holds for every lane of the counts.
TEST(RowLanesTest, RangeTablesCountByTheRangeRule) {
  // In the second table the value 4 lies in rows 1, 2 and 6 and must count in all three, while
  // {20, 19} holds nothing. Row 11 there is {50, 0}, yet 51 counts in it because its upper bound
  // is ignored. The last two tables put the lower bound of row 11 at the ends of the type: with
  // kMin every value counts, with kMax just that one, and a test written as value > lower - 1
  // would overflow at kMin.
  const struct {
    const char* name;
    RangeTable table;
  } cases[] = {
      {"the door's message ranges", TableOf({{0, 0},
                                             {1, 5},
                                             {6, 10},
                                             {11, 25},
                                             {26, 50},
                                             {51, 100},
                                             {101, 250},
                                             {251, 500},
                                             {501, 1000},
                                             {1001, 2500},
                                             {2501, 32767}})},
      {"overlapping, empty and extreme rows, row 11 above its upper bound", TableOf({{0, 5},
                                                                                     {3, 10},
                                                                                     {20, 19},
                                                                                     {kMin, kMin},
                                                                                     {kMax, kMax},
                                                                                     {kMin, kMax},
                                                                                     {-10, -1},
                                                                                     {1, 0},
                                                                                     {7, 7},
                                                                                     {100, 50},
                                                                                     {50, 0}})},
      {"row 11 from the smallest value", TableOf({{kMax, kMin},
                                                  {-5, 5},
                                                  {0, 0},
                                                  {0, 0},
                                                  {0, 0},
                                                  {0, 0},
                                                  {0, 0},
                                                  {0, 0},
                                                  {0, 0},
                                                  {kMin, -1},
                                                  {kMin, kMin}})},
      {"row 11 only at the largest value", TableOf({{1, 0},
                                                    {1, 0},
                                                    {1, 0},
                                                    {1, 0},
                                                    {1, 0},
                                                    {1, 0},
                                                    {1, 0},
                                                    {1, 0},
                                                    {1, 0},
                                                    {kMax - 1, kMax},
                                                    {kMax, 0}})},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::vector<RangeRow> rows(test.table.rows.begin(), test.table.rows.end());
    // The row type is named outright because it cannot be deduced from lambdas passed as
    // std::function parameters.
    ExpectEveryValueCountedByTheRule(
        LanesOf(test.table),
        BoundaryValues<RangeRow>(
            rows, [](const RangeRow& row) { return row.lower; },
            [](const RangeRow& row) { return row.upper; }),
        [&](int row, std::int32_t value) { return test.table.contains(row, value); });
  }
}

}  // namespace
}  // namespace vorn::testing
