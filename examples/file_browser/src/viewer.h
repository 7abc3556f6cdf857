// viewer.h - a text file's lines, a page at a time, with its size and CRC-32.
#pragma once

#include "src/patterns.h"

namespace browser {

// Shows the file of a directory entry (owned) until Escape; the caller
// draws the listing again afterwards.
void view_file(Object entry);

}  // namespace browser
