// Writes the correction tables Support/CZX.xml and Support/ZX.xml from the
// readable correction-tables.txt, as client-dataset data packets.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/db/FieldDefs.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Parses a line-based text into tables held in memory, then writes each one as a dataset file of
// its own. A "table" line opens a table, a "fields" line names its columns, and other lines are
// rows of numbers that go to the table opened last. Rows are checked while reading, so Write can
// pair values with fields by position.
struct Table {
    std::string File;
    std::vector<std::string> Fields;
    std::vector<std::vector<double>> Rows;
};

void Write(const Table& t, const std::string& folder)
{
    TClientDataSet ds(nullptr);
    // The column type chosen here and the Variant type chosen for each value below follow the same
    // test on the name "Length"; change both together.
    for (const std::string& f : t.Fields) ds.GetFieldDefs()->Add(f, f == "Length" ? ftInteger : ftFloat);
    ds.CreateDataSet();
    for (const auto& row : t.Rows) {
        std::vector<Variant> values;
        for (size_t i = 0; i < row.size(); ++i)
            values.push_back(t.Fields[i] == "Length" ? Variant(static_cast<int>(row[i])) : Variant(row[i]));
        ds.AppendRecord(values);
    }
    ds.SaveToFile(folder + "/" + t.File);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s correction-tables.txt output-folder\n", argv[0]);
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw Exception(std::string("cannot read ") + argv[1]);
        std::vector<Table> tables;
        std::string line;
        // Blank and comment lines are counted too, so the number in a message is the line's place
        // in the file.
        for (int number = 1; std::getline(in, line); ++number) {
            std::istringstream words(line);
            std::string first;
            if (!(words >> first) || first[0] == '#') continue;
            auto fail = [&](const std::string& why) {
                throw Exception(std::string(argv[1]) + ":" + std::to_string(number) + ": " + why);
            };
            if (first == "table") {
                tables.push_back({});
                words >> tables.back().File;
            } else if (first == "fields") {
                if (tables.empty()) fail("fields before a table");
                for (std::string f; words >> f;) tables.back().Fields.push_back(f);
            } else {
                if (tables.empty() || tables.back().Fields.empty()) fail("a row before the fields");
                // The first word was already taken from words to tell the kind of line, so a row
                // is read again from its start.
                std::istringstream all(line);
                std::vector<double> row;
                for (std::string w; all >> w;) {
                    size_t used = 0;
                    row.push_back(std::stod(w, &used));
                    // stod stops at the first character it cannot use: "1.5x" uses 3 of 4
                    // characters and is refused.
                    if (used != w.size()) fail("'" + w + "' is not a number");
                }
                if (row.size() != tables.back().Fields.size()) fail("the row does not have one value per field");
                tables.back().Rows.push_back(row);
            }
        }
        // Writing starts after the whole text has parsed, so a bad line leaves the output folder
        // untouched.
        for (const Table& t : tables) Write(t, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
