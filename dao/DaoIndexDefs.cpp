// TDaoIndexDefs: the index definitions of a table, read from the engine's
// table definition and written back into it.

#include <algorithm>

#include "dao/DaoCommon.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// Mirrors the indexes of one engine table in a collection and carries edits back. ReadFromEngine
// fills the collection and notes in FReadNames which names it saw. SyncToEngine compares the
// wanted definitions, those noted names and the engine's present list, creates and deletes
// accordingly, and reads again at the end. Creating and deleting both close an open table around
// the change and open it afterwards, so callers must expect its recordset to be replaced.
TDaoIndexDefs::TDaoIndexDefs(TDaoTable* Table) : TIndexDefs(Table), FTable(Table) {}

// Can write as well as read: indexes are created or deleted in the engine to match the collection
// before it is read again.
void TDaoTable::UpdateIndexDefs() { FDaoIndexDefs->SyncToEngine(); }

// Needs a connected Jet database and a named table of type dbOpenTable. In any other case the
// collection ends up empty and Updated is not set here.
void TDaoIndexDefs::ReadFromEngine()
{
    Clear();
    // Emptied along with the collection, because SyncToEngine deletes only names listed here:
    // after an early return below, a sync deletes nothing.
    FReadNames.clear();
    TDaoDatabase* db = FTable->GetDatabase();
    if (FTable->GetTableType() != dao::dbOpenTable || FTable->GetTableName().empty() || !db || !db->GetConnected() ||
        db->GetEngineType() != dao::dbUseJet)
        return;
    Variant indexes;
    try {
        indexes = db->GetDatabaseObject().Get("TableDefs").Call("Item", {FTable->GetTableName()}).Get("Indexes");
    } catch (const Exception&) {
        return;
    }
    IgnoreFailure([&] { indexes.Call("Refresh"); });
    IgnoreFailure([&] {
        const int count = indexes.Get("Count").AsInteger();
        for (int i = 0; i < count; ++i) {
            Variant index = indexes.Call("Item", {i});
            String name = VarToStr(index.Get("Name"));
            bool primary = false, unique = false;
            // Each flag is read under its own guard, so a property that fails stays false and the
            // rest of the index is still read.
            IgnoreFailure([&] { primary = index.Get("Primary").AsBoolean(); });
            IgnoreFailure([&] { unique = index.Get("Unique").AsBoolean(); });
            String fields, desc;
            bool allDescending = true;
            IgnoreFailure([&] {
                Variant list = index.Get("Fields");
                const int n = list.Get("Count").AsInteger();
                for (int k = 0; k < n; ++k) {
                    Variant f = list.Call("Item", {k});
                    String fieldName = VarToStr(f.Get("Name"));
                    // Bit 1 of Attributes marks a descending field. With A ascending and B
                    // descending, Fields becomes "A", DescFields becomes "B" and ixDescending is
                    // left out; it is set only if no ascending field was met.
                    if ((f.Get("Attributes").AsInteger() & 1) != 0) {
                        desc += fieldName + ";";
                    } else {
                        fields += fieldName + ";";
                        allDescending = false;
                    }
                }
            });
            if (!fields.empty()) fields.pop_back();
            if (!desc.empty()) desc.pop_back();
            TIndexOptions options;
            if (primary) options.Include(ixPrimary);
            if (unique) options.Include(ixUnique);
            if (allDescending) options.Include(ixDescending);
            TIndexDef* def = Add(name, fields, options);
            def->DescFields = desc;
            FReadNames.push_back(name);
        }
    });
    Updated = true;
}

// Refreshes the definitions first, so that indexes made elsewhere are seen too. Without a
// connected database or a table name the list is empty.
std::vector<String> TDaoIndexDefs::EngineIndexNames()
{
    std::vector<String> names;
    TDaoDatabase* db = FTable->GetDatabase();
    if (!db || !db->GetConnected() || FTable->GetTableName().empty()) return names;
    db->RefreshDefinitions();
    IgnoreFailure([&] {
        Variant indexes = db->GetDatabaseObject().Get("TableDefs").Call("Item", {FTable->GetTableName()}).Get("Indexes");
        const int count = indexes.Get("Count").AsInteger();
        for (int i = 0; i < count; ++i) names.push_back(VarToStr(indexes.Call("Item", {i}).Get("Name")));
    });
    return names;
}

