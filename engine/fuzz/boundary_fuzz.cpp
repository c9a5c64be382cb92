// Coverage-guided fuzzing of the exported operations through the same argument checks the
// module uses. Each input picks an operation and builds its arguments: real caller blocks
// of fuzzer-chosen sizes and contents, lengths and dimensions that may or may not match
// them, and arbitrary scalars. The engine memory is capped so that exhaustion paths run too.
//
// Checked after every call, besides the sanitizers: the bytes just past each output block
// are untouched, an operation answers no more bytes than its output may hold, and the
// allocator is whole (every block taken during the call came back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "boundary/export.h"
#include "boundary/exports.h"
#include "boundary/records.h"
#include "memory/allocator.h"
#include "memory/linear_memory.h"
#include "memory/linear_memory_native.h"

namespace {

namespace records = tw::records;

constexpr uint8_t kCanary = 0xC3;
constexpr uint32_t kGuardBytes = 64;
constexpr uint64_t kMaxBlock = 1u << 20;

// Reads fuzzer bytes as a stream; past the end it answers zeros.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t u32() {
    return u8() | uint32_t{u8()} << 8 | uint32_t{u8()} << 16 | uint32_t{u8()} << 24;
  }
  // A small dimension most of the time, now and then anything.
  uint32_t dimension() {
    uint8_t pick = u8();
    return pick < 240 ? pick % 48 : u32();
  }
  void bytes(uint8_t* out, size_t count) {
    size_t taken = count < size_ - at_ ? count : size_ - at_;
    std::memcpy(out, data_ + at_, taken);
    std::memset(out + taken, 0, count - taken);
    at_ += taken;
  }
  size_t remaining() const { return size_ - at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct Block {
  uint32_t pointer = 0;
  uint32_t size = 0;
};

class Caller {
 public:
  ~Caller() {
    for (const Block& b : blocks_)
      tw_op_free(b.pointer, static_cast<int32_t>(b.size + kGuardBytes));
  }
  // An input block: the fuzzer decides how many bytes it holds.
  uint32_t input(Input& in, uint64_t size) { return block(in, size, false).pointer; }
  // An output block, followed by a guard that no operation may touch.
  uint32_t output(Input& in, uint64_t size) { return block(in, size, true).pointer; }
  // The output of an operation without a capacity argument, which may write all `size`
  // bytes: one too large for a block is passed as no block at all, not as a smaller one.
  uint32_t whole_output(Input& in, uint64_t size) {
    return size > kMaxBlock ? 0 : output(in, size);
  }
  void check_guards() const {
    for (const Block& b : outputs_) {
      const uint8_t* guard = tw::memory::address(b.pointer) + b.size;
      for (uint32_t i = 0; i < kGuardBytes; ++i) {
        if (guard[i] != kCanary) std::abort();
      }
    }
  }

 private:
  Block block(Input& in, uint64_t size, bool is_output) {
    if (size > kMaxBlock) size = kMaxBlock;
    Block b;
    b.size = static_cast<uint32_t>(size);
    b.pointer = tw_op_alloc(static_cast<int32_t>(b.size + kGuardBytes));
    if (b.pointer == 0) return b;
    uint8_t* bytes = tw::memory::address(b.pointer);
    if (is_output) {
      std::memset(bytes, 0xA5, b.size);
      outputs_.push_back(b);
    } else {
      in.bytes(bytes, b.size);
    }
    std::memset(bytes + b.size, kCanary, kGuardBytes);
    blocks_.push_back(b);
    return b;
  }
  std::vector<Block> blocks_;
  std::vector<Block> outputs_;
};

// Length of a block as the caller declares it: usually right, sometimes off.
uint32_t declared(Input& in, uint64_t right) {
  switch (in.u8() % 8) {
    case 0: return in.u32();
    case 1: return static_cast<uint32_t>(right + 1);
    case 2: return static_cast<uint32_t>(right - 1);
    default: return static_cast<uint32_t>(right);
  }
}

// Length of an image block as declared. Large images are offered with a wrong length only:
// a whole detection or quantification on them costs too much per input, and their arithmetic
// is that of the small ones.
uint32_t declared_image(Input& in, uint64_t pixels) {
  const uint32_t length = declared(in, pixels);
  return pixels > (1u << 16) && length == pixels ? length + 1 : length;
}

// Runs one call; a call that fails as a whole is a legitimate answer under the memory cap.
template <typename Call>
void run(Caller& caller, uint32_t capacity, Call call) {
  try {
    uint32_t answer = call();
    if (capacity != UINT32_MAX && answer > capacity) std::abort();
  } catch (const tw::boundary::CallFailed&) {
  }
  caller.check_guards();
}

// tw_op_v
void fuzz_version(Input& in, Caller& caller) {
  uint32_t out = in.u8() % 2 ? caller.output(in, 4) : 0;
  run(caller, 4, [&] { return tw_op_v(out); });
}

// tw_op_g
void fuzz_gray(Input& in, Caller& caller) {
  uint32_t w = in.dimension(), h = in.dimension();
  uint64_t pixels = uint64_t{w} * h;
  uint32_t length = declared(in, 4 * pixels);
  uint32_t rgba = caller.input(in, length);
  uint32_t out = caller.whole_output(in, pixels);
  run(caller, static_cast<uint32_t>(pixels), [&] { return tw_op_g(rgba, length, w, h, out); });
}

// tw_op_p
void fuzz_polarity(Input& in, Caller& caller) {
  uint32_t w = in.dimension(), h = in.dimension();
  uint32_t length = declared(in, uint64_t{w} * h);
  uint32_t gray = caller.input(in, length);
  run(caller, 1, [&] { return tw_op_p(gray, length, w, h); });
}

// tw_op_d
void fuzz_detect(Input& in, Caller& caller) {
  uint32_t w = in.dimension(), h = in.dimension();
  uint32_t length = declared_image(in, uint64_t{w} * h);
  // Slider sensitivities most of the time, now and then any bit pattern (NaN, ±∞, …).
  uint8_t pick = in.u8();
  float slider = 0.3f + 0.05f * (pick % 15);
  uint32_t sensitivity = in.u32();
  if (pick < 200) std::memcpy(&sensitivity, &slider, 4);
  uint32_t polarity = in.u8() % 4 == 0 ? in.u32() : in.u8() % 2;
  uint32_t method = in.u8() % 8 == 0 ? in.u32() : in.u8() % 6;
  const auto room_for_1024_dots =
      static_cast<uint32_t>(records::list_bytes(records::dot::kBytes, 1024));
  uint32_t capacity = in.u8() % 4 == 0 ? in.u32() % 300 : room_for_1024_dots;
  uint32_t gray = caller.input(in, length);
  uint32_t out = capacity && in.u8() % 16 ? caller.output(in, capacity) : 0;
  run(caller, capacity,
      [&] { return tw_op_d(gray, length, w, h, sensitivity, polarity, method, out, capacity); });
}

// tw_op_t: any answer is a threshold
void fuzz_threshold(Input& in, Caller& caller) {
  uint32_t length = in.u8() % 8 == 0 ? in.u32() : in.u8() * 37u;
  // Long lengths are offered beyond the end of the memory only: a histogram of
  // megabytes per input costs too much, and it counts bytes like a short one.
  if (length > (1u << 16)) length |= 1u << 31;
  uint32_t method = in.u8() % 8 == 0 ? in.u32() : in.u8() % 6;
  uint32_t gray = caller.input(in, length);
  run(caller, 255, [&] { return tw_op_t(gray, length, method); });
}

// tw_op_m
void fuzz_opening(Input& in, Caller& caller) {
  uint32_t w = in.dimension(), h = in.dimension();
  uint64_t pixels = uint64_t{w} * h;
  uint32_t length = declared_image(in, pixels);
  uint32_t mask = caller.input(in, length);
  uint32_t out = caller.whole_output(in, pixels);
  run(caller, static_cast<uint32_t>(pixels), [&] { return tw_op_m(mask, length, w, h, out); });
}

// tw_op_q
void fuzz_quantify(Input& in, Caller& caller) {
  uint32_t w = in.dimension(), h = in.dimension();
  uint32_t gray_length = declared_image(in, uint64_t{w} * h);
  // Usually a few ROIs, each field now and then any bit pattern (NaN, ±∞, huge).
  uint32_t count = in.u8() % 8 == 0 ? in.u32() : in.u8() % 24;
  uint32_t rois_length = declared(in, records::list_bytes(records::roi::kBytes, count));
  const size_t list_size = rois_length < 4096 ? rois_length : 4096;
  std::vector<uint8_t> list(list_size + 1);  // never empty, so never a null pointer
  for (size_t at = 0; at < list_size; at += 4) {
    uint32_t field = at == 0 ? count : in.u8() % 4 == 0 ? in.u32() : 0;
    if (at != 0 && field == 0) {
      float plausible = (int(in.u8()) - 40) + (in.u8() % 4) * 0.25f;
      std::memcpy(&field, &plausible, 4);
    }
    std::memcpy(list.data() + at, &field, list_size - at < 4 ? list_size - at : 4);
  }
  uint8_t settings_bytes[20];
  in.bytes(settings_bytes, sizeof settings_bytes);
  uint32_t method = settings_bytes[4] % 4,
           radius = settings_bytes[8] % 4 == 0 ? settings_bytes[9] * 40u : settings_bytes[9] % 64;
  if (settings_bytes[5] % 8 == 0) std::memcpy(&method, settings_bytes + 6, 4);
  if (settings_bytes[10] % 16 == 0) std::memcpy(&radius, settings_bytes + 11, 4);
  std::memcpy(settings_bytes + records::settings::kBackgroundMethod, &method, 4);
  std::memcpy(settings_bytes + records::settings::kRollingBallRadius, &radius, 4);
  uint32_t settings_length = in.u8() % 4 == 0 ? in.u8() % 21 : records::settings::kBytes;
  uint32_t polarity = in.u8() % 4 == 0 ? in.u32() : in.u8() % 2;
  uint32_t capacity = declared(in, records::list_bytes(records::result::kBytes, count));
  uint32_t gray = caller.input(in, gray_length);
  Input list_in(list.data(), list_size);  // a declared length beyond it reads zeros
  uint32_t rois = caller.input(list_in, rois_length);
  Input settings_in(settings_bytes, sizeof settings_bytes);
  uint32_t settings = caller.input(settings_in, settings_length);
  uint32_t out = in.u8() % 16 ? caller.output(in, capacity) : 0;
  run(caller, capacity, [&] {
    return tw_op_q(gray, gray_length, w, h, rois, rois_length, settings, settings_length, polarity,
                   out, capacity);
  });
}

// tw_op_r
void fuzz_subtract(Input& in, Caller& caller) {
  uint32_t w = in.dimension(), h = in.dimension();
  uint64_t pixels = uint64_t{w} * h;
  uint32_t length = declared_image(in, pixels);
  uint32_t radius = in.u8() % 8 == 0 ? in.u32() : in.u8() % 64;
  uint32_t gray = caller.input(in, length);
  uint32_t out = caller.whole_output(in, pixels);
  run(caller, static_cast<uint32_t>(pixels),
      [&] { return tw_op_r(gray, length, w, h, radius, out); });
}

// tw_op_a. Half the images are a small array of discs drawn from fuzzer-chosen steps, radius
// and contrast with fuzzer bytes over them, so that lattice fitting and node measuring run
// too; the others are the fuzzer's bytes as they come.
void fuzz_array(Input& in, Caller& caller) {
  const bool drawn = in.u8() % 2 == 0;
  uint32_t w = drawn ? 48 + in.u8() % 80 : in.dimension();
  uint32_t h = drawn ? 48 + in.u8() % 80 : in.dimension();
  uint64_t pixels = uint64_t{w} * h;
  uint32_t length = declared_image(in, pixels);
  const auto room_for_all_nodes = static_cast<uint32_t>(
      records::array::kHeaderBytes + uint64_t{records::array_node::kBytes} * 4096);
  uint32_t capacity = in.u8() % 4 == 0 ? in.u32() % 400 : room_for_all_nodes;
  uint32_t gray = caller.input(in, length);
  if (drawn && gray != 0 && length == pixels) {
    uint8_t* image = tw::memory::address(gray);
    const int ux = 12 + in.u8() % 30, uy = int(in.u8() % 9) - 4, vx = int(in.u8() % 9) - 4;
    const int vy = 12 + in.u8() % 30, radius = 2 + in.u8() % 10;
    const uint8_t background = in.u8(), dot = in.u8();
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        bool inside = false;
        for (int r = 0; r < 4 && !inside; ++r) {
          for (int c = 0; c < 5 && !inside; ++c) {
            const int dx = int(x) - (8 + c * ux + r * vx), dy = int(y) - (8 + c * uy + r * vy);
            inside = dx * dx + dy * dy <= radius * radius;
          }
        }
        image[uint64_t{y} * w + x] =
            uint8_t((inside ? dot : background) ^ (image[uint64_t{y} * w + x] & 7));
      }
    }
  }
  uint32_t out = capacity && in.u8() % 16 ? caller.output(in, capacity) : 0;
  run(caller, capacity, [&] { return tw_op_a(gray, length, w, h, out, capacity); });
}

