// operators_state.h - everything the operators keep between calls: the
// random generator's words, and in the checking builds the counts of the
// handlers' uses. One record for the whole run, made afresh by
// random_setup, which start-up calls. Code names the record at each use
// (operators_state.random_state_1).
#pragma once

#include <cstdint>

#include "runtime/values/values_state.h"

namespace rt {

// How often the double handlers that arithmetic-heavy code spends its time
// in have run, the boxing ones and their forms on plain values alike.
// Counted only in the checking builds (count_use, values_state.h), so that tests
// can see what translated code reaches; the deliverables count nothing.
// The counts wrap around; tests compare differences.
struct HandlerUses {
    uint32_t remainders = 0;  // remainder of doubles (fmod)
    uint32_t floors = 0;      // floor of a double
    uint32_t bit_ands = 0;    // bitwise and, or, xor and complement on doubles
    uint32_t bit_ors = 0;
    uint32_t bit_xors = 0;
    uint32_t bit_nots = 0;
};

struct OperatorsState {
    // The generator's two state words; both 0 until it is seeded.
    int32_t random_state_1 = 0;
    int32_t random_state_2 = 0;
    // 1 once the program has seeded the generator itself; never cleared. It
    // decides how a state word found 0 is refilled.
    int32_t random_seed_set = 0;
    // The handlers' uses, in the checking builds.
    HandlerUses handler_uses;
};
extern OperatorsState operators_state;

}  // namespace rt
