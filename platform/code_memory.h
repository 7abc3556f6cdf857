// code_memory.h - memory from which the processor may run code that the run
// time writes (the call-back entries): pages mapped by the run time
// (VirtualAlloc, then VirtualProtect, on Windows; mmap and mprotect on
// Linux), never writable and executable at the same time, never freed.
#pragma once

#include <cstdint>

namespace rt::platform {

// The most bytes that one piece of code may have.
constexpr uint32_t code_page_size = 4096;

// Copies size bytes (at most code_page_size) of machine code into the code
// area and returns the address at which they may now be run, or null when
// no page could be mapped or made executable. The page that receives them
// is writable only while this runs: it is mapped fresh, or its earlier
// pieces are taken out of execution for the copy, and then it is made
// read-and-execute. Single-threaded, like the run time: no code on that
// page may run while the copy is made (a piece that is itself running
// further up the stack only continues after this has returned).
void* place_code(const uint8_t* code, uint32_t size);

}  // namespace rt::platform
