// argument_echo - writes each of its arguments after the first on a line of
// its own, in brackets, to the file that the first one names: what a
// program started by system_exec was given.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 3;
    for (int i = 2; i < argc; ++i) std::fprintf(out, "[%s]\n", argv[i]);
    return std::fclose(out) == 0 ? 0 : 3;
}
