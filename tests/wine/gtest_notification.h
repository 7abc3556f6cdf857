// gtest_notification.h - the one piece of GoogleTest that needs std::mutex,
// for MinGW-w64's win32 thread model, which has none. GoogleTest takes a
// Notification defined before its headers; it uses one only to start the
// threads of its own thread tests, which these tests never make, and
// GoogleTest's death tests and the tests themselves run on one thread.
// Included ahead of every file of GoogleTest and of the tests in the
// Windows builds.
#pragma once

namespace testing {
namespace internal {

class Notification {
public:
    Notification() : notified_(false) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    void Notify() { notified_ = true; }
    void WaitForNotification() {
        while (!notified_) {
        }
    }

private:
    volatile bool notified_;
};

}  // namespace internal
}  // namespace testing

#define GTEST_HAS_NOTIFICATION_ 1
