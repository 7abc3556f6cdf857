// counting.h - the words of a text and how often each occurs.
#pragma once

#include "src/patterns.h"

namespace words {

// The words of file number fn, read line by line to its end, in the order
// they come: each a new sequence of lower-case letters. A word is a run of
// the letters a to z and A to Z; everything else separates words.
Object read_words(Object fn);

// {count, word} for each distinct word of sorted (words in alphabetical
// order, borrowed), in the same order.
Object count_runs(Object sorted);

// Writes "%7d %s\n" of each {count, word} to file number 1. On a terminal
// (standard input and output both the console) a list longer than the
// console window pauses after each window's worth, as `more` does, until a
// key says how far to go on: Space or PageDown a page, Enter or Down a
// line, q or Escape no further.
void print_counts(Object counts);

}  // namespace words
