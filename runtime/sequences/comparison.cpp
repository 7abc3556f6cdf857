// comparison.cpp - compare_objects, find and match.
//
// Identical encodings are equal without looking further, and two integers
// are compared in line; compare_objects is entered only when a double or a
// sequence takes part.
#include "runtime/sequences/comparison.h"

#include "runtime/values/fatal_path.h"
#include "runtime/values/walk_stack.h"

namespace rt {

namespace {

// An atom's numeric value; integers convert to doubles exactly.
double atom_value(Object x) { return is_integer(x) ? double(x) : double_value(x); }

bool same_element(Object x, Object y) {
    if (x == y) return true;
    if (is_integer(x) && is_integer(y)) return false;
    return compare_objects(x, y) == 0;
}

// Two atoms by numeric value.
int32_t compare_atoms(Object a, Object b) {
    double x = atom_value(a);
    double y = atom_value(b);
    return x < y ? -1 : (x == y ? 0 : 1);
}

// One open level of compare_objects: the element pairs still to compare
// and what the level answers once they are all equal (the lengths' order).
struct CompareLevel {
    const Object* x;  // next element of the left sequence
    const Object* y;  // next element of the right sequence
    int32_t pairs;    // pairs left to compare
    int32_t at_end;   // -1, 0 or 1: the shorter sequence is the lesser
};

CompareLevel compare_level(Object a, Object b) {
    const SequenceBlock* first = sequence_block(a);
    const SequenceBlock* second = sequence_block(b);
    int32_t na = first->length;
    int32_t nb = second->length;
    return {first->elements, second->elements, na < nb ? na : nb, na < nb ? -1 : (na == nb ? 0 : 1)};
}

int32_t compare_sequences(Object a, Object b, int32_t levels);

// What two sequence elements that are sequences give, with `levels` levels
// of recursion left; at 0, pair_to_open, and the walk must go on by the
// level stack instead. Out of line, so that the scan loop keeps its
// registers for the atoms.
constexpr int32_t pair_to_open = 2;
[[gnu::noinline]] int32_t compare_inner(Object p, Object q, int32_t levels) {
    return levels > 0 ? compare_sequences(p, q, levels - 1) : pair_to_open;
}

// Compares the pairs of one level from the first, until a pair decides. A
// pair of two sequences goes to compare_inner; at 0 levels the scan stops there and returns the pairs left after it, for
// the caller to open. Otherwise it returns 0, and *decided is -1 or 1 for
// the pair that decided, 0 when all pairs were equal. Written once, inlined
// into both kinds of walk.
[[gnu::always_inline]] inline int32_t scan_level(const Object* x, const Object* y, int32_t pairs, int32_t* decided,
                                                 int32_t levels) {
    for (int32_t i = 0; i < pairs; ++i) {
        Object p = x[i];
        Object q = y[i];
        if (p == q) continue;
        int32_t r;
        if (is_integer(p) && is_integer(q)) {
            r = p < q ? -1 : 1;
        } else if (is_atom(p)) {
            r = is_sequence(q) ? -1 : compare_atoms(p, q);
        } else if (is_atom(q)) {
            r = 1;
        } else if ((r = compare_inner(p, q, levels)) == pair_to_open) {
            return pairs - i;
        }
        if (r != 0) {
            *decided = r;
            return 0;
        }
    }
    *decided = 0;
    return 0;
}

// Two sequences on the level stack open: no level recurses.
int32_t compare_on(WalkStack<CompareLevel>& open, Object a, Object b) {
    CompareLevel level = compare_level(a, b);
    for (;;) {
        int32_t decided;
        int32_t left = scan_level(level.x, level.y, level.pairs, &decided, 0);
        if (left > 0) {
            // The pair at position pairs - left, 0-based, is two sequences.
            int32_t at = level.pairs - left;
            open.push({level.x + at + 1, level.y + at + 1, left - 1, level.at_end});
            level = compare_level(level.x[at], level.y[at]);
            continue;
        }
        if (decided != 0) return decided;
        if (level.at_end != 0) return level.at_end;
        if (open.empty()) return 0;
        level = open.pop();
    }
}

// Out of line, so that only a walk that gets this deep has the stack on its
// native frame.
[[gnu::noinline]] int32_t compare_levels(Object a, Object b) {
    WalkStack<CompareLevel> open;
    int32_t r = compare_on(open, a, b);
    open.release();
    return r;
}

// Two sequences, by recursion for `levels` more levels and on the level
// stack below them.
int32_t compare_sequences(Object a, Object b, int32_t levels) {
    if (levels == 0) return compare_levels(a, b);
    CompareLevel level = compare_level(a, b);
    int32_t decided = 0;  // with levels left the scan always sets it
    scan_level(level.x, level.y, level.pairs, &decided, levels);
    return decided != 0 ? decided : level.at_end;
}

}  // namespace

int32_t compare_objects(Object a, Object b) {
    if (is_atom(a)) return is_sequence(b) ? -1 : compare_atoms(a, b);
    if (is_atom(b)) return 1;
    return compare_sequences(a, b, walk_recursion_levels);
}

int32_t find(Object x, Object s) {
    if (is_atom(s)) fatal_error("second argument of find() must be a sequence");
    const Object* elements = sequence_elements(s);
    const Object* e = elements;
    if (is_integer(x)) {
        // Only the same integer or a double of its value can be equal.
        for (Object y; (y = *e) != NoValue; ++e) {
            if (y == x || (is_double(y) && compare_objects(x, y) == 0)) return int32_t(e - elements) + 1;
        }
    } else if (is_sequence(x)) {
        // Only a sequence of the same length can be equal.
        int32_t k = sequence_length(x);
        for (Object y; (y = *e) != NoValue; ++e) {
            if (is_sequence(y) && sequence_length(y) == k && compare_objects(x, y) == 0) {
                return int32_t(e - elements) + 1;
            }
        }
    } else {
        for (Object y; (y = *e) != NoValue; ++e) {
            if (is_atom(y) && compare_objects(x, y) == 0) return int32_t(e - elements) + 1;
        }
    }
    return 0;
}

int32_t match(Object p, Object s) {
    if (is_atom(p)) fatal_error("first argument of match() must be a sequence");
    if (is_atom(s)) fatal_error("second argument of match() must be a sequence");
    int32_t m = sequence_length(p);
    if (m == 0) fatal_error("first argument of match() must be a non-empty sequence");
    int32_t n = sequence_length(s);
    const Object* pattern = sequence_elements(p);
    const Object* elements = sequence_elements(s);
    for (int32_t start = 0; start <= n - m; ++start) {
        int32_t i = 0;
        while (i < m && same_element(pattern[i], elements[start + i])) ++i;
        if (i == m) return start + 1;
    }
    return 0;
}

}  // namespace rt
