/*
 * Checks how measured ROIs become CSV text: the header with or without an OD column, one line per
 * ROI that joins the ROI's id, label, group and type to its RoiResult numbers, quoting only where
 * a field needs it, and the prefixing of cells a spreadsheet would evaluate, checked against the
 * table of cells in testdata. The result helper gives every row the same numbers, so expected
 * lines differ only in id, corrected value and OD.
 */
#include "results_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace quorvel::batch {
namespace {

// Every row carries mean 50, IntDen and RawIntDen 1450, background 200, relative 100, CTCF -4350
// and saturated 12.5. Only corrected, which the expected lines show in both the Signal and
// Corrected columns, and od vary.
RoiResult result(uint32_t id, float corrected, std::optional<float> od = std::nullopt) {
  RoiResult row;
  row.id = id;
  row.mean = 50;
  row.integrated_density = 1450;
  row.background = 200;
  row.corrected = corrected;
  row.relative_percent = 100;
  row.saturated_percent = 12.5f;
  row.raw_int_den = 1450;
  row.ctcf = -4350;
  row.od = od;
  return row;
}

TEST(ResultsCsv, HeaderHasTheFileColumnsThenTheWindowsMeasuredColumns) {
  EXPECT_EQ(csv_header(false),
            "File,ROI,Label,Group,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,RawIntDen,"
            "CTCF,Saturated%\n");
  // With OD on, the OD column sits between Relative% and RawIntDen rather than at the end.
  EXPECT_EQ(csv_header(true),
            "File,ROI,Label,Group,Type,Mean,Signal,IntDen,Background,Corrected,Relative%,OD,"
            "RawIntDen,CTCF,Saturated%\n");
}

TEST(ResultsCsv, LinesCarryTheRoisNamesAndTheNumbersInTheResultFormat) {
  std::vector<Roi> rois(3);
  rois[0] = {1, 10, 10, 3, RoiType::kSample, "A1", "WT"};
  rois[1] = {2, 20, 20, 3, RoiType::kStandard, "", ""};
  rois[2] = {7, 30, 30, 3, RoiType::kSample, "B,\"2\"", "ASO, Fp"};
  // Results in list order, except the last, which is found by its id.
  const std::vector<RoiResult> results = {result(1, 150, 0.70757f), result(2, 0.0004f),
                                          result(7, 30)};
  // Corrected 150 and 30 print with no decimals while 0.0004 prints as 4.000e-4, OD 0.70757 prints
  // as 0.71, and a missing OD leaves an empty cell. ROI 2's empty label and group give two empty
  // fields, and the label B,"2" is quoted with its quotes doubled.
  EXPECT_EQ(csv_lines("plates/blot 1.png", rois, results, true),
            "plates/blot 1.png,1,A1,WT,sample,50,150,1450,200,150,100,0.71,1450,-4350,12.5\n"
            "plates/blot 1.png,2,,,standard,50,4.000e-4,1450,200,4.000e-4,100,,1450,-4350,12.5\n"
            "plates/blot 1.png,7,\"B,\"\"2\"\"\",\"ASO, "
            "Fp\",sample,50,30,1450,200,30,100,,1450,-4350,12.5\n");
  // The file name is quoted like any other field, and with OD off no empty OD cell is written.
  EXPECT_EQ(csv_lines("a,b.png", {rois[0]}, {result(1, 150)}, false),
            "\"a,b.png\",1,A1,WT,sample,50,150,1450,200,150,100,1450,-4350,12.5\n");
}

// Only a comma, a double quote, a line feed or a carriage return makes a field quoted; inner
// quotes are doubled.
TEST(ResultsCsv, QuotesOnlyFieldsThatNeedIt) {
  EXPECT_EQ(csv_field("A12"), "A12");
  EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
  EXPECT_EQ(csv_field("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(csv_field("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(csv_field("cr\r"), "\"cr\r\"");
}

// The same table of cells is read by the window's tests: both write a cell alike.
TEST(ResultsCsv, TextCellsThatASpreadsheetWouldRunAreNeutralised) {
  std::ifstream file(std::string(QUORVEL_REPOSITORY) + "/testdata/csv-cells.json");
  const nlohmann::json table = nlohmann::json::parse(file);
  ASSERT_GT(table["cells"].size(), 10u);
  for (const auto& entry : table["cells"]) {
    EXPECT_EQ(csv_field(entry["text"].get<std::string>()), entry["cell"].get<std::string>())
        << entry["text"];
  }
  // In a line: the label, group and file name are text; the negative CTCF stays a number.
  const std::vector<Roi> rois = {{1, 10, 10, 3, RoiType::kSample, "=1+1", "@g"}};
  // A leading -, = or @ in the file name, label or group gets a ' prefix, while the numeric CTCF
  // -4350 is left as is.
  EXPECT_EQ(csv_lines("-a.png", rois, {result(1, 150)}, false),
            "'-a.png,1,'=1+1,'@g,sample,50,150,1450,200,150,100,1450,-4350,12.5\n");
}

}  // namespace
}  // namespace quorvel::batch
