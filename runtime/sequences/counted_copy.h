// counted_copy.h - copying elements into a new block, the one loop that
// building and slicing share.
#pragma once

#include <cstdint>

#include "runtime/values/object.h"

namespace rt {

// Copies n elements from `from` to `to`, counting each double or sequence
// once more (the new block holds a reference of its own), and returns the
// slot after the last one written. Writes no terminator.
inline Object* copy_counted(Object* to, const Object* from, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        Object e = from[i];
        add_reference(e);
        to[i] = e;
    }
    return to + n;
}

// Releases the n elements from `from` on, the references that a sequence
// gives up when they leave it.
inline void release_elements(const Object* from, int32_t n) {
    for (int32_t i = 0; i < n; ++i) release_object(from[i]);
}

}  // namespace rt
