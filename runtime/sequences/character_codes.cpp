// character_codes.cpp - char_of_element.
#include "runtime/sequences/character_codes.h"

#include "runtime/values/fatal_path.h"

namespace rt {

int32_t char_of_element(Object e) {
    if (is_integer(e)) return e;
    if (is_double(e)) return truncate_to_int32(double_value(e));
    // What is neither integer nor double ends here; fatal_error does not return, so no result
    // follows.
    fatal_error("sequence found inside character string");
}

}  // namespace rt
