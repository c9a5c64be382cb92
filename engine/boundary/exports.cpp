// The engine's exported operations. This is the only code that reads or writes caller
// blocks in engine memory: it checks arguments exactly as each operation's failure rules
// say, decodes input records, calls the kernels, encodes output records and enforces the
// output-capacity rule. Bad input answers 0 (tw_op_t: 128) and writes nothing.
#include <stdint.h>

#include "boundary/export.h"
#include "boundary/records.h"
#include "boundary/wire_codes.h"
#include "grayscale/grayscale.h"
#include "memory/allocator.h"
#include "memory/linear_memory.h"
#include "memory/live_blocks.h"
#include "memory/work_buffer.h"

namespace tw::boundary {
namespace {

constexpr uint32_t kEngineVersion = 1;

// Exact products: a product that does not fit in 32 bits never equals a 32-bit length.
bool length_is(uint32_t length, uint64_t expected) { return uint64_t{length} == expected; }

uint64_t pixels(uint32_t width, uint32_t height) { return uint64_t{width} * height; }

// A caller block must lie inside one block the caller holds: a pointer below the heap, past
// the memory, into freed memory or across the end of its block is bad input, not a reason to
// read or write the engine's stack, constant data, free lists or another block.
bool block_ok(uint32_t pointer, uint64_t length) {
  return pointer != 0 && memory::inside_live_block(pointer, length);
}

uint8_t* at(uint32_t pointer) { return memory::address(pointer); }

bool blocks_overlap(uint32_t a, uint64_t a_length, uint32_t b, uint64_t b_length) {
  return uint64_t{a} < uint64_t{b} + b_length && uint64_t{b} < uint64_t{a} + a_length;
}

// A gray image argument of either depth: 8-bit images are one byte a pixel with the ceiling
// 255; 16-bit images two bytes a pixel, little-endian, with the instrument's ceiling, which
// must be 1 to 65535.
template <typename Pixel>
struct GrayArg {
  uint32_t pointer, length, width, height, ceiling;

  uint64_t count() const { return pixels(width, height); }
  bool ceiling_ok() const { return ceiling >= 1 && ceiling <= (sizeof(Pixel) == 1 ? 255 : 65535); }
  // Present, of exactly width × height pixels, inside a block the caller holds.
  bool ok() const {
    return pointer != 0 && ceiling_ok() && length_is(length, sizeof(Pixel) * count()) &&
           block_ok(pointer, length);
  }
};

GrayArg<uint8_t> gray8(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height) {
  return {gray, gray_length, width, height, 255};
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "16-bit pixels travel little-endian");

// The pixels of a checked argument. Blocks from tw_op_alloc are aligned for 16-bit values; a
// pointer into the middle of one may not be, and is read from an aligned copy (one more
// image of working memory; !ok() when it cannot be had). So is an image that the operation's
// output would overwrite while it is still being read (`aside`).
template <typename Pixel>
class Pixels {
 public:
  explicit Pixels(const GrayArg<Pixel>& arg, bool aside = false)
      : copy_(aside || arg.pointer % alignof(Pixel) != 0 ? arg.count() : 0) {
    if (copy_.size() == 0) {
      data_ = reinterpret_cast<const Pixel*>(at(arg.pointer));
    } else if (copy_.ok()) {
      __builtin_memcpy(copy_.data(), at(arg.pointer), arg.length);
      data_ = copy_.data();
    }
  }
  bool ok() const { return data_ != nullptr; }
  const Pixel* data() const { return data_; }

