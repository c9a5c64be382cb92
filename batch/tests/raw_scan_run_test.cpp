// quorvel-batch on raw scans as users run it: the repository's 16-bit chemiluminescence frame
// measured in its own units, pages of a multi-page TIFF, and TIFF files it refuses among ones
// it measures, with libtiff's own messages kept off the terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>

#include "test_support.h"
#include "tiff_fixtures.h"

namespace quorvel::batch {
namespace {

using namespace testing;

// Columns of the table without OD: File, ROI, Label, Group, Type, Mean, Signal, IntDen,
// Background, Corrected, Relative%, RawIntDen, CTCF, Saturated%.
constexpr size_t kLabel = 2, kSignal = 6, kRawIntDen = 11, kCtcf = 12, kSaturated = 13;

std::map<std::string, std::vector<std::string>> rows_by_label(const std::string& csv) {
  std::map<std::string, std::vector<std::string>> rows;
  const auto lines = lines_of(csv);
  for (size_t i = 1; i < lines.size(); ++i) {
    auto fields = fields_of(lines[i]);
    rows[fields.at(kLabel)] = fields;
  }
  return rows;
}

double number(const std::vector<std::string>& row, size_t column) {
  return std::strtod(row.at(column).c_str(), nullptr);
}

TEST(RawScanRun, TheSixteenBitChemiluminescenceFrameIsMeasuredInItsOwnUnits) {
  TempFolder folder;
  const std::string scan =
      std::string(QUORVEL_REPOSITORY) + "/testdata/synthetic-chemilum-light-on-dark-3x4-16bit.tif";
  const RunResult run = run_batch_program(folder, {"--find-array", scan});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = rows_by_label(run.out);
  for (const char* label : {"A1", "A2", "A3", "A4", "B1", "B4", "C1"})
    ASSERT_EQ(rows.count(label), 1u) << label << "\n" << run.out;
  // The dilution row falls from A1 to A4, as its amounts (1, 1/3, 1/9, 1/27) do.
  EXPECT_GT(number(rows.at("A1"), kSignal), number(rows.at("A2"), kSignal));
  EXPECT_GT(number(rows.at("A2"), kSignal), number(rows.at("A3"), kSignal));
  EXPECT_GT(number(rows.at("A3"), kSignal), number(rows.at("A4"), kSignal));
  // A1 is clipped at 65535 in the frame (7143 pixels by its truth): over the 5 % warning.
  EXPECT_GT(number(rows.at("A1"), kSaturated), 5) << run.out;
  for (const char* label : {"A2", "A3", "A4", "B1"})
    EXPECT_EQ(rows.at(label).at(kSaturated), "0") << label;
  // 16-bit units: the integrated signal per unit amount is 7e8 counts, of which A1 keeps most
  // (some is clipped, some spread in the halo); an 8-bit image could not sum to this.
  const double a1 = number(rows.at("A1"), kCtcf);
  EXPECT_GT(a1, 3e8);
  EXPECT_LT(a1, 7e8);
  EXPECT_GT(number(rows.at("A1"), kRawIntDen), 255.0 * 3.2 * 52 * 52 * 1.1);
  // B1 holds half of A1's amount and is not clipped.
  const double b1 = number(rows.at("B1"), kCtcf);
  EXPECT_GT(b1, 0.4 * 7e8 * 0.5 * 0.8);
  EXPECT_LT(b1, 7e8 * 0.5);
}

// The layout's blot of test_support, widened to 16 bits (v × 257).
std::vector<uint8_t> widened_blot_tiff(uint32_t pages, uint16_t compression) {
  const DecodedImage blot = dot_image(40, 30, {{10, 10}, {30, 20}});
  TiffLayout layout;
  layout.width = 40;
  layout.height = 30;
  layout.pages = pages;
  layout.compression = compression;
  return tiff_file(layout, [&](uint32_t x, uint32_t y, uint32_t, uint32_t page) {
    // Later pages are brighter, so that the page measured shows in the numbers.
    return blot.pixels[(uint64_t{y} * 40 + x) * 4] * 257.0 - page * 1000.0;
  });
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  write_text(path, std::string(bytes.begin(), bytes.end()));
}

TEST(RawScanRun, PagesAreNamedAndRefusedTiffFilesFailAloneWithoutLibraryChatter) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "blot.png");
  write_bytes(folder / "widened.tif", widened_blot_tiff(1, COMPRESSION_LZW));
  write_bytes(folder / "pages.tif", widened_blot_tiff(3, COMPRESSION_PACKBITS));
  TiffLayout palette;
  palette.bits = 8;
  palette.photometric = PHOTOMETRIC_PALETTE;
  write_bytes(folder / "palette.tif", tiff_file(palette, [](auto...) { return 1.0; }));
  // A directory of unknown tags that names itself as the next one.
  write_bytes(folder / "loop.tif", {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0xE8, 0xFD, 3,
                                    0,   1,   0,  0, 0, 0, 0, 0, 0, 8, 0,    0,    0});
  write_text(folder / "cut.tif", read_text(folder / "widened.tif").substr(0, 60));

