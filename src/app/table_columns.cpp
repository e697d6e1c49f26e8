// The definitions of what table_columns.h declares.
#include "app/table_columns.h"

#include <cstddef>

namespace vorn {

namespace {

// Each column starts at least one blank after the one before it.
void PushRight(std::span<TableColumn> columns) {
  for (std::size_t i = 1; i < columns.size(); ++i) {
    const TableColumn& before = columns[i - 1];
    columns[i].start = std::max(columns[i].start, before.start + before.width + 1);
  }
}

// Each column ends by kLastRowColumn and one blank before the column after
// it, none starting left of leftmost.
void PullLeft(std::span<TableColumn> columns, int leftmost) {
  int limit = kLastRowColumn;
  for (std::size_t i = columns.size(); i-- > 0;) {
    TableColumn& column = columns[i];
    column.start = std::max(leftmost, std::min(column.start, limit - column.width + 1));
    limit = column.start - 2;
  }
}

}  // namespace

int DecimalWidth(std::int64_t value) {
  int width = value < 0 ? 2 : 1;
  // The magnitude taken unsigned, which holds that of the most negative value too.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  while (magnitude >= 10) {
    magnitude /= 10;
    ++width;
  }
  return width;
}

void PlaceColumns(std::span<TableColumn> columns, int leftmost) {
  PushRight(columns);
  PullLeft(columns, leftmost);
  // A row too wide for the screen even so keeps its columns apart and runs
  // past the last column rather than write one column over another.
  PushRight(columns);
}

}  // namespace vorn
