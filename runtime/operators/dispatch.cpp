// dispatch.cpp - the element walks of binary_op and unary_op.
//
// Each walk makes a new block of the operand's length and stores every
// element result as it comes (a fresh double or sequence is already the one
// reference the block needs). Integer pairs go straight to the integer
// handler and other atoms to the atom dispatch. An element that is itself a
// sequence is walked by recursion for the first walk_recursion_levels
// levels. Below them a walk turns to a level stack: the inner sequence's
// result block goes into its slot at once, and the level around it waits on
// a WalkStack until the inner one is filled, so a nest of any depth is
// followed without native stack per level. The fill loops are written once
// and inlined into both kinds of walk; what they do for a sequence element
// is out of line, so that they keep their registers for the atoms.
#include "runtime/operators/dispatch.h"

#include <utility>

#include "runtime/values/walk_stack.h"

namespace rt {

namespace {

// How the operands of a binary level meet.
enum class Shape : int32_t {
    atom_left,   // the atom `atom` against each element of `y`
    atom_right,  // each element of `y` against the atom `atom`
    pairwise,    // the elements of `x` and `y` position by position
};

// One open level of a binary walk: the operand elements still to come and
// the result slots they fill.
struct BinaryLevel {
    Shape shape;
    const Object* x;   // next left element, for pairwise
    const Object* y;   // next right element, or the sequence's next element against the atom
    Object atom;       // the atom operand, for atom_left and atom_right
    Object* out;       // result slot of the next position
    int32_t unfilled;  // positions still to fill
};

Object walk_binary(op_code op, Object a, Object b, int32_t levels);

// The result for a pair that holds a sequence, with `levels` levels of
// recursion left, or NoValue at 0, where the walk must go on by the level
// stack instead.
[[gnu::noinline]] Object binary_inner(op_code op, Object x, Object y, int32_t levels) {
    return levels > 0 ? walk_binary(op, x, y, levels - 1) : NoValue;
}

// Fills the results of the atom a against n elements of a sequence, a
// being the left operand when atom_on_left is set and the right one
// otherwise. A sequence element goes to binary_inner; where that gives
// NoValue the fill stops. Returns the positions still unfilled, that
// element's included (0 when all are done).
[[gnu::always_inline]] inline int32_t fill_with_atom(op_code op, Object a, const Object* in, Object* out, int32_t n,
                                                     bool atom_on_left, int32_t levels) {
    integer_handler on_integers = op_handlers[op].on_integers;
    int32_t i = 0;
    if (is_integer(a)) {
        for (; i < n; ++i) {
            Object e = in[i];
            Object r;
            if (is_integer(e)) {
                r = atom_on_left ? on_integers(a, e) : on_integers(e, a);
            } else if (is_atom(e)) {
                r = atom_on_left ? atom_binary_op(op, a, e) : atom_binary_op(op, e, a);
            } else if ((r = atom_on_left ? binary_inner(op, a, e, levels) : binary_inner(op, e, a, levels)) == NoValue) {
                break;
            }
            out[i] = r;
        }
    } else {
        for (; i < n; ++i) {
            Object e = in[i];
            Object r;
            if (is_atom(e)) {
                r = atom_on_left ? atom_binary_op(op, a, e) : atom_binary_op(op, e, a);
            } else if ((r = atom_on_left ? binary_inner(op, a, e, levels) : binary_inner(op, e, a, levels)) == NoValue) {
                break;
            }
            out[i] = r;
        }
    }
    return n - i;
}

// The same for two sequences, position by position.
[[gnu::always_inline]] inline int32_t fill_pairs(op_code op, const Object* x, const Object* y, Object* out, int32_t n,
                                                 int32_t levels) {
    integer_handler on_integers = op_handlers[op].on_integers;
    int32_t i = 0;
    for (; i < n; ++i) {
        Object p = x[i];
        Object q = y[i];
        Object r;
        if (is_integer(p) && is_integer(q)) {
            r = on_integers(p, q);
        } else if (is_atom(p) && is_atom(q)) {
            r = atom_binary_op(op, p, q);
        } else if ((r = binary_inner(op, p, q, levels)) == NoValue) {
            break;
        }
        out[i] = r;
    }
    return n - i;
}

[[gnu::always_inline]] inline int32_t fill_binary_level(op_code op, const BinaryLevel& level, int32_t levels) {
    if (level.shape == Shape::pairwise) return fill_pairs(op, level.x, level.y, level.out, level.unfilled, levels);
    return fill_with_atom(op, level.atom, level.y, level.out, level.unfilled, level.shape == Shape::atom_left, levels);
}

// The level that computes a op b (not two atoms), with its result block
// stored in *slot.
[[gnu::always_inline]] inline BinaryLevel open_binary_level(Object a, Object b, Object* slot) {
    BinaryLevel level;
    int32_t n;
    if (is_atom(a)) {
        n = sequence_length(b);
        level = {Shape::atom_left, nullptr, sequence_elements(b), a, nullptr, n};
    } else if (is_atom(b)) {
        n = sequence_length(a);
        level = {Shape::atom_right, nullptr, sequence_elements(a), b, nullptr, n};
    } else {
        n = sequence_length(a);
        if (sequence_length(b) != n) sequence_length_error(n, sequence_length(b));
        level = {Shape::pairwise, sequence_elements(a), sequence_elements(b), 0, nullptr, n};
    }
    SequenceBlock* result = new_sequence(n);
    *slot = sequence_object(result);
    level.out = result->elements;
    return level;
}

// After a fill stopped with `unfilled` positions left: the operands x and y of
// the position it stopped at, and that position's result slot; level moves
// on past it.
[[gnu::always_inline]] inline Object* take_inner_pair(BinaryLevel& level, int32_t unfilled, Object& x, Object& y) {
    int32_t at = level.unfilled - unfilled;
    x = level.shape == Shape::pairwise ? level.x[at] : level.atom;
    y = level.y[at];
    if (level.shape == Shape::atom_right) std::swap(x, y);
    Object* slot = level.out + at;
    if (level.shape == Shape::pairwise) level.x += at + 1;
    level.y += at + 1;
    level.out = slot + 1;
    level.unfilled = unfilled - 1;
    return slot;
}

// a op b on the level stack: no level recurses.
[[gnu::noinline]] Object walk_binary_levels(op_code op, Object a, Object b) {
    Object result;
    WalkStack<BinaryLevel> open;
    BinaryLevel level = open_binary_level(a, b, &result);
    for (;;) {
        int32_t unfilled = fill_binary_level(op, level, 0);
        if (unfilled == 0) {
            if (open.empty()) break;
            level = open.pop();
            continue;
        }
        Object x, y;
        Object* slot = take_inner_pair(level, unfilled, x, y);
        open.push(level);
        level = open_binary_level(x, y, slot);
    }
    open.release();
    return result;
}

// a op b (not two atoms), following nesting by recursion for `levels` more
// levels and on the level stack below them.
Object walk_binary(op_code op, Object a, Object b, int32_t levels) {
    if (levels == 0) return walk_binary_levels(op, a, b);
    Object result;
    fill_binary_level(op, open_binary_level(a, b, &result), levels);
    return result;
}

// One open level of a unary walk.
struct UnaryLevel {
    const Object* in;  // next operand element
    Object* out;       // result slot of the next position
    int32_t unfilled;  // positions still to fill
};

Object walk_unary(op_code op, Object a, int32_t levels);

// The result for a sequence element of a unary level with `levels` levels
// of recursion left, or NoValue at 0, where the walk must go on by the
// level stack instead.
[[gnu::noinline]] Object unary_inner(op_code op, Object e, int32_t levels) {
    return levels > 0 ? walk_unary(op, e, levels - 1) : NoValue;
}

// Fills unary results as fill_with_atom does binary ones.
[[gnu::always_inline]] inline int32_t fill_unary(op_code op, const Object* in, Object* out, int32_t n, int32_t levels) {
    integer_handler on_integers = op_handlers[op].on_integers;
    int32_t i = 0;
    for (; i < n; ++i) {
        Object e = in[i];
        Object r;
        if (is_integer(e)) {
            r = on_integers(e, e);
        } else if (is_double(e)) {
            r = op_handlers[op].on_doubles(&double_record(e)->value, &double_record(e)->value);
        } else if ((r = unary_inner(op, e, levels)) == NoValue) {
            break;
        }
        out[i] = r;
    }
    return n - i;
}

[[gnu::always_inline]] inline UnaryLevel open_unary_level(Object a, Object* slot) {
    int32_t n = sequence_length(a);
    SequenceBlock* result = new_sequence(n);
    *slot = sequence_object(result);
    return {sequence_elements(a), result->elements, n};
}

// As take_inner_pair, for a unary level.
[[gnu::always_inline]] inline Object* take_inner_operand(UnaryLevel& level, int32_t unfilled, Object& x) {
    int32_t at = level.unfilled - unfilled;
    x = level.in[at];
    Object* slot = level.out + at;
    level = {level.in + at + 1, slot + 1, unfilled - 1};
    return slot;
}

[[gnu::noinline]] Object walk_unary_levels(op_code op, Object a) {
    Object result;
    WalkStack<UnaryLevel> open;
    UnaryLevel level = open_unary_level(a, &result);
    for (;;) {
        int32_t unfilled = fill_unary(op, level.in, level.out, level.unfilled, 0);
        if (unfilled == 0) {
            if (open.empty()) break;
            level = open.pop();
            continue;
        }
        Object x;
        Object* slot = take_inner_operand(level, unfilled, x);
        open.push(level);
        level = open_unary_level(x, slot);
    }
    open.release();
    return result;
}

Object walk_unary(op_code op, Object a, int32_t levels) {
    if (levels == 0) return walk_unary_levels(op, a);
    Object result;
    UnaryLevel level = open_unary_level(a, &result);
    fill_unary(op, level.in, level.out, level.unfilled, levels);
    return result;
}

}  // namespace

Object sequence_binary_op(op_code op, Object a, Object b) { return walk_binary(op, a, b, walk_recursion_levels); }

Object sequence_unary_op(op_code op, Object a) { return walk_unary(op, a, walk_recursion_levels); }

}  // namespace rt
