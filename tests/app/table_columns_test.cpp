// Tests of app/table_columns.h.
#include "app/table_columns.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace vorn::testing {
namespace {

// Checks how the figures of a text table are measured and how their columns are placed in a row.
// DecimalWidth counts the characters of one number, ColumnWidth takes the widest figure of a
// column but at least its usual width, and PlaceColumns shifts the starts until no column runs
// into the next.
TEST(TableColumnsTest, DecimalWidthCountsTheSign) {
  const std::pair<std::int64_t, int> cases[] = {
      {0, 1},
      {9, 1},
      {10, 2},
      {9999999, 7},
      {2147483647, 10},
      {-1, 2},
      {-2147483648LL, 11},
      {std::numeric_limits<std::int64_t>::max(), 19},
      {std::numeric_limits<std::int64_t>::min(), 20},
  };
  for (const auto& [value, width] : cases) EXPECT_EQ(DecimalWidth(value), width) << value;
}

TEST(TableColumnsTest, ColumnWidthIsTheUsualOneUntilAFigureIsWider) {
  EXPECT_EQ(ColumnWidth(4, std::array<std::int64_t, 3>{0, 12, 9999}), 4);
  EXPECT_EQ(ColumnWidth(4, std::array<std::int64_t, 3>{0, 250199, 1}), 6);
  // The minus sign counts, so the five digits of -12345 need six characters and push the width
  // past the usual 4.
  EXPECT_EQ(ColumnWidth(4, std::array<std::int64_t, 2>{-12345, 3}), 6);
}

// Three columns at 45, 55 and 64, as in a list of mail calls, with the
// row's label ending at column 32.
TEST(TableColumnsTest, ColumnsMoveOnlyAsFarAsTheyMust) {
  struct Case {
    const char* name;
    std::array<int, 3> widths;
    std::array<int, 3> starts;  // after placing
  };
  // One blank stays between columns: 45 plus a width of 10 ends at 55, so the second starts at 56.
  // The row's edge is 80, so a last column 23 wide starts at 57.
  const Case cases[] = {
      {"everything fits", {9, 8, 15}, {45, 55, 64}},
      {"a wide first column pushes the second", {10, 5, 9}, {45, 56, 64}},
      {"the push goes on to the last", {10, 14, 9}, {45, 56, 71}},
      {"a wide last column moves back into the blanks", {4, 4, 23}, {45, 52, 57}},
      {"the others follow when the blanks are used up", {10, 10, 23}, {35, 46, 57}},
      // None left of column 34, and none over another.
      {"a row too wide runs past the last column", {20, 20, 23}, {34, 55, 76}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<TableColumn, 3> columns{{{45, c.widths[0]}, {55, c.widths[1]}, {64, c.widths[2]}}};
    PlaceColumns(columns, 34);
    EXPECT_EQ((std::array<int, 3>{columns[0].start, columns[1].start, columns[2].start}), c.starts);
  }
}

}  // namespace
}  // namespace vorn::testing
