// harness.h - what every fuzz target shares: the run time set up afresh for
// each input on the varied heap (varied_heap.h), the outcome that each step
// of an input must have, and the report of a finding.
//
// A target is one file:
//
//   void one_input(const uint8_t* data, size_t size) { ... }
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//       return fuzz::run(data, size, one_input);
//   }
//
// Before each step that may end the program, the target says what must
// happen (expect_return or expect_fatal), runs the step and calls
// step_returned. A fatal error is no finding when it was expected with
// exactly the message that the console shows; anything else that is wrong
// (a broken invariant the target checks, a sanitizer report, a crash, an
// unexpected or different fatal error, storage not given back) is. Once the
// heap has refused a request that the input's plan chose, the out-of-memory
// error is an expected ending of any step.
//
// In the fuzz build a fatal error ends only the run: exit_process returns to
// run(), which checks the outcome and returns. In the replay build (every
// other build) it ends the process, and the same check runs as an exit hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/lifecycle/startup.h"
#include "support/varied_heap.h"

namespace fuzz {

// Runs one input through body with the run time set up afresh: fresh
// storage on the varied heap with the input's plan (its "~heap" line, cut
// off before body sees the input), a fresh headless console, the file table
// as start-up leaves it, and an error file that goes nowhere.
int run(const uint8_t* data, size_t size, void (*body)(const uint8_t* data, size_t size));

// The routine_table that start-up is given for every later run, in place of
// the harness's empty one; for a target that makes call-backs. The table
// must end with its routine_table_end entry and live as long as the process.
void use_routine_table(rt::RoutineEntry* table);

// A routine that run() calls when a run ends, normally or by a fatal error,
// before it gives everything back: for what a target must put right
// outside the run time (the current directory, say).
void at_end_of_run(void (*tidy)());

// The step about to run must return.
void expect_return();

// The step about to run must end the program with exactly this fatal error
// message.
void expect_fatal(const std::string& message);

// The step returned: a finding if a fatal error was expected.
void step_returned();

// Reports a broken invariant and aborts, which the fuzzer records as a
// crash with the input that caused it.
[[noreturn]] void finding(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every storage block that the input made has been given back: the caches
// are flushed and the heap must hold only what start-up made. A finding
// otherwise (a reference count too high somewhere).
void check_storage_returned();

// Whether the first size bytes of the storage block at p were asked for:
// they lie in its heap block, and under AddressSanitizer none of them is
// poisoned (the allocator opens only the bytes asked for).
bool block_holds(const void* p, uint32_t size);

}  // namespace fuzz
