// directory_search.h - a search of the file system by a DOS-style pattern,
// standing in for the first-file / next-file search of Win32: the entries of
// one directory whose names match, each with DOS attribute bits, its size
// and its last-write time.
//
// The last part of the pattern (after the last `\` or `/`) is matched
// against the names of the directory before it: `*` matches any run of
// characters, `?` any one character, and `*.*` every name. A last part
// without wildcards names one entry, which is found when it exists. Hidden,
// system and directory entries are found like the others.
#pragma once

#include <cstdint>
#include <ctime>

#include <dirent.h>

namespace rt::platform {

// Attribute bits of a found entry, the DOS values. There are no volume
// labels on this platform, so file_volume_label is never set.
constexpr uint32_t file_read_only = 1;       // not writable by its owner
constexpr uint32_t file_hidden = 2;          // a name starting with a dot ("." and ".." excepted)
constexpr uint32_t file_system = 4;          // neither a regular file nor a directory
constexpr uint32_t file_volume_label = 8;
constexpr uint32_t file_directory = 16;
constexpr uint32_t file_archive = 32;        // a regular file

// One entry that a search found.
struct FoundFile {
    char name[256];       // the entry's name as the directory holds it (at most 255 bytes)
    uint32_t attributes;  // the file_* bits above
    uint64_t size;        // bytes, the full 64-bit size
    time_t last_write;    // time of the last change of contents
};

// One search; its directory is closed when the search ends or goes out of
// scope, so that a fatal error in the middle leaks nothing that matters.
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
    DIR* directory_ = nullptr;   // the directory being read; null for a search of one name
    char wildcard_[260] = {};    // the last part of the pattern, matched against each name
};

// Whether name matches the DOS-style pattern (`*`, `?`, `*.*` for all).
bool matches_pattern(const char* pattern, const char* name);

}  // namespace rt::platform
