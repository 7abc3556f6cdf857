// command_line.cpp - splitting and keeping the command line.
#include "runtime/lifecycle/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/process.h"
#include "runtime/io/text.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/values/fatal_path.h"
#include "runtime/values/storage.h"
#include "runtime/values/text_scratch.h"

namespace rt {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void* heap_or_exit(size_t size) {
    // Nothing is set up yet to report a fatal error with.
    void* block = std::malloc(size);
    if (block == nullptr) {
        std::fputs("thrumble: no memory for the command line\n", stderr);
        std::_Exit(1);
    }
    return block;
}

constexpr uint32_t module_path_limit = 128;

// The executable's full path in a 130-byte heap block, cut to 128
// characters; "QNW.EXE" when the system cannot tell it.
char* module_path_entry() {
    char* path = static_cast<char*>(heap_or_exit(module_path_limit + 2));
    if (platform::module_file_name(path, module_path_limit) == 0) std::strcpy(path, "QNW.EXE");
    return path;
}
}  // namespace

char** split_command_line(char* text, int32_t& count) {
    size_t room = std::strlen(text) / 2 + 3;
    size_t bytes = room * sizeof(char*);
    // Once storage is set up a refusal can be reported like any other; the
    // text is at most a message_buffer, so the size fits 32 bits.
    char** vector = static_cast<char**>(storage_is_set_up() ? heap_or_fatal(uint32_t(bytes)) : heap_or_exit(bytes));
    int32_t entries = 0;
    if (count == 1) vector[entries++] = module_path_entry();
    char* c = text;
    for (;;) {
        while (is_blank(*c)) ++c;
        if (*c == '\0') break;
        if (*c == '"') {
            vector[entries++] = ++c;
            while (*c != '\0' && *c != '"') ++c;
        } else {
            vector[entries++] = c;
            while (*c != '\0' && !is_blank(*c)) ++c;
        }
        if (*c == '\0') break;
        *c++ = '\0';
    }
    vector[entries] = nullptr;
    count = entries;
    return vector;
}

char** command_line_arguments(int argc, char** argv, int32_t& count) {
    int32_t given = argc > 1 ? argc - 1 : 0;
    char** vector = static_cast<char**>(heap_or_exit((size_t(given) + 2) * sizeof(char*)));
    int32_t entries = 0;
    if (count == 1) vector[entries++] = module_path_entry();
    for (int32_t i = 1; i <= given; ++i) vector[entries++] = argv[i];
    vector[entries] = nullptr;
    count = entries;
    return vector;
}

char** program_arguments(const platform::CommandLine& command_line, int32_t& count) {
    if (command_line.text != nullptr) return split_command_line(command_line.text, count);
    return command_line_arguments(command_line.argc, command_line.argv, count);
}

void store_arguments(int32_t argc, char** argv) {
    lifecycle_state.argument_count = argc + 1;
    lifecycle_state.argument_vector = static_cast<char**>(storage_alloc(4 * uint32_t(argc + 1)));
    lifecycle_state.argument_vector[0] = argv[0];
    for (int32_t i = 0; i < argc; ++i) lifecycle_state.argument_vector[i + 1] = argv[i];
}

Object command_line_sequence() {
    SequenceBlock* block = new_sequence(lifecycle_state.argument_count);
    for (int32_t i = 0; i < lifecycle_state.argument_count; ++i)
        block->elements[i] = new_string(lifecycle_state.argument_vector[i]);
    return sequence_object(block);
}

int32_t find_routine(int32_t limit, int32_t scope, Object name) {
    if (!is_sequence(name) || !TextScratch::fits(name)) return -1;
    TextScratch scratch;
    if (!name_to_text(scratch.text(), name)) return -1;  // no routine's name holds a character 0
    // The end entry stops the walk even when limit lies beyond its position.
    for (int32_t i = 0; lifecycle_state.routine_table[i].position != routine_table_end &&
                        lifecycle_state.routine_table[i].position <= limit;
         ++i) {
        const RoutineEntry& entry = lifecycle_state.routine_table[i];
        if (std::strcmp(entry.name, scratch.text()) == 0 && (entry.scope == scope || entry.scope < 0)) return i;
    }
    return -1;
}

}  // namespace rt
