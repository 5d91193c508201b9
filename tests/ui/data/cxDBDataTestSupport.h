#pragma once
// What the sqlite3 shell reads from a database file the tests wrote through
// the database component, and a controller bound to a small table.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDefs.h"
#include "ui/data/cxDBData.h"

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

struct TDBColumn : TObject {};

class TBound {
public:
    explicit TBound(TDataSource* ASource, const String& AKeys = String(),
                    const std::vector<const char*>& ANames = {"ID", "Name", "Value"})
    {
        for (const char* name : ANames) {
            Columns.push_back(std::make_unique<TDBColumn>());
            DC.AddItem(Columns.back().get());
            DC.ChangeFieldName(DC.GetItemCount() - 1, name);
        }
        DC.SetKeyFieldNames(AKeys);
        DC.SetDataSource(ASource);
    }
    std::string Ids()
    {
        std::string s;
        for (int row = 0; row < DC.GetRowCount(); ++row)
            s += (s.empty() ? "" : " ") + VarToStr(DC.GetValue(DC.GetRowInfo(row).RecordIndex, 0));
        return s;
    }
    int FocusedId() { return DC.GetValue(DC.GetFocusedRecordIndex(), 0).AsInteger(); }

    std::vector<std::unique_ptr<TDBColumn>> Columns;
    TcxDBDataController DC{nullptr};
};

// Records ID = 10 i, Name = "n" i, Value = AValue(i) for i = 1 .. ACount.
inline void MakeTable(TClientDataSet& ADS, int ACount, double (*AValue)(int))
{
    ADS.GetFieldDefs()->Add("ID", ftInteger);
    ADS.GetFieldDefs()->Add("Name", ftString, 20);
    ADS.GetFieldDefs()->Add("Value", ftFloat);
    ADS.CreateDataSet();
    for (int i = 1; i <= ACount; ++i)
        ADS.AppendRecord({Variant(i * 10), Variant("n" + std::to_string(i)), Variant(AValue(i))});
    ADS.First();
}

}  // namespace cxdbtest