 private:
  WorkBuffer<Pixel> copy_;
  const Pixel* data_ = nullptr;
};

TW_BODY int64_t version_body(uint32_t out) {
  if (!block_ok(out, 4)) return 0;
  records::write_u32(at(out), kEngineVersion);
  return 4;
}

TW_BODY int64_t gray_body(uint32_t rgba, uint32_t rgba_length, uint32_t width, uint32_t height,
                          uint32_t out) {
  uint64_t count = pixels(width, height);
  if (rgba == 0 || out == 0 || count == 0 || !length_is(rgba_length, 4 * count)) return 0;
  if (!block_ok(rgba, rgba_length) || !block_ok(out, count)) return 0;
  WorkBuffer<uint8_t> gray(count);
  if (!gray.ok()) return kCallFailed;
  // A stretch at a time, each going on to out while it is still in cache, unless out overlaps
  // the input: then out is written only after the last input pixel has been read.
  const bool out_overlaps_input = blocks_overlap(rgba, rgba_length, out, count);
  for (uint64_t first = 0; first < count; first += kGrayStretchPixels) {
    const uint64_t length = count - first < kGrayStretchPixels ? count - first : kGrayStretchPixels;
    rgba_to_gray(at(rgba) + 4 * first, length, gray.data() + first);
    if (!out_overlaps_input) __builtin_memcpy(at(out) + first, gray.data() + first, length);
  }
  if (out_overlaps_input) __builtin_memcpy(at(out), gray.data(), count);
  return static_cast<int64_t>(count);
}

template <typename Pixel>
TW_BODY int64_t polarity_body(const GrayArg<Pixel>& gray) {
  if (gray.width == 0 || gray.height == 0 || !gray.ok()) return 0;
  const Pixels<Pixel> values(gray);
  if (!values.ok()) return kCallFailed;
  return wire::polarity_code(image_polarity(values.data(), gray.width, gray.height));
}

}  // namespace
}  // namespace tw::boundary

using namespace tw::boundary;

// ---- memory ---------------------------------------------------------------------------

TW_EXPORT(tw_op_alloc) uint32_t tw_op_alloc(int32_t size) {
  if (size < 1) return 0;
  return tw::memory::allocate_caller_block(static_cast<uint64_t>(size));
}

TW_EXPORT(tw_op_free) void tw_op_free(uint32_t pointer, int32_t size) {
  if (pointer == 0 || size < 1) return;
  // Anything but a live block with its own size is refused: freeing it would corrupt the
  // allocator.
  tw::memory::release_caller_block(pointer, static_cast<uint64_t>(size));
}

// The bytes of every block handed out and not yet returned, the caller's and the engine's
// own. The memory never shrinks; a caller that sees this far below the memory's size knows
// that a fresh instance holding the same blocks would be that much smaller. Below 2^32: the
// blocks lie in a memory of at most 4 GiB that starts with the stack.
TW_EXPORT(tw_op_live_bytes) uint32_t tw_op_live_bytes() {
  return static_cast<uint32_t>(tw::memory::bytes_in_use());
}

// ---- version, grayscale, polarity -----------------------------------------------------

TW_EXPORT(tw_op_v) uint32_t tw_op_v(uint32_t out) { return finish(version_body(out)); }

TW_EXPORT(tw_op_g)
uint32_t tw_op_g(uint32_t rgba, uint32_t rgba_length, uint32_t width, uint32_t height,
                 uint32_t out) {
  return finish(gray_body(rgba, rgba_length, width, height, out));
}

TW_EXPORT(tw_op_p)
uint32_t tw_op_p(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height) {
  return finish(polarity_body(gray8(gray, gray_length, width, height)));
}

// ---- detection and thresholds: tw_op_d, tw_op_t ----------------------------------------
// tw_op_m, the opening on its own, lives here too: it is the clean-up step of detection.
#include "detect/detect.h"
#include "morphology/opening.h"
#include "threshold/threshold.h"

