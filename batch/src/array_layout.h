#pragma once
// The ROIs the window's Find Array places on a found array: one per lattice node that holds a
// dot, plus the nodes between two dots of the same row, each with the common radius
// and the label of its node (row letters A, B, C ... top to bottom, then AA, AB ..., column
// numbers 1, 2, 3 ... left to right), ids 1, 2, 3 ... in reading order. The quantification settings
// are the window's defaults and the polarity is the one the dots show.
#include <optional>
#include <string>

#include "engine_calls.h"
#include "layout.h"

namespace quorvel::batch {

// None when the engine found no array.
std::optional<Layout> array_layout(const FoundArray& found);

// "3 × 8, 4.2°": rows, columns and the angle of the rows, as the window's grid panel shows it.
std::string array_summary(const FoundArray& found);

// The label of a node: its row's letter and its column's number (both counted from 0 here).
std::string node_label(uint32_t row, uint32_t column);

}  // namespace quorvel::batch