bool TDaoIndexDefs::CreateInEngine(TIndexDef* Def)
{
    TDaoDatabase* db = FTable->GetDatabase();
    // This check and the field check below come before the table is closed, so a definition turned
    // down with false has no effect on an open table.
    if (!db || db->TableNames()->IndexOf(FTable->GetTableName()) < 0) return false;
    std::vector<String> fields, desc;
    for (const String& n : SplitFieldNames(Def->Fields))
        if (!Trim(n).empty()) fields.push_back(Trim(n));
    for (const String& n : SplitFieldNames(Def->DescFields))
        if (!Trim(n).empty()) desc.push_back(Trim(n));
    TFieldDefs* defs = FTable->GetFieldDefs();
    for (const auto* list : {&fields, &desc})
        for (const String& n : *list)
            if (!defs->HasDef(n)) return false;
    const bool wasOpen = FTable->GetActive();
    if (wasOpen) FTable->Close();
    {
        // A refused index leaves the table open as it was.
        auto reopen = guard::on_failure([&] {
            if (wasOpen) IgnoreFailure([&] { FTable->Open(); });
        });
        db->RefreshDefinitions();
        Variant tableDef = db->GetDatabaseObject().Get("TableDefs").Call("Item", {FTable->GetTableName()});
        // The new index exists only in memory until it is appended to Indexes. DAO makes Primary,
        // Unique and the field list read-only after that, so they have to be filled in first.
        Variant index = tableDef.Call("CreateIndex", {Def->Name});
        if (Def->Options.Contains(ixPrimary)) index.Put("Primary", true);
        if (Def->Options.Contains(ixUnique)) index.Put("Unique", true);
        Variant indexFields = index.Get("Fields");
        for (const String& n : fields) indexFields.Call("Append", {tableDef.Call("CreateField", {n})});
        // The descending part is exactly DescFields, each marked descending.
        for (const String& n : desc) {
            Variant f = tableDef.Call("CreateField", {n});
            f.Put("Attributes", f.Get("Attributes").AsInteger() | 1);
            indexFields.Call("Append", {f});
        }
        tableDef.Get("Indexes").Call("Append", {index});
        db->RefreshDefinitions();
    }
    // Stands outside the guarded block: a failure to open after a successful change is raised to
    // the caller and not retried.
    if (wasOpen) FTable->Open();
    return true;
}

void TDaoIndexDefs::SyncToEngine()
{
    TDaoDatabase* db = FTable->GetDatabase();
    {
        // Whatever went wrong, the collection shows what the engine now holds.
        auto reread = guard::on_failure([&] { IgnoreFailure([&] { ReadFromEngine(); }); });
        // Taken once, before any change, so the delete loop does not visit indexes created in this
        // run. It is empty without a database, which keeps db from being used there.
        std::vector<String> engine = EngineIndexNames();
        auto inEngine = [&](const String& n) {
            return std::any_of(engine.begin(), engine.end(), [&](const String& e) { return SameText(e, n); });
        };
        // Copies: creating or deleting reopens the table, which reads the collection again.
        std::vector<std::unique_ptr<TIndexDef>> wanted;
        for (int i = 0; i < Count(); ++i) {
            auto copy = std::make_unique<TIndexDef>(nullptr, String(), String(), TIndexOptions());
            copy->Assign(*Items(i));
            wanted.push_back(std::move(copy));
        }
        // Copied before the first change, since a reopened table refills FReadNames. If read is
        // {P, A}, wanted is {P, B} and the engine has {P, A, C}, then B is created, A is deleted,
        // and C stays because it was not read.
        std::vector<String> read = FReadNames;
        for (auto& def : wanted)
            if (!inEngine(def->Name)) CreateInEngine(def.get());
        // Only an index the collection once held and no longer holds is
        // deleted: indexes it never mirrored (a dynaset's, say) stay.
        for (const String& name : engine) {
            bool wasRead = std::any_of(read.begin(), read.end(), [&](const String& r) { return SameText(r, name); });
            bool kept = std::any_of(wanted.begin(), wanted.end(), [&](const auto& d) { return SameText(d->Name, name); });
            if (!wasRead || kept || FTable->GetTableName().empty()) continue;
            const bool wasOpen = FTable->GetActive();
            if (wasOpen) FTable->Close();
            {
                auto reopen = guard::on_failure([&] {
                    if (wasOpen) IgnoreFailure([&] { FTable->Open(); });
                });
                db->DeleteIndex(FTable->GetTableName(), name);
            }
            if (wasOpen) FTable->Open();
        }
    }
    ReadFromEngine();
}
