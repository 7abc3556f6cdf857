// operators_state.h - everything the operators keep between calls, the
// random generator's words: one record for the whole run, made afresh by
// random_setup, which start-up calls. Code names the record at each use
// (operators_state.random_state_1).
#pragma once

#include <cstdint>

namespace rt {

struct OperatorsState {
    // The generator's two state words; both 0 until it is seeded.
    int32_t random_state_1 = 0;
    int32_t random_state_2 = 0;
    // 1 once the program has seeded the generator itself; never cleared. It
    // decides how a state word found 0 is refilled.
    int32_t random_seed_set = 0;
};
extern OperatorsState operators_state;

}  // namespace rt
