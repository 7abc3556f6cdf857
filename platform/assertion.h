// assertion.h - RT_ASSERT, the run time's one check of a precondition that
// its callers must meet and nothing else tests: decoding an Object as the
// kind it is, disposing of a record nobody refers to, and the like.
//
//   RT_ASSERT(is_double(x), "decoding a double that is not one");
//
// In the sanitizer and fuzz builds, and in the checked package, a false
// condition ends the process at once with the reason, where it happens,
// instead of as a wrong value far away; the fuzzer records it as a crash. In the deliverables the condition
// is compiled but never evaluated, so it costs nothing on the measured path
// and still has to stay valid code.
#pragma once

#include "platform/build_switches.h"

namespace rt::platform {

// Writes "thrumble: FILE:LINE: REASON (CONDITION)" to standard error and
// aborts.
[[noreturn]] void assertion_failed(const char* file, int line, const char* condition, const char* reason);

}  // namespace rt::platform

#define RT_ASSERT(condition, reason)                                                             \
    do {                                                                                         \
        if constexpr (::rt::build::assertions) {                                                 \
            if (!(condition)) ::rt::platform::assertion_failed(__FILE__, __LINE__, #condition, reason); \
        }                                                                                        \
    } while (0)
