#include "array_layout.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace quorvel::batch {

// Row 0 is A, row 25 is Z, row 26 is AA, row 52 is BA: past Z the rows are named as plates with
// more than 26 rows name them, as the window names them.
static std::string row_name(uint32_t row) {
  std::string name;
  for (uint32_t rest = row + 1; rest > 0; rest = (rest - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (rest - 1) % 26));
  }
  return name;
}

std::string node_label(uint32_t row, uint32_t column) {
  std::string label = row_name(row);
  label += std::to_string(column + 1);
  return label;
}

std::optional<Layout> array_layout(const FoundArray& found) {
  if (found.rows == 0 || found.columns == 0) return std::nullopt;
  const uint32_t rows = found.rows, columns = found.columns;
  auto present = [&](uint32_t r, uint32_t c) { return found.nodes[r * columns + c].present; };

  // For every row, the first and last node holding a dot: the nodes between them are kept too,
  // so that a missing sample in a series still gets its ROI. A short row ends at its last dot,
  // even where the rows above and below reach further.
  std::vector<int64_t> row_first(rows, -1), row_last(rows, -1);
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; ++c) {
      if (!present(r, c)) continue;
      if (row_first[r] < 0) row_first[r] = c;
      row_last[r] = c;
    }
  }

  Layout layout;
  layout.polarity = found.polarity;
  uint32_t next_id = 1;
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; ++c) {
      const bool between_in_row = row_first[r] >= 0 && row_first[r] < c && c < row_last[r];
      if (!present(r, c) && !between_in_row) continue;
      const ArrayNode& node = found.nodes[r * columns + c];
      Roi roi;
      roi.id = next_id++;
      roi.cx = node.cx;
      roi.cy = node.cy;
      roi.radius = found.radius;
      roi.label = node_label(r, c);
      layout.rois.push_back(roi);
    }
  }
  layout.settings.rolling_ball_radius = automatic_rolling_ball_radius(layout.rois);
  return layout;
}

std::string array_summary(const FoundArray& found) {
  const double degrees = std::atan2(found.column_step_y, found.column_step_x) * 180.0 / M_PI;
  char text[64];
  std::snprintf(text, sizeof text, "%u × %u, %.1f°", found.rows, found.columns, degrees);
  return text;
}

}  // namespace quorvel::batch
