// object.h - the Object encoding, the two heap records, and the inline tests
// and reference counting that all of the run time and translated code use.
//
// An Object is one 32-bit word. Its signed value classifies it:
//
//   integer    v >= -1073741824                 the value itself (31 bits)
//   NoValue    v == -1073741825 (0xBFFFFFFF)     no value; sequence terminator
//   double     0xA0000000 .. 0xBFFFFFFE          0xA0000000 | (BoxedDouble address >> 3)
//   sequence   0x80000000 .. 0x9FFFFFFF          0x80000000 | (SequenceBlock address >> 3)
//
// Doubles and sequences are the pointers; only they carry reference counts.
// Decoding a pointer is one shift left by 3: the tag bits fall off the top,
// which is why every record starts on an 8-byte boundary below 4 GiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/assertion.h"
#include "runtime/values/storage.h"

namespace rt {

static_assert(sizeof(void*) == 4, "Objects hold 32-bit addresses: build for i386 (-m32)");

using Object = int32_t;

constexpr Object MIN_INTEGER = -1073741824;    // 0xC0000000, the smallest integer
constexpr Object MAX_INTEGER = 1073741823;     // 0x3FFFFFFF, the largest integer
constexpr Object NoValue = -1073741825;        // 0xBFFFFFFF
constexpr Object LOWEST_DOUBLE = -1610612736;  // 0xA0000000; below it lie the sequences
constexpr uint32_t DOUBLE_TAG = 0xA0000000u;
constexpr uint32_t SEQUENCE_TAG = 0x80000000u;

// ---------------------------------------------------------------------------
// Classification: one comparison each.

inline bool is_integer(Object x) { return x >= MIN_INTEGER; }
inline bool is_pointer(Object x) { return x < NoValue; }        // double or sequence
inline bool is_sequence(Object x) { return x < LOWEST_DOUBLE; }
inline bool is_atom(Object x) { return x >= LOWEST_DOUBLE; }     // integer or double (NoValue never asks)
inline bool is_double(Object x) {                                 // one unsigned comparison
    return uint32_t(x) - DOUBLE_TAG < uint32_t(NoValue) - DOUBLE_TAG;
}

// The test that an exact 32-bit sum or difference r of two integers is still
// an integer: (r - 0x40000000) modulo 2^32, read as signed, is negative.
inline bool sum_fits_integer(int32_t r) { return int32_t(uint32_t(r) - 0x40000000u) < 0; }

// The run time's integer conversion of a double: truncate toward zero to a
// 64-bit integer and keep the low 32 bits (2.7 gives 2, -2.7 gives -2,
// 4294967297.0 gives 1). Magnitudes of 2^63 and more, and NaN, give 0.
inline int32_t truncate_to_int32(double d) {
    if (d > -2147483649.0 && d < 2147483648.0) return int32_t(d);
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return 0;
    return int32_t(uint32_t(uint64_t(int64_t(d))));
}

// ---------------------------------------------------------------------------
// The records.

// A boxed 64-bit double. While it sits on the double_free_list its first
// word holds the address of the next free record instead of the value.
// Packed to 4 bytes: the i386 System V ABI lays it out so by itself, while
// the Windows ABI would align the double to 8 and pad the record to 16.
#pragma pack(push, 4)
struct BoxedDouble {
    double value;   // the number
    int32_t count;  // references to this record; the third word, as in SequenceBlock
};
#pragma pack(pop)
static_assert(sizeof(BoxedDouble) == 12, "a BoxedDouble is a 12-byte storage request");
static_assert(offsetof(BoxedDouble, count) == 8, "the count is the third word of every record");

// A sequence: a header of four words and then the element slots, the last
// element followed by the NoValue terminator.
struct SequenceBlock {
    Object* elements;  // element 1; past the header when prepending left front room
    int32_t length;    // number of elements; during dispose_object, the resume slot
    int32_t count;     // references; during dispose_object, the parent block
    int32_t postfill;  // spare slots after the terminator, for growing in place

