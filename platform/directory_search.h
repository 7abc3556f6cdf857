// directory_search.h - a search of the file system by a DOS-style pattern,
// the first-file / next-file search of Win32: the entries of one directory
// whose names match, each with DOS attribute bits, its size and its
// last-write time.
//
// The last part of the pattern (after the last `\` or `/`) is matched
// against the names of the directory before it: `*` matches any run of
// characters, `?` any one character, and `*.*` every name. A last part
// without wildcards names one entry, which is found when it exists. Hidden,
// system and directory entries are found like the others. On Windows the
// system searches (FindFirstFileA, FindNextFileA); on Linux the directory
// is read and matched here.
#pragma once

#include <cstdint>
#include <ctime>

namespace rt::platform {

// Attribute bits of a found entry, the DOS values. On Linux: read-only when
// not writable by its owner, hidden for a name starting with a dot ("." and
// ".." excepted), system for neither a regular file nor a directory,
// archive for a regular file; there are no volume labels, so
// file_volume_label is never set.
constexpr uint32_t file_read_only = 1;
constexpr uint32_t file_hidden = 2;
constexpr uint32_t file_system = 4;
constexpr uint32_t file_volume_label = 8;
constexpr uint32_t file_directory = 16;
constexpr uint32_t file_archive = 32;

// One entry that a search found.
struct FoundFile {
    char name[256];       // the entry's name as the directory holds it (at most 255 bytes)
    uint32_t attributes;  // the file_* bits above, and no others
    uint64_t size;        // bytes, the full 64-bit size
    time_t last_write;    // time of the last change of contents
    // The same time in local time as the DOS date and time words: the year
    // from 1980 in bits 9-15, month 5-8, day 0-4; hours in bits 11-15,
    // minutes 5-10, seconds / 2 in 0-4. A time before 1980 or after 2107
    // is given as the nearest the words hold.
    uint16_t dos_date;
    uint16_t dos_time;
};

// One search. While it runs it holds a resource of the system (Linux: a
// directory stream and its descriptor; Windows: a find handle), which close
// or the destructor gives back. The fatal path runs no destructor, so a
// caller closes the search before any step that may end fatally.
class DirectorySearch {
public:
    DirectorySearch() = default;
    ~DirectorySearch() { close(); }
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;

    // Starts a search for pattern (a NUL-terminated text) and gives its
    // first entry; false when nothing matches. A search that was running
    // ends first.
    bool first(const char* pattern, FoundFile& found);

    // The next entry of the search; false when there is none.
    bool next(FoundFile& found);

    // Ends the search.
    void close();

private:
    void* search_ = nullptr;    // the system's search (a DIR* or a find handle); null for none
    [[maybe_unused]] char wildcard_[260] = {};  // Linux: the last part of the pattern, matched against each name
};

}  // namespace rt::platform
