// tick_keeper - keeps Wine's millisecond tick count to the millisecond
// while it runs, for timing a Windows program by its own clock under Wine.
//
//   tick_keeper    (prints "ticking" once it runs; ends at the end of its
//                   standard input)
//
// Under Wine, GetTickCount reads a count that the Wine server sets from the
// system's clock whenever it wakes: for a request, or when a wait times
// out, and otherwise every 16 ms or so. A benchmark whose 40 ms loop starts
// just after a request of its own therefore reads 32 ms, or 48 ms. This
// program waits in steps of one millisecond, each a wait that the server
// ends, so that the count it sets for every program of the same Wine prefix
// is never more than about a millisecond old. bench/compare runs it, on
// another core, beside the Windows builds.
#include <windows.h>

#include <cstdio>

namespace {

DWORD WINAPI read_to_end(void*) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[256];
    DWORD count = 0;
    while (ReadFile(input, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    }
    return 0;
}

}  // namespace

int main() {
    HANDLE reader = CreateThread(nullptr, 0, read_to_end, nullptr, 0, nullptr);
    if (reader == nullptr) return 1;
    std::puts("ticking");
    std::fflush(stdout);
    while (WaitForSingleObject(reader, 1) == WAIT_TIMEOUT) {
    }
    CloseHandle(reader);
    return 0;
}
