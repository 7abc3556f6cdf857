// code_memory.cpp - the code area: VirtualAlloc and VirtualProtect.
#include "platform/code_memory.h"

#include <cstring>

#include "platform/windows/win32.h"

namespace rt::platform {

namespace {
// The page that receives new pieces, and how many bytes of it are taken.
uint8_t* current_page = nullptr;
uint32_t page_used = 0;

// Pieces start on 16-byte boundaries, where the processor fetches best.
constexpr uint32_t piece_alignment = 16;

bool protect(uint8_t* page, DWORD protection) {
    DWORD previous;
    return VirtualProtect(page, code_page_size, protection, &previous) != FALSE;
}
}  // namespace

void* place_code(const uint8_t* code, uint32_t size) {
    if (size > code_page_size) return nullptr;
    uint32_t start = (page_used + piece_alignment - 1) & ~(piece_alignment - 1);
    if (current_page == nullptr || start + size > code_page_size) {
        void* page = VirtualAlloc(nullptr, code_page_size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (page == nullptr) return nullptr;
        current_page = static_cast<uint8_t*>(page);
        start = 0;
    } else if (!protect(current_page, PAGE_READWRITE)) {
        return nullptr;
    }
    std::memcpy(current_page + start, code, size);
    page_used = start + size;
    if (!protect(current_page, PAGE_EXECUTE_READ) ||
        !FlushInstructionCache(GetCurrentProcess(), current_page + start, size)) {
        // Nothing on this page may run now: give it up, so that the next
        // piece starts on a fresh page instead of writing beside dead code.
        current_page = nullptr;
        return nullptr;
    }
    return current_page + start;
}

}  // namespace rt::platform
