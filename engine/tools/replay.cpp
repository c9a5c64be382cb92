// Replays a file of engine calls through the native build and writes what each answered, so
// that the wasm ABI tests can hold the two builds together byte for byte.
//
// Call file (little-endian uint32 unless noted):
//   count, then per call: op name length, op name bytes, argument count, then per argument
//   kind (0 scalar, 1 input block, 2 output block) and value (the scalar, or the block's
//   length or capacity), followed for an input block by its bytes.
// Answer file, per call: the answer, 1 when the call failed as a whole (else 0), then the
//   full contents of each output block, which starts filled with 0xA5.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "boundary/export.h"
#include "boundary/exports.h"
#include "memory/linear_memory.h"

namespace {

using Args = std::vector<uint32_t>;
using Op = uint32_t (*)(const Args&);

const std::map<std::string, Op>& operations() {
  static const std::map<std::string, Op> table = {
      {"tw_op_v", [](const Args& a) { return tw_op_v(a.at(0)); }},
      {"tw_op_g",
       [](const Args& a) { return tw_op_g(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4)); }},
      {"tw_op_p", [](const Args& a) { return tw_op_p(a.at(0), a.at(1), a.at(2), a.at(3)); }},
      {"tw_op_d",
       [](const Args& a) {
         return tw_op_d(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7),
                        a.at(8));
       }},
      {"tw_op_q",
       [](const Args& a) {
         return tw_op_q(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7),
                        a.at(8), a.at(9), a.at(10));
       }},
      {"tw_op_t", [](const Args& a) { return tw_op_t(a.at(0), a.at(1), a.at(2)); }},
      {"tw_op_m",
       [](const Args& a) { return tw_op_m(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4)); }},
      {"tw_op_r",
       [](const Args& a) { return tw_op_r(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5)); }},
      {"tw_op_a",
       [](const Args& a) { return tw_op_a(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5)); }},
      {"tw_op_s",
       [](const Args& a) {
         return tw_op_s(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7));
       }},
      {"tw_op_qs",
       [](const Args& a) {
         return tw_op_qs(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7),
                         a.at(8), a.at(9), a.at(10), a.at(11), a.at(12));
       }},
      {"tw_op_p16",
       [](const Args& a) { return tw_op_p16(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4)); }},
      {"tw_op_d16",
       [](const Args& a) {
         return tw_op_d16(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7),
                          a.at(8), a.at(9));
       }},
      {"tw_op_q16",
       [](const Args& a) {
         return tw_op_q16(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7),
                          a.at(8), a.at(9), a.at(10), a.at(11));
       }},
      {"tw_op_s16",
       [](const Args& a) {
         return tw_op_s16(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7),
                          a.at(8));
       }},
      {"tw_op_qs16",
       [](const Args& a) {
         return tw_op_qs16(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6), a.at(7),
                           a.at(8), a.at(9), a.at(10), a.at(11), a.at(12), a.at(13));
       }},
      {"tw_op_a16",
       [](const Args& a) {
         return tw_op_a16(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5), a.at(6));
       }},
  };
  return table;
}

bool read_u32(FILE* in, uint32_t& value) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, in) != 4) return false;
  value = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return true;
}

void write_u32(FILE* out, uint32_t value) {
  uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  std::fwrite(b, 1, 4, out);
}

int fail(const char* message) {
  std::fprintf(stderr, "engine_replay: %s\n", message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: engine_replay CALLS ANSWERS");
  FILE* in = std::fopen(argv[1], "rb");
  FILE* out = std::fopen(argv[2], "wb");
  if (!in || !out) return fail("cannot open the call or answer file");
  uint32_t calls = 0;
  if (!read_u32(in, calls)) return fail("truncated call file");
  for (uint32_t c = 0; c < calls; ++c) {
    uint32_t name_length = 0, arg_count = 0;
    if (!read_u32(in, name_length) || name_length > 64) return fail("bad op name");
    std::string name(name_length, '\0');
    if (std::fread(name.data(), 1, name_length, in) != name_length) return fail("truncated");
    auto op = operations().find(name);
    if (op == operations().end()) return fail(("unknown op " + name).c_str());
    if (!read_u32(in, arg_count)) return fail("truncated");
    Args args;
    std::vector<std::pair<uint32_t, uint32_t>> blocks;  // pointer, length
    std::vector<std::pair<uint32_t, uint32_t>> outputs;
    for (uint32_t a = 0; a < arg_count; ++a) {
      uint32_t kind = 0, value = 0;
      if (!read_u32(in, kind) || !read_u32(in, value)) return fail("truncated");
      if (kind == 0) {
        args.push_back(value);
        continue;
      }
      uint32_t pointer = value == 0 ? 0 : tw_op_alloc(static_cast<int32_t>(value));
      if (value != 0 && pointer == 0) return fail("out of engine memory");
      uint8_t* bytes = tw::memory::address(pointer);
      if (kind == 1) {
        if (value && std::fread(bytes, 1, value, in) != value) return fail("truncated block");
      } else {
        std::memset(bytes, 0xA5, value);
        outputs.emplace_back(pointer, value);
      }
      blocks.emplace_back(pointer, value);
      args.push_back(pointer);
    }
    uint32_t answer = 0, failed = 0;
    try {
      answer = op->second(args);
    } catch (const tw::boundary::CallFailed&) {
      failed = 1;
    }
    write_u32(out, answer);
    write_u32(out, failed);
    for (auto [pointer, length] : outputs)
      std::fwrite(tw::memory::address(pointer), 1, length, out);
    for (auto [pointer, length] : blocks) tw_op_free(pointer, static_cast<int32_t>(length));
  }
  std::fclose(out);
  std::fclose(in);
  return 0;
}
