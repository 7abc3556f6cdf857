// holders.cpp - the value holders made at start-up.
#include "runtime/values/holders.h"

namespace rt {

namespace {
ValueHolder* new_holder(Object value, uint8_t mode) {
    ValueHolder* holder = static_cast<ValueHolder*>(holder_alloc());
    // No reference is added: the holder takes over the one its caller hands in, such as
    // new_string's first count.
    holder->value = value;
    holder->mode = mode;
    return holder;
}
}  // namespace

// Runs after storage_setup has filled the size class tables, since holder_alloc and new_string
// both reach storage_alloc, which is fatal before that.
void create_value_holders() {
    const Object small_integers[4] = {-1, 0, 1, 2};
    for (int i = 0; i < 4; ++i) values_state.constant_holders[i] = new_holder(small_integers[i], constant_holder_mode);
    values_state.constant_holders[4] = new_holder(new_string(""), constant_holder_mode);
    for (ValueHolder*& holder : values_state.callback_argument_holders)
        holder = new_holder(NoValue, callback_holder_mode);
}

}  // namespace rt