  const RunResult run =
      run_batch_program(folder, {"--layout", folder / "layout.quorvel", folder / "blot.png",
                                 folder / "widened.tif", folder / "pages.tif",
                                 folder / "palette.tif", folder / "loop.tif", folder / "cut.tif"});
  EXPECT_EQ(run.status, 1) << run.err;
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 7u) << run.out;
  // Dark dots of 50 on 200: every sum of the widened image is 257 times the 8-bit one.
  EXPECT_EQ(lines[1], folder / "blot.png" + ",1,A1,WT,sample,50,150,1450,200,150,100,1450,-4350,0");
  EXPECT_EQ(lines[3], folder / "widened.tif" +
                          ",1,A1,WT,sample,12850,38550,372650,51400,38550,100,372650,-1117950,0");
  EXPECT_EQ(lines[5], folder / "pages.tif" +
                          ",1,A1,WT,sample,12850,38550,372650,51400,38550,100,372650,-1117950,0");
  EXPECT_TRUE(
      contains(run.err, folder / "pages.tif" + ": the file has 3 pages; page 1 was measured"))
      << run.err;
  EXPECT_TRUE(contains(run.err, "  " + folder / "palette.tif" +
                                    ": palette (indexed colour) TIFF images are not supported"))
      << run.err;
  EXPECT_TRUE(contains(run.err, "  " + folder / "loop.tif" +
                                    ": the TIFF file's chain of pages loops back on itself"))
      << run.err;
  // libtiff writes the directory last: a cut file has lost it.
  EXPECT_TRUE(contains(
      run.err, "  " + folder / "cut.tif" + ": the TIFF file's first image directory is missing"))
      << run.err;
  EXPECT_TRUE(contains(run.err, "3 of 6 files failed")) << run.err;
  // Every line is the batch's own: libtiff printed nothing by itself.
  for (const std::string& line : lines_of(run.err))
    EXPECT_TRUE(line.starts_with("quorvel-batch: ") || line.starts_with("  ")) << line;

  const RunResult second =
      run_batch_program(folder, {"--layout", folder / "layout.quorvel", "--page", "3",
                                 folder / "pages.tif", folder / "blot.png"});
  EXPECT_EQ(second.status, 1) << second.err;
  const auto page_lines = lines_of(second.out);
  ASSERT_EQ(page_lines.size(), 3u) << second.out;
  // Page 3 is 2000 below page 1 everywhere: the mean and background move, the signal does not.
  EXPECT_EQ(page_lines[1],
            folder / "pages.tif" +
                ",1,A1,WT,sample,10850,38550,314650,49400,38550,100,314650,-1117950,0");
  EXPECT_TRUE(contains(second.err, "the file has 3 pages; page 3 was measured")) << second.err;
  EXPECT_TRUE(contains(
      second.err,
      "  " + folder / "blot.png" + ": the file has only one page; --page applies to TIFF files"))
      << second.err;
}

TEST(RawScanRun, ARawScanBeyond256MbFailsWithoutBeingDecoded) {
  TempFolder folder;
  write_layout(folder);
  write_blot(folder, "good.png");
  // A sparse file: a TIFF header and 300 MB of nothing, costing no disk.
  write_text(folder / "huge.tif", std::string("II*\0\x08\0\0\0", 8));
  ASSERT_EQ(truncate((folder / "huge.tif").c_str(), off_t{300} << 20), 0);
  const RunResult run = run_batch_program(
      folder, {"--layout", folder / "layout.quorvel", folder / "huge.tif", folder / "good.png"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(lines_of(run.out).size(), 3u);
  EXPECT_TRUE(contains(run.err, "  " + folder / "huge.tif" +
                                    ": the file is larger than 256 MB, the limit for TIFF files "
                                    "and 16-bit PNGs"))
      << run.err;
}

}  // namespace
}  // namespace quorvel::batch
