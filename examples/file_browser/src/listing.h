// listing.h - the directory listing: the entries of the current directory,
// directories first, one row each, with a highlight that the keys move.
#pragma once

#include "src/patterns.h"

namespace browser {

// Element positions of a directory entry.
enum EntryField {
    entry_name = 1, entry_attributes, entry_size, entry_year, entry_month, entry_day, entry_hour, entry_minute,
    entry_second
};

// Reads the current directory into the listing, sorted, with the highlight
// on the first entry.
void read_listing();

// Draws the title, the visible rows, the help line and the entry count.
void draw_listing();

// Handles one key in the listing. Returns false when the program should end.
bool listing_key(int32_t key);

// Writes the listing to file number 1 as plain lines, for a run without a
// terminal.
void print_listing();

}  // namespace browser
