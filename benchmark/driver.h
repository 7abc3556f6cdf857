// driver.h - the benchmark's main program: it times 10000 encipher and
// decipher pairs against an empty loop and reports the net time.
#pragma once

#include "runtime/runtime.h"

namespace program {

using rt::Object;

constexpr int32_t iteration_count = 10000;

// The program variables, all starting as the integer 0.
extern Object block, key;                      // {0, 1} and {7, 5, 9, 8}
extern Object first_result, second_result;     // the last encipher and decipher results
extern Object start_time, loop_overhead, net_time;
// The input routines' variables: the digits, the digits with "ABCDEF" and
// with "-+.#", and the two escape tables. The benchmark never reads them.
extern Object digits, hexadecimal_digits, number_characters, escape_letter_table, escaped_character_table;

// One step of the measured loop: first_result = encipher_block(block, key),
// second_result = decipher_block(first_result, key), each argument counted
// for the call and each variable's previous result released after.
void cipher_iteration();

// Writes prompt to file 1, reads one line from file 0 and returns it
// without its last character ("" when no line could be read). A translated
// routine: owns prompt.
Object prompt_for_line(Object prompt);

// The body: banner, the two timed loops, the report, the closing prompt,
// and exit_program(0). Does not return.
[[noreturn]] void program_body();

}  // namespace program
