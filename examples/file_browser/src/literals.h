// literals.h - the program's literal table: texts made once before the body
// runs, each keeping its first reference for the whole run.
#pragma once

#include "src/patterns.h"

namespace browser {

enum Literal {
    empty_text,          // ""
    line_format,         // "%-80.80s": a screen line, cut or padded
    row_format,          // one listing row: name, size, date, time, attributes
    title_format,        // " %s"
    help_listing,        // the keys of the listing
    help_viewer,         // the keys of the viewer
    count_format,        // " %d entries"
    one_entry,           // " 1 entry"
    position_format,     // " lines %d-%d of %d"
    checksum_format,     // " CRC-32 %08x"
    no_checksum,         // " CRC-32 not available (no zlib or ntdll)"
    empty_directory,     // "(no entries)"
    cannot_open,         // "cannot open %s\n"
    cannot_read,         // " cannot read this file"
    parent_name,         // ".."
    here_name,           // "."
    directory_marker,    // "<dir>"
    size_format,         // "%d"
    every_name,          // "/*.*", the pattern of a directory's contents
    error_format,        // " %s"
    read_mode,           // "rb"
    zlib_name,           // "libz.so.1"
    libc_name,           // "libc.so.6"
    ntdll_name,          // "ntdll.dll"
    msvcrt_name,         // "msvcrt.dll"
    crc32_name,          // "crc32"
    rtl_crc32_name,      // "RtlComputeCrc32"
    fopen_name,          // "fopen"
    fread_name,          // "fread"
    fclose_name,         // "fclose"
    literal_count
};

extern Object literal_table[literal_count];

// Builds the table, in order. The entry calls it once after start-up.
void build_literal_table();

// printf(-1, format, values): the formatted text as a new sequence.
inline Object format(Literal text, std::initializer_list<Object> values) {
    Object list = sequence_of(values);
    Object result = rt::printf(-1, literal_table[text], list);
    rt::release_object(list);
    return result;
}

}  // namespace browser
