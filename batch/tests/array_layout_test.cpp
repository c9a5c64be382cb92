#include "array_layout.h"

#include <gtest/gtest.h>

namespace quorvel::batch {
namespace {

// A lattice of rows × columns nodes 20 px apart; the listed nodes hold dots.
FoundArray lattice(uint32_t rows, uint32_t columns,
                   const std::vector<std::pair<uint32_t, uint32_t>>& dots) {
  FoundArray found;
  found.rows = rows;
  found.columns = columns;
  found.polarity = Polarity::kLightOnDark;
  found.radius = 6.5f;
  found.column_step_x = 20;
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; ++c) {
      ArrayNode node{r, c, 10.0f + 20 * c, 10.0f + 20 * r, 0, false};
      for (const auto& [dr, dc] : dots) node.present |= dr == r && dc == c;
      found.nodes.push_back(node);
    }
  }
  return found;
}

std::vector<std::string> labels(const Layout& layout) {
  std::vector<std::string> result;
  for (const Roi& roi : layout.rois) result.push_back(roi.label);
  return result;
}

TEST(ArrayLayout, KeepsDotsAndTheNodesBetweenDotsOfARow) {
  // Row A: dots at 1 and 4 (2 and 3 between them); row B: a dot at 2 only; row C: dots at 2
  // and 5.
  const auto layout = array_layout(lattice(3, 5, {{0, 0}, {0, 3}, {1, 1}, {2, 1}, {2, 4}}));
  ASSERT_TRUE(layout);
  EXPECT_EQ(labels(*layout),
            (std::vector<std::string>{"A1", "A2", "A3", "A4", "B2", "C2", "C3", "C4", "C5"}));
  for (size_t i = 0; i < layout->rois.size(); ++i) {
    EXPECT_EQ(layout->rois[i].id, i + 1);
    EXPECT_EQ(layout->rois[i].radius, 6.5);
    EXPECT_EQ(layout->rois[i].type, RoiType::kSample);
  }
  EXPECT_EQ(layout->rois[4].cx, 30);  // B2 at its node
  EXPECT_EQ(layout->rois[4].cy, 30);
  EXPECT_EQ(layout->polarity, Polarity::kLightOnDark);
  // The window's defaults, with the automatic rolling-ball radius of three radii (19.5 → 20).
  EXPECT_FALSE(layout->settings.od_mode);
  EXPECT_FALSE(layout->settings.rolling_ball);
  EXPECT_EQ(layout->settings.rolling_ball_radius, 20);
  EXPECT_EQ(layout->settings.saturation_warn_percent, 5);
}

TEST(ArrayLayout, AGapBetweenDotsOfAColumnAloneStaysEmpty) {
  // B1 and D1 lie between dots of column 1, C2 and D2 between dots of column 2, none between
  // dots of its own row.
  const auto layout = array_layout(lattice(5, 2, {{0, 0}, {2, 0}, {1, 1}, {4, 1}, {4, 0}}));
  ASSERT_TRUE(layout);
  EXPECT_EQ(labels(*layout), (std::vector<std::string>{"A1", "B2", "C1", "E1", "E2"}));
}

TEST(ArrayLayout, AShortRowEndsAtItsLastDot) {
  // Rows of 7, 6 and 8 dots aligned at the left: B7 lies between A7 and C7 but past row B's end.
  std::vector<std::pair<uint32_t, uint32_t>> dots;
  std::vector<std::string> expected;
  const uint32_t lengths[] = {7, 6, 8};
  for (uint32_t r = 0; r < 3; ++r) {
    for (uint32_t c = 0; c < lengths[r]; ++c) {
      dots.emplace_back(r, c);
      expected.push_back(node_label(r, c));
    }
  }
  const auto layout = array_layout(lattice(3, 8, dots));
  ASSERT_TRUE(layout);
  EXPECT_EQ(labels(*layout), expected);
  EXPECT_EQ(layout->rois.size(), 21u);
}

TEST(ArrayLayout, NoArrayGivesNoLayout) { EXPECT_FALSE(array_layout(FoundArray{})); }

TEST(ArrayLayout, SummaryAndLabels) {
  FoundArray found = lattice(3, 8, {{0, 0}});
  found.column_step_x = 20;
  found.column_step_y = 20 * 0.0734f;  // about 4.2°
  EXPECT_EQ(array_summary(found), "3 × 8, 4.2°");
  EXPECT_EQ(node_label(0, 0), "A1");
  EXPECT_EQ(node_label(7, 11), "H12");
  EXPECT_EQ(node_label(25, 0), "Z1");
  EXPECT_EQ(node_label(26, 2), "AA3");
  EXPECT_EQ(node_label(51, 0), "AZ1");
  EXPECT_EQ(node_label(52, 0), "BA1");
}

}  // namespace
}  // namespace quorvel::batch
