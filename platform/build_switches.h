// build_switches.h - every difference between the builds of these sources,
// chosen here once.
//
// The build (CMakeLists.txt) sets at most these compile definitions; each
// is off unless set, and all off is deliverable one:
//
//   THRUMBLE_SECOND_BUILD  the second deliverable (Clang against the shared
//                          libstdc++), with its listed differences: no
//                          native-call routine, locks that check and return
//                          1, exact seconds and no "v" in dir, no limit on
//                          the current directory's length, the C library's
//                          own sleep. The installed package passes it on to
//                          programs built against that deliverable.
//   THRUMBLE_SANITIZE      the tests under AddressSanitizer and
//                          UndefinedBehaviorSanitizer, and the checked
//                          package built the same way, which passes it on
//                          to programs: storage poisons what it caches, the
//                          system heap keeps the byte before its blocks in
//                          a prefix of its own, the faults' signals are
//                          left to the sanitizers, and the run time's
//                          assertions are checked.
//   THRUMBLE_FUZZ          the fuzz targets: a sanitizer build as above in
//                          which exit_process returns to the fuzz target
//                          instead of ending the process.
//   THRUMBLE_SSE2_ONLY     a build for the comparison only: the arithmetic
//                          handlers take their SSE2 forms on any processor,
//                          so that those forms can be timed where newer
//                          instructions exist.
//
// The system a build is for is chosen by its toolchain, not by a definition
// of the build's: every Windows compiler (here MinGW-w64's GCC and Clang for
// i686-w64-mingw32, cmake/toolchains) defines _WIN32. The Windows builds
// call the Win32 interfaces themselves (platform/windows); the Linux builds
// put a layer of their own in their place (platform/linux).
//
// Code reads the flags below, never the definitions: with `if constexpr`
// both branches compile in every build, so a change that breaks the branch
// a build does not take is still caught by that build. #if is left for what
// cannot compile everywhere (a header that a platform lacks). Any further
// difference between builds (the platform a build is for, the compiler)
// belongs here too, as one more flag.
#pragma once

namespace rt::build {

#ifdef THRUMBLE_SECOND_BUILD
inline constexpr bool second_build = true;
#else
inline constexpr bool second_build = false;
#endif

#ifdef THRUMBLE_FUZZ
inline constexpr bool fuzz = true;
#else
inline constexpr bool fuzz = false;
#endif

#ifdef THRUMBLE_SSE2_ONLY
inline constexpr bool sse2_only = true;
#else
inline constexpr bool sse2_only = false;
#endif

// The fuzz build is a sanitizer build too.
#if defined(THRUMBLE_SANITIZE) || defined(THRUMBLE_FUZZ)
inline constexpr bool sanitize = true;
#else
inline constexpr bool sanitize = false;
#endif

// RT_ASSERT (platform/assertion.h) checks its conditions in these builds
// and costs nothing in the deliverables.
inline constexpr bool assertions = sanitize;

// Built by Clang (deliverable two, the fuzz build, windows-clang), not by
// GCC. The operators pick, in a few places, the form of an SSE step that
// each compiler keeps in the SSE registers: the two keep different ones.
#if defined(__clang__)
inline constexpr bool clang = true;
#else
inline constexpr bool clang = false;
#endif

// The same builds count the uses of the double handlers that arithmetic-
// heavy code spends its time in and of the double free list
// (operators_state.h, values_state.h), so that tests can check what
// translated code reaches; the deliverables count nothing.
inline constexpr bool counts_uses = sanitize;

// The Windows builds.
#ifdef _WIN32
inline constexpr bool windows = true;
#else
inline constexpr bool windows = false;
#endif

// The routine that makes native calls (call_c_routine): the second build
// has none, on either system, and there a call ends with the not-supported
// error.
inline constexpr bool native_calls = !second_build;

// Native code calls back with the callee-pops convention on Windows (the
// Win32 API's stdcall) and the caller-pops one on Linux (cdecl): the
// call-back entries follow it.
inline constexpr bool callbacks_pop_their_arguments = windows;

}  // namespace rt::build
