// literals.cpp - the texts of the literal table.
#include "src/literals.h"

namespace words {

Object literal_table[literal_count];

void build_literal_table() {
    // The texts stand in the order of enum Literal, whose values index the table. The assertion
    // below checks only their number, so two swapped texts would still compile.
    static const char* const texts[] = {
        "%7d %s\n", "word_count: cannot open %s\n", "r", "libc.so.6", "qsort",
        "-- more: Space for a page, Enter for a line, q to stop --",
        "\r                                                          \r",
    };
    static_assert(sizeof texts / sizeof texts[0] == literal_count, "one text for each literal");
    for (int32_t i = 0; i < literal_count; ++i) literal_table[i] = rt::new_string(texts[i]);
}

}  // namespace words
