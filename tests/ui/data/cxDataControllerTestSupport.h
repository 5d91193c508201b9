/*
 * Gives the data controller tests a ready controller, a compact way to fill it, and short strings
 * to compare instead of object state. The fixture hooks the controller's update event and turns
 * each recognised notice into a log entry; Fill empties that log, so Events then reports only what
 * the test itself caused. Rows describes the visible rows in the same compact style. The table
 * source and the two free functions serve tests that need provider data, a given order or the text
 * of an error.
 */
#pragma once
// An unbound controller over a few typed columns, with a log of what it
// reports to its bound control and of its editing events.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

#include "ui/data/cxCustomData.h"

namespace cxdctest {

// An empty object that gives each item an identity of its own, since AddItem takes a pointer to an
// object.
struct TColumn : TObject {};

template <typename TController>
class TFixtureOf {
public:
    explicit TFixtureOf(const std::vector<TcxValueTypeClass>& ATypes = {cxValueTypeClass<TcxIntegerValueType>()})
    {
        for (TcxValueTypeClass type : ATypes) AddColumn(type);
        // Hooked after the columns are added, so their creation is not logged. The handler
        // captures this, so the fixture must stay at the address where it was built.
        DC.OnUpdateControl = [this](TcxCustomDataController*, TcxUpdateControlInfo* AInfo) { LogInfo(AInfo); };
    }

    int AddColumn(TcxValueTypeClass AType)
    {
        Columns.push_back(std::make_unique<TColumn>());
        DC.AddItem(Columns.back().get());
        // A new item goes to the end, so its index is the count less one.
        int index = DC.GetItemCount() - 1;
        DC.ChangeValueTypeClass(index, AType);
        return index;
    }

    // One record per row of values; Null where a row is short.
    void Fill(const std::vector<std::vector<Variant>>& ARows)
    {
        DC.BeginUpdate();
        DC.SetRecordCount(static_cast<int>(ARows.size()));
        for (size_t r = 0; r < ARows.size(); ++r)
            for (size_t c = 0; c < ARows[r].size(); ++c) DC.SetValue(static_cast<int>(r), static_cast<int>(c), ARows[r][c]);
        DC.EndUpdate();
        // Drops what the filling reported, along with any entries left from before it.
        Log.clear();
    }

    // The records of the rows, top to bottom; group rows as "g<level>:<record>".
    std::string Rows()
    {
        std::string s;
        for (int row = 0; row < DC.GetRowCount(); ++row) {
            TcxRowInfo info = DC.GetRowInfo(row);
            if (!s.empty()) s += ' ';
            // Group rows have a level below the number of grouping levels. With one grouping
            // level, a level 0 row on record 1 prints "g0:1" and a level 1 row on record 3 prints
            // "3".
            if (info.Level < DC.GetGroups()->GetLevelCount())
                s += "g" + std::to_string(info.Level) + ":" + std::to_string(info.RecordIndex);
            else
                s += std::to_string(info.RecordIndex);
        }
        return s;
    }

    std::string Events()
    {
        std::string s;
        for (const auto& e : Log) s += (s.empty() ? "" : " ") + e;
        // Reading empties the log, so a second call returns only what happened since the first.
        Log.clear();
        return s;
    }

