// constructors.cpp - new sequences, strings and private copies.
#include <cstring>

#include "runtime/values/object.h"

namespace rt {

SequenceBlock* new_sequence(int32_t n) {
    // A count this large would wrap the size around 32 bits and get a tiny
    // block; no such block can exist in this process.
    uint64_t bytes = 4 * (uint64_t(uint32_t(n)) + 1) + sizeof(SequenceBlock);
    if (bytes > largest_storage_request) storage_out_of_memory();
    SequenceBlock* block = static_cast<SequenceBlock*>(storage_alloc(uint32_t(bytes)));
    block->elements = block->slots();
    block->length = n;
    block->count = 1;
    block->postfill = 0;
    block->slots()[n] = NoValue;
    return block;
}

Object new_string(const char* text) {
    int32_t length = int32_t(std::strlen(text));
    SequenceBlock* block = new_sequence(length);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (int32_t i = 0; i < length; ++i) block->elements[i] = bytes[i];
    return sequence_object(block);
}

Object sequence_of(std::initializer_list<Object> elements) {
    SequenceBlock* block = new_sequence(int32_t(elements.size()));
    Object* slot = block->elements;
    for (Object e : elements) {
        add_reference(e);
        *slot++ = e;
    }
    return sequence_object(block);
}

SequenceBlock* clone_sequence(SequenceBlock* block) {
    SequenceBlock* copy = new_sequence(block->length);
    const Object* from = block->elements;
    Object* to = copy->elements;
    for (;;) {
        Object e = *from++;
        *to++ = e;
        if (e == NoValue) break;
        add_reference(e);
    }
    if (--block->count == 0) dispose_object(sequence_object(block));
    return copy;
}

}  // namespace rt
