// clock.cpp - elapsed_seconds on the platform's millisecond tick counter.
#include "runtime/lifecycle/clock.h"

#include "platform/process.h"

namespace rt {

double elapsed_seconds() { return double(platform::tick_count()) / double(lifecycle_state.clock_rate); }

}  // namespace rt
