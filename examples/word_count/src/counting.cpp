// counting.cpp - splitting lines into words, counting runs, printing.
#include "src/counting.h"

#include "src/literals.h"

namespace words {

namespace {

Object empty_sequence() { return rt::sequence_object(rt::new_sequence(0)); }

// Ends the word being collected: a word that has letters joins words (which
// takes it over), and collecting starts again with an empty one.
void end_word(Object& words, Object& word) {
    if (rt::sequence_length(word) == 0) return;
    rt::append_element(&words, words, word);
    word = empty_sequence();
}

}  // namespace

Object read_words(Object fn) {
    Object words = empty_sequence();
    Object word = empty_sequence();
    for (Object line; (line = rt::read_line(fn)) != -1; rt::release_object(line)) {
        // read_line gives the line's characters as the integers 0 to 255.
        for (int32_t i = 1; i <= rt::sequence_length(line); ++i) {
            int32_t c = element(line, i);
            if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
            if (c >= 'a' && c <= 'z') {
                rt::append_element(&word, word, c);
            } else {
                end_word(words, word);
            }
        }
    }
    end_word(words, word);  // a last line without a line feed
    rt::release_object(word);
    return words;
}

Object count_runs(Object sorted) {
    Object counts = empty_sequence();
    int32_t n = rt::sequence_length(sorted);
    for (int32_t first = 1, last; first <= n; first = last + 1) {
        Object word = element(sorted, first);
        for (last = first; last < n && rt::compare_objects(element(sorted, last + 1), word) == 0; ++last) {
        }
        rt::append_element(&counts, counts, sequence_of({last - first + 1, word}));
    }
    return counts;
}

namespace {

// Shows the pager's prompt and waits for a key: how many more lines to
// show, 0 for none.
int32_t lines_wanted(int32_t page) {
    rt::write_to_file(1, literal_table[more_prompt]);
    for (;;) {
        rt::KeyEvent event = rt::read_key_event(true);
        int32_t wanted = -1;
        if (event.key == rt::key::none || event.key == rt::key::escape || event.character == 'q') wanted = 0;
        if (event.key == rt::key::space || event.key == rt::key::page_down) wanted = page;
        if (event.key == rt::key::enter || event.key == rt::key::down) wanted = 1;
        if (wanted >= 0) {
            rt::write_to_file(1, literal_table[erase_prompt]);
            return wanted;
        }
    }
}

}  // namespace

void print_counts(Object counts) {
    // Whether standard output is the console is known once the console
    // exists, as it does from the first output on anyway. A page is the
    // lines the window shows but one, which the prompt takes.
    rt::ensure_console();
    bool paging = rt::console_state.stdin_is_console && rt::console_state.stdout_is_console;
    int32_t page = paging ? rt::console_buffer_size().window_lines - 1 : 0;
    int32_t left = page;  // lines still to show before the next prompt
    for (int32_t i = 1; i <= rt::sequence_length(counts); ++i) {
        if (paging && left == 0 && (left = lines_wanted(page)) == 0) return;
        rt::release_object(rt::printf(1, literal_table[count_format], element(counts, i)));
        --left;
    }
}

}  // namespace words
