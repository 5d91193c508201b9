#pragma once
// What the sqlite3 shell reads from a database file the tests wrote through
// the database component.

#include <cstdio>
#include <string>

namespace cxdbtest {

// The shell's output of ASql, lines joined by blanks; "<no shell>" without one.
inline std::string ShellQuery(const std::string& APath, const std::string& ASql)
{
    std::string out;
    FILE* p = popen(("sqlite3 '" + APath + "' \"" + ASql + "\"").c_str(), "r");
    if (!p) return "<no shell>";
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out;
}

}  // namespace cxdbtest
