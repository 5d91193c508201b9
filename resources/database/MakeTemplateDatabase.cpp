// Build step: makes the template project database from the schema file.
//   lorvane_make_database <schema file> <database file>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/daoengine/JetSchema.h"

// Reads the whole schema into memory, builds the database under a temporary name and renames it to
// the target as the last step, so a failed parse or build leaves an existing target as it was.
// Returns 2 for wrong arguments, 1 for a failure.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <schema file> <database file>\n", argv[0]);
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::ostringstream text;
        text << in.rdbuf();
        const jet::Schema schema = jet::ParseSchema(text.str());
        const std::string tmp = std::string(argv[2]) + ".new";
        // A .new file left by an interrupted run is cleared first; having none is no error.
        std::remove(tmp.c_str());
        jet::WriteDatabase(schema, tmp);
        if (std::rename(tmp.c_str(), argv[2]) != 0) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
