// text_scratch.h - message_buffer borrowed as the run time's scratch for
// text.
//
// Between fatal errors the 1040 bytes of message_buffer (fatal_path.h) hold
// text on its way elsewhere: the pieces of printf and write_to_file, the
// first 1040 characters of read_line, and the names and commands handed to
// the platform (system, system_exec, getenv, open_dll, define_c_proc/func,
// find_routine). A borrower holds a TextScratch while it uses the bytes: it
// fills them and is done with them before it returns, and never holds text
// there across a call that may borrow them too. A fatal error may overwrite
// them with its message while a borrow lasts; it never returns, so the text
// it replaced is never read again.
#pragma once

#include "platform/assertion.h"
#include "platform/build_switches.h"
#include "runtime/values/fatal_path.h"
#include "runtime/values/object.h"
#include "runtime/values/values_state.h"

namespace rt {

class TextScratch {
public:
    static constexpr int size = message_buffer_size;

    // The checking builds stop a borrow made while another lasts: the inner
    // borrower would overwrite the outer one's text. The mark is kept in
    // values_state, which start-up makes afresh, since the fatal path runs
    // no destructor and may leave a borrow unreturned.
    TextScratch() {
        RT_ASSERT(!values_state.text_scratch_borrowed, "text scratch borrowed while another borrower holds it");
        if constexpr (build::assertions) values_state.text_scratch_borrowed = true;
    }
    ~TextScratch() {
        if constexpr (build::assertions) values_state.text_scratch_borrowed = false;
    }
    TextScratch(const TextScratch&) = delete;
    TextScratch& operator=(const TextScratch&) = delete;

    // The size bytes.
    char* text() const { return message_buffer; }

    // Whether the text of the sequence s fits, with its terminating zero.
    static bool fits(Object s) { return sequence_length(s) < size; }
};

}  // namespace rt
