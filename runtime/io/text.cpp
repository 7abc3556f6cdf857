// text.cpp - sequence_to_text.
#include "runtime/io/text.h"

#include <cstring>

namespace rt {

// Fills a buffer the caller has sized, unchecked here, with one byte per element; name_to_text
// then compares the count with the text's visible length.
int32_t sequence_to_text(char* buffer, Object x) {
    if (!is_sequence(x)) {
        buffer[0] = text_byte(x);
        buffer[1] = '\0';
        return 1;
    }
    int32_t length = sequence_length(x);
    elements_to_text(buffer, sequence_elements(x), length);
    return length;
}

void elements_to_text(char* buffer, const Object* elements, int32_t count) {
    for (int32_t i = 0; i < count; ++i) buffer[i] = text_byte(elements[i]);
    buffer[count] = '\0';
}

bool name_to_text(char* buffer, Object x) {
    int32_t length = sequence_to_text(buffer, x);
    // Elements 97, 256, 98 give length 3 but strlen 1, so false; an empty sequence gives 0 and 0,
    // so true.
    return std::strlen(buffer) == size_t(length);
}

}  // namespace rt