namespace tw::boundary {
namespace {

DotList detect_in(const uint8_t* values, const GrayArg<uint8_t>& gray, float sensitivity,
                  Polarity polarity, ThresholdMethod method) {
  return detect_dots(values, gray.width, gray.height, sensitivity, polarity, method);
}

DotList detect_in(const uint16_t* values, const GrayArg<uint16_t>& gray, float sensitivity,
                  Polarity polarity, ThresholdMethod method) {
  return detect_dots(values, gray.width, gray.height, gray.ceiling, sensitivity, polarity, method);
}

template <typename Pixel>
TW_BODY int64_t detect_body(const GrayArg<Pixel>& gray, uint32_t sensitivity_bits,
                            uint32_t polarity, uint32_t method, uint32_t out,
                            uint32_t out_capacity) {
  using namespace records;
  if (out == 0 || !gray.ok()) return 0;
  const Pixels<Pixel> values(gray);
  if (!values.ok()) return kCallFailed;
  const DotList found =
      detect_in(values.data(), gray, f32_from_bits(sensitivity_bits),
                wire::polarity_from_code(polarity), wire::detection_method_from_code(method));
  if (!found.ok) return kCallFailed;
  // A list that would not fit is withheld whole, never cut.
  const uint64_t answer_bytes = list_bytes(dot::kBytes, found.count);
  if (answer_bytes > out_capacity || !block_ok(out, answer_bytes)) return 0;
  write_u32(at(out), found.count);
  for (uint32_t i = 0; i < found.count; ++i) {
    uint8_t* record = at(out) + list_bytes(dot::kBytes, i);
    write_u32(record + dot::kId, i + 1);
    write_f32(record + dot::kCx, found.dots[i].cx);
    write_f32(record + dot::kCy, found.dots[i].cy);
    write_f32(record + dot::kRadius, found.dots[i].radius);
  }
  return static_cast<int64_t>(answer_bytes);
}

// Never fails: bad input, and method codes other than the four global ones, answer 128.
TW_BODY int64_t threshold_body(uint32_t gray, uint32_t gray_length, uint32_t method) {
  if (gray == 0 || gray_length == 0 || !wire::is_global_method_code(method) ||
      !block_ok(gray, gray_length)) {
    return kNoThreshold;
  }
  return global_threshold(wire::global_method_from_code(method),
                          histogram_of(at(gray), gray_length));
}

TW_BODY int64_t opening_body(uint32_t mask, uint32_t mask_length, uint32_t width, uint32_t height,
                             uint32_t out) {
  const uint64_t count = pixels(width, height);
  if (mask == 0 || out == 0 || count == 0 || !length_is(mask_length, count)) return 0;
  if (!block_ok(mask, mask_length) || !block_ok(out, count)) return 0;
  // The opening may write over its own input, but not over an input that merely overlaps
  // the output: such a mask is opened from a copy.
  const uint8_t* source = at(mask);
  WorkBuffer<uint8_t> copy(out != mask && blocks_overlap(mask, count, out, count) ? count : 0);
  if (copy.size() != 0) {
    if (!copy.ok()) return kCallFailed;
    __builtin_memcpy(copy.data(), source, count);
    source = copy.data();
  }
  if (!open_3x3(source, width, height, at(out))) return kCallFailed;
  return static_cast<int64_t>(count);
}

}  // namespace
}  // namespace tw::boundary

TW_EXPORT(tw_op_d)
uint32_t tw_op_d(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                 uint32_t sensitivity_bits, uint32_t polarity, uint32_t method, uint32_t out,
                 uint32_t out_capacity) {
  return finish(detect_body(gray8(gray, gray_length, width, height), sensitivity_bits, polarity,
                            method, out, out_capacity));
}

TW_EXPORT(tw_op_t) uint32_t tw_op_t(uint32_t gray, uint32_t gray_length, uint32_t method) {
  return finish(threshold_body(gray, gray_length, method));
}

TW_EXPORT(tw_op_m)
uint32_t tw_op_m(uint32_t mask, uint32_t mask_length, uint32_t width, uint32_t height,
                 uint32_t out) {
  return finish(opening_body(mask, mask_length, width, height, out));
}

// ---- quantification and whole-image operations: tw_op_q, tw_op_r -----------------------
#include "quantify/quantify.h"
#include "whole_image/background_subtraction.h"

