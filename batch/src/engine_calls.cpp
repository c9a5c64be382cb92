#include "engine_calls.h"

#include <sys/mman.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "boundary/export.h"
#include "boundary/exports.h"
#include "boundary/records.h"
#include "memory/linear_memory.h"
#include "script_numbers.h"

namespace quorvel::batch {
namespace {

// A block of engine memory, freed with the size it was taken with.
class EngineBlock {
 public:
  explicit EngineBlock(uint64_t size) : size_(size) {
    if (size == 0 || size > INT32_MAX) throw EngineFailure();
    pointer_ = tw_op_alloc(static_cast<int32_t>(size));
    if (pointer_ == 0) throw EngineFailure();
  }
  EngineBlock(const EngineBlock&) = delete;
  EngineBlock& operator=(const EngineBlock&) = delete;
  ~EngineBlock() { tw_op_free(pointer_, static_cast<int32_t>(size_)); }

  uint32_t pointer() const { return pointer_; }
  uint32_t size() const { return static_cast<uint32_t>(size_); }
  // Engine memory may move when it grows, so the address is taken afresh at each use.
  uint8_t* bytes() const { return tw::memory::address(pointer_); }

 private:
  uint64_t size_;
  uint32_t pointer_ = 0;
};

// The native engine reserves the whole 32-bit range of the wasm build's memory in one mapping.
constexpr uint64_t kEngineAddressRange = uint64_t{1} << 32;

uint32_t polarity_code(Polarity polarity) { return polarity == Polarity::kDarkOnLight ? 0 : 1; }

// Runs an exported operation; the native build throws when a call fails as a whole.
template <class Call>
uint32_t call_engine(Call call) {
  try {
    return call();
  } catch (const tw::boundary::CallFailed&) {
    throw EngineFailure();
  }
}

void encode_roi_list(uint8_t* at, const std::vector<Roi>& rois) {
  using namespace tw::records;
  write_u32(at, static_cast<uint32_t>(rois.size()));
  for (size_t k = 0; k < rois.size(); ++k) {
    uint8_t* record = at + list_bytes(roi::kBytes, k);
    write_u32(record + roi::kId, rois[k].id);
    write_f32(record + roi::kCx, static_cast<float>(rois[k].cx));
    write_f32(record + roi::kCy, static_cast<float>(rois[k].cy));
    write_f32(record + roi::kRadius, static_cast<float>(rois[k].radius));
  }
}

void encode_settings(uint8_t* at, const QuantSettings& settings) {
  using namespace tw::records;
  write_u32(at + settings::kQuantMode, settings.od_mode ? 1 : 0);
  write_u32(at + settings::kBackgroundMethod, settings.rolling_ball ? 1 : 0);
  write_u32(at + settings::kRollingBallRadius, script_to_uint32(settings.rolling_ball_radius));
  write_f32(at + settings::kSaturationWarnPercent,
            static_cast<float>(settings.saturation_warn_percent));
}

RoiResult decode_result(const uint8_t* record) {
  using namespace tw::records;
  RoiResult row;
  row.id = read_u32(record + result::kId);
  row.mean = read_f32(record + result::kMean);
  row.integrated_density = read_f32(record + result::kIntegratedDensity);
  row.background = read_f32(record + result::kBackground);
  row.corrected = read_f32(record + result::kCorrected);
  row.relative_percent = read_f32(record + result::kRelativePercent);
  row.saturated = record[result::kSaturated] != 0;
  row.saturated_percent = read_f32(record + result::kSaturatedPercent);
  row.raw_int_den = read_f32(record + result::kRawIntDen);
  row.ctcf = read_f32(record + result::kCtcf);
  const float od = read_f32(record + result::kOd);
  if (!std::isnan(od)) row.od = od;
  return row;
}

// Room for the largest array the engine answers (64 × 64 nodes), as the window allocates it.
constexpr uint32_t kMaxArrayNodes = 4096;

FoundArray decode_array(const uint8_t* record, uint32_t length) {
  using namespace tw::records;
  FoundArray found;
  if (length < array::kHeaderBytes) return found;
  const uint32_t rows = read_u32(record + array::kRows);
  const uint32_t columns = read_u32(record + array::kColumns);
  // A node count that the bytes cannot hold is garbage, not an array.
  if (rows == 0 || columns == 0 ||
      array::kHeaderBytes + uint64_t{rows} * columns * array_node::kBytes > length) {
    return found;
  }
  found.rows = rows;
  found.columns = columns;
  found.polarity =
      read_u32(record + array::kPolarity) != 0 ? Polarity::kLightOnDark : Polarity::kDarkOnLight;
  found.radius = read_f32(record + array::kRadius);
  found.column_step_x = read_f32(record + array::kColumnStepX);
  found.column_step_y = read_f32(record + array::kColumnStepY);
  for (uint32_t k = 0; k < rows * columns; ++k) {
    const uint8_t* node = record + array::kHeaderBytes + uint64_t{array_node::kBytes} * k;
    found.nodes.push_back({k / columns, k % columns, read_f32(node + array_node::kCx),
                           read_f32(node + array_node::kCy), read_f32(node + array_node::kScore),
                           node[array_node::kPresent] != 0});
  }
  return found;
}

// A gray image as the engine takes it: its bytes, and the ceiling of a 16-bit one.
struct EngineGray {
  const void* bytes;
  uint64_t length;
  uint32_t width, height;
  std::optional<uint32_t> ceiling;  // none: 8 bits a pixel
};

// The engine reads 16-bit values little-endian, which is how this machine holds them.
static_assert(std::endian::native == std::endian::little);

EngineGray engine_gray(const GrayImage& gray) {
  return {gray.pixels.data(), uint64_t{gray.width} * gray.height, gray.width, gray.height, {}};
}

EngineGray engine_gray(const Gray16Image& gray) {
  return {gray.pixels.data(), 2 * uint64_t{gray.width} * gray.height, gray.width, gray.height,
          gray.ceiling};
}

FoundArray find_array_on(const EngineGray& gray) {
  using namespace tw::records;
  EngineBlock gray_block(gray.length);
  std::memcpy(gray_block.bytes(), gray.bytes, gray.length);
  EngineBlock out(array::kHeaderBytes + uint64_t{array_node::kBytes} * kMaxArrayNodes);
  const uint32_t answered = call_engine([&] {
    return gray.ceiling ? tw_op_a16(gray_block.pointer(), gray_block.size(), gray.width,
                                    gray.height, *gray.ceiling, out.pointer(), out.size())
                        : tw_op_a(gray_block.pointer(), gray_block.size(), gray.width, gray.height,
                                  out.pointer(), out.size());
  });
  return decode_array(out.bytes(), answered);
}

std::vector<RoiResult> quantify_on(const EngineGray& gray, const std::vector<Roi>& rois,
                                   Polarity polarity, const QuantSettings& settings) {
  using namespace tw::records;
  EngineBlock gray_block(gray.length);
  std::memcpy(gray_block.bytes(), gray.bytes, gray.length);
  EngineBlock roi_block(list_bytes(roi::kBytes, rois.size()));
  encode_roi_list(roi_block.bytes(), rois);
  EngineBlock settings_block(settings::kBytes);
  encode_settings(settings_block.bytes(), settings);
  // Room for at least one record, as the window's facade allocates it.
  EngineBlock out(list_bytes(result::kBytes, rois.empty() ? 1 : rois.size()));

  const uint32_t answered = call_engine([&] {
    if (gray.ceiling) {
      return tw_op_q16(gray_block.pointer(), gray_block.size(), gray.width, gray.height,
                       *gray.ceiling, roi_block.pointer(), roi_block.size(),
                       settings_block.pointer(), settings_block.size(), polarity_code(polarity),
                       out.pointer(), out.size());
    }
    return tw_op_q(gray_block.pointer(), gray_block.size(), gray.width, gray.height,
                   roi_block.pointer(), roi_block.size(), settings_block.pointer(),
                   settings_block.size(), polarity_code(polarity), out.pointer(), out.size());
  });
  std::vector<RoiResult> results;
  if (answered < kCountBytes) return results;
  const uint8_t* list = out.bytes();
  const uint32_t count = read_u32(list);
  if (list_bytes(result::kBytes, count) > answered) return results;
  for (uint32_t k = 0; k < count; ++k)
    results.push_back(decode_result(list + list_bytes(result::kBytes, k)));
  return results;
}

}  // namespace

void reserve_engine_memory() {
  // The same kind of mapping as the engine's; given back at once, so that the engine's own
  // reservation, made right after, finds the room.
  void* trial = mmap(nullptr, kEngineAddressRange, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (trial == MAP_FAILED) {
    throw EngineReservationError(
        std::string("cannot reserve the 4 GiB of address space the analysis engine works in: ") +
        std::strerror(errno) + " (a virtual memory limit, ulimit -v, must leave room for it)");
  }
  munmap(trial, kEngineAddressRange);
  tw::memory::address(0);
}

FoundArray find_array(const GrayImage& gray) { return find_array_on(engine_gray(gray)); }

FoundArray find_array(const Gray16Image& gray) { return find_array_on(engine_gray(gray)); }

std::vector<RoiResult> quantify(const GrayImage& gray, const std::vector<Roi>& rois,
                                Polarity polarity, const QuantSettings& settings) {
  return quantify_on(engine_gray(gray), rois, polarity, settings);
}

std::vector<RoiResult> quantify(const Gray16Image& gray, const std::vector<Roi>& rois,
                                Polarity polarity, const QuantSettings& settings) {
  return quantify_on(engine_gray(gray), rois, polarity, settings);
}

}  // namespace quorvel::batch
