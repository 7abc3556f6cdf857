// code_memory.cpp - the code area: VirtualAlloc and VirtualProtect.
#include "platform/code_memory.h"

#include <cstring>

#include "platform/windows/win32.h"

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

bool protect(uint8_t* page, DWORD protection) {
    DWORD previous;
    return VirtualProtect(page, code_page_size, protection, &previous) != FALSE;
}
}  // namespace

void* place_code(const uint8_t* code, uint32_t size) {
    if (size > code_page_size) return nullptr;
    uint32_t start = (code_memory_state.page_used + piece_alignment - 1) & ~(piece_alignment - 1);
    if (code_memory_state.current_page == nullptr || start + size > code_page_size) {
        void* page = VirtualAlloc(nullptr, code_page_size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (page == nullptr) return nullptr;
        code_memory_state.current_page = static_cast<uint8_t*>(page);
        start = 0;
    } else if (!protect(code_memory_state.current_page, PAGE_READWRITE)) {
        return nullptr;
    }
    std::memcpy(code_memory_state.current_page + start, code, size);
    code_memory_state.page_used = start + size;
    if (!protect(code_memory_state.current_page, PAGE_EXECUTE_READ) ||
        !FlushInstructionCache(GetCurrentProcess(), code_memory_state.current_page + start, size)) {
        // Nothing on this page may run now: give it up, so that the next
        // piece starts on a fresh page instead of writing beside dead code.
        code_memory_state.current_page = nullptr;
        return nullptr;
    }
    return code_memory_state.current_page + start;
}

}  // namespace rt::platform
