#pragma once
// Small helpers the class-library tests share.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/classes/Strings.h"

namespace classestest {

inline std::vector<std::string> LinesOf(const TStrings& s)
{
    std::vector<std::string> out;
    for (int i = 0; i < s.GetCount(); ++i) out.push_back(s.Get(i));
    return out;
}

// How many files and folders stand in a folder: a write that failed must leave
// no stray file beside its target.
inline int EntriesIn(const std::string& folder)
{
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

}  // namespace classestest