// tw_op_s
void fuzz_surface(Input& in, Caller& caller) {
  uint32_t w = in.dimension(), h = in.dimension();
  uint64_t pixels = uint64_t{w} * h;
  uint32_t length = declared_image(in, pixels);
  uint32_t radius = in.u8() % 8 == 0 ? in.u32() : in.u8() % 64;
  uint32_t polarity = in.u8() % 4 == 0 ? in.u32() : in.u8() % 2;
  uint32_t capacity = declared(in, 4 * pixels);
  uint32_t gray = caller.input(in, length);
  uint32_t out = capacity && in.u8() % 16 ? caller.output(in, capacity) : 0;
  run(caller, capacity,
      [&] { return tw_op_s(gray, length, w, h, radius, polarity, out, capacity); });
}

// The 8-bit or the 16-bit set of quantification calls: the 16-bit ones take two bytes a pixel
// and the ceiling after height.
struct QuantifyCalls {
  uint32_t bytes_per_pixel;
  uint32_t ceiling;
  uint32_t surface(uint32_t gray, uint32_t length, uint32_t w, uint32_t h, uint32_t radius,
                   uint32_t polarity, uint32_t out, uint32_t capacity) const {
    return bytes_per_pixel == 1
               ? tw_op_s(gray, length, w, h, radius, polarity, out, capacity)
               : tw_op_s16(gray, length, w, h, ceiling, radius, polarity, out, capacity);
  }
  uint32_t quantify(uint32_t gray, uint32_t length, uint32_t w, uint32_t h, uint32_t rois,
                    uint32_t rois_length, uint32_t settings, uint32_t polarity, uint32_t out,
                    uint32_t capacity) const {
    return bytes_per_pixel == 1 ? tw_op_q(gray, length, w, h, rois, rois_length, settings, 16,
                                          polarity, out, capacity)
                                : tw_op_q16(gray, length, w, h, ceiling, rois, rois_length,
                                            settings, 16, polarity, out, capacity);
  }
  uint32_t quantify_with(uint32_t gray, uint32_t length, uint32_t w, uint32_t h, uint32_t rois,
                         uint32_t rois_length, uint32_t settings, uint32_t polarity,
                         uint32_t surface, uint32_t surface_length, uint32_t out,
                         uint32_t capacity) const {
    return bytes_per_pixel == 1
               ? tw_op_qs(gray, length, w, h, rois, rois_length, settings, 16, polarity, surface,
                          surface_length, out, capacity)
               : tw_op_qs16(gray, length, w, h, ceiling, rois, rois_length, settings, 16, polarity,
                            surface, surface_length, out, capacity);
  }
};

