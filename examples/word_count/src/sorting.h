// sorting.h - putting a sequence in order: with the C library's qsort and a
// call-back into this program where native calls exist, in translated code
// where they do not (the second build of the run time has no
// call_c_routine), on Windows (where qsort calls its comparison
// caller-pops, and call-back entries pop their own arguments) or where
// qsort cannot be found.
#pragma once

#include "src/patterns.h"

namespace words {

// The orders, which are also the indexes of their call-back routines in
// the routine_table that the entry gives runtime_startup.
enum Order : int32_t {
    alphabetical,  // words: compare_objects
    by_frequency,  // {count, word} pairs: the higher count first, then the word
};

// The call-back routines: qsort passes the addresses of two elements of the
// sequence it sorts, each as an atom; they return -1, 0 or 1.
Object compare_words_at(Object a, Object b);
Object compare_counts_at(Object a, Object b);

// Finds qsort and makes a call-back entry for each order. Without native
// calls, on Windows, or when the C library or its qsort is not found,
// sort() orders in translated code. Call once, after runtime_startup.
void link_native_sort();

// Puts the elements of s in the order. s must be this program's only
// reference to its sequence (count 1): its elements are moved in place.
void sort(Object s, Order order);

}  // namespace words
