// trace.cpp - trace_line and the "ctrace.out" ring.
#include "runtime/lifecycle/trace.h"

#include <cstdio>

namespace rt {

namespace {

void write_record(const char* text) { std::fprintf(lifecycle_state.trace_file, "%-77.77s\r\n", text); }

constexpr const char* end_marker[] = {"", "=== THE END ===", "", "", ""};
// Five records of 79 bytes make 395; the type is signed because trace_line negates it to seek
// backwards.
constexpr long marker_size = long(sizeof end_marker / sizeof end_marker[0]) * trace_record_size;

}  // namespace

void trace_line(const char* text) {
    // Stored before the enabled check, so a fatal error can show the line even with tracing off.
    lifecycle_state.last_traced_line = text;
    if (!lifecycle_state.trace_enabled) return;
    LifecycleState& s = lifecycle_state;
    if (s.trace_file == nullptr) {
        s.trace_file = std::fopen("ctrace.out", "wb");
        if (s.trace_file == nullptr) return;
    }
    // The 200th call puts its own text at the file's start, so the first pass holds 199 lines and
    // later ones 200.
    if (++s.trace_line_count == trace_ring_lines) {
        write_record("");
        write_record("               ");
        s.trace_line_count = 0;
        std::fflush(s.trace_file);
        std::fseek(s.trace_file, 0, SEEK_SET);
    }
    write_record(text);
    for (const char* line : end_marker) write_record(line);
    // Flushed on every call, so text and marker have left the stdio buffer if the program dies
    // next.
    std::fflush(s.trace_file);
    std::fseek(s.trace_file, -marker_size, SEEK_CUR);
}

}  // namespace rt
