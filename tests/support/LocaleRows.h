// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of the tests run once in each locale: the locale, and whether it shows English.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace skarvel::testing {

struct LocaleRow {
    const char* lang;
    bool english;
};

inline void PrintTo(const LocaleRow& row, std::ostream* out) { *out << row.lang; }

// The locale as a test's name: what is no letter or digit becomes '_'.
inline std::string LocaleName(const ::testing::TestParamInfo<LocaleRow>& info) {
    std::string name = info.param.lang;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

}  // namespace skarvel::testing
