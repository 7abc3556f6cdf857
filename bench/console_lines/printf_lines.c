/* printf_lines.c - the lines of bench_console_lines printed by a C program
 * with printf to a terminal, the figure the console's speed is held to on
 * Linux.
 *
 *   printf_lines [lines]      (lines defaults to 20000)
 */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    long lines = argc > 1 ? atol(argv[1]) : 20000;
    for (long i = 1; i <= lines; ++i) printf("%6ld the quick brown fox jumps over the lazy dog\n", i);
    return 0;
}