// A ceiling as a caller passes it: usually a real instrument's, now and then anything (0 and
// above 65535 are bad input).
uint32_t ceiling_of(Input& in) {
  switch (in.u8() % 8) {
    case 0: return in.u32();
    case 1: return in.u8() % 3 == 0 ? 0 : 65536;
    case 2: return 1 + in.u8();
    default: return 65535 - (in.u8() % 4) * 16384;  // 65535, 49151, 32767, 16383
  }
}

// tw_op_qs on the inputs of a tw_op_q call, with the surface tw_op_s makes of them (or a
// block of fuzzer bytes, now and then of a wrong length): where both tw_op_q and tw_op_qs
// answer on a surface they may read, they answer the same bytes. The same for the 16-bit
// operations.
void quantify_with_surface(Input& in, Caller& caller, const QuantifyCalls& calls) {
  uint32_t w = in.dimension() % 40, h = in.dimension() % 40;
  uint64_t pixels = uint64_t{w} * h;
  uint32_t count = in.u8() % 12;
  std::vector<uint8_t> list(records::list_bytes(records::roi::kBytes, count));
  in.bytes(list.data(), list.size());
  std::memcpy(list.data(), &count, 4);
  for (size_t at = 4; at < list.size(); at += 4) {
    if (in.u8() % 4 == 0) continue;  // the fuzzer's bits as they came
    float plausible = (int(in.u8()) - 8) + (in.u8() % 4) * 0.25f;
    std::memcpy(list.data() + at, &plausible, 4);
  }
  uint8_t settings_bytes[16];
  in.bytes(settings_bytes, sizeof settings_bytes);
  uint32_t method = settings_bytes[4] % 8 == 0 ? settings_bytes[5] : 1;
  uint32_t radius = settings_bytes[8] % 4 == 0 ? settings_bytes[9] * 40u : settings_bytes[9] % 64;
  std::memcpy(settings_bytes + records::settings::kBackgroundMethod, &method, 4);
  std::memcpy(settings_bytes + records::settings::kRollingBallRadius, &radius, 4);
  uint32_t polarity = in.u8() % 4 == 0 ? in.u32() : in.u8() % 2;
  const bool made_surface = in.u8() % 8 != 0;
  uint32_t surface_length =
      made_surface ? static_cast<uint32_t>(4 * pixels) : declared(in, 4 * pixels);

  uint32_t gray = caller.input(in, calls.bytes_per_pixel * pixels);
  Input list_in(list.data(), list.size());
  uint32_t rois = caller.input(list_in, list.size());
  Input settings_in(settings_bytes, sizeof settings_bytes);
  uint32_t settings = caller.input(settings_in, sizeof settings_bytes);
  uint32_t surface = caller.output(in, surface_length);
  const uint32_t capacity =
      static_cast<uint32_t>(records::list_bytes(records::result::kBytes, count));
  uint32_t one_shot = caller.output(in, capacity), with_surface = caller.output(in, capacity);
  const uint32_t image_length = static_cast<uint32_t>(calls.bytes_per_pixel * pixels);
  const uint32_t list_length = static_cast<uint32_t>(list.size());

  bool surface_made = false, one_shot_answered = false;
  uint32_t one_shot_length = 0;
  if (made_surface) {
    run(caller, surface_length, [&] {
      uint32_t answer =
          calls.surface(gray, image_length, w, h, radius, polarity, surface, surface_length);
      surface_made = answer == surface_length;
      return answer;
    });
  }
  run(caller, capacity, [&] {
    one_shot_length = calls.quantify(gray, image_length, w, h, rois, list_length, settings,
                                     polarity, one_shot, capacity);
    one_shot_answered = true;
    return one_shot_length;
  });
  run(caller, capacity, [&] {
    uint32_t answer =
        calls.quantify_with(gray, image_length, w, h, rois, list_length, settings, polarity,
                            surface, surface_length, with_surface, capacity);
    // Only the rolling ball reads the surface; the others need just a block of its length.
    const bool comparable = one_shot_answered && (surface_made || pixels == 0 ||
                                                  (method != 1 && surface_length == 4 * pixels));
    if (comparable &&
        (answer != one_shot_length || std::memcmp(tw::memory::address(with_surface),
                                                  tw::memory::address(one_shot), capacity) != 0)) {
      std::abort();
    }
    return answer;
  });
}

