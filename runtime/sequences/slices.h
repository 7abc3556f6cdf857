// slices.h - the run of elements lo..hi (1-based, inclusive) of a sequence:
// checking the bounds, taking a slice, and assigning to one.
//
// The destination of take_slice and assign_slice is not a parameter: the
// caller stores the variable's address in slice_target or
// assign_slice_target immediately before each call. Neither operation checks
// its bounds; a caller whose bounds may be bad runs check_slice first.
#pragma once

#include <cstdint>

#include "runtime/sequences/sequences_state.h"
#include "runtime/values/object.h"

namespace rt {

// slice_target, the variable that receives the next take_slice, and
// assign_slice_target, the sequence variable whose elements the next
// assign_slice replaces, are in sequences_state (sequences_state.h).

// Start-up's step for the sequence operations: sequences_state afresh, no
// destination set.
void slices_setup();

// Ends the program unless lo..hi is a slice of s; len is hi - lo + 1. The
// tests run in this order, the first failure being fatal: s an atom, lo
// below 1, hi below 0, len below 0, lo past the end (an empty slice may
// start at length + 1), hi past the end.
void check_slice(Object s, int32_t lo, int32_t hi, int32_t len);

// *slice_target = elements lo..hi of the sequence s. lo and hi are atoms (a
// double is truncated toward zero); a sequence is the fatal error "slice
// lower index is not an atom" or "slice upper index is not an atom", lo
// being converted first. Cuts s in place when the variable holds s, nobody
// shares s, and the slice keeps more than about an eighth of the block's
// used words; otherwise copies the slice, then releases the old value.
void take_slice(Object s, Object lo, Object hi);

// Replaces elements lo..hi of the sequence at assign_slice_target by v: an
// atom goes into every slot, a sequence gives its elements in order and must
// have hi - lo + 1 of them. A shared sequence is first copied, so that its
// other holders keep the old elements. Indexes convert as for take_slice.
void assign_slice(Object lo, Object hi, Object v);

}  // namespace rt
