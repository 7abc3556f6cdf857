// sequences_state.h - everything the sequence operations keep between
// calls, the destinations of the slice operations: one record for the whole
// run, made afresh by slices_setup, which start-up calls. Code names the
// record at each use (sequences_state.slice_target).
#pragma once

#include "runtime/values/object.h"

namespace rt {

struct SequencesState {
    // The variable that receives the next take_slice (slices.h).
    Object* slice_target = nullptr;
    // The sequence variable whose elements the next assign_slice replaces.
    Object* assign_slice_target = nullptr;
};
extern SequencesState sequences_state;

}  // namespace rt
