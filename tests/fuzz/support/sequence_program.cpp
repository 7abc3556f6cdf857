// sequence_program.cpp - the variables, the common steps and the checks.
#include "support/sequence_program.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "runtime/runtime.h"
#include "support/harness.h"

namespace fuzz {

// Runs an input as a small program whose variables are kept twice: as run-time Objects in var and
// as plain values in model. For each line run() tries common_step(), passes other letters to the
// target, then calls check(), which compares the two and counts references. A store goes through
// assign(), which takes over one reference to the new Object and gives up the variable's old one;
// shared() supplies that reference when an Object already belongs to another variable. tally()
// fills one map for all variables, and only the full map can be set against the counts in the
// records.
Value integer_value(int32_t n) {
    Value v;
    v.integer = n;
    return v;
}

Value real_value(double d) {
    Value v;
    v.kind = Value::real;
    v.number = d;
    return v;
}

Value sequence_value(std::vector<Value> elements) {
    Value v;
    v.kind = Value::sequence;
    // Summed before the move empties elements. With the 1 for the sequence itself, a sequence
    // holding an integer and a one-element sequence has 1 + 1 + 2 = 4 nodes.
    for (const Value& e : elements) v.nodes += e.nodes;
    v.elements = std::move(elements);
    return v;
}

rt::Object object_of(const Value& v) {
    if (v.kind == Value::whole) return v.integer;
    if (v.kind == Value::real) return rt::new_double(v.number);
    rt::SequenceBlock* block = rt::new_sequence(int32_t(v.elements.size()));
    // The block takes over the reference that the recursive call returns, so nothing is released
    // here.
    for (size_t i = 0; i < v.elements.size(); ++i) block->elements[i] = object_of(v.elements[i]);
    return rt::sequence_object(block);
}

void SequenceProgram::run(const uint8_t* data, size_t size, void (*target_step)(char letter, Numbers& args)) {
    for (int i = 0; i < variables; ++i) {
        // var has no initializer, so assign(), which releases the old Object, cannot be used yet.
        var[i] = 0;
        model[i] = integer_value(0);
    }
    Lines lines(data, size);
    std::string_view line;
    // An empty line also uses up a step, since continue still reaches ++steps.
    for (int steps = 0; steps < step_limit && lines.next(&line); ++steps) {
        if (line.empty()) continue;
        Numbers args(line.substr(1));
        if (!common_step(line[0], args)) target_step(line[0], args);
        check();
    }
    // Each store drops one variable's reference, so a record shared by several goes with the last
    // of them; only then can the storage be checked.
    for (int i = 0; i < variables; ++i) assign(i, 0, integer_value(0));
    check_storage_returned();
}

void SequenceProgram::assign(int i, rt::Object x, Value v) {
    rt::Object old = var[i];
    var[i] = x;
    // v is already a copy here, so it may have come from inside model[i] itself.
    model[i] = std::move(v);
    rt::release_object(old);
}

rt::Object SequenceProgram::shared(int j) const {
    rt::add_reference(var[j]);
    return var[j];
}

bool SequenceProgram::common_step(char letter, Numbers& args) {
    // Returns before any number is read, so target_step finds args still at the step's first
    // number.
    if (std::string_view("ncedifFr").find(letter) == std::string_view::npos) return false;
    int i = variable(args.next());
    switch (letter) {
        case 'n': {
            // The remainder lies in -40..40, so a length of 41 becomes 0 and -3 becomes 3.
            int64_t length = args.next() % 41;
            if (length < 0) length = -length;
            int64_t kinds = args.next();
            if (kinds < 0) kinds = -kinds;
            std::vector<Value> elements;
            std::vector<int> from;  // the variable an element shares, or -1
            uint32_t nodes = 1;
            // The lowest base-4 digit belongs to the first element, and digits that have run out
            // read as 0. For "n 0 3 6", 6 % 4 = 2 shares variable 1, then 1 gives the double 1.5,
            // then 0 gives the integer 2 * 7 - 3 = 11.
            for (int64_t k = 0; k < length; ++k, kinds /= 4) {
                int kind = int(kinds % 4);
                from.push_back(kind == 2 ? int((i + k + 1) % variables) : -1);
                if (kind == 2) {
                    elements.push_back(model[from.back()]);
                } else if (kind == 1) {
                    elements.push_back(real_value(double(k) + 0.5));
                } else if (kind == 3) {
                    // Even k counts down from the top of the range and odd k up from the bottom: k
                    // = 2 gives MAX_INTEGER - 2, k = 3 gives MIN_INTEGER + 3.
                    elements.push_back(integer_value(k % 2 == 0 ? rt::MAX_INTEGER - int32_t(k) : rt::MIN_INTEGER + int32_t(k)));
                } else {
                    elements.push_back(integer_value(int32_t(k) * 7 - 3));
                }
                nodes += elements.back().nodes;
            }
            // Decided on the model values before any Object is made, so leaving the step out needs
            // no release.
            if (nodes > node_limit) return true;
            rt::SequenceBlock* block = rt::new_sequence(int32_t(length));
            // The sixth element may share variable i itself, as (i + 5 + 1) % 6 is i. Its
            // reference is taken here, before assign() releases the old value, so the new block
            // holds the old one and no cycle arises.
            for (int64_t k = 0; k < length; ++k)
                block->elements[k] = from[size_t(k)] >= 0 ? shared(from[size_t(k)]) : object_of(elements[size_t(k)]);
            assign(i, rt::sequence_object(block), sequence_value(std::move(elements)));
            return true;
        }
        case 'c': {
            int j = variable(args.next());
            assign(i, shared(j), model[j]);
            return true;
        }
        case 'e': {
            int j = variable(args.next());
            int64_t k = args.next();
            // K counts from 1. A step that asks for an element that is not there changes nothing.
            if (model[j].kind != Value::sequence || k < 1 || k > int64_t(model[j].elements.size())) return true;
            rt::Object e = rt::sequence_elements(var[j])[k - 1];
            // The reference must be added before assign(): in "e 0 0 1" the old sequence is
            // released, and with it may go the reference it held to this element.
            rt::add_reference(e);
            assign(i, e, model[j].elements[size_t(k - 1)]);
            return true;
        }
        case 'd': {
            double d = double(args.next()) + 0.5;
            assign(i, rt::new_double(d), real_value(d));
            return true;
        }
        case 'i': {
            int64_t n = args.next();
            if (n >= rt::MIN_INTEGER && n <= rt::MAX_INTEGER) {
                assign(i, rt::Object(n), integer_value(int32_t(n)));
            } else {
                // Beyond 2^53 the conversion may round, but the Object and the model get the same
                // rounded double.
                assign(i, rt::new_double(double(n)), real_value(double(n)));
            }
            return true;
        }
        case 'f': {
            double m = double(args.next());
            int64_t e = args.next();
            // The exponent is limited while still 64 bits wide; narrowed first, 4294967296 would
            // become 0 instead of 1100.
            double d = std::ldexp(m, int(e < -1100 ? -1100 : e > 1100 ? 1100 : e));
            assign(i, rt::new_double(d), real_value(d));
            return true;
        }
        case 'F': {
            static const double specials[] = {-0.0,
                                              std::numeric_limits<double>::quiet_NaN(),
                                              -std::numeric_limits<double>::quiet_NaN(),
                                              std::numeric_limits<double>::infinity(),
                                              -std::numeric_limits<double>::infinity(),
                                              std::numeric_limits<double>::denorm_min(),
                                              std::numeric_limits<double>::max(),
                                              2147483648.0,
                                              -2147483648.0,
                                              4294967295.0,
                                              4294967296.0,
                                              9223372036854775808.0,
                                              1.0 / 3.0,
                                              -2147483648.5};
            int64_t k = args.next();
            // The remainder of a negative K is negative, and adding 14 brings it back into the
            // table: -1 selects entry 13.
            double d = specials[size_t((k % 14 + 14) % 14)];
            assign(i, rt::new_double(d), real_value(d));
            return true;
        }
        case 'r': assign(i, 0, integer_value(0)); return true;
        default: return false;
    }
}

namespace {

// Compares x with v; a finding naming where they differ.
void compare(rt::Object x, const Value& v, const std::string& where) {
    switch (v.kind) {
        case Value::whole:
            if (x != v.integer) finding("%s is %d, expected the integer %d", where.c_str(), int(x), int(v.integer));
            return;
        case Value::real:
            if (!rt::is_double(x)) finding("%s is %d, expected a double", where.c_str(), int(x));
            // Compares bits, since == would reject a NaN that is right and accept 0.0 for -0.0.
            if (std::memcmp(&rt::double_record(x)->value, &v.number, sizeof(double)) != 0)
                finding("%s is %.17g, expected %.17g", where.c_str(), rt::double_value(x), v.number);
            return;
        case Value::sequence: {
            if (!rt::is_sequence(x)) finding("%s is %d, expected a sequence", where.c_str(), int(x));
            int32_t n = rt::sequence_length(x);
            if (n != int32_t(v.elements.size()))
                finding("%s has %d elements, expected %d", where.c_str(), int(n), int(v.elements.size()));
            const rt::Object* e = rt::sequence_elements(x);
            for (int32_t k = 0; k < n; ++k) compare(e[k], v.elements[size_t(k)], where + "[" + std::to_string(k + 1) + "]");
            return;
        }
    }
}

}  // namespace

void tally(rt::Object x, std::map<uintptr_t, int32_t>& references) {
    if (!rt::is_pointer(x)) return;
    uintptr_t address = rt::record_address(x);
    // Every arrival is counted, but only the first goes on to the elements: a block shared by
    // three variables gets 3, while it holds each of its own references just once.
    if (references[address]++ > 0) return;
    if (rt::count_of(x) < 1) finding("a record at %#lx has count %d", static_cast<unsigned long>(address), int(rt::count_of(x)));
    if (rt::is_double(x)) {
        if (!block_holds(reinterpret_cast<void*>(address), sizeof(rt::BoxedDouble)))
            finding("a double lies in a block smaller than its record");
        return;
    }
    rt::SequenceBlock* block = rt::sequence_block(x);
    // elements points past the unused slots at the front, so the distance from slots() is the
    // front room.
    int64_t front = block->elements - block->slots();
    if (front < 0 || block->length < 0 || block->postfill < 0)
        finding("a block has front room %lld, length %d, postfill %d", static_cast<long long>(front),
                int(block->length), int(block->postfill));
    // The extra 1 is the terminator: front room 2, length 3 and postfill 4 take 4 * 10 = 40 bytes
    // beyond the block's header. In 64 bits large fields cannot wrap the sum past the test below.
    uint64_t used = sizeof(rt::SequenceBlock) + 4 * (uint64_t(front) + uint64_t(block->length) + uint64_t(block->postfill) + 1);
    if (used > UINT32_MAX || !block_holds(block, uint32_t(used)))
        finding("a block of front room %lld, length %d and postfill %d needs %llu bytes, more than were asked for",
                static_cast<long long>(front), int(block->length), int(block->postfill),
                static_cast<unsigned long long>(used));
    // Read after the size check, which shows that this slot lies inside the storage.
    if (block->elements[block->length] != rt::NoValue) finding("a block of length %d has no terminator", int(block->length));
    for (int32_t k = 0; k < block->length; ++k) {
        if (block->elements[k] == rt::NoValue) finding("element %d of a block is NoValue", int(k + 1));
        tally(block->elements[k], references);
    }
}

void SequenceProgram::check() const {
    std::map<uintptr_t, int32_t> references;
    for (int i = 0; i < variables; ++i) {
        compare(var[i], model[i], "variable " + std::to_string(i));
        tally(var[i], references);
    }
    for (const auto& [address, n] : references) {
        // The map keeps addresses, not Objects, so the count is read as the record's third
        // int32_t, at byte 8, for doubles and sequences alike.
        int32_t count = reinterpret_cast<const int32_t*>(address)[2];
        if (count != n)
            finding("the record at %#lx has count %d but %d references", static_cast<unsigned long>(address),
                    int(count), int(n));
    }
}

}  // namespace fuzz
