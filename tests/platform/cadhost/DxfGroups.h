#pragma once
// DXF files written group by group, for tests that need records a writer
// would not make.

#include <string>

namespace dxftest {

// One group of a DXF file.
inline std::string G(int Code, const std::string& Value) { return std::to_string(Code) + "\n" + Value + "\n"; }

// A file of one ENTITIES section holding Body.
inline std::string Entities(const std::string& Body)
{
    return G(0, "SECTION") + G(2, "ENTITIES") + Body + G(0, "ENDSEC") + G(0, "EOF");
}

}  // namespace dxftest