    // The first slot after the header, where elements start in a new block.
    Object* slots() { return reinterpret_cast<Object*>(this + 1); }
};
static_assert(sizeof(SequenceBlock) == 16, "the sequence header is four 32-bit words");
static_assert(offsetof(SequenceBlock, count) == 8, "the count is the third word of every record");

// ---------------------------------------------------------------------------
// Encoding and decoding.

// Records start on 8-byte boundaries; telling the compiler lets it see that
// decoding an Object it has just encoded gives the same record back, so a
// value just stored into a new double is used from its register.
// Decoding as the wrong kind reads a record that is not there: the checking
// builds stop at it.
inline uintptr_t record_address(Object x) { return uintptr_t(uint32_t(x) << 3); }
inline BoxedDouble* double_record(Object x) {
    RT_ASSERT(is_double(x), "decoding an Object as a double that is not one");
    return static_cast<BoxedDouble*>(__builtin_assume_aligned(reinterpret_cast<void*>(record_address(x)), 8));
}
inline SequenceBlock* sequence_block(Object x) {
    RT_ASSERT(is_sequence(x), "decoding an Object as a sequence that is not one");
    return static_cast<SequenceBlock*>(__builtin_assume_aligned(reinterpret_cast<void*>(record_address(x)), 8));
}
inline double double_value(Object x) { return double_record(x)->value; }
inline Object double_object(BoxedDouble* d) { return Object((uint32_t(uintptr_t(d)) >> 3) | DOUBLE_TAG); }
inline Object sequence_object(SequenceBlock* s) { return Object((uint32_t(uintptr_t(s)) >> 3) | SEQUENCE_TAG); }

// The count of a pointer of either kind: the third word of its record.
inline int32_t& count_of(Object x) { return reinterpret_cast<int32_t*>(record_address(x))[2]; }

// The length and elements of a sequence Object.
inline int32_t sequence_length(Object s) { return sequence_block(s)->length; }
inline Object* sequence_elements(Object s) { return sequence_block(s)->elements; }

// ---------------------------------------------------------------------------
// The double free list (values_state.h): BoxedDoubles whose count reached
// zero, last in first out, each adding 1 to cache_weight. Recycles the
// doubles that arithmetic makes and drops at a high rate without reaching
// the allocator.

inline BoxedDouble*& free_double_link(BoxedDouble* d) { return *reinterpret_cast<BoxedDouble**>(d); }

[[gnu::always_inline]] inline void push_free_double(BoxedDouble* d) {
    STORAGE_POISON(d, sizeof(BoxedDouble));
    STORAGE_UNPOISON(d, sizeof(BoxedDouble*));
    free_double_link(d) = values_state.double_free_list;
    values_state.double_free_list = d;
    ++values_state.cache_weight;
    count_use(values_state.double_record_uses.freed);
}

// ---------------------------------------------------------------------------
// The ownership rules. The run time and translated code both follow them,
// and code that relies on one cites it by number ("ownership rule 4").
//
//   1. A constructor returns a record with count 1; that reference belongs
//      to whoever called it.
//   2. Storing an Object into a variable, a sequence slot or a holder, or
//      returning it from a variable that stays alive, adds a reference
//      (add_reference); the one exception is a value just made and handed
//      over directly.
//   3. An assignment computes the new value first, stores it, and only then
//      releases the variable's old value (assign, below), so a new value
//      computed from the variable itself is safe even when it is the same
//      record.
//   4. A translated routine owns its parameters: the caller adds a
//      reference for each argument that it also keeps, and the routine
//      releases every parameter and every local before it returns. Its
//      result is a new reference that the caller takes over.
//   5. The run time's operations (operators, printing, sequence operations,
//      services) borrow their Object arguments and return new references,
//      unless their header says otherwise.
//   6. The old value of a variable known to hold only a double, or only a
//      sequence whose elements are integers, may be given up with
//      dispose_object_shallow when its count reaches 0; every other value
//      with dispose_object. The two give the same result wherever the
//      shallow form's precondition holds.
//   7. The objects of the program's literal table keep their first
//      reference for the whole run and are never freed.

// ---------------------------------------------------------------------------
// Constructors. Each returns one reference (count 1) to its caller (rule 1).

// A new double (never an integer, even for an integral value).
[[gnu::always_inline]] inline Object new_double(double value) {
    BoxedDouble* d = values_state.double_free_list;
    if (d != nullptr) {
        values_state.double_free_list = free_double_link(d);
        STORAGE_UNPOISON(d, sizeof(BoxedDouble));
        --values_state.cache_weight;
        count_use(values_state.double_record_uses.reused);
    } else {
        d = static_cast<BoxedDouble*>(storage_alloc(sizeof(BoxedDouble)));
        count_use(values_state.double_record_uses.allocated);
    }
    d = static_cast<BoxedDouble*>(__builtin_assume_aligned(d, 8));
    d->value = value;
    d->count = 1;
    return double_object(d);
}

// A new block of n elements (n >= 0): count 1, postfill 0, elements right
// after the header, element n + 1 = NoValue. Elements 1..n are not set: the
// caller stores every one of them before the sequence is used, and encodes
// the block with sequence_object when it needs the Object. A count whose
// block could not exist is the out-of-memory error.
SequenceBlock* new_sequence(int32_t n);

// A new sequence of the bytes of a NUL-terminated text, each as 0..255.
Object new_string(const char* text);

// A new sequence of the given Objects in order, the value list {a, b, ...}
// of translated code: each element is counted once more (rule 2), so the
// caller keeps its own references.
Object sequence_of(std::initializer_list<Object> elements);

// A new block with the same elements as block (each pointer element counted
// once more, rule 2). Consumes one reference to block, unlike rule 5.
SequenceBlock* clone_sequence(SequenceBlock* block);

// ---------------------------------------------------------------------------
// Reference counting, written inline wherever an Object is copied or given up
// (forced in line, as new_double is: translated code does one or the other in
// nearly every statement).

// Frees a sequence whose count is 0 and releases all it refers to, without
// recursion (dispose.cpp).
void dispose_sequence(Object x);

// Precondition: x is a pointer whose count is exactly 0. Frees x and
// releases everything that it refers to.
[[gnu::always_inline]] inline void dispose_object(Object x) {
    RT_ASSERT(is_pointer(x) && count_of(x) == 0, "dispose_object of a record that is still referred to");
    if (x >= LOWEST_DOUBLE) {
        push_free_double(double_record(x));
    } else {
        dispose_sequence(x);
    }
}

// Precondition: as dispose_object, and none of a sequence's elements is a
// pointer. Frees x without visiting its elements (rule 6).
void dispose_object_shallow(Object x);

[[gnu::always_inline]] inline void add_reference(Object x) {
    if (is_pointer(x)) ++count_of(x);
}

[[gnu::always_inline]] inline void release_object(Object x) {
    if (is_pointer(x) && --count_of(x) == 0) dispose_object(x);
}

// variable = value, by rule 3: value, a reference that the caller hands
// over, is stored first and the variable's old value released after, so an
// assignment computed from the variable itself is safe.
[[gnu::always_inline]] inline void assign(Object& variable, Object value) {
    Object old = variable;
    variable = value;
    release_object(old);
}

// variable = new_double(value), the assignment of a computed double, in one
// step: the same record from the head of the double free list, the same
// store and the same release of the old value as assign(variable,
// new_double(value)), and so the same list, counts and cache_weight after.
// Where the old value is a double that goes back onto the list, it takes
// the place of the record just taken, and the list's head and cache_weight
// are each written once instead of twice: code that assigns doubles in
// every statement makes the pair its chain through memory. The checking
// builds take the two steps, which poison what they free and count.
[[gnu::always_inline]] inline void assign_new_double(Object& variable, double value) {
    BoxedDouble* d = values_state.double_free_list;
    if (build::sanitize || d == nullptr) [[unlikely]] {
        assign(variable, new_double(value));
        return;
    }
    BoxedDouble* rest = free_double_link(d);
    d = static_cast<BoxedDouble*>(__builtin_assume_aligned(d, 8));
    d->value = value;
    d->count = 1;
    Object old = variable;
    variable = double_object(d);
    // The old value is most often the variable's own record of the last
    // assignment like this one: a double that no one else refers to. So a
    // double is looked for first, which settles that it is a pointer too.
    if (is_double(old)) [[likely]] {
        if (--count_of(old) == 0) [[likely]] {
            free_double_link(double_record(old)) = rest;
            values_state.double_free_list = double_record(old);
            return;
        }
    } else if (is_pointer(old) && --count_of(old) == 0) {
        values_state.double_free_list = rest;
        --values_state.cache_weight;
        dispose_sequence(old);
        return;
    }
    values_state.double_free_list = rest;
    --values_state.cache_weight;
}

}  // namespace rt
