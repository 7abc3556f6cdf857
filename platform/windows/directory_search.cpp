// directory_search.cpp - FindFirstFileA and FindNextFileA, with the
// last-write time converted to local DOS date and time by the system.
#include "platform/directory_search.h"

#include <cstring>

#include "platform/windows/win32.h"

namespace rt::platform {

namespace {

// The DOS bits of the system's attributes; the others (normal, compressed,
// not indexed, ...) are no DOS attribute.
constexpr DWORD dos_attribute_bits = file_read_only | file_hidden | file_system | file_volume_label |
                                     file_directory | file_archive;

// 100-nanosecond intervals from 1601 to 1970.
constexpr uint64_t unix_epoch_ticks = 116444736000000000ull;

uint64_t ticks_of(const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// The DOS words of a last-write time: the system turns it into local time
// and packs it. The words hold 1980 to 2107; the system refuses a time
// outside those years, which is given as the nearest one they hold.
void set_dos_date_time(FoundFile& found, const FILETIME& written) {
    FILETIME local;
    WORD date = 0, time = 0;
    if (FileTimeToLocalFileTime(&written, &local) && FileTimeToDosDateTime(&local, &date, &time)) {
        found.dos_date = date;
        found.dos_time = time;
        return;
    }
    SYSTEMTIME parts;
    bool late = FileTimeToSystemTime(&local, &parts) && parts.wYear > 2107;
    found.dos_date = late ? uint16_t((127u << 9) | (12u << 5) | 31u) : uint16_t((1u << 5) | 1u);
    found.dos_time = late ? uint16_t((23u << 11) | (59u << 5) | 29u) : 0;
}

void fill(FoundFile& found, const WIN32_FIND_DATAA& data) {
    std::strncpy(found.name, data.cFileName, sizeof found.name - 1);
    found.name[sizeof found.name - 1] = '\0';
    found.attributes = data.dwFileAttributes & dos_attribute_bits;
    found.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    uint64_t ticks = ticks_of(data.ftLastWriteTime);
    found.last_write = time_t((int64_t(ticks) - int64_t(unix_epoch_ticks)) / 10000000);
    set_dos_date_time(found, data.ftLastWriteTime);
}

}  // namespace

bool DirectorySearch::first(const char* pattern, FoundFile& found) {
    close();
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    search_ = search;
    fill(found, data);
    return true;
}

bool DirectorySearch::next(FoundFile& found) {
    if (search_ == nullptr) return false;
    WIN32_FIND_DATAA data;
    if (!FindNextFileA(static_cast<HANDLE>(search_), &data)) return false;
    fill(found, data);
    return true;
}

void DirectorySearch::close() {
    if (search_ != nullptr) FindClose(static_cast<HANDLE>(search_));
    search_ = nullptr;
}

}  // namespace rt::platform
