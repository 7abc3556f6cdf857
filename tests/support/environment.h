// environment.h - an environment variable set (or unset) for the scope of a
// test, and put back afterwards. The C library's time zone is read again
// both times, so that a TZ set here reaches local-time conversions.
#pragma once

#include <string>

namespace test {

class ScopedEnvironment {
public:
    // value null: the variable is unset.
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_, old_;
    bool had_;
};

// Sets (value not null) or unsets the variable.
void set_environment(const char* name, const char* value);

}  // namespace test