namespace tw::boundary {
namespace {

RoiSpec read_roi(const uint8_t* record) {
  using namespace records;
  return {read_u32(record + roi::kId), read_f32(record + roi::kCx), read_f32(record + roi::kCy),
          read_f32(record + roi::kRadius)};
}

QuantOptions read_settings(const uint8_t* record, uint32_t polarity) {
  using namespace records;
  return {wire::quant_mode_from_code(read_u32(record + settings::kQuantMode)),
          wire::background_method_from_code(read_u32(record + settings::kBackgroundMethod)),
          read_u32(record + settings::kRollingBallRadius),
          read_f32(record + settings::kSaturationWarnPercent), wire::polarity_from_code(polarity)};
}

void write_result(uint8_t* record, const RoiMeasurement& m) {
  using namespace records;
  __builtin_memset(record, 0, result::kBytes);  // type 0 and the reserved bytes
  write_u32(record + result::kId, m.id);
  write_f32(record + result::kMean, m.mean);
  write_f32(record + result::kIntegratedDensity, m.integrated_density);
  write_f32(record + result::kBackground, m.background);
  write_f32(record + result::kCorrected, m.corrected);
  write_f32(record + result::kRelativePercent, m.relative_percent);
  record[result::kSaturated] = m.saturated ? 1 : 0;
  write_f32(record + result::kSaturatedPercent, m.saturated_percent);
  write_f32(record + result::kRawIntDen, m.raw_int_den);
  write_f32(record + result::kCtcf, m.ctcf);
  if (m.od != m.od) {
    write_u32(record + result::kOd, result::kOdAbsentBits);
  } else {
    write_f32(record + result::kOd, m.od);
  }
}

bool measure_rois(const uint8_t* values, const GrayArg<uint8_t>& gray, const RoiSpec* rois,
                  uint32_t count, const QuantOptions& options, const float* surface,
                  RoiMeasurement* results) {
  if (surface == nullptr) {
    return quantify_rois(values, gray.width, gray.height, rois, count, options, results);
  }
  quantify_rois_on_surface(values, gray.width, gray.height, rois, count, options, surface, results);
  return true;
}

bool measure_rois(const uint16_t* values, const GrayArg<uint16_t>& gray, const RoiSpec* rois,
                  uint32_t count, const QuantOptions& options, const float* surface,
                  RoiMeasurement* results) {
  if (surface == nullptr) {
    return quantify_rois(values, gray.width, gray.height, gray.ceiling, rois, count, options,
                         results);
  }
  quantify_rois_on_surface(values, gray.width, gray.height, gray.ceiling, rois, count, options,
                           surface, results);
  return true;
}

// With `surface` (tw_op_qs) the rolling-ball surface is read from there instead of computed.
template <typename Pixel>
TW_BODY int64_t quantify_body(const GrayArg<Pixel>& gray, uint32_t rois, uint32_t rois_length,
                              uint32_t settings, uint32_t settings_length, uint32_t polarity,
                              uint32_t out, uint32_t out_capacity, const float* surface = nullptr) {
  using namespace records;
  if (gray.pointer == 0 || rois == 0 || settings == 0 || out == 0) return 0;
  if (!gray.ok()) return 0;
  if (rois_length < kCountBytes || !block_ok(rois, rois_length)) return 0;
  if (settings_length < settings::kBytes || !block_ok(settings, settings_length)) return 0;
  const uint32_t count = read_u32(at(rois));
  if (!length_is(rois_length, list_bytes(roi::kBytes, count))) return 0;
  // A list that would not fit is withheld whole, so nothing is measured for it.
  const uint64_t answer_bytes = list_bytes(result::kBytes, count);
  if (answer_bytes > out_capacity || !block_ok(out, answer_bytes)) return 0;

  // The ROIs are copied before anything is measured and the results are written only at the
  // end, so a caller whose blocks overlap still gets the answer of its inputs.
  WorkBuffer<RoiSpec> roi_list(count);
  WorkBuffer<RoiMeasurement> results(count);
  if (count != 0 && (!roi_list.ok() || !results.ok())) return kCallFailed;
  for (uint32_t i = 0; i < count; ++i) {
    roi_list[i] = read_roi(at(rois) + list_bytes(roi::kBytes, i));
  }
  const QuantOptions options = read_settings(at(settings), polarity);
  const Pixels<Pixel> values(gray);
  if (!values.ok() || !measure_rois(values.data(), gray, roi_list.data(), count, options, surface,
                                    results.data())) {
    return kCallFailed;
  }

  write_u32(at(out), count);
  for (uint32_t i = 0; i < count; ++i) {
    write_result(at(out) + list_bytes(result::kBytes, i), results[i]);
  }
  return static_cast<int64_t>(answer_bytes);
}

TW_BODY int64_t subtract_body(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                              uint32_t radius, uint32_t out) {
  const uint64_t count = pixels(width, height);
  if (gray == 0 || out == 0 || count == 0 || !length_is(gray_length, count)) return 0;
  if (!block_ok(gray, gray_length) || !block_ok(out, count)) return 0;
  WorkBuffer<uint8_t> subtracted(count);
  if (!subtracted.ok()) return kCallFailed;
  if (!subtract_background(at(gray), width, height, radius, subtracted.data())) {
    return kCallFailed;
  }
  __builtin_memcpy(at(out), subtracted.data(), count);
  return static_cast<int64_t>(count);
}

}  // namespace
}  // namespace tw::boundary

