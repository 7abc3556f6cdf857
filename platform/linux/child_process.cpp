// child_process.cpp - posix_spawnp and waitpid.
#include "platform/child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace rt::platform {

namespace {
// Runs a program, waits for it to end and gives one number: its exit code, or 128 plus the killing
// signal, so signal 9 gives 137.
int32_t exit_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}
}  // namespace

int32_t run_program(char* const* words) {
    pid_t child;
    if (posix_spawnp(&child, words[0], nullptr, nullptr, words, environ) != 0) return -1;
    int status;
    pid_t ended;
    // A signal handled meanwhile can interrupt the wait; waiting again ensures the child is still
    // reaped.
    while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    return ended == child ? exit_status(status) : -1;
}

}  // namespace rt::platform
