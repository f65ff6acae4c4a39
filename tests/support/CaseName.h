#pragma once
// The name GoogleTest shows for a case of a parameterised test: the case's own name with
// every character but letters and digits as '_' ("folder missing" -> "folder_missing").

#include <gtest/gtest.h>
#include <string>

namespace testsupport {

inline std::string CaseName(const char* sName)
{
    std::string s(sName);
    for (char& c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
    return s;
}

// For INSTANTIATE_TEST_SUITE_P: names each case by its member `name`.
struct NamedCase {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return CaseName(info.param.name);
    }
};

} // namespace testsupport
