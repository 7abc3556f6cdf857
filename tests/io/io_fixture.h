// io_fixture.h - a fresh file table and storage for the tests of files,
// printf and printing, and short ways to make and read strings.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/console_host.h"
#include "runtime/console/console.h"
#include "runtime/io/file_table.h"
#include "runtime/values/object.h"
#include "support/process.h"
#include "support/test_console.h"
#include "support/test_heap.h"

namespace test {

// Fresh storage and a file table as start-up leaves it. Files that an
// earlier test in the same process left open are closed first.
inline void fresh_files() {
    for (int32_t n = 3; n < rt::file_table_size; ++n)
        if (rt::io_state.file_table[n].mode_bits != 0) std::fclose(rt::io_state.file_table[n].stream);
    fresh_storage();
    rt::setup_file_table();
}

// No console, as at start-up: the console an earlier test made is given
// up (on Windows the test's own console is put back as new), and start-up's
// console step makes the state afresh; the next output makes a fresh
// headless console, which writes to the standard error of that moment.
inline void fresh_console() {
    give_up_console();
    rt::console_setup();
}

// A death test's child runs the test from its start and never returns from
// the statement, so a TempDir of the test outlives it: the statement calls
// this before the fatal call.
inline void remove_now(const TempDir& dir) {
    std::error_code ignored;
    std::filesystem::remove_all(dir.path(), ignored);
}

// A string Object of the bytes of text, zero bytes included.
inline rt::Object str(const std::string& text) {
    rt::SequenceBlock* block = rt::new_sequence(int32_t(text.size()));
    for (size_t i = 0; i < text.size(); ++i) block->elements[i] = static_cast<unsigned char>(text[i]);
    return rt::sequence_object(block);
}

// The characters of a sequence of character codes (each 0..255).
inline std::string text_of(rt::Object s) {
    std::string text;
    const rt::Object* e = rt::sequence_elements(s);
    for (int32_t i = 0; i < rt::sequence_length(s); ++i) {
        EXPECT_TRUE(rt::is_integer(e[i]) && e[i] >= 0 && e[i] <= 255) << "element " << i + 1 << " is " << e[i];
        text += char(e[i]);
    }
    return text;
}

}  // namespace test
