// target.h - the operating system a build is for, as the run time sees it.
// The build chooses it by its toolchain (_WIN32 is defined by every
// Windows compiler); everything else that differs follows from here.
#pragma once

// 1 in the Windows builds, 0 in the Linux builds; for the preprocessor,
// where a branch cannot be compiled on the other system.
#ifdef _WIN32
#define THRUMBLE_WINDOWS 1
#else
#define THRUMBLE_WINDOWS 0
#endif

namespace rt::platform {

constexpr bool windows = THRUMBLE_WINDOWS == 1;

// Native code calls back with the callee-pops convention on Windows (the
// Win32 API's stdcall) and the caller-pops one on Linux (cdecl).
constexpr bool callbacks_pop_their_arguments = windows;

}  // namespace rt::platform

// The native-call routine of the first build: written for the i386 System
// V convention of Linux. The second build has none; nor have the Windows
// builds yet, whose call ends with the not-supported error.
#if defined(THRUMBLE_SECOND_BUILD) || THRUMBLE_WINDOWS
#define THRUMBLE_NATIVE_CALLS 0
#else
#define THRUMBLE_NATIVE_CALLS 1
#endif
