#include "results_csv.h"

#include <string_view>
#include <unordered_map>

#include "format_number.h"

namespace quorvel::batch {

std::string csv_field(const std::string& raw) {
  // A spreadsheet opening the table would run a cell starting with one of these as a formula
  // (a label or file name such as "=HYPERLINK(...)"); the apostrophe makes it text. Numbers
  // never pass through here, so a negative number stays a number.
  const bool formula_like =
      !raw.empty() && std::string_view("=+-@\t\r").find(raw[0]) != std::string_view::npos;
  std::string text = formula_like ? "'" + raw : raw;
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string csv_header(bool od_mode) {
  std::string header =
      "File,ROI,Label,Group,Type,Mean,Signal,IntDen,Background,Corrected,Relative%";
  if (od_mode) header += ",OD";
  return header + ",RawIntDen,CTCF,Saturated%\n";
}

std::string csv_lines(const std::string& file, const std::vector<Roi>& rois,
                      const std::vector<RoiResult>& results, bool od_mode) {
  std::unordered_map<uint32_t, const Roi*> by_id;
  for (const Roi& roi : rois) by_id.emplace(roi.id, &roi);
  const std::string file_field = csv_field(file);
  auto number = [](float value) { return format_number(static_cast<double>(value)); };

  std::string lines;
  for (size_t i = 0; i < results.size(); ++i) {
    const RoiResult& row = results[i];
    const Roi* roi = i < rois.size() && rois[i].id == row.id ? &rois[i] : nullptr;
    if (roi == nullptr) {
      const auto found = by_id.find(row.id);
      if (found != by_id.end()) roi = found->second;
    }
    lines += file_field;
    lines += ',' + std::to_string(row.id);
    lines += ',' + csv_field(roi != nullptr ? roi->label : "");
    lines += ',' + csv_field(roi != nullptr ? roi->group : "");
    lines += roi != nullptr && roi->type == RoiType::kStandard ? ",standard" : ",sample";
    lines += ',' + number(row.mean);
    lines += ',' + number(row.corrected);
    lines += ',' + number(row.integrated_density);
    lines += ',' + number(row.background);
    lines += ',' + number(row.corrected);
    lines += ',' + number(row.relative_percent);
    if (od_mode) lines += ',' + (row.od ? number(*row.od) : std::string());
    lines += ',' + number(row.raw_int_den);
    lines += ',' + number(row.ctcf);
    lines += ',' + number(row.saturated_percent);
    lines += '\n';
  }
  return lines;
}

}  // namespace quorvel::batch
