// deep_nest.h - nests far deeper than a walk with a native frame per level
// survives, and a thread with a small stack to run a walk on.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/values/object.h"
#include "runtime/values/walk_stack.h"

namespace test {

// The depth of the deep-nest tests: a walk that recursed per level would
// need far more than the default 8 MiB stack for it.
constexpr int32_t deep_levels = 1000000;

// depth sequences of one element each around innermost, which the nest
// takes over: {{...{innermost}...}}.
rt::Object nest(int32_t depth, rt::Object innermost);

// {1, {2, ... {depth, innermost, -depth} ..., -2}, -1}, taking over
// innermost: every level has an element after its inner sequence, so a
// walk must come back to every level and go on there.
rt::Object comb(int32_t depth, rt::Object innermost);

// Levels of the comb tests: well past those that walks follow by recursion.
constexpr int32_t comb_levels = 100;
static_assert(comb_levels > 2 * rt::walk_recursion_levels, "a comb reaches the level stack");

// The element inside a nest of depth levels; a level that is not a
// sequence of one element is a test failure (and gives NoValue).
rt::Object innermost_of(rt::Object nest, int32_t depth);

// Runs body on a new thread with a 64 KiB stack and waits for it. A walk
// that takes native stack per level fails there even at a depth that the
// default stack would hide.
void on_small_stack(const std::function<void()>& body);

}  // namespace test