    // The first matching type wins, so a type derived from another one tested here must be tested
    // before it. An info of no listed type leaves no entry. A focus move from row 1 to row 3 is
    // logged as "Row(1>3)".
    void LogInfo(TcxUpdateControlInfo* AInfo)
    {
        if (auto* d = dynamic_cast<TcxDataChangedInfo*>(AInfo))
            Log.push_back("Data(" + std::to_string(d->Kind) + "," + std::to_string(d->ItemIndex) + "," +
                          std::to_string(d->RecordIndex) + ")");
        else if (auto* r = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo))
            Log.push_back("Row(" + std::to_string(r->OldRow) + ">" + std::to_string(r->NewRow) + ")");
        else if (auto* f = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo))
            Log.push_back("Rec(" + std::to_string(f->OldRecord) + ">" + std::to_string(f->NewRecord) + ")");
        else if (dynamic_cast<TcxSelectionChangedInfo*>(AInfo))
            Log.push_back("Sel");
        else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo))
            Log.push_back("Layout");
        else if (dynamic_cast<TcxUpdateRecordInfo*>(AInfo))
            Log.push_back("UpdRec");
        else if (dynamic_cast<TcxSearchChangedInfo*>(AInfo))
            Log.push_back("Search");
        else if (dynamic_cast<TcxBookmarkChangedInfo*>(AInfo))
            Log.push_back("Bookmark");
    }

    // Logs the editing events by name.
    void WatchEditing()
    {
        // Builds one handler per event name. The handler keeps only the pointer to the name, which
        // is enough for string literals because they live as long as the program.
        auto note = [this](const char* name) { return [this, name](TcxCustomDataController*) { Log.push_back(name); }; };
        DC.OnBeforeInsert = note("BeforeInsert");
        DC.OnAfterInsert = note("AfterInsert");
        DC.OnBeforePost = note("BeforePost");
        DC.OnAfterPost = note("AfterPost");
        DC.OnBeforeCancel = note("BeforeCancel");
        DC.OnAfterCancel = note("AfterCancel");
        DC.OnAfterDelete = note("AfterDelete");
        DC.OnNewRecord = [this](TcxCustomDataController*, int r) { Log.push_back("NewRecord(" + std::to_string(r) + ")"); };
        DC.OnBeforeDelete = [this](TcxCustomDataController*, int r) {
            Log.push_back("BeforeDelete(" + std::to_string(r) + ")");
        };
    }

    int V(int ARecord, int AItem = 0) { return DC.GetValue(ARecord, AItem).AsInteger(); }

    // Declared before DC because members are destroyed in reverse order: the controller goes
    // first, while the column objects it was given still exist.
    std::vector<std::unique_ptr<TColumn>> Columns;
    TController DC{nullptr};
    std::vector<std::string> Log;
};

using TFixture = TFixtureOf<TcxDataController>;

// Values of each column handed out by record and item, as a custom data source would.
class TTableSource : public TcxCustomDataSource {
public:
    explicit TTableSource(std::vector<std::vector<Variant>> ARows) : Rows(std::move(ARows)) {}
    Variant GetValue(THandle AHandle, int AItemIndex) override
    {
        // The handle is used directly as the row index, so it must be below GetRecordCount().
        const auto& row = Rows[static_cast<size_t>(AHandle)];
        // An item past the end of a short row gives null. A negative index does too, as the cast
        // turns it into a huge number.
        return static_cast<size_t>(AItemIndex) < row.size() ? row[static_cast<size_t>(AItemIndex)] : Null();
    }
    int GetRecordCount() override { return static_cast<int>(Rows.size()); }
    std::vector<std::vector<Variant>> Rows;
};

// Options, grouping levels and sorted items set in one update; then every
// group is expanded.
inline void ApplyOrder(TcxCustomDataController& ADC, const std::vector<std::pair<int, TcxDataSortOrder>>& AGroups,
                       const std::vector<std::pair<int, TcxDataSortOrder>>& ASorts, bool ACaseless, bool AAnsi,
                       bool ADisplayText)
{
    ADC.BeginUpdate();
    // The flags only add options; passing false leaves an option that is already on.
    if (ACaseless) ADC.SetOptions(ADC.GetOptions() + dcoCaseInsensitive);
    if (AAnsi) ADC.SetOptions(ADC.GetOptions() + dcoAnsiSort);
    if (ADisplayText) ADC.SetOptions(ADC.GetOptions() + dcoSortByDisplayText);
    for (size_t level = 0; level < AGroups.size(); ++level) {
        // The position in AGroups is the grouping level: the first pair becomes level 0, the
        // second level 1.
        ADC.GetGroups()->ChangeGrouping(AGroups[level].first, static_cast<int>(level));
        ADC.ChangeSorting(AGroups[level].first, AGroups[level].second);
    }
    for (const auto& [item, order] : ASorts) ADC.ChangeSorting(item, order);
    ADC.EndUpdate();
    // Called after EndUpdate so that it expands the groups as the finished update leaves them.
    ADC.GetGroups()->FullExpand();
}

// The message of what an action threw, "no error" when it threw nothing.
inline std::string ErrorOf(const std::function<void()>& AAction)
{
    const testsupport::Thrown t = testsupport::WhatThrew(AAction);
    // Decided by the class name, not the message, so an exception with an empty message returns an
    // empty string and not "no error".
    return t.Class.empty() ? "no error" : t.Message;
}

}  // namespace cxdctest
