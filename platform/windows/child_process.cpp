// child_process.cpp - _spawnvp with the arguments quoted for the child.
#include "platform/child_process.h"

#include <process.h>

#include <cstdlib>
#include <cstring>

namespace rt::platform {

namespace {

// The system hands a child one command-line text, which the spawn call
// makes by joining the arguments with blanks and which the child's C run
// time splits again: blanks and tabs separate, double quotes group, a
// backslash escapes a double quote, and 2n backslashes before a quote stand
// for n. So an argument that holds a blank, a tab or a double quote (or is
// empty) goes in double quotes, each quote inside escaped and each run of
// backslashes before a quote (or before the closing one) doubled. Returns a
// block of the heap, or null when the heap refuses.
char* quoted(const char* argument) {
    size_t length = std::strlen(argument);
    if (length > 0 && std::strpbrk(argument, " \t\"") == nullptr) return const_cast<char*>(argument);
    char* text = static_cast<char*>(std::malloc(length * 2 + 3));
    if (text == nullptr) return nullptr;
    char* at = text;
    *at++ = '"';
    size_t backslashes = 0;
    for (const char* c = argument; *c != '\0'; ++c) {
        if (*c == '\\') {
            ++backslashes;
        } else {
            if (*c == '"') backslashes = backslashes * 2 + 1;
            for (; backslashes > 0; --backslashes) *at++ = '\\';
        }
        if (*c != '\\') *at++ = *c;
    }
    for (backslashes *= 2; backslashes > 0; --backslashes) *at++ = '\\';
    *at++ = '"';
    *at = '\0';
    return text;
}

}  // namespace

int32_t run_program(char* const* words) {
    size_t count = 0;
    while (words[count] != nullptr) ++count;
    char** arguments = static_cast<char**>(std::malloc((count + 1) * sizeof(char*)));
    if (arguments == nullptr) return -1;
    bool complete = true;
    for (size_t i = 0; i < count; ++i) {
        arguments[i] = quoted(words[i]);
        complete = complete && arguments[i] != nullptr;
    }
    arguments[count] = nullptr;
    intptr_t status = complete ? _spawnvp(_P_WAIT, words[0], arguments) : -1;
    for (size_t i = 0; i < count; ++i)
        if (arguments[i] != words[i]) std::free(arguments[i]);
    std::free(arguments);
    return int32_t(status);
}

}  // namespace rt::platform
