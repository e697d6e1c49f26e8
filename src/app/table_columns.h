// The columns of figures that the screens place by cursor moves. A column
// keeps its usual place and width while its figures fit them; a wider figure
// widens the whole column into the blanks on its right, so that its figures
// stay aligned among themselves, and a column that has grown into the next
// pushes that one right. A row never reaches the screen's last column: a
// character there moves the local screen's cursor onto the next row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace vorn {

// The last column a row of the screens may use.
inline constexpr int kLastRowColumn = 79;

// The characters a number takes in decimal, its sign included.
int DecimalWidth(std::int64_t value);

// The width of a column of figures: its usual width, or its widest figure's.
template <typename Figures>
int ColumnWidth(int usualWidth, const Figures& figures) {
  int width = usualWidth;
  for (const auto figure : figures) width = std::max(width, DecimalWidth(figure));
  return width;
}

// One column of a row: where it starts, and how wide what it holds is.
struct TableColumn {
  int start = 1;
  int width = 0;
};

// Places the columns of a row, given left to right at their usual starts:
// each moves right as far as it must to start one blank after the column
// before it; then, where the last would pass kLastRowColumn, they move back
// left into the blanks between them as far as they must, none left of
// leftmost. Columns that fit where they are stay there; a row that cannot
// fit keeps its columns apart and runs past kLastRowColumn.
void PlaceColumns(std::span<TableColumn> columns, int leftmost);

}  // namespace vorn
