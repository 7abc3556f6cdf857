// checksum.cpp - native calls into the C library and a CRC-32 routine.
#include "src/checksum.h"

#include "src/literals.h"

namespace browser {

namespace {

// Native type codes: 32-bit words, unsigned (addresses too) and signed.
constexpr Object c_uint = rt::c_unsigned_int, c_pointer = rt::c_pointer, c_int = rt::c_signed_int;
constexpr int32_t buffer_size = 65536;

Object crc32_routine = -1, fopen_routine = -1, fread_routine = -1, fclose_routine = -1;

// define_c_func(library, name, argument types, result type).
Object define_c_func(Object library, Literal name, Object argument_types, Object result_type) {
    Object declaration = sequence_of({library, literal_table[name], argument_types, result_type});
    Object number = rt::machine_func(rt::service::define_c_routine, declaration);
    rt::release_object(declaration);
    rt::release_object(argument_types);
    return number;
}

// c_func(routine, arguments); the argument list is owned.
Object c_func(Object routine, Object arguments) {
    Object result = rt::call_c_routine(true, routine, arguments);
    rt::release_object(arguments);
    return result;
}

// A raw block holding the characters of text (borrowed) and a zero byte,
// for a native routine that takes a C string.
Object raw_text(Object text) {
    int32_t length = rt::sequence_length(text);
    Object block = rt::machine_func(rt::service::allocate_raw_memory, length + 1);
    for (int32_t i = 0; block != 0 && i <= length; ++i) {
        Object address = rt::binary_op(rt::op_plus, block, i);
        Object byte = i < length ? element(text, i + 1) : 0;
        Object poke = sequence_of({address, byte, 1});
        machine_proc(rt::service::mem_set, poke);  // one byte
        rt::release_object(poke);
        rt::release_object(address);
    }
    return block;
}

// The first of two libraries that loads (0 when neither does); which one
// it was in first_found.
Object open_either(Literal first, Literal second, bool& first_found) {
    Object library = rt::machine_func(rt::service::open_dll, literal_table[first]);
    first_found = library != 0;
    if (first_found) return library;
    return rt::machine_func(rt::service::open_dll, literal_table[second]);
}

}  // namespace

void link_native_routines() {
    // The libraries of Linux or of Windows, whichever this system has: the
    // CRC-32 of zlib's crc32 or of ntdll's RtlComputeCrc32, which take the
    // same three words (the CRC so far, the bytes' address, their count)
    // but remove them differently (the caller for crc32, RtlComputeCrc32
    // itself), and the C library's fopen, fread and fclose.
    bool zlib = false, linux_libc = false;
    Object crc_library = open_either(zlib_name, ntdll_name, zlib);
    Object c_library = open_either(libc_name, msvcrt_name, linux_libc);
    if (crc_library != 0 && c_library != 0) {
        crc32_routine = define_c_func(crc_library, zlib ? crc32_name : rtl_crc32_name,
                                      sequence_of({c_uint, c_pointer, c_uint}), c_uint);
        fopen_routine = define_c_func(c_library, fopen_name, sequence_of({c_pointer, c_pointer}), c_pointer);
        fread_routine =
            define_c_func(c_library, fread_name, sequence_of({c_pointer, c_uint, c_uint, c_pointer}), c_uint);
        fclose_routine = define_c_func(c_library, fclose_name, sequence_of({c_pointer}), c_int);
    }
    rt::release_object(crc_library);
    rt::release_object(c_library);
}

Object file_checksum(Object name) {
    if (crc32_routine == -1 || fopen_routine == -1 || fread_routine == -1 || fclose_routine == -1) {
        rt::release_object(name);
        return -1;
    }
    Object name_block = raw_text(name);
    Object mode_block = raw_text(literal_table[read_mode]);
    Object buffer = rt::machine_func(rt::service::allocate_raw_memory, buffer_size);
    Object stream = 0;
    if (name_block != 0 && mode_block != 0 && buffer != 0) {
        stream = c_func(fopen_routine, sequence_of({name_block, mode_block}));
    }
    Object crc = -2;
    if (stream != 0) {
        crc = 0;
        for (;;) {
            Object count = c_func(fread_routine, sequence_of({buffer, 1, buffer_size, stream}));
            if (count == 0) break;
            assign(crc, c_func(crc32_routine, sequence_of({crc, buffer, count})));
            rt::release_object(count);
        }
        rt::release_object(c_func(fclose_routine, sequence_of({stream})));
    }
    // A raw block of 0 is one the heap refused; freeing 0 does nothing.
    machine_proc(rt::service::free_raw_memory, buffer);
    machine_proc(rt::service::free_raw_memory, name_block);
    machine_proc(rt::service::free_raw_memory, mode_block);
    rt::release_object(stream);
    rt::release_object(buffer);
    rt::release_object(name_block);
    rt::release_object(mode_block);
    rt::release_object(name);
    return crc;
}

}  // namespace browser
