// Readable names for the cases of parameterised tests: a case's description
// with its words run together, each begun with a capital ("too wide" ->
// "TooWide"), and every character a test name cannot hold left out.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace lorvane::testing {

inline std::string CaseName(std::string_view what) {
    std::string name;
    bool word_start = true;
    for (const char c : what) {
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte)) {
            word_start = true;
            continue;
        }
        name += word_start ? static_cast<char>(std::toupper(byte)) : c;
        word_start = false;
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases with a `what`.
struct ByWhat {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.what);
    }
};

}  // namespace lorvane::testing
