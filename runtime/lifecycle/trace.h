// trace.h - the trace facility: the last line of trace text, shown with a
// fatal error, and, while tracing is on, a ring of recent lines in the file
// "ctrace.out".
#pragma once

#include <cstdint>

#include "runtime/lifecycle/lifecycle_state.h"

namespace rt {

// In lifecycle_state (lifecycle_state.h): last_traced_line, the last text
// given to trace_line or null (the text must stay valid for the rest of the
// run), and trace_enabled: tracing writes the ring file only while it is
// on; it starts off.

// Every line of the ring file, text or marker, is 79 bytes: the text cut
// or padded with blanks to 77, then a carriage return and a line feed.
constexpr int32_t trace_record_size = 79;
// The ring wraps to the start of the file at every 200th line.
constexpr int32_t trace_ring_lines = 200;

// Takes one line of trace text. With tracing on, writes it to "ctrace.out"
// (opened once, "wb") followed by the end marker (an empty line,
// "=== THE END ===" and three empty lines), and steps back over the marker
// so that the next line overwrites it. At every 200th line, an empty line
// and a line of 15 blanks mark where the pass ended and writing goes back
// to the start of the file. When the file cannot be opened, the next call
// tries again.
void trace_line(const char* text);

}  // namespace rt
