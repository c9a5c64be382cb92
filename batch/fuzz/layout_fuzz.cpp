// libFuzzer target: any bytes as a layout (an analysis file), through the layout reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "layout_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    quorvel::batch::parse_layout(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const quorvel::batch::LayoutError&) {
  }
  return 0;
}
