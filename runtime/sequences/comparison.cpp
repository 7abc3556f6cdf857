// comparison.cpp - compare_objects, find and match.
//
// Identical encodings are equal without looking further, and two integers
// are compared in line; compare_objects is entered only when a double or a
// sequence takes part.
#include "runtime/sequences/comparison.h"

#include "runtime/lifecycle/fatal_error.h"

namespace rt {

namespace {

// An atom's numeric value; integers convert to doubles exactly.
double atom_value(Object x) { return is_integer(x) ? double(x) : double_value(x); }

bool same_element(Object x, Object y) {
    if (x == y) return true;
    if (is_integer(x) && is_integer(y)) return false;
    return compare_objects(x, y) == 0;
}

}  // namespace

int32_t compare_objects(Object a, Object b) {
    if (is_atom(a)) {
        if (is_sequence(b)) return -1;
        double x = atom_value(a);
        double y = atom_value(b);
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    if (is_atom(b)) return 1;
    const SequenceBlock* first = sequence_block(a);
    const SequenceBlock* second = sequence_block(b);
    int32_t na = first->length;
    int32_t nb = second->length;
    int32_t common = na < nb ? na : nb;
    const Object* x = first->elements;
    const Object* y = second->elements;
    for (int32_t i = 0; i < common; ++i) {
        Object p = x[i];
        Object q = y[i];
        if (p == q) continue;
        if (is_integer(p) && is_integer(q)) return p < q ? -1 : 1;
        if (int32_t r = compare_objects(p, q)) return r;
    }
    return na < nb ? -1 : (na == nb ? 0 : 1);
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
