// minimal.cpp - an empty C++ program. bench/compare/run links it as each
// build of thrumble is linked and measures its peak resident memory: what a
// program of that toolchain costs before it does anything.
int main() { return 0; }
