// holders.h - value holders: fixed 12-byte cells that start-up creates and
// that live for the whole run. They are referred to by address, never
// encoded as Objects, and are not reference-counted.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

struct ValueHolder {
    Object value;         // the held value
    uint8_t mode;         // 2 for the constant holders, 3 for the call-back argument holders
    uint8_t reserved[7];  // the rest of the 12-byte cell
};
static_assert(sizeof(ValueHolder) == 12, "holders are carved from the slab in 12-byte steps");

constexpr uint8_t constant_holder_mode = 2;
constexpr uint8_t callback_holder_mode = 3;

// The holders, kept in values_state (values_state.h):
//   constant_holders           the integers -1, 0, 1 and 2, then the empty
//                              sequence. Nothing in this program reads them;
//                              they are made so that start-up does the same work.
//   callback_argument_holders  arguments 1 to 8 of a call-back from native
//                              code in entries 0 to 7, and its result in
//                              entry callback_result_holder, the ninth; each
//                              holds NoValue until a call-back stores into it.

// Creates the holders above in that order, each from holder_alloc. Called
// by storage_setup.
void create_value_holders();

}  // namespace rt