TW_EXPORT(tw_op_q)
uint32_t tw_op_q(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                 uint32_t rois, uint32_t rois_length, uint32_t settings, uint32_t settings_length,
                 uint32_t polarity, uint32_t out, uint32_t out_capacity) {
  return finish(quantify_body(gray8(gray, gray_length, width, height), rois, rois_length, settings,
                              settings_length, polarity, out, out_capacity));
}

TW_EXPORT(tw_op_r)
uint32_t tw_op_r(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                 uint32_t radius, uint32_t out) {
  return finish(subtract_body(gray, gray_length, width, height, radius, out));
}

// ---- array finding: tw_op_a ------------------------------------------------------------
#include "array/find_array.h"

namespace tw::boundary {
namespace {

// The ArrayRecord: a header and rows × columns node records; 0 × 0 (the header alone, all
// zero) when the image shows no array, which is an answer, not a failure.
FoundArray find_array_in(const uint8_t* values, const GrayArg<uint8_t>& gray) {
  return find_array(values, gray.width, gray.height);
}

FoundArray find_array_in(const uint16_t* values, const GrayArg<uint16_t>& gray) {
  return find_array(values, gray.width, gray.height, gray.ceiling);
}

template <typename Pixel>
TW_BODY int64_t array_body(const GrayArg<Pixel>& gray, uint32_t out, uint32_t out_capacity) {
  using namespace records;
  if (out == 0 || !gray.ok()) return 0;
  // Nothing is searched when even the answer "no array" would not fit.
  if (out_capacity < array::kHeaderBytes || !block_ok(out, array::kHeaderBytes)) return 0;
  const Pixels<Pixel> values(gray);
  if (!values.ok()) return kCallFailed;
  const FoundArray found = find_array_in(values.data(), gray);
  if (!found.ok) return kCallFailed;
  const uint64_t nodes = uint64_t{found.rows} * found.columns;
  const uint64_t answer_bytes = array::kHeaderBytes + uint64_t{array_node::kBytes} * nodes;
  if (answer_bytes > out_capacity || !block_ok(out, answer_bytes)) return 0;

  uint8_t* header = at(out);
  __builtin_memset(header, 0, answer_bytes);
  if (nodes != 0) {
    write_u32(header + array::kRows, found.rows);
    write_u32(header + array::kColumns, found.columns);
    write_u32(header + array::kPolarity, wire::polarity_code(found.polarity));
    write_u32(header + array::kPresent, found.present);
    const Lattice& l = found.lattice;
    write_f32(header + array::kOriginX, static_cast<float>(l.origin.x));
    write_f32(header + array::kOriginY, static_cast<float>(l.origin.y));
    write_f32(header + array::kColumnStepX, static_cast<float>(l.column_step.x));
    write_f32(header + array::kColumnStepY, static_cast<float>(l.column_step.y));
    write_f32(header + array::kRowStepX, static_cast<float>(l.row_step.x));
    write_f32(header + array::kRowStepY, static_cast<float>(l.row_step.y));
    write_f32(header + array::kRadius, static_cast<float>(found.radius));
    write_f32(header + array::kThreshold, static_cast<float>(found.threshold));
  }
  for (uint64_t k = 0; k < nodes; ++k) {
    uint8_t* record = header + array::kHeaderBytes + array_node::kBytes * k;
    const ArrayNode& n = found.nodes[k];
    write_f32(record + array_node::kCx, n.cx);
    write_f32(record + array_node::kCy, n.cy);
    write_f32(record + array_node::kScore, n.score);
    record[array_node::kPresent] = n.present ? 1 : 0;
  }
  return static_cast<int64_t>(answer_bytes);
}

}  // namespace
}  // namespace tw::boundary