void fuzz_quantify_with_surface(Input& in, Caller& caller) {
  quantify_with_surface(in, caller, {1, 255});
}

void fuzz_quantify16_with_surface(Input& in, Caller& caller) {
  const uint32_t ceiling = ceiling_of(in);
  quantify_with_surface(in, caller, {2, ceiling});
}

// tw_op_p16, tw_op_d16, tw_op_q16, tw_op_s16, tw_op_a16 on images of two bytes a pixel, with
// fuzzer-chosen ceilings and, now and then, a gray image at an odd address (read from an
// aligned copy).
void fuzz_sixteen_bit(Input& in, Caller& caller) {
  const uint32_t which = in.u8() % 5;
  uint32_t w = in.dimension(), h = in.dimension();
  uint64_t pixels = uint64_t{w} * h;
  uint32_t length = declared_image(in, 2 * pixels);
  const uint32_t ceiling = ceiling_of(in);
  const bool odd = in.u8() % 4 == 0;
  uint32_t gray = caller.input(in, uint64_t{length} + odd);
  if (gray != 0 && odd) ++gray;
  uint32_t polarity = in.u8() % 4 == 0 ? in.u32() : in.u8() % 2;
  uint32_t capacity = in.u8() % 4 == 0 ? in.u32() % 4096 : 65584;
  switch (which) {
    case 0: run(caller, 1, [&] { return tw_op_p16(gray, length, w, h, ceiling); }); return;
    case 1: {
      const uint32_t method = in.u8() % 6;
      uint32_t sensitivity = in.u32();
      if (in.u8() < 200) sensitivity = 0x3F800000u;
      uint32_t out = capacity && in.u8() % 16 ? caller.output(in, capacity) : 0;
      run(caller, capacity, [&] {
        return tw_op_d16(gray, length, w, h, ceiling, sensitivity, polarity, method, out, capacity);
      });
      return;
    }
    case 2: {
      const uint32_t count = in.u8() % 8;
      std::vector<uint8_t> list(records::list_bytes(records::roi::kBytes, count));
      std::memcpy(list.data(), &count, 4);
      for (size_t at = 4; at < list.size(); at += 4) {
        float plausible = (int(in.u8()) - 8) + (in.u8() % 4) * 0.25f;
        std::memcpy(list.data() + at, &plausible, 4);
      }
      uint8_t settings_bytes[16];
      in.bytes(settings_bytes, sizeof settings_bytes);
      const uint32_t method = settings_bytes[4] % 3, radius = settings_bytes[8] % 64;
      std::memcpy(settings_bytes + records::settings::kBackgroundMethod, &method, 4);
      std::memcpy(settings_bytes + records::settings::kRollingBallRadius, &radius, 4);
      Input list_in(list.data(), list.size());
      uint32_t rois = caller.input(list_in, list.size());
      Input settings_in(settings_bytes, sizeof settings_bytes);
      uint32_t settings = caller.input(settings_in, sizeof settings_bytes);
      uint32_t out = capacity && in.u8() % 16 ? caller.output(in, capacity) : 0;
      run(caller, capacity, [&] {
        return tw_op_q16(gray, length, w, h, ceiling, rois, static_cast<uint32_t>(list.size()),
                         settings, 16, polarity, out, capacity);
      });
      return;
    }
    case 3: {
      const uint32_t radius = in.u8() % 64;
      capacity = declared(in, 4 * pixels);
      uint32_t out = capacity && in.u8() % 16 ? caller.output(in, capacity) : 0;
      run(caller, capacity,
          [&] { return tw_op_s16(gray, length, w, h, ceiling, radius, polarity, out, capacity); });
      return;
    }
    default: {
      uint32_t out = capacity && in.u8() % 16 ? caller.output(in, capacity) : 0;
      run(caller, capacity, [&] { return tw_op_a16(gray, length, w, h, ceiling, out, capacity); });
      return;
    }
  }
}

// The operations, chosen by the input's first byte modulo their count. Append new ones at the
// end and raise kOperationCount: scripts/fuzz-keep.sh stores the first byte of every kept input
// below the count, so each entry of engine/fuzz/ goes on calling the operation it was found for.
constexpr size_t kOperationCount = 13;
constexpr void (*kOperations[])(Input&, Caller&) = {
    fuzz_version,
    fuzz_gray,
    fuzz_polarity,
    fuzz_detect,
    fuzz_threshold,
    fuzz_opening,
    fuzz_quantify,
    fuzz_subtract,
    fuzz_array,
    fuzz_surface,
    fuzz_quantify_with_surface,
    fuzz_quantify16_with_surface,
    fuzz_sixteen_bit,
};

static_assert(std::size(kOperations) == kOperationCount);

void fuzz_one(Input& in) {
  Caller caller;
  kOperations[in.u8() % kOperationCount](in, caller);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool capped = [] {
    tw::memory::set_native_page_limit(256);  // 16 MiB: large images exhaust it
    return true;
  }();
  (void)capped;
  uint64_t in_use = tw::memory::bytes_in_use();
  Input in(data, size);
  fuzz_one(in);
  if (tw::memory::bytes_in_use() != in_use) std::abort();
  return 0;
}
