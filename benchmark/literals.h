// literals.h - the program's literal table: Objects made once before the
// body runs, each keeping its first reference for the whole run (ownership
// rule 7).
#pragma once

#include "runtime/runtime.h"

namespace program {

using rt::Object;

// Indexes into literal_table, in the order the table is built.
enum Literal {
    time_per_iteration_format,  // "Time/ITERATION= %f seconds\n"
    raw_time_format,            // "Raw Time= %f seconds\n"
    iterations_format,          // "\nITERATIONS= %d\n"
    hexadecimal_format,         // "%x\n", not used
    exit_prompt,                // "Any key to exit\n"
    empty_answer,               // "", the answer when no line was read
    range_prompt,               // not used
    number_prompt,              // not used
    empty_unused,               // "", not used
    escaped_characters,         // newline, tab, ', ", \, carriage return
    escape_letters,             // n, t, ', ", \, r
    blank_characters,           // " \t\n\r", not used
    sign_characters,            // "-+.#"
    hexadecimal_letters,        // "ABCDEF"
    decimal_digits,             // "0123456789"
    decipher_delta,             // 2654435769.0, the delta of decipher_block
    encipher_delta,             // 2654435769.0, the delta of encipher_block
    banner_format,              // "DRELK with %d rounds\n"
    empty_last,                 // "", not used
    literal_count
};

extern Object literal_table[literal_count];

// Builds the table, in order. The program entry calls it once after start-up.
void build_literal_table();

}  // namespace program
