// error_report.h - the lifecycle's side of fatal errors: the report that
// fatal_error makes (error_report.cpp: the frame on the console and the
// error file), and not_supported for the services this platform does not
// offer. fatal_error, fatal_error_format and message_buffer are declared in
// runtime/values/fatal_path.h, at the bottom of the run time, so that every
// layer can end the program; the rule that nothing on a path to fatal_error
// relies on a destructor is stated there.
#pragma once

#include "runtime/values/fatal_path.h"

namespace rt {

// Ends the program with "FEATURE is not supported in Quenby for WIN32".
[[noreturn]] void not_supported(const char* feature);

}  // namespace rt
