// driver.cpp - the translated main program.
#include "benchmark/driver.h"

#include "benchmark/cipher.h"
#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"

namespace program {

// Runs the cipher benchmark from start to finish. The program body sets the modulus, fills the
// digit tables, block and key, then times an empty loop and an equal number of cipher iterations
// and reports the difference. The iterations work on shared program variables, so the modulus,
// block and key must be set before the first one. Routines that own their parameters release them,
// so a reference is added before each argument that its variable or the literal table must keep.
Object block = 0, key = 0;
Object first_result = 0, second_result = 0;
Object start_time = 0, loop_overhead = 0, net_time = 0;
Object digits = 0, hexadecimal_digits = 0, number_characters = 0, escape_letter_table = 0,
       escaped_character_table = 0;

namespace {

// A new one-element sequence {x} for printf's values; x is counted.
Object values_of(Object x) {
    rt::SequenceBlock* values = rt::new_sequence(1);
    rt::add_reference(x);
    values->elements[0] = x;
    return rt::sequence_object(values);
}

// printf(1, format, {x}) and the values given up after.
void print_one(Literal format, Object x) {
    Object values = values_of(x);
    rt::release_object(rt::printf(1, literal_table[format], values));
    rt::release_object(values);
}

// Elements go in as plain integers without counting, so each must lie within the integer atom
// range.
Object new_integer_sequence(std::initializer_list<int32_t> elements) {
    rt::SequenceBlock* s = rt::new_sequence(int32_t(elements.size()));
    Object* slot = s->elements;
    for (int32_t e : elements) *slot++ = e;
    return rt::sequence_object(s);
}

}  // namespace

void cipher_iteration() {
    // encipher_block releases both arguments; without these two counts the first iteration would
    // use up the references held by the variables, and the next would read disposed blocks.
    rt::add_reference(block);
    rt::add_reference(key);
    assign(first_result, encipher_block(block, key));
    // first_result must outlive decipher_block, which gives up one count of it.
    rt::add_reference(first_result);
    rt::add_reference(key);
    assign(second_result, decipher_block(first_result, key));
}

Object prompt_for_line(Object prompt) {
    Object answer = 0;
    Object result = 0;
    rt::write_to_file(1, prompt);
    assign(answer, rt::read_line(0));
    rt::write_to_file(1, 10);
    // read_line may give an atom instead of a sequence, so the kind is tested before the length is
    // read.
    if (rt::is_sequence(answer) && rt::sequence_length(answer) > 0) {
        rt::sequences_state.slice_target = &result;
        // The slice lands in result through slice_target, which must be set first. A line of 3
        // elements keeps 1 to 2; a line of 1 asks for 1 to 0, which is empty.
        rt::take_slice(answer, 1, rt::sequence_length(answer) - 1);
    } else {
        rt::add_reference(literal_table[empty_answer]);
        assign(result, literal_table[empty_answer]);
    }
    // Both hold only character codes (ownership rule 6).
    if (rt::is_pointer(prompt) && --rt::count_of(prompt) == 0) rt::dispose_object_shallow(prompt);
    if (rt::is_pointer(answer) && --rt::count_of(answer) == 0) rt::dispose_object_shallow(answer);
    return result;
}

void program_body() {
    // 2^32 is too large for an integer atom, so the modulus is a double, which lets the block
    // routines take their power-of-two loop.
    assign(cipher_modulus, rt::op_handlers[rt::op_power].on_integers(2, 32));
    print_one(banner_format, 32);

    rt::add_reference(literal_table[decimal_digits]);
    assign(digits, literal_table[decimal_digits]);
    rt::concatenate(&hexadecimal_digits, digits, literal_table[hexadecimal_letters]);
    rt::concatenate(&number_characters, digits, literal_table[sign_characters]);
    rt::add_reference(literal_table[escape_letters]);
    assign(escape_letter_table, literal_table[escape_letters]);
    rt::add_reference(literal_table[escaped_characters]);
    assign(escaped_character_table, literal_table[escaped_characters]);

    assign(block, new_integer_sequence({0, 1}));
    // The key must hold integers only: key_element reads them uncounted, and the block routines
    // dispose of the key shallowly.
    assign(key, new_integer_sequence({7, 5, 9, 8}));

    // The empty loop: a plain machine counter, no Object work.
    assign(start_time, rt::new_double(rt::elapsed_seconds()));
    for (int32_t i = 1; i <= iteration_count; ++i) {
        asm volatile("" : : "r"(i));  // keeps the empty loop from being optimised away
    }
    Object end_time = rt::new_double(rt::elapsed_seconds());
    assign(loop_overhead, rt::new_double(rt::double_value(end_time) - rt::double_value(start_time)));

    assign(start_time, rt::new_double(rt::elapsed_seconds()));
    for (int32_t i = 1; i <= iteration_count; ++i) cipher_iteration();
    Object stop_time = rt::new_double(rt::elapsed_seconds());
    Object raw_time = rt::new_double(rt::double_value(stop_time) - rt::double_value(start_time));
    rt::release_object(stop_time);
    // With 0.50 s raw and 0.01 s for the empty loop, the net time is 0.49 s, or 0.000049 s per
    // iteration over 10000.
    assign(net_time, rt::new_double(rt::double_value(raw_time) - rt::double_value(loop_overhead)));
    rt::release_object(raw_time);
    rt::release_object(end_time);

    print_one(iterations_format, iteration_count);
    print_one(raw_time_format, net_time);
    Object per_iteration = rt::new_double(rt::double_value(net_time) / double(iteration_count));
    print_one(time_per_iteration_format, per_iteration);
    rt::release_object(per_iteration);

    // prompt_for_line owns its prompt, so this count keeps the table's own reference intact.
    rt::add_reference(literal_table[exit_prompt]);
    Object answer = prompt_for_line(literal_table[exit_prompt]);
    rt::release_object(answer);

    rt::exit_program(0);
}

}  // namespace program
