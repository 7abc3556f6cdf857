/* native_sample.h - what the test library and the tests that read its
 * variables both need to know: the record of the last eight arguments. */
#pragma once

#include <stdint.h>

/* The eight arguments of the last sample_take_eight, in their C forms. */
struct SampleEight {
    int32_t a;
    double b;
    uint32_t c;
    double d;
    int32_t e;
    uint32_t f;
    double g;
    int32_t h;
};
