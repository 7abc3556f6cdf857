// program_values.h - values that the test programs and benchmarks make from
// C++ data: a string of a text's bytes (zero bytes among them too) and a
// sequence of integers. Each returns one new reference.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/runtime.h"

namespace test_program {

inline rt::Object text(const std::string& s) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(s.size()));
    for (size_t i = 0; i < s.size(); ++i) block->elements[i] = static_cast<unsigned char>(s[i]);
    return rt::sequence_object(block);
}

inline rt::Object integers(std::initializer_list<int32_t> elements) {
    rt::SequenceBlock* s = rt::new_sequence(int32_t(elements.size()));
    int32_t i = 0;
    for (int32_t e : elements) s->elements[i++] = e;
    return rt::sequence_object(s);
}

}  // namespace test_program
