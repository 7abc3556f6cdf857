// bitwise.cpp - the constants of the bitwise handlers' SSE2 steps.
#include "runtime/operators/bitwise.h"

#include <bit>

namespace rt {

const BothLanes bitwise_range_middles = {{bitwise_range_middle, bitwise_range_middle}};
const BothLanes bitwise_range_half_widths = {{bitwise_range_half_width, bitwise_range_half_width}};
const BothLanes magnitude_masks = {{std::bit_cast<double>(0x7FFFFFFFFFFFFFFFull),
                                    std::bit_cast<double>(0x7FFFFFFFFFFFFFFFull)}};
const BothLanes upper_halves = {{2147483648.0, 2147483648.0}};

}  // namespace rt
