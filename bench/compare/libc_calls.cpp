// libc_calls.cpp - an otherwise empty C++ program that makes the C library
// calls of a headless benchmark run, each once: the local time of the
// generator's seed, the executable's path, the console test, the heap, the
// clock, the printf conversions of the report, standard output flushed,
// console text on standard error and the closing line read. bench/compare/run
// measures its peak resident memory beside thrumble's: what the shared C
// library's code and tables cost a run, before the run time does anything.
#include <malloc.h>
#include <strings.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char**) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char path[4096];
    if (readlink("/proc/self/exe", path, sizeof path) < 0) return 1;
    bool console = isatty(1) && tcgetsid(1) == getsid(0);
    void* block = std::malloc(100);
    malloc_usable_size(block);
    block = std::realloc(block, 2000);
    std::memset(block, 0, 2000);
    std::free(block);
    timespec clock;
    clock_gettime(CLOCK_MONOTONIC, &clock);
    char text[200];
    std::snprintf(text, sizeof text, "%d %s %f\n", argc, console ? "console" : "headless",
                  1e10 / 3.0 * argc + local.tm_sec);
    std::fwrite(text, 1, std::strlen(text), stdout);
    std::fflush(stdout);
    if (write(2, text, std::strlen(text)) < 0) return 1;
    char line[100];
    if (read(0, line, sizeof line) < 0) return 1;
    return strcasecmp(line, "CONOUT$") == 0;
}
