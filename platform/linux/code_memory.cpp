// code_memory.cpp - the code area: mmap and mprotect.
#include "platform/code_memory.h"

#include <sys/mman.h>

#include <cstring>

namespace rt::platform {

namespace {
// The page that receives new pieces, and how many bytes of it are taken.
uint8_t* current_page = nullptr;
uint32_t page_used = 0;

// Pieces start on 16-byte boundaries, where the processor fetches best.
constexpr uint32_t piece_alignment = 16;

bool make_executable(uint8_t* page) { return mprotect(page, code_page_size, PROT_READ | PROT_EXEC) == 0; }
}  // namespace

void* place_code(const uint8_t* code, uint32_t size) {
    if (size > code_page_size) return nullptr;
    uint32_t start = (page_used + piece_alignment - 1) & ~(piece_alignment - 1);
    if (current_page == nullptr || start + size > code_page_size) {
        void* page = mmap(nullptr, code_page_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) return nullptr;
        current_page = static_cast<uint8_t*>(page);
        start = 0;
    } else if (mprotect(current_page, code_page_size, PROT_READ | PROT_WRITE) != 0) {
        return nullptr;
    }
    std::memcpy(current_page + start, code, size);
    page_used = start + size;
    if (!make_executable(current_page)) {
        // Nothing on this page may run now: give it up, so that the next
        // piece starts on a fresh page instead of writing beside dead code.
        current_page = nullptr;
        return nullptr;
    }
    return current_page + start;
}

}  // namespace rt::platform
