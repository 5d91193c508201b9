// Writes the hatch pattern file: the standard patterns the borehole logs
// name, then one pattern for each soil and rock name of config.ini (GBK,
// sections [SOIL] and [ROCK], Count and NAME1 .. NAMEn), each with lines at
// an angle, spacing and dash of its own so that neighbouring strata differ.
// A config.ini that is absent gives the standard patterns alone.

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {

// The names of one section of an INI text, NAME1 .. NAMECount; a missing
// key is an empty name, which has no pattern.
std::vector<String> SectionNames(const std::vector<String>& Lines, const String& Section)
{
    std::vector<std::pair<String, String>> keys;
    bool inside = false;
    for (const String& raw : Lines) {
        const String line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            inside = SameText(Trim(line.substr(1, line.find(']') - 1)), Section);
            continue;
        }
        const size_t eq = line.find('=');
        if (inside && eq != String::npos) keys.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    const auto value = [&](const String& Key) {
        for (const auto& [k, v] : keys)
            if (SameText(k, Key)) return v;
        return String();
    };
    std::vector<String> names;
    const int count = StrToIntDef(value("Count"), 0);
    for (int i = 1; i <= count && i <= 10000; ++i) names.push_back(value("NAME" + IntToStr(i)));
    return names;
}

// Lines of a pattern numbered Index: angle, step across the lines and dash
// vary with the number.
String PatternLines(size_t Index)
{
    static const int angles[] = {45, 135, 0, 90, 30, 150, 60, 120};
    static const double spacings[] = {2.5, 3.5, 2.0, 4.0, 3.0};
    const int angle = angles[Index % 8];
    const double spacing = spacings[(Index / 8) % 5];
    char buf[160];
    switch (Index % 3) {
    case 0:   // solid lines
        std::snprintf(buf, sizeof buf, "%d, 0,0, 0,%g\n", angle, spacing);
        break;
    case 1:   // dashes
        std::snprintf(buf, sizeof buf, "%d, 0,0, %g,%g, %g,%g\n", angle, spacing / 2, spacing, spacing, -spacing / 2);
        break;
    default:   // lines crossed by dots
        std::snprintf(buf, sizeof buf, "%d, 0,0, 0,%g\n%d, 0,0, %g,%g, 0,%g\n", angle, spacing, (angle + 90) % 180,
                      spacing / 2, spacing, -spacing);
        break;
    }
    return buf;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <config.ini> <pattern file>\n", argv[0]);
        return 2;
    }
    std::vector<String> lines;
    {
        std::ifstream in(argv[1], std::ios::binary);
        // Without the names the file would ship only the standard patterns
        // and every soil and rock would be hatched plainly.
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        std::stringstream all;
        all << in.rdbuf();
        std::istringstream text(all.str());
        for (std::string l; std::getline(text, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            try {
                lines.push_back(GbkToUtf8(l));
            } catch (const Exception& e) {
                std::fprintf(stderr, "%s: %s\n", argv[1], e.Message.c_str());
                return 1;
            }
        }
    }
    String out =
        ";; Hatch patterns of Lorvane's drawing program.\n"
        "*PLAST, plastic: three close lines, then a gap\n"
        "0, 0,0, 0,6.35\n"
        "0, 0,0.79375, 0,6.35\n"
        "0, 0,1.5875, 0,6.35\n"
        "*ANSI31, lines at 45 degrees\n"
        "45, 0,0, 0,3.175\n";
    std::set<String> seen = {"PLAST", "ANSI31"};
    size_t index = 0;
    for (const char* section : {"SOIL", "ROCK"})
        for (const String& name : SectionNames(lines, section)) {
            if (name.empty() || name.find_first_of(",*;") != String::npos) continue;
            if (!seen.insert(AnsiUpperCase(name)).second) continue;
            out += "*" + name + ", " + section + "\n" + PatternLines(index++);
        }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    const std::string bytes = Utf8ToGbk(out);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
