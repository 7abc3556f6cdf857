// runtime.h - the run time as a translated program sees it. A translated
// program includes this one header and links the run-time library.
#pragma once

#include "platform/process.h"
#include "runtime/console/console.h"
#include "runtime/console/keyboard.h"
#include "runtime/io/text.h"
#include "runtime/lifecycle/clock.h"
#include "runtime/lifecycle/command_line.h"
#include "runtime/lifecycle/exit.h"
#include "runtime/lifecycle/fatal_error.h"
#include "runtime/lifecycle/startup.h"
#include "runtime/lifecycle/trace.h"
#include "runtime/operators/dispatch.h"
#include "runtime/operators/math_errors.h"
#include "runtime/sequences/building.h"
#include "runtime/sequences/character_codes.h"
#include "runtime/sequences/comparison.h"
#include "runtime/sequences/slices.h"
#include "runtime/values/holders.h"
#include "runtime/values/object.h"
#include "runtime/values/storage.h"
