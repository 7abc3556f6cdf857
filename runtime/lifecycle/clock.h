// clock.h - the run-time clock.
#pragma once

#include <cstdint>

#include "runtime/lifecycle/lifecycle_state.h"

namespace rt {

// clock_rate, the ticks per second of the clock behind elapsed_seconds, is
// in lifecycle_state (lifecycle_state.h); the translated program hands 1000
// to start-up.

// Seconds of real time since the program started, with the resolution of
// one tick: the millisecond count divided by clock_rate. A plain double, not
// an Object; the caller boxes it.
double elapsed_seconds();

}  // namespace rt
