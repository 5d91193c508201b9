#pragma once
// The engine's automation classes, shared by the files that define them.

#include <memory>
#include <string>
#include <vector>

#include "platform/daoengine/JetDatabase.h"
#include "platform/daoengine/JetRecordset.h"
#include "platform/ole/Automation.h"

namespace daoauto {

// The state every object of one engine shares: where errors are left.
struct EngineState {
    jet::ErrorLog Log;
    String Version;
};
using StatePtr = std::shared_ptr<EngineState>;

// Base of the engine's objects: engine failures reach the caller as the
// automation error of the call, with the engine's number, text and source,
// and stay in the engine's Errors collection.
class TDaoObject : public TAutoObject {
public:
    // Calls by a kept name (a walk's, row after row) run the member straight:
    // these objects do nothing around a call but turn the engine's failures.
    explicit TDaoObject(StatePtr S, String ASource) : State(std::move(S)), Source(std::move(ASource))
    {
        AllowDirectCalls();
    }
    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override;
    Variant InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                       const Variant& Value) override;
    void RethrowFailure() override;
    String DispatchSource() const override { return Source; }

    [[noreturn]] void Fail(int Number, const std::vector<std::string>& Names = {}) const;
    [[noreturn]] void NotSupported() const { Fail(jet::errNotSupported); }

    StatePtr State;
    String Source;
};

template <typename T, typename Base = TDaoObject>
using TDaoClass = TAutoClass<T, Base>;

// Conversions between automation values and stored values.
jet::Value ToValue(const Variant& V);
Variant FromValue(const jet::Value& V, int FieldType);
// Whether a recordset's GetRows reads its runs of rows straight from the
// engine's statements (true, the usual) or row by row through the recordset's
// row window: tests run both ways side by side.
void SetGetRowsReadsRuns(bool On);
Variant BookmarkVariant(int32_t Bookmark);
String BookmarkBytes(int32_t Bookmark);   // the 4 bytes, lowest first
int32_t BookmarkFrom(const Variant& V);
// An integer argument, or Default when omitted.
int IntArg(const TDispatchArgs& Args, int Index, int Default);

// A collection's Item argument: a position, or a name matched without case.
// Returns -1 for a name not in names; raises "Item not found" for a bad position.
int ItemIndex(const TDaoObject& Owner, const Variant& Key, const std::vector<String>& Names);

// A read-only list of named values (the Properties collections).
struct PropertyItem {
    String Name;
    Variant Value;
    int Type = jet::dbText;
};
std::shared_ptr<IDispatchObject> MakeProperties(const StatePtr& S, std::vector<PropertyItem> Items);
// An empty collection (Containers, Relations, Users, Groups, Parameters).
std::shared_ptr<IDispatchObject> MakeEmptyCollection(const StatePtr& S, const String& Source);

// Field objects: of a definition (table definitions, indexes, CreateField) or
// of an open recordset.
std::shared_ptr<IDispatchObject> MakeDefinitionField(const StatePtr& S, const jet::FieldDef& Def, int Ordinal,
                                                     const String& Table);
std::shared_ptr<IDispatchObject> MakeRecordsetFields(const StatePtr& S, std::shared_ptr<jet::Recordset> Rs);
std::shared_ptr<IDispatchObject> MakeRecordset(const StatePtr& S, std::shared_ptr<jet::Recordset> Rs);
std::shared_ptr<IDispatchObject> MakeDatabase(const StatePtr& S, std::shared_ptr<jet::Database> Db);
// The field definition behind a field object made by MakeDefinitionField; null for other objects.
const jet::FieldDef* DefinitionOf(const Variant& Field);

}  // namespace daoauto
