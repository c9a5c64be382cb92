#pragma once
// The tidy results table: one line per ROI of every image. File, ROI, Label, Group and Type
// come first, then the measured columns exactly as the window's analysis CSV writes them
// (Mean, Signal, IntDen, Background, Corrected, Relative%, OD in OD mode, RawIntDen, CTCF,
// Saturated%), every number in the window's result number format. Text fields that hold a
// comma, a quote or a line break are quoted as the window quotes them.
#include <string>
#include <vector>

#include "engine_calls.h"
#include "layout.h"

namespace quorvel::batch {

// The byte-order mark that starts the file, so that spreadsheet programs read it as UTF-8.
inline constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A text cell (file name, label, group): one that a spreadsheet would take for a formula gets a
// leading apostrophe, then it is quoted when it holds a comma, a quote or a line break. The
// window's CSV files write text cells by the same rule.
std::string csv_field(const std::string& raw);

// The header line, ending in a line feed.
std::string csv_header(bool od_mode);

// One line per result, each ending in a line feed. Each row takes the type, label and group of
// its ROI: the ROI at the same place in the list, or else the one with the same id.
std::string csv_lines(const std::string& file, const std::vector<Roi>& rois,
                      const std::vector<RoiResult>& results, bool od_mode);

}  // namespace quorvel::batch
