// environment.cpp - setenv and unsetenv, or _putenv_s on Windows.
#include "support/environment.h"

#include <cstdlib>
#include <ctime>

#include "platform/build_switches.h"

namespace test {

void set_environment(const char* name, const char* value) {
#ifdef _WIN32
    // An empty value removes the variable there.
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    set_environment(name, value);
    tzset();
}

ScopedEnvironment::~ScopedEnvironment() {
    set_environment(name_.c_str(), had_ ? old_.c_str() : nullptr);
    tzset();
}

}  // namespace test
