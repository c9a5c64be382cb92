#pragma once
// Finding the printed array in a gray image: the lattice the dots sit on (origin, column
// and row steps, so rotation and shear), its extent, the dots' common radius, the polarity
// the dots themselves show, and for every node a refined centre, a presence score and
// whether it holds a dot.
//
// The search runs on a reduced copy of the image: a multi-scale blob response gives
// candidate dots of each polarity; the vectors to their nearest neighbours give the two
// steps; the candidates that agree with the strongest anchors fix the lattice. Every node
// near the candidates is then measured at full resolution (refined centre, contrast of the
// disc against each eighth of the ring around it), compared with the same measure between
// the nodes, where there are no dots, and the nodes that stand out and hang together with
// the candidates' nodes make the array. Of the two polarities, the one whose dots differ
// more from the array's background level wins.
#include <stdint.h>

#include "array/lattice.h"
#include "grayscale/polarity.h"
#include "memory/work_buffer.h"

namespace tw {

struct ArrayNode {
  float cx = 0, cy = 0;  // refined centre of a dot; the lattice node where there is none
  float score = 0;       // presence score, gray levels
  bool present = false;
};

inline constexpr uint32_t kMaxArrayNodes = 4096;

struct FoundArray {
  bool ok = false;                             // false: working memory could not be had
  uint32_t rows = 0, columns = 0;              // 0 × 0: no array was found
  Polarity polarity = Polarity::kDarkOnLight;  // as the dots show it
  Lattice lattice{};                           // node (row 0, column 0) at the origin
  double radius = 0;                           // the dots' common radius, out to their faded edge
  double threshold = 0;                        // the presence score a node needs to hold a dot
  uint32_t present = 0;                        // nodes that hold a dot
  WorkBuffer<ArrayNode> nodes{0};              // rows × columns, row by row
};

FoundArray find_array(const uint8_t* gray, uint32_t width, uint32_t height);

// The array of a 16-bit image whose instrument reaches `ceiling`, found on its 8-bit view
// (grayscale/eight_bit_view.h): the search's contrasts and limits are rules in 8-bit gray
// levels. Positions, steps and radius are the view's; scores and the threshold are turned
// back into the image's units (× ceiling ÷ 255 in binary64, scores then rounded to binary32).
FoundArray find_array(const uint16_t* gray, uint32_t width, uint32_t height, uint32_t ceiling);

}  // namespace tw