TW_EXPORT(tw_op_a)
uint32_t tw_op_a(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height, uint32_t out,
                 uint32_t out_capacity) {
  return finish(array_body(gray8(gray, gray_length, width, height), out, out_capacity));
}

// ---- the rolling-ball surface kept by the caller: tw_op_s, tw_op_qs ----------------------
// A caller that quantifies the same image again and again (an ROI being dragged) computes the
// surface once with tw_op_s and passes it to every tw_op_qs, which answers exactly what
// tw_op_q answers. Layouts and rules: engine/rolling_ball/SURFACE.md.
#include "rolling_ball/rolling_ball.h"

namespace tw::boundary {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "surfaces travel as little-endian binary32");

uint64_t surface_bytes(uint32_t width, uint32_t height) {
  return uint64_t{sizeof(float)} * pixels(width, height);
}

bool surface_of(const uint8_t* values, const GrayArg<uint8_t>& gray, uint32_t radius, bool invert,
                float* surface) {
  return rolling_ball_surface(values, gray.width, gray.height, radius, invert, surface);
}

bool surface_of(const uint16_t* values, const GrayArg<uint16_t>& gray, uint32_t radius, bool invert,
                float* surface) {
  return rolling_ball_surface(values, gray.width, gray.height, gray.ceiling, radius, invert,
                              surface);
}

// The surface is built in out itself: the kernel takes all its working memory (a few rows
// and columns) before it writes, so a call that cannot have it still writes nothing. Only an
// out that overlaps the image (the image is then read from a copy, a quarter or half of the
// answer's size) or that is not aligned for binary32 (built aside and copied, one more plane)
// costs more.
template <typename Pixel>
TW_BODY int64_t surface_body(const GrayArg<Pixel>& gray, uint32_t radius, uint32_t polarity,
                             uint32_t out, uint32_t out_capacity) {
  const uint64_t count = gray.count();
  if (out == 0 || count == 0 || !gray.ok()) return 0;
  const uint64_t answer_bytes = surface_bytes(gray.width, gray.height);
  if (answer_bytes > out_capacity || !block_ok(out, answer_bytes)) return 0;
  const bool overlaps = blocks_overlap(gray.pointer, gray.length, out, answer_bytes);
  const Pixels<Pixel> values(gray, overlaps);
  WorkBuffer<float> aside(out % alignof(float) != 0 ? count : 0);
  if (!values.ok() || (aside.size() != 0 && !aside.ok())) return kCallFailed;
  const bool invert = wire::polarity_from_code(polarity) == Polarity::kDarkOnLight;
  float* surface = aside.size() != 0 ? aside.data() : reinterpret_cast<float*>(at(out));
  if (!surface_of(values.data(), gray, radius, invert, surface)) return kCallFailed;
  if (aside.size() != 0) __builtin_memcpy(at(out), aside.data(), answer_bytes);
  return static_cast<int64_t>(answer_bytes);
}

// The surface must be there whenever the image has pixels (only the rolling-ball method reads
// it). Everything else is tw_op_q's own checking.
template <typename Pixel>
TW_BODY int64_t quantify_with_surface_body(const GrayArg<Pixel>& gray, uint32_t rois,
                                           uint32_t rois_length, uint32_t settings,
                                           uint32_t settings_length, uint32_t polarity,
                                           uint32_t surface, uint32_t surface_length, uint32_t out,
                                           uint32_t out_capacity) {
  const uint32_t width = gray.width, height = gray.height;
  auto quantify = [&](const float* values) {
    return quantify_body(gray, rois, rois_length, settings, settings_length, polarity, out,
                         out_capacity, values);
  };
  if (pixels(width, height) == 0) return quantify(nullptr);
  if (surface == 0 || !length_is(surface_length, surface_bytes(width, height)) ||
      !block_ok(surface, surface_length)) {
    return 0;
  }
  // Blocks from tw_op_alloc are aligned for binary32; any other pointer is read from a copy.
  if (surface % alignof(float) == 0) return quantify(reinterpret_cast<const float*>(at(surface)));
  WorkBuffer<float> aligned(pixels(width, height));
  if (!aligned.ok()) return kCallFailed;
  __builtin_memcpy(aligned.data(), at(surface), surface_length);
  return quantify(aligned.data());
}

}  // namespace
}  // namespace tw::boundary

