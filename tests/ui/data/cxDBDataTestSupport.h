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
#include "platform/db/Fields.h"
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

// Soils (Code 1..3, Name "土" Code) and strata (ID 1 .. ACount, SoilCode 1
// for odd IDs and 2 for even ones) with the lookup field Soil showing the
// stratum's soil name.
inline void MakeSoilLookup(TClientDataSet& ASoils, TClientDataSet& AStrata, int ACount)
{
    ASoils.GetFieldDefs()->Add("Code", ftInteger);
    ASoils.GetFieldDefs()->Add("Name", ftString, 20);
    ASoils.CreateDataSet();
    for (int code : {1, 2, 3}) ASoils.AppendRecord({Variant(code), Variant("土" + std::to_string(code))});
    ASoils.First();
    for (const char* name : {"ID", "SoilCode"}) {
        auto* f = new TIntegerField(nullptr);
        f->SetFieldName(name);
        f->SetDataSet(&AStrata);
    }
    auto* soil = new TStringField(nullptr);
    soil->SetFieldName("Soil");
    soil->FieldKind = fkLookup;
    soil->KeyFields = "SoilCode";
    soil->SetLookupDataSet(&ASoils);
    soil->LookupKeyFields = "Code";
    soil->LookupResultField = "Name";
    soil->SetDataSet(&AStrata);
    AStrata.CreateDataSet();
    for (int i = 1; i <= ACount; ++i) AStrata.AppendRecord({Variant(i), Variant(i % 2 ? 1 : 2)});
    AStrata.First();
}

}  // namespace cxdbtest
