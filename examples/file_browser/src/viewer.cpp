// viewer.cpp - reading a file's lines and paging through them.
#include "src/viewer.h"

#include "src/checksum.h"
#include "src/keys.h"
#include "src/listing.h"
#include "src/literals.h"
#include "src/screen.h"

namespace browser {

namespace {

// The lines of file number fn, each without its line end.
Object read_lines(Object fn) {
    Object lines = rt::sequence_object(rt::new_sequence(0));
    for (;;) {
        Object line = rt::read_line(fn);
        if (!rt::is_sequence(line)) break;  // -1: the end of the file
        // Steps back over every trailing CR and LF: "ab\r\n" goes from 4 to 2, and a bare line
        // feed goes to 0, so a blank line stays in the list as an empty sequence.
        int32_t length = rt::sequence_length(line);
        while (length > 0 && (element(line, length) == 10 || element(line, length) == 13)) --length;
        if (length < rt::sequence_length(line)) {
            // take_slice returns nothing here; slice_target tells it which variable receives the
            // shortened line, so it must be set first.
            rt::sequences_state.slice_target = &line;
            rt::take_slice(line, 1, length);
        }
        rt::append_element(&lines, lines, line);  // takes over line's reference
    }
    return lines;
}

void draw_page(Object title, Object lines, int32_t first, Object checksum) {
    draw_line(1, title, black, cyan);
    int32_t count = rt::sequence_length(lines);
    for (int32_t line = 0; line < body_lines; ++line) {
        int32_t index = first + line;
        // Rows past the last line are drawn empty, which wipes what the previous page left there.
        Object text = index <= count ? element(lines, index) : literal_table[empty_text];
        draw_line(first_body_line + line, text, grey, black);
    }
    draw_line(help_line, literal_table[help_viewer], black, grey);
    // With 22 body lines and first 29, a file of 50 lines gives 50; a file of 10 lines gives 10,
    // not 22.
    int32_t last = first + body_lines - 1 < count ? first + body_lines - 1 : count;
    Object position = format(position_format, {count == 0 ? 0 : first, last, count});
    Object info = 0;
    if (checksum == -1) {
        rt::concatenate(&info, position, literal_table[no_checksum]);
    } else {
        Object crc = format(checksum_format, {checksum});
        rt::concatenate(&info, position, crc);
        rt::release_object(crc);
    }
    draw_line(info_line, info, yellow, black);
    rt::release_object(info);
    rt::release_object(position);
}

}  // namespace

// Name is borrowed from entry, so entry is released only after the last use of name, on both ways
// out.
void view_file(Object entry) {
    Object name = element(entry, entry_name);
    Object fn = rt::open(name, literal_table[read_mode]);
    if (fn == -1) {
        Object message = format(error_format, {literal_table[cannot_read]});
        draw_line(info_line, message, red, black);
        rt::release_object(message);
        // Waits for a key so that the message can be read before the caller draws the listing over
        // it.
        next_key();
        rt::release_object(entry);
        return;
    }
    Object lines = read_lines(fn);
    rt::close_file(fn);
    // file_checksum releases the name it is given, so it needs a reference of its own.
    rt::add_reference(name);
    Object checksum = file_checksum(name);
    Object title = format(title_format, {name});
    int32_t count = rt::sequence_length(lines);
    // The first line of the last full page: 50 lines on 22 rows give 29, showing 29 to 50. A file
    // that fits gives 1.
    int32_t last_first = count > body_lines ? count - body_lines + 1 : 1;
    int32_t first = 1;
    for (;;) {
        draw_page(title, lines, first, checksum);
        int32_t key = next_key();
        if (key == key_escape || key == 'q' || key == key_backspace || key == key_left) break;
        if (key == key_down || key == 'j') ++first;
        if (key == key_up || key == 'k') --first;
        if (key == key_page_down || key == ' ') first += body_lines;
        if (key == key_page_up) first -= body_lines;
        if (key == key_home) first = 1;
        if (key == key_end) first = last_first;
        // The keys above may overshoot: page down from 20 gives 42, cut to 29 in that example, and
        // page up from 5 gives -17, raised to 1.
        if (first > last_first) first = last_first;
        if (first < 1) first = 1;
    }
    rt::release_object(title);
    rt::release_object(checksum);
    rt::release_object(lines);
    rt::release_object(entry);
}

}  // namespace browser
