// host_services.cpp - local_date, system, system_exec and getenv.
#include "runtime/lifecycle/host_services.h"

#include <cstdio>
#include <cstdlib>

#include "platform/child_process.h"
#include "platform/console_host.h"
#include "runtime/console/keyboard.h"
#include "runtime/io/text.h"
#include "runtime/lifecycle/command_line.h"
#include "runtime/values/fatal_error.h"
#include "runtime/values/storage.h"

namespace rt {

Object local_date_at(time_t when) {
    tm local;
    SequenceBlock* date = new_sequence(8);
    Object* e = date->elements;
    if (localtime_r(&when, &local) == nullptr) {
        // A time the C library cannot break down: the first day of 1900.
        for (int i = 0; i < 8; ++i) e[i] = 0;
        e[1] = e[2] = e[6] = e[7] = 1;
        return sequence_object(date);
    }
    e[0] = local.tm_year;
    e[1] = local.tm_mon + 1;
    e[2] = local.tm_mday;
    e[3] = local.tm_hour;
    e[4] = local.tm_min;
    e[5] = local.tm_sec;
    e[6] = local.tm_wday + 1;
    e[7] = local.tm_yday + 1;
    return sequence_object(date);
}

Object local_date() { return local_date_at(std::time(nullptr)); }

namespace {

// Whether mode, an atom, asks for the key wait: an integer 1, or a double
// that truncates toward zero to 1. A sequence ends with message.
bool waits_for_key(Object mode, const char* message) {
    if (is_integer(mode)) return mode == 1;
    if (is_double(mode)) return double_value(mode) >= 1.0 && double_value(mode) < 2.0;
    fatal_error(message);
}

// Whether command fits in message_buffer with its terminating zero.
bool fits_message_buffer(Object command) { return sequence_length(command) < message_buffer_size; }

// What the program wrote so far goes out before the child writes anything,
// and the child gets the terminal in the mode it was found in.
void before_child() {
    std::fflush(nullptr);
    platform::lend_console_terminal();
}

void after_child() { platform::reclaim_console_terminal(); }

// Starts words[0], found along the search path, with words as its
// arguments, and waits for it: its exit status, or -1 when it could not be
// started.
int32_t run_program(char** words) {
    before_child();
    int32_t result = platform::run_program(words);
    after_child();
    return result;
}

}  // namespace

void system(Object command, Object mode) {
    if (!is_sequence(command)) fatal_error("first argument of system() must be a sequence");
    bool wait = waits_for_key(mode, "second argument of system() must be an atom");
    if (!fits_message_buffer(command)) fatal_error("system() command is too long");
    // Running the command through the shell is what this service is for;
    // a command with a character 0 inside cannot be handed on whole, and is
    // not run at all, as a command that cannot be started.
    if (name_to_text(message_buffer, command)) {
        before_child();
        (void)::system(message_buffer);
        after_child();
    }
    if (wait) read_key(true);
}

Object system_exec(Object command, Object mode) {
    if (!is_sequence(command)) fatal_error("first argument of system_exec() must be a sequence");
    bool wait = waits_for_key(mode, "second argument of system_exec() must be an atom");
    if (!fits_message_buffer(command)) return -1;
    // A character 0 inside would cut the command short: it cannot be started.
    int32_t status = -1;
    if (name_to_text(message_buffer, command)) {
        int32_t count = 0;
        char** words = split_command_line(message_buffer, count);
        // No word, no program: nothing is started.
        if (count > 0) status = run_program(words);
        storage_heap->release(words);
    }
    if (wait) read_key(true);
    return status >= MIN_INTEGER && status <= MAX_INTEGER ? Object(status) : new_double(double(status));
}

Object getenv(Object name) {
    if (!is_sequence(name)) fatal_error("argument to getenv must be a sequence");
    uint32_t length = uint32_t(sequence_length(name));
    char* text = message_buffer;
    if (length + 1 > uint32_t(message_buffer_size)) text = static_cast<char*>(storage_alloc(length + 1));
    // A name with a character 0 inside names no variable.
    const char* value = name_to_text(text, name) ? std::getenv(text) : nullptr;
    if (text != message_buffer) storage_free(text);
    return value == nullptr ? Object(-1) : new_string(value);
}

}  // namespace rt
