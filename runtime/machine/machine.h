// machine.h - machine_func, the one entry through which a translated program
// reaches the machine services, and the table of their rows.
//
// A service code (service_codes.h names every one) selects one row of
// machine_services; the row's service takes the one argument Object (a
// sequence when it needs several values) and returns one Object. Each subsystem declares its own services in its
// own header; service_table.cpp gathers them into the table.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/machine/service_codes.h"
#include "runtime/values/object.h"

namespace rt {

// Runs service code with argument. Borrows both; the result is a new
// reference (ownership rule 5). An integer code runs its row; a double code is truncated
// toward zero first (16.9 runs 16); a sequence code is the fatal error "an
// integer was expected, not a sequence". Codes outside 1..64, and 39 to 41,
// end with "machine(%d,...) not supported".
Object machine_func(Object code, Object argument);

// One machine service: borrows its argument and returns a new reference.
using MachineService = Object (*)(Object argument);

// A row of the service table. A service that this platform does not offer
// has no routine, only the feature text that not_supported shows; a code
// that does not exist has neither.
struct ServiceRow {
    MachineService run;
    const char* unsupported;  // "draw_line()" and the like, else null
};

constexpr int32_t last_service_code = 64;

// Indexed by service code; row 0 and rows 39 to 41 are empty.
extern const std::array<ServiceRow, last_service_code + 1> machine_services;

}  // namespace rt
