// assertion.cpp - the report of a failed RT_ASSERT.
#include "platform/assertion.h"

#include <cstdio>
#include <cstdlib>

namespace rt::platform {

void assertion_failed(const char* file, int line, const char* condition, const char* reason) {
    std::fprintf(stderr, "thrumble: %s:%d: %s (%s)\n", file, line, reason, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace rt::platform
