// sorting.cpp - qsort with call-backs, and a merge sort in translated code.
#include "src/sorting.h"

#include "src/literals.h"

namespace words {

namespace {

// -1, 0 or 1 as a goes before, with or after b in the order.
int32_t compare(Object a, Object b, Order order) {
    if (order == alphabetical) return rt::compare_objects(a, b);
    Object count_a = element(a, 1), count_b = element(b, 1);  // integers
    if (count_a != count_b) return count_a > count_b ? -1 : 1;
    return rt::compare_objects(element(a, 2), element(b, 2));
}

// The element that a call-back's address argument points at, borrowed. An
// address arrives as an atom; integer_argument gives its 32 bits back.
Object element_at(Object address) {
    return *reinterpret_cast<const Object*>(uintptr_t(uint32_t(rt::integer_argument(address))));
}

// A call-back owns its arguments, as every translated routine does.
Object compare_at(Object a, Object b, Order order) {
    int32_t result = compare(element_at(a), element_at(b), order);
    rt::release_object(a);
    rt::release_object(b);
    return result;
}

Object qsort_routine = -1;        // the routine number of qsort, -1 without one
Object callback_entries[2] = {};  // one native entry per order

// A stable bottom-up merge sort of the n elements at slots, through a spare
// block of n slots. Elements only move: no count changes.
void merge_sort(Object* slots, int32_t n, Order order) {
    rt::SequenceBlock* spare = rt::new_sequence(n);
    Object* from = slots;
    Object* to = spare->elements;
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t low = 0; low < n; low += 2 * width) {
            int32_t middle = low + width < n ? low + width : n;
            int32_t high = low + 2 * width < n ? low + 2 * width : n;
            int32_t i = low, j = middle, k = low;
            while (i < middle && j < high) to[k++] = compare(from[j], from[i], order) < 0 ? from[j++] : from[i++];
            while (i < middle) to[k++] = from[i++];
            while (j < high) to[k++] = from[j++];
        }
        Object* done = to;
        to = from;
        from = done;
    }
    for (int32_t k = 0; from != slots && k < n; ++k) slots[k] = from[k];
    // The spare slots hold copies that were never counted: they are cleared
    // before the block goes, so that releasing it releases none of them.
    for (int32_t k = 0; k < n; ++k) spare->elements[k] = 0;
    rt::release_object(rt::sequence_object(spare));
}

}  // namespace

Object compare_words_at(Object a, Object b) { return compare_at(a, b, alphabetical); }
Object compare_counts_at(Object a, Object b) { return compare_at(a, b, by_frequency); }

void link_native_sort() {
    // The second build has no call_c_routine: there qsort could be declared
    // but not called, so it is not even looked up. Nor is it on Windows,
    // where the C library's qsort calls its comparison caller-pops and the
    // call-back entries pop their own arguments, as the Win32 API's
    // call-backs do.
    if constexpr (!rt::build::native_calls || rt::build::windows) return;
    Object libc = rt::machine_func(rt::service::open_dll, literal_table[libc_name]);
    if (libc == 0) return;
    // void qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*))
    Object types = sequence_of({rt::c_pointer, rt::c_unsigned_int, rt::c_unsigned_int, rt::c_pointer});
    Object declaration = sequence_of({libc, literal_table[qsort_name], types, rt::c_none});
    qsort_routine = rt::machine_func(rt::service::define_c_routine, declaration);
    rt::release_object(declaration);
    rt::release_object(types);
    rt::release_object(libc);
    if (qsort_routine == -1) return;
    for (int32_t order : {alphabetical, by_frequency})
        callback_entries[order] = rt::machine_func(rt::service::call_back, order);
}

void sort(Object s, Order order) {
    int32_t n = rt::sequence_length(s);
    if (n < 2) return;
    Object* slots = rt::sequence_elements(s);
    if (qsort_routine == -1) {
        merge_sort(slots, n, order);
        return;
    }
    // qsort moves the 32-bit Objects of the element slots themselves; the
    // address goes to native code as an atom, like every address.
    Object base = rt::unsigned_to_atom(uint32_t(uintptr_t(slots)));
    Object arguments = sequence_of({base, n, int32_t(sizeof(Object)), callback_entries[order]});
    rt::release_object(rt::call_c_routine(false, qsort_routine, arguments));
    rt::release_object(arguments);
    rt::release_object(base);
}

}  // namespace words
