// deep_nest.cpp - deep nests and the small-stack thread.
#include "support/deep_nest.h"

#include <gtest/gtest.h>

#include "platform/build_switches.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace test {

// Builds from the inside out in a loop, so making the nest takes no native stack per level. Depth
// 0 gives innermost itself; depth 2 gives {{innermost}}.
rt::Object nest(int32_t depth, rt::Object innermost) {
    rt::Object x = innermost;
    for (int32_t i = 0; i < depth; ++i) {
        rt::SequenceBlock* level = rt::new_sequence(1);
        level->elements[0] = x;
        x = rt::sequence_object(level);
    }
    return x;
}

rt::Object comb(int32_t depth, rt::Object innermost) {
    rt::Object x = innermost;
    // Counts down because the first level made is the deepest. With depth 2 the passes give {2,
    // innermost, -2}, then {1, {2, innermost, -2}, -1}.
    for (int32_t i = depth; i >= 1; --i) {
        rt::SequenceBlock* level = rt::new_sequence(3);
        level->elements[0] = i;
        level->elements[1] = x;
        level->elements[2] = -i;
        x = rt::sequence_object(level);
    }
    return x;
}

rt::Object innermost_of(rt::Object nest, int32_t depth) {
    rt::Object x = nest;
    for (int32_t i = 0; i < depth; ++i) {
        // The length is asked only once x is known to be a sequence. Levels are reported from 1,
        // counted from the outside.
        if (!rt::is_sequence(x) || rt::sequence_length(x) != 1) {
            ADD_FAILURE() << "level " << i + 1 << " is not a sequence of one element";
            return rt::NoValue;
        }
        x = rt::sequence_elements(x)[0];
    }
    return x;
}

#ifdef _WIN32
namespace {
DWORD WINAPI run_body(void* body) {
    (*static_cast<const std::function<void()>*>(body))();
    return 0;
}
}  // namespace

void on_small_stack(const std::function<void()>& body) {
    // Without the reservation flag the size would only be the initial commit, and the thread would
    // reserve the executable's default stack.
    HANDLE thread = CreateThread(nullptr, 64 * 1024, run_body, const_cast<std::function<void()>*>(&body),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr);
    // The thread uses the caller's body through a pointer, not a copy, so this function must not
    // return before it ends.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}
#else
namespace {
void* run_body(void* body) {
    (*static_cast<const std::function<void()>*>(body))();
    return nullptr;
}
}  // namespace

void on_small_stack(const std::function<void()>& body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // A refused size leaves the function here; a thread with the default stack could hide a walk
    // that recurses.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, run_body, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}
#endif

}  // namespace test
