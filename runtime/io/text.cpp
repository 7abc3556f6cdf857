// text.cpp - sequence_to_text.
#include "runtime/io/text.h"

#include "runtime/sequences/character_codes.h"

namespace rt {

int32_t sequence_to_text(char* buffer, Object x) {
    if (!is_sequence(x)) {
        buffer[0] = char(char_of_element(x));
        buffer[1] = '\0';
        return 1;
    }
    int32_t length = sequence_length(x);
    const Object* element = sequence_elements(x);
    for (int32_t i = 0; i < length; ++i) buffer[i] = char(char_of_element(element[i]));
    buffer[length] = '\0';
    return length;
}

}  // namespace rt
