#pragma once
// Runs Python scripts with Debian's interpreter, where python3-ezdxf lives:
// the reader and writer of DXF files that nobody here wrote.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace dxftest {

// The script's output lines; a script that fails fails the test.
inline std::vector<std::string> RunPython(const testsupport::TempDir& Dir, const std::string& Script,
                                          const std::string& Arg)
{
    const std::string file = Dir.File("script.py");
    testsupport::WriteFileBytes(file, Script);
    // A fixed hash seed: Python orders some of what ezdxf writes by hashes
    // that change with every run otherwise.
    const std::string cmd = "PYTHONHASHSEED=0 /usr/bin/python3 " + file + " '" + Arg + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::vector<std::string> lines;
    if (!p) return lines;
    char buf[4096];
    std::string all;
    while (fgets(buf, sizeof buf, p)) all += buf;
    const int rc = pclose(p);
    std::istringstream in(all);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_EQ(rc, 0) << all;
    return lines;
}

}  // namespace dxftest
