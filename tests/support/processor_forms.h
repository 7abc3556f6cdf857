// processor_forms.h - running code with each set of the arithmetic
// handlers' forms that this processor runs (SSE2's always, those of SSE4.1
// and FMA3 where it has them), so that tests hold the newer forms against
// the SSE2 ones.
#pragma once

#include <string>
#include <vector>

#include "runtime/operators/processor_forms.h"

namespace test {

// The sets of forms this processor runs, SSE2's first.
inline std::vector<rt::ProcessorForms> forms_of_this_processor() {
    const rt::ProcessorForms own = rt::forms_of_this_processor();
    std::vector<rt::ProcessorForms> forms = {rt::ProcessorForms::sse2};
    if (own == rt::ProcessorForms::sse41_fma) forms.push_back(rt::ProcessorForms::sse41_fma);
    return forms;
}

inline std::string name_of(rt::ProcessorForms forms) {
    return forms == rt::ProcessorForms::sse41_fma ? "SSE4.1 and FMA3" : "SSE2";
}

// The handlers take the forms given while this lives, and the processor's
// own choice again after.
class WithForms {
public:
    explicit WithForms(rt::ProcessorForms forms) : saved_(rt::processor_forms) { rt::processor_forms = forms; }
    ~WithForms() { rt::processor_forms = saved_; }
    WithForms(const WithForms&) = delete;
    WithForms& operator=(const WithForms&) = delete;

private:
    rt::ProcessorForms saved_;  // the choice to give back
};

}  // namespace test
