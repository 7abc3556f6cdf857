// dispatch.cpp - machine_func: from a service code to its row.
#include "runtime/machine/machine.h"

#include "runtime/lifecycle/error_report.h"
#include "runtime/values/arguments.h"

namespace rt {

Object machine_func(Object code, Object argument) {
    int32_t n = integer_argument(code);  // a double is truncated, a sequence is fatal
    if (n >= 1 && n <= last_service_code) {
        const ServiceRow& row = machine_services[n];
        if (row.run != nullptr) return row.run(argument);
        if (row.unsupported != nullptr) not_supported(row.unsupported);
    }
    fatal_error_format("machine(%d,...) not supported", int(n));
}

}  // namespace rt
