// prefixed_heap.h - the C library's heap with an 8-byte prefix of our own
// before every block, whose last byte is 0, for a heap that says nothing
// of the byte before its blocks (heap.h wants it at most 248): the Windows
// heap, and the C library's under AddressSanitizer, where that byte is a
// red zone. Blocks stay on the heap's 8-byte boundaries. Each system adds
// the usable-size query of its C library.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace rt::platform::prefixed_heap {

constexpr uint32_t prefix = 8;

inline void* with_prefix(void* base) {
    if (base == nullptr) return nullptr;
    char* block = static_cast<char*>(base) + prefix;
    block[-1] = 0;
    return block;
}

// The null block stays null, as free and realloc take it.
inline void* base_of(void* block) { return block == nullptr ? nullptr : static_cast<char*>(block) - prefix; }

// A size within the prefix of 4 GiB is refused, as the C library refuses
// it, rather than wrapped around to a few bytes.
constexpr uint32_t largest_size = UINT32_MAX - prefix;

inline void* allocate(uint32_t size) { return size > largest_size ? nullptr : with_prefix(std::malloc(size + prefix)); }
inline void release(void* block) { std::free(base_of(block)); }
inline void* resize(void* block, uint32_t size) {
    return size > largest_size ? nullptr : with_prefix(std::realloc(base_of(block), size + prefix));
}

}  // namespace rt::platform::prefixed_heap
