// startup.cpp - runtime_startup and its order.
#include "runtime/lifecycle/startup.h"

#include <cstring>

#include "runtime/console/console.h"
#include "runtime/io/file_table.h"
#include "runtime/lifecycle/clock.h"
#include "runtime/native/native_calls.h"
#include "runtime/operators/random.h"
#include "runtime/sequences/slices.h"
#include "runtime/values/storage.h"

namespace rt {

LifecycleState lifecycle_state;

namespace {
// A plain heap block, not storage: the crash-file service gives it back to
// the heap when it replaces the name. A refusal here is reported like any
// other; fatal_error then writes under the default name.
void set_default_error_file_name() {
    lifecycle_state.error_file_name = static_cast<char*>(storage_heap->allocate(8));
    if (lifecycle_state.error_file_name == nullptr) storage_out_of_memory();
    std::strcpy(lifecycle_state.error_file_name, default_error_file_name);
}
}  // namespace

void runtime_startup(RoutineEntry* table, int32_t rate) {
    // The lifecycle's own record afresh, with what the program hands over:
    // the table and the rate, and the module instance that the entry stored
    // before it called start-up.
    lifecycle_state = {.routine_table = table, .clock_rate = rate, .module_instance = lifecycle_state.module_instance};
    console_setup();
    storage_setup();
    random_setup();
    slices_setup();
    setup_file_table();
    set_default_error_file_name();
    // Last, so that everything native calls and call-backs rely on exists:
    // records the floating-point control state the program starts with.
    prepare_native_call();
}

}  // namespace rt
