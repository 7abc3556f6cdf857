// literals.cpp - building the literal table.
#include "benchmark/literals.h"

namespace program {

// Fills a fixed array of runtime Objects with strings and two doubles, each stored under its enum
// index and not by list position. The stores are plain assignments that release nothing, so the
// build runs once, before a slot is read.
Object literal_table[literal_count];

void build_literal_table() {
    literal_table[time_per_iteration_format] = rt::new_string("Time/ITERATION= %f seconds\n");
    literal_table[raw_time_format] = rt::new_string("Raw Time= %f seconds\n");
    literal_table[iterations_format] = rt::new_string("\nITERATIONS= %d\n");
    literal_table[hexadecimal_format] = rt::new_string("%x\n");
    literal_table[exit_prompt] = rt::new_string("Any key to exit\n");
    literal_table[empty_answer] = rt::new_string("");
    literal_table[range_prompt] = rt::new_string("A number from %g to %g is expected here - try again\n");
    literal_table[number_prompt] = rt::new_string("A number is expected - try again\n");
    literal_table[empty_unused] = rt::new_string("");
    // Pairs with escape_letters below, position by position: newline with n, tab with t, carriage
    // return with r. Change both together.
    literal_table[escaped_characters] = rt::new_string("\n\t'\"\\\r");
    literal_table[escape_letters] = rt::new_string("nt'\"\\r");
    literal_table[blank_characters] = rt::new_string(" \t\n\r");
    literal_table[sign_characters] = rt::new_string("-+.#");
    literal_table[hexadecimal_letters] = rt::new_string("ABCDEF");
    literal_table[decimal_digits] = rt::new_string("0123456789");
    // Made as a double because 2654435769 is above 2147483647, the largest int32_t.
    literal_table[decipher_delta] = rt::new_double(2654435769.0);
    literal_table[encipher_delta] = rt::new_double(2654435769.0);
    literal_table[banner_format] = rt::new_string("DRELK with %d rounds\n");
    literal_table[empty_last] = rt::new_string("");
}

}  // namespace program
