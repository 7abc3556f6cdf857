// enciphered_block.cpp - the block that the benchmark's measured loop
// enciphers, as this build's cipher makes it: encipher_block({0, 1},
// {7, 5, 9, 8}) with the modulus the program body sets, run as the loop runs
// it, with each set of the arithmetic handlers' forms that the processor
// runs. bench/compare checks every other program's enciphered block against
// it before timing them. Prints one line per set, "FORMS: Y Z", and whether
// decipher_block gave the block back.
#include <cstdio>

#include "benchmark/cipher.h"
#include "benchmark/driver.h"
#include "benchmark/inline_patterns.h"
#include "benchmark/literals.h"
#include "runtime/operators/processor_forms.h"
#include "runtime/runtime.h"
#include "tests/programs/program_values.h"

namespace {

rt::RoutineEntry routine_table[] = {{"", nullptr, 0, rt::routine_table_end, 0}};

double element(rt::Object block, int i) {
    rt::Object e = rt::sequence_elements(block)[i];
    return rt::is_integer(e) ? double(e) : rt::double_value(e);
}

}  // namespace

int main() {
    rt::runtime_startup(routine_table, 1000);
    program::build_literal_table();
    program::assign(program::cipher_modulus, rt::op_handlers[rt::op_power].on_integers(2, 32));
    program::assign(program::block, test_program::integers({0, 1}));
    program::assign(program::key, test_program::integers({7, 5, 9, 8}));
    const rt::ProcessorForms own = rt::processor_forms;
    int status = 0;
    for (rt::ProcessorForms forms : {rt::ProcessorForms::sse2, rt::ProcessorForms::sse41_fma}) {
        if (forms > own) continue;
        rt::processor_forms = forms;
        program::cipher_iteration();
        program::cipher_iteration();
        bool back = element(program::second_result, 0) == 0.0 && element(program::second_result, 1) == 1.0;
        const char* name = forms == rt::ProcessorForms::sse41_fma ? "SSE4.1 and FMA3" : "SSE2";
        std::printf("%s: %.0f %.0f%s\n", name, element(program::first_result, 0), element(program::first_result, 1),
                    back ? "" : " (not deciphered back)");
        if (!back) status = 1;
    }
    return status;
}
