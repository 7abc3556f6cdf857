// clock.h - the run-time clock.
#pragma once

#include <cstdint>

namespace rt {

// Ticks per second of the clock behind elapsed_seconds; the translated
// program hands 1000 to start-up.
extern int32_t clock_rate;

// Seconds of real time since the program started, with the resolution of
// one tick: the millisecond count divided by clock_rate. A plain double, not
// an Object; the caller boxes it.
double elapsed_seconds();

}  // namespace rt
