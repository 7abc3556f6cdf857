// walk_stack.h - the stack of open levels of a walk over nested sequences.
//
// Comparison, printing and the operator walks follow nesting to any depth.
// The first walk_recursion_levels levels they follow by plain recursion,
// the fastest way through the shallow nests of real data; below that they
// keep one frame per open level here rather than a native call frame, so a
// nest as deep as memory can hold never overflows the native stack. The
// first frames live inside the stack object itself, on the walker's frame;
// a deeper nest moves them into a storage block that doubles as it fills,
// which the walker gives back with release() when it is done. (No
// destructor does it: a cleanup on every path out would bring the C++
// unwinder into programs that never throw, and a fatal error, which leaves
// without unwinding, would skip it anyway: values/fatal_path.h.)
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/assertion.h"
#include "runtime/values/storage.h"

namespace rt {

// Levels that a walk follows by recursion before it turns to a WalkStack:
// deeper than nearly any real nest, and a few KiB of native stack at most.
constexpr int32_t walk_recursion_levels = 32;

template <typename Frame>
class WalkStack {
    static_assert(std::is_trivially_copyable<Frame>::value, "frames are moved as bytes");

public:
    WalkStack() = default;
    WalkStack(const WalkStack&) = delete;
    WalkStack& operator=(const WalkStack&) = delete;

    // Gives back the storage block, if the walk took one; the stack is then
    // empty and may be used again.
    void release() {
        if (frames_ != in_place_) storage_free(frames_);
        frames_ = in_place_;
        depth_ = 0;
        capacity_ = in_place_frames;
    }

    bool empty() const { return depth_ == 0; }

    void push(const Frame& frame) {
        if (depth_ == capacity_) grow();
        frames_[depth_++] = frame;
    }

    // The frame pushed last, taken off. Precondition: not empty.
    Frame pop() {
        RT_ASSERT(depth_ > 0, "pop from an empty walk stack");
        return frames_[--depth_];
    }

private:
    // Levels kept without a storage block.
    static constexpr uint32_t in_place_frames = 16;

    void grow() {
        uint64_t bytes = uint64_t(capacity_) * 2 * sizeof(Frame);
        // No block that large can exist, whatever the heap has left.
        if (bytes > largest_storage_request) storage_out_of_memory();
        if (frames_ == in_place_) {
            void* block = storage_alloc(uint32_t(bytes));
            std::memcpy(block, in_place_, sizeof in_place_);
            frames_ = static_cast<Frame*>(block);
        } else {
            frames_ = static_cast<Frame*>(storage_realloc(frames_, uint32_t(bytes)));
        }
        capacity_ *= 2;
    }

    Frame in_place_[in_place_frames];  // the first levels
    Frame* frames_ = in_place_;        // in_place_ or a storage block
    uint32_t depth_ = 0;               // frames pushed
    uint32_t capacity_ = in_place_frames;
};

}  // namespace rt
