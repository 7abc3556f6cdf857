// code_memory.cpp - the code area: mmap and mprotect.
#include "platform/code_memory.h"

#include <sys/mman.h>

#include <cstring>

namespace rt::platform {

namespace {
// Everything the code area keeps between calls. Never made afresh, not even
// by a start-up: pages are never given back, since native code may still
// hold an entry on one, so a start-up goes on filling the current page
// rather than mapping a new one for each run of a test or fuzz target.
struct CodeMemoryState {
    // The page that receives new pieces; null before the first and after a
    // page that could not be made executable.
    uint8_t* current_page = nullptr;
    // Bytes of it taken.
    uint32_t page_used = 0;
};
CodeMemoryState code_memory_state;

// Pieces start on 16-byte boundaries, where the processor fetches best.
constexpr uint32_t piece_alignment = 16;

bool make_executable(uint8_t* page) { return mprotect(page, code_page_size, PROT_READ | PROT_EXEC) == 0; }
}  // namespace

void* place_code(const uint8_t* code, uint32_t size) {
    if (size > code_page_size) return nullptr;
    uint32_t start = (code_memory_state.page_used + piece_alignment - 1) & ~(piece_alignment - 1);
    if (code_memory_state.current_page == nullptr || start + size > code_page_size) {
        void* page = mmap(nullptr, code_page_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) return nullptr;
        code_memory_state.current_page = static_cast<uint8_t*>(page);
        start = 0;
    } else if (mprotect(code_memory_state.current_page, code_page_size, PROT_READ | PROT_WRITE) != 0) {
        return nullptr;
    }
    std::memcpy(code_memory_state.current_page + start, code, size);
    code_memory_state.page_used = start + size;
    if (!make_executable(code_memory_state.current_page)) {
        // Nothing on this page may run now: give it up, so that the next
        // piece starts on a fresh page instead of writing beside dead code.
        code_memory_state.current_page = nullptr;
        return nullptr;
    }
    return code_memory_state.current_page + start;
}

}  // namespace rt::platform
