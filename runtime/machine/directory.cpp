// directory.cpp - dir, the current directory and changing it.
#include "runtime/machine/directory.h"

#include <cstdlib>
#include <iterator>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "platform/build_switches.h"
#include "platform/directory_search.h"
#include "runtime/io/text.h"
#include "runtime/machine/file_offsets.h"
#include "runtime/sequences/building.h"
#include "runtime/values/arguments.h"
#include "runtime/values/fatal_path.h"
#include "runtime/values/storage.h"

namespace rt {

namespace {

// The letters of the attribute bits, in the order in which they are given.
// The second build never gives the last one, "v".
struct AttributeLetter {
    uint32_t bit;
    char letter;
};
constexpr AttributeLetter attribute_letters[] = {
    {platform::file_read_only, 'r'}, {platform::file_hidden, 'h'},  {platform::file_system, 's'},
    {platform::file_directory, 'd'}, {platform::file_archive, 'a'}, {platform::file_volume_label, 'v'},
};
constexpr size_t letters_given = std::size(attribute_letters) - (build::second_build ? 1 : 0);

// The longest name that dir takes, and its text buffer: the name, the
// "\*.*" that listing a directory adds, and the terminating zero.
constexpr int32_t longest_dir_name = 255;
constexpr char contents_suffix[] = "\\*.*";
constexpr size_t dir_text_size = longest_dir_name + sizeof contents_suffix;
static_assert(dir_text_size == 260, "the name, the suffix and the zero");

bool is_trailing(char c) { return c == '\\' || c == '/' || c == ' ' || c == '\t'; }

// The local date and time of an entry: year, month, day, hour, minute,
// second.
struct EntryTime {
    int32_t year, month, day, hour, minute, second;
};

EntryTime entry_time(const platform::FoundFile& found) {
    if constexpr (build::second_build) {
        tm local;
        if (localtime_r(&found.last_write, &local) == nullptr) {
            std::memset(&local, 0, sizeof local);
            local.tm_year = 80;
            local.tm_mday = 1;
        }
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    }
    // Through the packed DOS words of the platform, which hold seconds in
    // units of two.
    uint32_t date = found.dos_date, clock = found.dos_time;
    return {int32_t(1980 + (date >> 9)), int32_t((date >> 5) & 15), int32_t(date & 31),
            int32_t(clock >> 11),        int32_t((clock >> 5) & 63), int32_t((clock & 31) * 2)};
}

// One entry of dir's result: a new sequence of 9.
Object directory_entry(const platform::FoundFile& found) {
    SequenceBlock* entry = new_sequence(9);
    Object* e = entry->elements;
    e[0] = new_string(found.name);
    Object letters = sequence_object(new_sequence(0));
    for (size_t i = 0; i < letters_given; ++i)
        if (found.attributes & attribute_letters[i].bit) append_element(&letters, letters, attribute_letters[i].letter);
    e[1] = letters;
    e[2] = offset_to_atom(found.size);
    EntryTime t = entry_time(found);
    e[3] = t.year;
    e[4] = t.month;
    e[5] = t.day;
    e[6] = t.hour;
    e[7] = t.minute;
    e[8] = t.second;
    return sequence_object(entry);
}

// The entries that one search found, one after the other in a plain block
// of storage_heap. A heap block may start on any boundary, so each entry is
// copied in and out as bytes.
struct FoundEntries {
    uint8_t* bytes;
    uint32_t count;

    platform::FoundFile entry(uint32_t k) const {
        platform::FoundFile found;
        std::memcpy(&found, bytes + size_t(k) * sizeof found, sizeof found);
        return found;
    }
};

// block resized to bytes (allocated when null), asked once more after the
// caches are given back, as storage asks; null when refused twice.
void* plain_block(void* block, uint32_t bytes) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        void* p = block == nullptr ? storage_heap->allocate(bytes) : storage_heap->resize(block, bytes);
        if (p != nullptr) return p;
        flush_caches();
    }
    return nullptr;
}

// Every entry of the search, found first, gathered before any of them
// becomes an Object, and the search closed. It holds a resource of the
// system (a directory stream, a find handle) that only close gives back,
// and the fatal path runs no destructor: in the fuzz build it jumps back to
// the target over this frame. So nothing here ends fatally while the search
// is open; a refusal of the heap closes it first and is reported after.
FoundEntries gather(platform::DirectorySearch& search, const platform::FoundFile& first) {
    constexpr uint32_t most_entries = largest_storage_request / sizeof(platform::FoundFile);
    FoundEntries list = {nullptr, 0};
    uint32_t capacity = 0;
    platform::FoundFile found = first;
    do {
        if (list.count == capacity) {
            uint32_t grown = capacity == 0 ? 16 : capacity > most_entries / 2 ? most_entries : capacity * 2;
            void* block = grown > capacity ? plain_block(list.bytes, grown * uint32_t(sizeof found)) : nullptr;
            if (block == nullptr) {
                search.close();
                if (list.bytes != nullptr) storage_heap->release(list.bytes);
                storage_out_of_memory();
            }
            list.bytes = static_cast<uint8_t*>(block);
            capacity = grown;
        }
        std::memcpy(list.bytes + size_t(list.count++) * sizeof found, &found, sizeof found);
    } while (search.next(found));
    search.close();
    return list;
}

}  // namespace

Object dir(Object argument) {
    Object name = service_sequence("dir", argument);
    if (sequence_length(name) > longest_dir_name) fatal_error("name for dir() is too long");
    char text[dir_text_size];
    // A name with a character 0 inside matches nothing: the search would
    // see only the text before it.
    if (!name_to_text(text, name)) return -1;
    int32_t i = sequence_length(name) - 1;
    while (i > 0 && is_trailing(text[i])) --i;
    text[i + 1] = '\0';

    platform::DirectorySearch search;
    platform::FoundFile found;
    bool any = search.first(text, found);
    // A drive, or a directory named as such, stands for its contents.
    size_t length = std::strlen(text);
    bool drive = length > 0 && text[length - 1] == ':';
    bool plain_directory = any && found.attributes == platform::file_directory && !std::strpbrk(text, "*?");
    if (drive || plain_directory) {
        std::memcpy(text + length, contents_suffix, sizeof contents_suffix);
        any = search.first(text, found);
    }
    if (!any) return -1;

    FoundEntries list = gather(search, found);
    SequenceBlock* result = new_sequence(int32_t(list.count));
    for (uint32_t k = 0; k < list.count; ++k) result->elements[k] = directory_entry(list.entry(k));
    storage_heap->release(list.bytes);
    return sequence_object(result);
}

Object current_directory(Object) {
    // The second build has no limit; 0 lets getcwd take the room it needs.
    // Given no buffer, the C library of Windows takes the room the name
    // needs whatever the size asked for, so a name that does not fit 255
    // bytes is refused here as glibc refuses it.
    constexpr size_t room = 255;
    char* name = getcwd(nullptr, build::second_build ? 0 : room);
    if (name != nullptr && !build::second_build && std::strlen(name) >= room) {
        std::free(name);
        name = nullptr;
    }
    if (name == nullptr) fatal_error("current directory not available");
    Object result = new_string(name);
    std::free(name);
    return result;
}

Object change_directory(Object argument) {
    Object name = service_sequence("change_directory", argument);
    char* block = static_cast<char*>(heap_or_fatal(uint32_t(sequence_length(name)) + 1));
    // A name with a character 0 inside is no directory: it would be cut short.
    bool changed = name_to_text(block, name) && chdir(block) == 0;
    storage_heap->release(block);
    return changed ? 1 : 0;
}

}  // namespace rt
