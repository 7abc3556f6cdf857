// input.h - reading a fuzz input as lines of text, so that corpus files can
// be read and written by hand. Every byte string is a valid input: a line
// runs to the next line feed (or the end), and numbers in a line are its
// runs of digits, a "-" just before a run making it negative.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

class Lines {
public:
    Lines(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

    // The next line without its line feed; false after the last one.
    bool next(std::string_view* line) {
        if (done_ || (rest_.empty() && started_)) return false;
        started_ = true;
        size_t end = rest_.find('\n');
        if (end == std::string_view::npos) {
            *line = rest_;
            rest_ = {};
            done_ = true;
        } else {
            *line = rest_.substr(0, end);
            rest_.remove_prefix(end + 1);
        }
        return true;
    }

private:
    std::string_view rest_;
    bool started_ = false;
    bool done_ = false;
};

class Numbers {
public:
    explicit Numbers(std::string_view text) : text_(text) {}

    // The next number, or fallback when the text has no more. Digits beyond
    // eighteen are skipped, so that a number stays within 64 bits.
    int64_t next(int64_t fallback = 0) {
        while (at_ < text_.size() && !digit(text_[at_])) ++at_;
        if (at_ == text_.size()) return fallback;
        bool negative = at_ > 0 && text_[at_ - 1] == '-';
        int64_t value = 0;
        int digits = 0;
        for (; at_ < text_.size() && digit(text_[at_]); ++at_)
            if (digits++ < 18) value = value * 10 + (text_[at_] - '0');
        return negative ? -value : value;
    }

private:
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace fuzz
