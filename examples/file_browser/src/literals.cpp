// literals.cpp - the texts of the literal table.
#include "src/literals.h"

namespace browser {

// Makes one string Object for each enum value from a plain array of texts. Position alone ties a
// text to its Literal, so a new one goes at the same place in both lists.
Object literal_table[literal_count];

void build_literal_table() {
    static const char* const texts[] = {
        "",
        "%-80.80s",
        " %-36.36s %11s  %04d-%02d-%02d %02d:%02d  %s",
        " %s",
        " Up/Down move  PgUp/PgDn page  Enter open  Backspace up  Esc quit",
        " Up/Down scroll  PgUp/PgDn page  Home/End  Esc back",
        " %d entries",
        " 1 entry",
        " lines %d-%d of %d",
        " CRC-32 %08x",
        " CRC-32 not available (no zlib or ntdll)",
        "(no entries)",
        "cannot open %s\n",
        " cannot read this file",
        "..",
        ".",
        "<dir>",
        "%d",
        "/*.*",
        " %s",
        "rb",
        "libz.so.1",
        "libc.so.6",
        "ntdll.dll",
        "msvcrt.dll",
        "crc32",
        "RtlComputeCrc32",
        "fopen",
        "fread",
        "fclose",
    };
    // Stops the build when a text is missing or extra. Two swapped texts still pass, so their
    // order has to be compared with the enum by hand.
    static_assert(sizeof texts / sizeof texts[0] == literal_count, "one text for each literal");
    for (int32_t i = 0; i < literal_count; ++i) literal_table[i] = rt::new_string(texts[i]);
}

}  // namespace browser
