#include "command_line.h"

#include "tiff_pages.h"

namespace quorvel::batch {
namespace {

// "--name value" or "--name=value".
bool option_value(const std::vector<std::string>& arguments, size_t& i, const std::string& name,
                  std::string& value) {
  const std::string& argument = arguments[i];
  if (argument == name) {
    if (i + 1 >= arguments.size()) throw UsageError("option " + name + " needs a value");
    value = arguments[++i];
    return true;
  }
  if (argument.starts_with(name + "=")) {
    value = argument.substr(name.size() + 1);
    return true;
  }
  return false;
}

// A page number: 1 to the most pages a TIFF file may have, in decimal digits only.
uint32_t page_number(const std::string& value) {
  // Five digits are enough for any page the limit allows, and stoul cannot overflow on them.
  const bool digits = !value.empty() && value.size() <= 5 &&
                      value.find_first_not_of("0123456789") == std::string::npos;
  const uint32_t page = digits ? static_cast<uint32_t>(std::stoul(value)) : 0;
  if (page < 1 || page > kMaxTiffPages) {
    throw UsageError("--page needs a page number from 1 to " + std::to_string(kMaxTiffPages));
  }
  return page;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine command;
  bool find_array = false;
  bool options_ended = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string value;
    if (options_ended || argument == "-" || !argument.starts_with("-")) {
      command.inputs.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h") {
      command.help = true;
    } else if (argument == "--version") {
      command.version = true;
    } else if (argument == "--find-array") {
      find_array = true;
    } else if (option_value(arguments, i, "--layout", value)) {
      if (command.layout_path) throw UsageError("--layout is given twice");
      command.layout_path = value;
    } else if (option_value(arguments, i, "--out", value) ||
               option_value(arguments, i, "-o", value)) {
      if (!command.out_path.empty()) throw UsageError("--out is given twice");
      if (value.empty()) throw UsageError("--out needs a file name");
      command.out_path = value;
    } else if (option_value(arguments, i, "--page", value)) {
      command.page = page_number(value);
    } else if (option_value(arguments, i, "--figures", value)) {
      if (value.empty()) throw UsageError("--figures needs a folder");
      command.figures_dir = value;
    } else {
      throw UsageError("unknown option " + argument);
    }
  }
  if (command.help || command.version) return command;
  if (find_array && command.layout_path)
    throw UsageError("--layout and --find-array exclude each other");
  if (command.inputs.empty()) throw UsageError("no image files or folders given");
  return command;
}

std::string usage_text() {
  return R"(Usage: quorvel-batch [--layout FILE.quorvel | --find-array] [--out RESULTS.csv]
                     [--figures DIR] [--page N] FILES_OR_FOLDERS...

Measures the dots of many dot blot images with Quorvel's analysis engine and writes one tidy
CSV table: a line for every ROI of every image.

Layout (what is measured on each image):
  --layout FILE.quorvel  the ROIs of an analysis saved by Quorvel, at the same pixel positions
                         on every image, with that analysis's settings, polarity and groups
  --find-array           find the printed array on each image and measure every dot of it,
                         labelled A1, A2 ... by row and column, with the default settings and
                         the polarity the dots show (the default when no layout is given)

Output:
  --out RESULTS.csv      write the table to this file (standard output when not given); the
                         file appears under its name only once it is complete
  --figures DIR          also draw each image with its ROI outlines and labels, as
                         DIR/<image name>.png; a figure never replaces an input image (that
                         image fails instead), and an image whose figure cannot be written
                         fails and has no lines in the table. A raw scan is drawn through a
                         display window (black at its 0.1th, white at its 99.9th percentile)
  --page N               measure page N of multi-page TIFF files (default 1); a file without
                         that page fails
  -h, --help             show this help and exit
  --version              show the version and exit

Images: PNG, JPEG and TIFF files, recognised by their content. A folder stands for the image
files directly inside it, in name order; its subfolders are not searched (they are counted in
a note). Only regular files are read (not FIFOs or devices). A damaged JPEG (data the decoder
warns about) or one with a second frame header fails, and so does an image wider or taller
than 65535 px or of more than 16384 × 16384 pixels. Each image is prepared as the Quorvel
window prepares it: decoded (EXIF orientation of JPEGs applied), images wider or taller than
4096 px scaled down to 4096 px on the longer side, converted to gray by the window's rule.
Images up to 4096 px give the same numbers as the window. The window scales larger images with
its web view's own filter: the batch repeats Chromium's, but the numbers of down-scaled images
can still differ slightly from the window's.

Raw scans are measured in their own units: TIFF files of 16-bit or 32-bit floating-point
samples and 16-bit PNGs (up to 256 MB a file). Their 16-bit values are measured as recorded
(scaled down by area, as the window scales them, when wider or taller than 4096 px): Mean,
Signal, IntDen, Background, RawIntDen and CTCF are in the scan's units (0 to 65535 a pixel),
and pixels at the ceiling, the largest value the instrument records, count as saturated for
light dots (0 for dark dots); OD is log10(ceiling / mean). The ceiling is what the file
declares (a TIFF's MaxSampleValue, 2^n - 1 for a PNG's sBIT of n bits) when no pixel is above
it, else 2^bits - 1 (65535). 16-bit RGB becomes gray by the window's rule,
round(0.299 R + 0.587 G + 0.114 B); floating-point gray of values within 0..1 is scaled to
0..65535, values within 0..65535 are rounded, others fail. Alpha is not used. TIFF files of
8-bit samples are measured like opaque PNG files of the same pixels. TIFF: gray or RGB, 8 or
16 bits (or 32-bit floating-point gray), uncompressed, LZW, Deflate or PackBits, strips or
tiles, either byte order; of a multi-page file, page 1 (or --page N) is measured and a note
says so. Palette, CMYK, white-is-zero, 1-bit, signed, JPEG-compressed and BigTIFF files, and
colour planes stored apart, fail with the reason.

Table columns: File, ROI, Label, Group, Type, Mean, Signal, IntDen, Background, Corrected,
Relative%, OD (in OD mode only), RawIntDen, CTCF, Saturated%. UTF-8 with a byte-order mark,
one line per ROI, numbers written as the window writes them. A text field (file, label, group)
that starts with =, +, -, @, a tab or a carriage return gets a leading ' so that spreadsheets
do not run it as a formula.

Progress goes to standard error: a progress bar on a terminal, one line per image otherwise.
A file that cannot be read, is not a PNG, JPEG or TIFF image of a kind the batch reads, or
shows no array is listed with the reason; the other files are still measured.

Exit status: 0 when every file was measured, 1 when some failed (listed on standard error),
2 for usage errors, an unusable layout file, results that could not be written, or too little
address space for the engine (it reserves 4 GiB; a ulimit -v must leave room for that).
Interrupted (SIGINT, SIGTERM, SIGHUP), the run removes its unfinished files and ends by the
signal.
)";
}

}  // namespace quorvel::batch
