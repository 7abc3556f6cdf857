// trace.cpp - trace_line and the "ctrace.out" ring.
#include "runtime/lifecycle/trace.h"

#include <cstdio>

namespace rt {

const char* last_traced_line = nullptr;
bool trace_enabled = false;

namespace {

std::FILE* trace_file = nullptr;  // open from the first traced line to the end of the process
int32_t trace_line_count = 0;

void write_record(const char* text) { std::fprintf(trace_file, "%-77.77s\r\n", text); }

constexpr const char* end_marker[] = {"", "=== THE END ===", "", "", ""};
constexpr long marker_size = long(sizeof end_marker / sizeof end_marker[0]) * trace_record_size;

}  // namespace

void trace_line(const char* text) {
    last_traced_line = text;
    if (!trace_enabled) return;
    if (trace_file == nullptr) {
        trace_file = std::fopen("ctrace.out", "wb");
        if (trace_file == nullptr) return;
    }
    if (++trace_line_count == trace_ring_lines) {
        write_record("");
        write_record("               ");
        trace_line_count = 0;
        std::fflush(trace_file);
        std::fseek(trace_file, 0, SEEK_SET);
    }
    write_record(text);
    for (const char* line : end_marker) write_record(line);
    std::fflush(trace_file);
    std::fseek(trace_file, -marker_size, SEEK_CUR);
}

}  // namespace rt
