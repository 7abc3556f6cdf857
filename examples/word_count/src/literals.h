// literals.h - the program's literal table: texts made once after start-up,
// each keeping its first reference for the whole run.
#pragma once

#include "src/patterns.h"

namespace words {

enum Literal {
    count_format,    // "%7d %s\n": a count and its word
    cannot_open,     // "word_count: cannot open %s\n"
    read_mode,       // "r"
    libc_name,       // "libc.so.6"
    qsort_name,      // "qsort"
    more_prompt,     // the pager's prompt, on the last line of a page
    erase_prompt,    // a carriage return, blanks over the prompt, a carriage return
    literal_count
};

extern Object literal_table[literal_count];

// Builds the table. The entry calls it once, after runtime_startup.
void build_literal_table();

}  // namespace words
