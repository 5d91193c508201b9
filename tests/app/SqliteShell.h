#pragma once
// The sqlite3 shell, a client nobody here wrote, reading a project database.

#include <cstdio>
#include <string>

#include "platform/rtl/SysUtils.h"

namespace apptest {

// The shell's answer to Sql on the database file, opened read-only.
inline std::string Shell(const String& Database, const String& Sql)
{
    const std::string command = "/usr/bin/sqlite3 -readonly '" + Database + "' \"" + Sql + "\" 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

}  // namespace apptest