TW_EXPORT(tw_op_s)
uint32_t tw_op_s(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                 uint32_t radius, uint32_t polarity, uint32_t out, uint32_t out_capacity) {
  return finish(
      surface_body(gray8(gray, gray_length, width, height), radius, polarity, out, out_capacity));
}

TW_EXPORT(tw_op_qs)
uint32_t tw_op_qs(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                  uint32_t rois, uint32_t rois_length, uint32_t settings, uint32_t settings_length,
                  uint32_t polarity, uint32_t surface, uint32_t surface_length, uint32_t out,
                  uint32_t out_capacity) {
  return finish(quantify_with_surface_body(gray8(gray, gray_length, width, height), rois,
                                           rois_length, settings, settings_length, polarity,
                                           surface, surface_length, out, out_capacity));
}

// ---- 16-bit gray images: tw_op_p16, tw_op_d16, tw_op_q16, tw_op_s16, tw_op_qs16, tw_op_a16 --
// Raw scans keep 12 to 16 bits a pixel. Each operation is its 8-bit namesake on an image of
// width × height little-endian 16-bit values, with the instrument's ceiling (1 to 65535) as
// the argument after height; a ceiling of 0 or above 65535 is bad input. Everything else,
// checks, records and answers, is the 8-bit operation's (ABI.md, "16-bit gray images").

namespace tw::boundary {
namespace {

GrayArg<uint16_t> gray16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                         uint32_t ceiling) {
  return {gray, gray_length, width, height, ceiling};
}

}  // namespace
}  // namespace tw::boundary

TW_EXPORT(tw_op_p16)
uint32_t tw_op_p16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling) {
  return finish(polarity_body(gray16(gray, gray_length, width, height, ceiling)));
}

TW_EXPORT(tw_op_d16)
uint32_t tw_op_d16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling, uint32_t sensitivity_bits, uint32_t polarity, uint32_t method,
                   uint32_t out, uint32_t out_capacity) {
  return finish(detect_body(gray16(gray, gray_length, width, height, ceiling), sensitivity_bits,
                            polarity, method, out, out_capacity));
}

TW_EXPORT(tw_op_q16)
uint32_t tw_op_q16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling, uint32_t rois, uint32_t rois_length, uint32_t settings,
                   uint32_t settings_length, uint32_t polarity, uint32_t out,
                   uint32_t out_capacity) {
  return finish(quantify_body(gray16(gray, gray_length, width, height, ceiling), rois, rois_length,
                              settings, settings_length, polarity, out, out_capacity));
}

TW_EXPORT(tw_op_s16)
uint32_t tw_op_s16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling, uint32_t radius, uint32_t polarity, uint32_t out,
                   uint32_t out_capacity) {
  return finish(surface_body(gray16(gray, gray_length, width, height, ceiling), radius, polarity,
                             out, out_capacity));
}

TW_EXPORT(tw_op_qs16)
uint32_t tw_op_qs16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                    uint32_t ceiling, uint32_t rois, uint32_t rois_length, uint32_t settings,
                    uint32_t settings_length, uint32_t polarity, uint32_t surface,
                    uint32_t surface_length, uint32_t out, uint32_t out_capacity) {
  return finish(quantify_with_surface_body(gray16(gray, gray_length, width, height, ceiling), rois,
                                           rois_length, settings, settings_length, polarity,
                                           surface, surface_length, out, out_capacity));
}

TW_EXPORT(tw_op_a16)
uint32_t tw_op_a16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling, uint32_t out, uint32_t out_capacity) {
  return finish(array_body(gray16(gray, gray_length, width, height, ceiling), out, out_capacity));
}
