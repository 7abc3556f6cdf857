// listing.cpp - reading, sorting, drawing and moving through the listing.
#include "src/listing.h"

#include "src/keys.h"
#include "src/literals.h"
#include "src/screen.h"
#include "src/viewer.h"

namespace browser {

namespace {

// Reads one directory into a sorted list, shows it as rows and moves a highlight through it, with
// all state in four variables shared by the functions below. read_listing has to run first: it
// fills here and entries and resets selected and top. Drawing and printing both turn an entry into
// text through row_text. A key changes selected, follow_selection then adjusts top, and the redraw
// covers two rows or the whole screen. Opening a directory goes back through read_listing.
Object here = 0;      // the current directory's name
Object entries = 0;   // its entries, sorted, without "."
int32_t selected = 1;  // the highlighted entry, from 1
int32_t top = 1;       // the entry on the first body line

bool is_directory(Object entry) {
    Object attributes = element(entry, entry_attributes);
    return rt::find('d', attributes) != 0;
}

// Whether entry a goes before entry b: directories first, then by name.
bool goes_before(Object a, Object b) {
    bool a_directory = is_directory(a), b_directory = is_directory(b);
    if (a_directory != b_directory) return a_directory;
    return rt::compare_objects(element(a, entry_name), element(b, entry_name)) < 0;
}

// The entries of dir without ".", sorted. listed is owned.
Object sorted_entries(Object listed) {
    Object kept = rt::sequence_object(rt::new_sequence(0));
    // A result that is not a sequence gives an empty listing. Only "." is dropped, so a ".." entry
    // stays and can be opened like other directories.
    if (rt::is_sequence(listed)) {
        for (int32_t i = 1; i <= rt::sequence_length(listed); ++i) {
            Object entry = element(listed, i);
            if (rt::compare_objects(element(entry, entry_name), literal_table[here_name]) == 0) continue;
            // entry is borrowed from listed, which is released below, so kept needs a reference of
            // its own.
            rt::add_reference(entry);
            rt::append_element(&kept, kept, entry);
        }
    }
    rt::release_object(listed);
    // kept is this routine's only reference, so its elements are ordered in place.
    Object* slots = rt::sequence_elements(kept);
    // An insertion sort that moves the Objects without touching their counts, since each is still
    // held once at the end. goes_before is strict, so equal entries keep their order.
    for (int32_t i = 1; i < rt::sequence_length(kept); ++i) {
        Object entry = slots[i];
        int32_t j = i;
        for (; j > 0 && goes_before(entry, slots[j - 1]); --j) slots[j] = slots[j - 1];
        slots[j] = entry;
    }
    return kept;
}

// The row of one entry: name, size (or <dir>), date, time and attributes.
Object row_text(Object entry) {
    // 0 marks an entry whose size has to be formatted. The shared marker gets an extra reference
    // instead, so the release below is right in both cases.
    Object size = is_directory(entry) ? literal_table[directory_marker] : 0;
    if (size == 0) {
        size = format(size_format, {element(entry, entry_size)});
    } else {
        rt::add_reference(size);
    }
    Object row = format(row_format, {element(entry, entry_name), size, element(entry, entry_year),
                                     element(entry, entry_month), element(entry, entry_day),
                                     element(entry, entry_hour), element(entry, entry_minute),
                                     element(entry, entry_attributes)});
    rt::release_object(size);
    return row;
}

void draw_row(int32_t index) {
    int32_t line = first_body_line + index - top;
    Object entry = element(entries, index);
    Object row = row_text(entry);
    int32_t foreground = is_directory(entry) ? bright_blue : grey;
    if (rt::find('h', element(entry, entry_attributes)) != 0) foreground = is_directory(entry) ? blue : cyan;
    if (index == selected) {
        draw_line(line, row, white, blue);
    } else {
        draw_line(line, row, foreground, black);
    }
    rt::release_object(row);
}

// Keeps the highlight on the screen.
void follow_selection() {
    if (selected < top) top = selected;
    if (selected >= top + body_lines) top = selected - body_lines + 1;
}

void enter_directory(Object name) {
    Object changed = rt::machine_func(rt::service::change_directory, name);
    // When the change fails, the old listing and highlight stay. name may be borrowed from
    // entries, which read_listing replaces, so it is not used after this call.
    if (changed == 1) read_listing();
}

}  // namespace

void read_listing() {
    assign(here, rt::machine_func(rt::service::current_directory, 0));
    // The directory's contents by a pattern: dir of the plain name would give
    // the directory itself when it is read-only or hidden.
    Object pattern = 0;
    rt::concatenate(&pattern, here, literal_table[every_name]);
    assign(entries, sorted_entries(rt::machine_func(rt::service::dir, pattern)));
    rt::release_object(pattern);
    // The old positions may lie past the end of the new list.
    selected = 1;
    top = 1;
}

void draw_listing() {
    Object title = format(title_format, {here});
    draw_line(1, title, black, cyan);
    rt::release_object(title);
    int32_t count = rt::sequence_length(entries);
    for (int32_t line = 0; line < body_lines; ++line) {
        int32_t index = top + line;
        if (index <= count) {
            draw_row(index);
        } else if (count == 0 && line == 0) {
            draw_line(first_body_line, literal_table[empty_directory], grey, black);
        } else {
            // Blanks the lines below a short list, so that rows of a longer listing or of the
            // viewer do not remain.
            draw_line(first_body_line + line, literal_table[empty_text], grey, black);
        }
    }
    draw_line(help_line, literal_table[help_listing], black, grey);
    Object info = count == 1 ? literal_table[one_entry] : format(count_format, {count});
    // The table's text is borrowed, while format returns a new one. The extra reference lets both
    // be released alike.
    if (count == 1) rt::add_reference(info);
    draw_line(info_line, info, yellow, black);
    rt::release_object(info);
}

bool listing_key(int32_t key) {
    int32_t count = rt::sequence_length(entries);
    int32_t before = selected, first = top;
    switch (key) {
        case key_escape:
        case 'q':
            return false;
        case key_up:
        case 'k':
            if (selected > 1) --selected;
            break;
        case key_down:
        case 'j':
            if (selected < count) ++selected;
            break;
        case key_page_up:
            // From entry 30 a page up goes to 8; from 22 or less it stops at 1.
            selected = selected > body_lines ? selected - body_lines : 1;
            break;
        case key_page_down:
            // With 40 entries, a page down goes from 10 to 32 and from 30 to 40.
            selected = selected + body_lines < count ? selected + body_lines : count;
            break;
        case key_home:
            selected = 1;
            break;
        case key_end:
            selected = count;
            break;
        case key_backspace:
        case key_left:
            enter_directory(literal_table[parent_name]);
            // Redraws even when the directory did not change.
            draw_listing();
            return true;
        case key_enter:
        case key_right:
            if (count > 0) {
                Object entry = element(entries, selected);
                if (is_directory(entry)) {
                    enter_directory(element(entry, entry_name));
                } else {
                    rt::add_reference(entry);
                    view_file(entry);
                }
                draw_listing();
            }
            return true;
        default:
            return true;
    }
    // Page down and End set selected to 0 in an empty listing. Back at 1 it equals before, so no
    // row is drawn from an entry that does not exist.
    if (count == 0) selected = 1;
    follow_selection();
    // A new top shifts every row. Otherwise two rows are enough: selected has already moved, so
    // the old row is drawn in its plain colours.
    if (top != first) {
        draw_listing();
    } else if (selected != before) {
        draw_row(before);
        draw_row(selected);
    }
    return true;
}

void print_listing() {
    Object title = format(title_format, {here});
    rt::write_to_file(1, title);
    // 10 is the newline character. All entries are printed, whatever top and selected are.
    rt::write_to_file(1, 10);
    rt::release_object(title);
    for (int32_t i = 1; i <= rt::sequence_length(entries); ++i) {
        Object row = row_text(element(entries, i));
        rt::write_to_file(1, row);
        rt::write_to_file(1, 10);
        rt::release_object(row);
    }
}

}  // namespace browser
