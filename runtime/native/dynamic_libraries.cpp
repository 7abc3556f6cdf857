// dynamic_libraries.cpp - open_dll, define_c_proc/func and the variable
// lookup, and the table of declared routines.
#include "runtime/native/dynamic_libraries.h"

#include "platform/libraries.h"
#include "runtime/io/text.h"
#include "runtime/values/arguments.h"
#include "runtime/values/fatal_path.h"
#include "runtime/values/storage.h"
#include "runtime/values/text_scratch.h"

namespace rt {

namespace {

// The address of the name in the library of the handle, or null when it
// has none: the handle checked as an atom, the name as a sequence whose
// text fits the text scratch, through which names reach the platform, each
// with the service's own message.
void* look_up(Object handle, Object name, const char* not_a_sequence, const char* too_long) {
    void* library = reinterpret_cast<void*>(uintptr_t(uint32_t(named_integer_argument("define_c_proc/func", handle))));
    if (!is_sequence(name)) fatal_error(not_a_sequence);
    if (!TextScratch::fits(name)) fatal_error(too_long);
    TextScratch scratch;
    // A name with a character 0 inside names nothing in any library.
    if (!name_to_text(scratch.text(), name)) return nullptr;
    return platform::find_symbol(library, scratch.text());
}

void grow_routine_table() {
    int32_t capacity = native_state.c_routine_capacity + c_routine_table_step;
    uint32_t bytes = uint32_t(capacity) * sizeof(CRoutine);
    native_state.c_routine_table = static_cast<CRoutine*>(native_state.c_routine_table == nullptr
                                                              ? storage_alloc(bytes)
                                                              : storage_realloc(native_state.c_routine_table, bytes));
    native_state.c_routine_capacity = capacity;
}

}  // namespace

Object open_dll(Object argument) {
    Object name = service_sequence("open_dll", argument);
    if (!TextScratch::fits(name)) fatal_error("name for open_dll() is too long");
    void* library;
    {
        TextScratch scratch;
        // A name with a character 0 inside is no library that can be loaded.
        if (!name_to_text(scratch.text(), name)) return 0;
        library = platform::load_library(scratch.text());
    }
    return unsigned_to_atom(uint32_t(uintptr_t(library)));
}

Object define_c_routine(Object argument) {
    const Object* element = service_elements("define_c_proc/func", argument, 4);
    Object name = element[1];
    void* address = look_up(element[0], name, "routine name must be a sequence", "routine name is too long");
    if (address == nullptr) return -1;
    if (native_state.c_routine_count == native_state.c_routine_capacity) grow_routine_table();
    Object argument_types = element[2];
    if (!is_sequence(argument_types)) fatal_error("argument size list must be a sequence");
    Object result_type = element[3];
    if (is_sequence(result_type)) fatal_error("return type must be an atom");
    // The table keeps its own references (ownership rule 2).
    add_reference(name);
    add_reference(argument_types);
    add_reference(result_type);
    native_state.c_routine_table[native_state.c_routine_count] = {address, name, argument_types, result_type};
    return native_state.c_routine_count++;
}

Object define_c_var(Object argument) {
    const Object* element = service_elements("define_c_var", argument, 2);
    void* address = look_up(element[0], element[1], "variable name must be a sequence", "variable name is too long");
    if (address == nullptr) return -1;
    return unsigned_to_atom(uint32_t(uintptr_t(address)));
}

}  // namespace rt
