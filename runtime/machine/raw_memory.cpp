// raw_memory.cpp - raw blocks, byte copies and fills at addresses, and the
// byte images of floats.
//
// Addresses travel as atoms: unsigned_to_atom going out, and coming in the
// low 32 bits of the truncated value, so that an address above 1073741823,
// handed out as a double, designates the same block when it comes back.
// Addresses are the program's own business and are not checked; the shape
// of every argument is, so that a wrong one ends with a message naming the
// service instead of a read past a block.
#include "runtime/machine/raw_memory.h"

#include <cstring>
#include <limits>

#include "runtime/values/arguments.h"
#include "runtime/values/fatal_path.h"
#include "runtime/values/storage.h"

namespace rt {

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559,
              "the byte images are those of IEEE 754 binary64 and binary32");

namespace {

void* address_of(uint32_t word) { return reinterpret_cast<void*>(uintptr_t(word)); }

// Elements 1 to 3 of the argument of mem_copy or mem_set, each as 32 bits,
// converted in that order.
struct ThreeWords {
    uint32_t destination;  // where the bytes go
    uint32_t second;       // mem_copy: the source address; mem_set: the byte value
    uint32_t count;        // bytes, the 32-bit pattern as a size
};

ThreeWords three_words(const char* service, Object argument) {
    const Object* e = service_elements(service, argument, 3);
    ThreeWords w;
    w.destination = uint32_t(named_integer_argument(service, e[0]));
    w.second = uint32_t(named_integer_argument(service, e[1]));
    w.count = uint32_t(named_integer_argument(service, e[2]));
    return w;
}

// A new sequence of the n bytes at image, least significant first, each 0..255.
Object byte_sequence(const void* image, int32_t n) {
    SequenceBlock* block = new_sequence(n);
    const unsigned char* bytes = static_cast<const unsigned char*>(image);
    for (int32_t i = 0; i < n; ++i) block->elements[i] = bytes[i];
    return sequence_object(block);
}

// The low 8 bits of each of the n elements of argument into image. An
// element that is a double gives the low 8 bits of its truncated value; one
// that is a sequence is a fatal error naming the service.
void read_byte_image(const char* service, Object argument, void* image, int32_t n) {
    service_sequence(service, argument);
    if (sequence_length(argument) != n) fatal_error("sequence has wrong length");
    const Object* e = sequence_elements(argument);
    unsigned char* bytes = static_cast<unsigned char*>(image);
    for (int32_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<unsigned char>(is_integer(e[i]) ? e[i] : named_integer_argument(service, e[i]));
    }
}

[[noreturn]] void atom_expected() { fatal_error("in machine_func an atom was expected, not a sequence"); }

double atom_value(Object argument) { return is_integer(argument) ? double(argument) : double_value(argument); }

}  // namespace

Object allocate_raw_memory(Object argument) {
    // The request is the count's 32-bit pattern as a size, so -1 asks for
    // 4294967295 bytes and is refused. A refusal is the result 0, not the
    // out-of-memory error: the program may try a smaller block. The block
    // comes from the heap beneath storage, the C library's, through its
    // table, so that tests can refuse it like any other heap call.
    uint32_t size = uint32_t(integer_argument(argument));
    return unsigned_to_atom(uint32_t(uintptr_t(storage_heap->allocate(size))));
}

Object free_raw_memory(Object argument) {
    storage_heap->release(address_of(uint32_t(named_integer_argument("free", argument))));
    return 1;
}

Object mem_copy(Object argument) {
    ThreeWords w = three_words("mem_copy", argument);
    // A move, so that overlapping ranges copy as if through a buffer. No
    // bytes, no call: the addresses of an empty copy may be anything.
    if (w.count != 0) std::memmove(address_of(w.destination), address_of(w.second), w.count);
    return 1;
}

Object mem_set(Object argument) {
    ThreeWords w = three_words("mem_set", argument);
    if (w.count != 0) std::memset(address_of(w.destination), int(w.second & 0xFF), w.count);
    return 1;
}

Object atom_to_float64(Object argument) {
    if (is_sequence(argument)) atom_expected();
    double value = atom_value(argument);
    return byte_sequence(&value, 8);
}

Object float64_to_atom(Object argument) {
    double value;
    read_byte_image("float64_to_atom", argument, &value, 8);
    return new_double(value);
}

Object atom_to_float32(Object argument) {
    if (is_sequence(argument)) atom_expected();
    // Rounded to the nearest float, ties to even; beyond the float range
    // the IEEE overflow to an infinity of the same sign.
    float value = static_cast<float>(atom_value(argument));
    return byte_sequence(&value, 4);
}

Object float32_to_atom(Object argument) {
    float value;
    read_byte_image("float32_to_atom", argument, &value, 4);
    return new_double(double(value));
}

}  // namespace rt
