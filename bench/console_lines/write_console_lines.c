/* write_console_lines.c - the lines of bench_console_lines written by a plain
 * Win32 console program, one WriteConsoleA a line, the figure the console's
 * speed is held to under Wine.
 *
 *   write_console_lines.exe [lines]      (lines defaults to 2000)
 */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
    long lines = argc > 1 ? atol(argv[1]) : 2000;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    char text[64];
    for (long i = 1; i <= lines; ++i) {
        int n = snprintf(text, sizeof text, "%6ld the quick brown fox jumps over the lazy dog\n", i);
        DWORD written;
        WriteConsoleA(out, text, (DWORD)n, &written, NULL);
    }
    return 0;
}
