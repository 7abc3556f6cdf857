// line_input.h - reading a line from a file number.
#pragma once

#include "runtime/values/object.h"

namespace rt {

// The next line of file number fn as a new sequence of its characters
// (0..255), its final line feed included when it has one, or the integer -1
// at the end of input. Lines of any length come back whole. Standard input
// is read from the console, in its line mode with echo, while it is the
// console, and from its stream when redirected.
Object read_line(Object fn);

}  // namespace rt
