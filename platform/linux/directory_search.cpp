// directory_search.cpp - DOS-style directory searches on opendir, readdir
// and stat.
#include "platform/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace rt::platform {

namespace {

bool has_wildcard(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

// The DOS bits of an entry. "." and ".." name a directory itself rather
// than a hidden entry of it, so that "." lists the current directory.
uint32_t attributes_of(const struct stat& status, const char* name) {
    uint32_t bits = 0;
    if (!(status.st_mode & S_IWUSR)) bits |= file_read_only;
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) bits |= file_hidden;
    if (S_ISDIR(status.st_mode)) {
        bits |= file_directory;
    } else if (S_ISREG(status.st_mode)) {
        bits |= file_archive;
    } else {
        bits |= file_system;
    }
    return bits;
}

// The DOS date and time words of when in local time. The words hold years
// 1980 to 2107; a time outside those years is given as the nearest one
// they hold instead of a wrapped year.
void set_dos_date_time(FoundFile& found, time_t when) {
    tm local;
    if (localtime_r(&when, &local) == nullptr) {
        std::memset(&local, 0, sizeof local);
        local.tm_year = 80;
        local.tm_mday = 1;
    }
    int32_t year = local.tm_year + 1900;
    if (year < 1980) {
        found.dos_date = (1u << 5) | 1u;
        found.dos_time = 0;
    } else if (year > 2107) {
        found.dos_date = (127u << 9) | (12u << 5) | 31u;
        found.dos_time = (23u << 11) | (59u << 5) | 29u;
    } else {
        found.dos_date = uint16_t((uint32_t(year - 1980) << 9) | (uint32_t(local.tm_mon + 1) << 5) |
                                  uint32_t(local.tm_mday));
        found.dos_time = uint16_t((uint32_t(local.tm_hour) << 11) | (uint32_t(local.tm_min) << 5) |
                                  uint32_t(local.tm_sec / 2));
    }
}

void fill(FoundFile& found, const char* name, const struct stat& status) {
    std::strncpy(found.name, name, sizeof found.name - 1);
    found.name[sizeof found.name - 1] = '\0';
    found.attributes = attributes_of(status, found.name);
    found.size = uint64_t(status.st_size);
    found.last_write = status.st_mtime;
    set_dos_date_time(found, status.st_mtime);
}

// stat, or for a link that leads nowhere the link itself, which is then
// listed as what it is: neither a file nor a directory.
bool status_at(int folder, const char* name, struct stat& status) {
    return fstatat(folder, name, &status, 0) == 0 || fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether name matches the DOS-style pattern (`*`, `?`, `*.*` for all).
bool matches_pattern(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) return true;
    // Greedy matching with one point to go back to: the last star seen, and
    // the place in name from which it next tries to match one more character.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

}  // namespace

bool DirectorySearch::first(const char* pattern, FoundFile& found) {
    close();
    std::string path(pattern);
    for (char& c : path)
        if (c == '\\') c = '/';
    size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!has_wildcard(last.c_str())) {
        struct stat status;
        if (path.empty() || !status_at(AT_FDCWD, path.c_str(), status)) return false;
        fill(found, last.empty() ? path.c_str() : last.c_str(), status);
        return true;
    }
    if (last.size() >= sizeof wildcard_) return false;
    std::memcpy(wildcard_, last.c_str(), last.size() + 1);
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    search_ = opendir(folder.c_str());
    return search_ != nullptr && next(found);
}

bool DirectorySearch::next(FoundFile& found) {
    DIR* directory = static_cast<DIR*>(search_);
    if (directory == nullptr) return false;
    while (const dirent* entry = readdir(directory)) {
        if (!matches_pattern(wildcard_, entry->d_name)) continue;
        struct stat status;
        // An entry removed since it was read is passed over.
        if (!status_at(dirfd(directory), entry->d_name, status)) continue;
        fill(found, entry->d_name, status);
        return true;
    }
    return false;
}

void DirectorySearch::close() {
    if (search_ != nullptr) closedir(static_cast<DIR*>(search_));
    search_ = nullptr;
}

}  // namespace rt::platform
