// sample_values.cpp - building, describing and comparing test values.
#include "operators/sample_values.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace test {

// Builds nested items depth first, each make() call giving a fresh record whose one reference
// passes to the slot it is stored in. {1, 2.5, {3}} becomes a block of three elements holding an
// integer, a new double and a new one-element sequence.
rt::Object make(const Value& v) {
    switch (v.kind) {
    case Value::integer: return v.i;
    case Value::real: return rt::new_double(v.d);
    case Value::sequence: break;
    }
    rt::SequenceBlock* block = rt::new_sequence(int32_t(v.items.size()));
    for (size_t k = 0; k < v.items.size(); ++k) block->elements[k] = make(v.items[k]);
    return rt::sequence_object(block);
}

namespace {

std::string double_text(double d) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", d);
    std::string s = text;
    // "%.17g" prints 3.0 as "3", which would read like an integer, so ".0" is added; 1e+300
    // already has its exponent, and infinities and NaNs stay as printed.
    if (std::isfinite(d) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

template <typename Items, typename Describe>
std::string list_text(const Items& items, Describe describe_item) {
    std::string s = "{";
    for (size_t k = 0; k < items.size(); ++k) s += (k ? ", " : "") + describe_item(items[k]);
    return s + "}";
}

bool same(rt::Object x, const Value& v) {
    switch (v.kind) {
    case Value::integer: return rt::is_integer(x) && x == v.i;
    case Value::real:
        // Comparing bits lets a NaN match a NaN of the same pattern, which == would refuse.
        return rt::is_double(x) && std::bit_cast<uint64_t>(rt::double_value(x)) == std::bit_cast<uint64_t>(v.d);
    case Value::sequence: break;
    }
    // Lengths must agree before the loop, which indexes both sides by the expected size.
    if (!rt::is_sequence(x) || rt::sequence_length(x) != int32_t(v.items.size())) return false;
    const rt::Object* e = rt::sequence_elements(x);
    for (size_t k = 0; k < v.items.size(); ++k)
        if (!same(e[k], v.items[k])) return false;
    // The slot after the last element must hold the end mark; for an empty sequence that is e[0].
    return e[v.items.size()] == rt::NoValue;
}

// A record reached twice is listed twice, and integers add nothing: {1, 2.5, {3}} gives three
// counts, for the outer sequence, the double and the inner sequence.
void collect_counts(rt::Object x, std::vector<int32_t>& out) {
    if (!rt::is_pointer(x)) return;
    out.push_back(rt::count_of(x));
    if (rt::is_sequence(x)) {
        const rt::Object* e = rt::sequence_elements(x);
        for (int32_t k = 0; k < rt::sequence_length(x); ++k) collect_counts(e[k], out);
    }
}

}  // namespace

std::string describe(rt::Object x) {
    if (rt::is_integer(x)) return std::to_string(x);
    if (rt::is_double(x)) return double_text(rt::double_value(x));
    if (!rt::is_sequence(x)) return "NoValue";
    // Copies the element words without adding references, so x must stay alive during the call.
    std::vector<rt::Object> items(rt::sequence_elements(x), rt::sequence_elements(x) + rt::sequence_length(x));
    return list_text(items, [](rt::Object e) { return describe(e); });
}

std::string describe(const Value& v) {
    switch (v.kind) {
    case Value::integer: return std::to_string(v.i);
    case Value::real: return double_text(v.d);
    case Value::sequence: break;
    }
    return list_text(v.items, [](const Value& e) { return describe(e); });
}

testing::AssertionResult is(rt::Object x, const Value& expected) {
    if (same(x, expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << describe(x) << " where " << describe(expected) << " was expected";
}

std::vector<int32_t> counts(rt::Object x) {
    std::vector<int32_t> out;
    collect_counts(x, out);
    return out;
}

}  // namespace test
