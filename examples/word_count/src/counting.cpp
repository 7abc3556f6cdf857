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

void print_counts(Object counts) {
    for (int32_t i = 1; i <= rt::sequence_length(counts); ++i)
        rt::release_object(rt::printf(1, literal_table[count_format], element(counts, i)));
}

}  // namespace words
