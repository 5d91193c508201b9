/*
 * Keeps the lists of field and index definitions of a dataset and builds field objects from the
 * former. Each list owns its items, so a pointer it hands out ends with Delete, Clear or the list
 * itself. Field definitions also carry a 1-based number that has to follow their position. Add and
 * Clear reset Updated; the field list's Update then asks the dataset for fresh definitions, while
 * the index list's Update asks at every call.
 */
#include "platform/db/FieldDefs.h"

#include <algorithm>
#include <memory>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

using namespace DBConsts;

// ---- TFieldDef --------------------------------------------------------------

TFieldDef::TFieldDef(TFieldDefs* Owner, const String& AName, TFieldType ADataType, int ASize,
                     bool ARequired, int FieldNo)
    : Name(AName), DataType(ADataType), Size(ASize), FOwner(Owner), FFieldNo(FieldNo)
{
    // The required mark lives in Attributes and has no member of its own, so copying Attributes
    // copies it too.
    SetRequired(ARequired);
}

int TFieldDef::GetIndex() const { return FFieldNo - 1; }

void TFieldDef::SetRequired(bool Value)
{
    if (Value) Attributes.Include(faRequired);
    else Attributes.Exclude(faRequired);
}

// The factory is chosen by DataType, and the steps after it test the class or type of the field
// actually made. Everything is set before the field joins the dataset, so the setters raise no
// dataset events.
TField* TFieldDef::CreateField(TComponent* Owner, const String& FieldName)
{
    TFieldFactory factory = DefaultFieldFactory(DataType);
    if (!factory)
        DatabaseErrorFmt(SUnknownFieldType, {Name}, FOwner ? FOwner->GetDataSet() : nullptr);
    // A field that cannot be set up as described goes again.
    std::unique_ptr<TField> made(factory(Owner));
    TField* field = made.get();
    // Only these types take Size as their length; apart from the decimals below, the others keep
    // their own size.
    if (field->GetDataType() == ftString || field->GetDataType() == ftFixedChar ||
        field->GetDataType() == ftWideString || field->GetDataType() == ftBytes ||
        field->GetDataType() == ftVarBytes || field->GetDataType() == ftGuid ||
        field->IsBlob())
        field->SetSize(Size);
    // A double holds about 15 decimal digits reliably, so a precision outside 1 to 15 is ignored
    // and the field keeps its own.
    if (auto* f = dynamic_cast<TFloatField*>(field); f && Precision > 0 && Precision <= 15)
        f->SetPrecision(Precision);
    // A decimal's size is its places after the point.
    if (auto* f = dynamic_cast<TBCDField*>(field)) {
        // The places are capped at 4, so a Size of 6 gives 4; a Size of 0 leaves the field's own
        // setting.
        if (Size > 0) f->SetSize(std::min(Size, 4));
        f->SetPrecision(Precision);
    }
    if (auto* f = dynamic_cast<TFMTBCDField*>(field)) {
        // The same rule with a cap of 64: a Size of 70 gives 64.
        if (Size > 0) f->SetSize(std::min(Size, 64));
        f->SetPrecision(Precision);
    }
    field->SetFieldName(FieldName.empty() ? Name : FieldName);
    field->Required = Attributes.Contains(faRequired);
    if (Attributes.Contains(faReadonly)) field->SetReadOnly(true);
    if (Attributes.Contains(faHiddenCol)) field->SetVisible(false);
    if (InternalCalcField) field->FieldKind = fkInternalCalc;
    // The name must be set by now, because SetDataSet checks it for duplicates. It raises for a
    // taken name or an open dataset, and the half-made field is then deleted by its unique_ptr.
    if (FOwner && FOwner->GetDataSet()) field->SetDataSet(FOwner->GetDataSet());
    return made.release();
}

// ---- TFieldDefs -------------------------------------------------------------

TFieldDefs::TFieldDefs(TDataSet* DataSet) : FDataSet(DataSet) {}
TFieldDefs::~TFieldDefs() = default;

TFieldDef* TFieldDefs::Add(const String& Name, TFieldType DataType, int Size, bool Required)
{
    if (Name.empty()) DatabaseError(SFieldNameMissing, FDataSet);
    if (IndexOf(Name) >= 0) DatabaseErrorFmt(SDuplicateFieldName, {Name}, FDataSet);
    if (Size < 0) DatabaseError(SInvalidFieldSize, FDataSet);
    // The number is the count before the insertion plus one: with two definitions present the new
    // one gets 3. All checks are done by now, so a refused definition leaves the list unchanged.
    FItems.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required, Count() + 1));
    Updated = false;
    return FItems.back().get();
}

// Appends a blank definition for the caller to fill in. Name is a plain member, so a name given
// later does not pass the empty and duplicate checks of Add.
TFieldDef* TFieldDefs::AddFieldDef()
{
    FItems.push_back(std::make_unique<TFieldDef>(this, String(), ftUnknown, 0, false, Count() + 1));
    return FItems.back().get();
}

void TFieldDefs::Clear()
{
    FItems.clear();
    Updated = false;
}

void TFieldDefs::Delete(int Index)
{
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    FItems.erase(FItems.begin() + Index);
    // Closes the gap in the numbers: after deleting index 1 of three, the last definition goes
    // from number 3 to 2.
    Renumber();
}

TFieldDef* TFieldDefs::Items(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FItems[Index].get();
}

int TFieldDefs::IndexOf(const String& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(FItems[i]->Name, Name)) return i;
    return -1;
}

TFieldDef* TFieldDefs::Find(const String& Name) const
{
    int i = IndexOf(Name);
    // Raises, so a negative index never reaches the line below.
    if (i < 0) DatabaseErrorFmt(SFieldNotFound, {Name}, FDataSet);
    return FItems[i].get();
}

// Does nothing while Updated is set. The flag is not set here, so as long as it stays false each
// call asks the dataset again.
void TFieldDefs::Update()
{
    if (FDataSet && !Updated) FDataSet->InitFieldDefs();
}

void TFieldDefs::Assign(const TFieldDefs& Source)
{
    // Clear would empty the source as well if a list were assigned to itself.
    if (&Source == this) return;
    Clear();
    for (int i = 0; i < Source.Count(); ++i) {
        const TFieldDef* s = Source.Items(i);
        // Add checks each name and numbers the copies afresh; the members it has no parameters for
        // follow by hand. A new member of TFieldDef needs a line here too.
        TFieldDef* d = Add(s->Name, s->DataType, s->Size, s->GetRequired());
        d->Precision = s->Precision;
        d->Attributes = s->Attributes;
        d->InternalCalcField = s->InternalCalcField;
    }
}

void TFieldDefs::Renumber()
{
    for (int i = 0; i < Count(); ++i) FItems[i]->FFieldNo = i + 1;
}

// ---- TIndexDef --------------------------------------------------------------

TIndexDef::TIndexDef(TIndexDefs* Owner, const String& AName, const String& AFields, TIndexOptions AOptions)
    : Name(AName), Fields(AFields), Options(AOptions), FOwner(Owner)
{
}

// FOwner is left alone, so the copy stays in its own list. The name is taken over without a
// duplicate check.
void TIndexDef::Assign(const TIndexDef& Src)
{
    Name = Src.Name;
    Fields = Src.Fields;
    DescFields = Src.DescFields;
    CaseInsFields = Src.CaseInsFields;
    Expression = Src.Expression;
    Source = Src.Source;
    Options = Src.Options;
    GroupingLevel = Src.GroupingLevel;
}

// ---- TIndexDefs -------------------------------------------------------------

TIndexDefs::TIndexDefs(TDataSet* DataSet) : FDataSet(DataSet) {}
TIndexDefs::~TIndexDefs() = default;

TIndexDef* TIndexDefs::Add(const String& Name, const String& Fields, TIndexOptions Options)
{
    // Unlike field definitions, indexes may lack a name, and several nameless ones can stand side
    // by side.
    if (!Name.empty() && IndexOf(Name) >= 0) DatabaseErrorFmt(SDuplicateIndexName, {Name}, FDataSet);
    FItems.push_back(std::make_unique<TIndexDef>(this, Name, Fields, Options));
    Updated = false;
    return FItems.back().get();
}

TIndexDef* TIndexDefs::AddIndexDef()
{
    FItems.push_back(std::make_unique<TIndexDef>(this, String(), String(), TIndexOptions()));
    Updated = false;
    return FItems.back().get();
}

void TIndexDefs::Clear()
{
    FItems.clear();
    Updated = false;
}

void TIndexDefs::Delete(int Index)
{
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    // Index definitions store no position, so nothing has to be renumbered.
    FItems.erase(FItems.begin() + Index);
}

TIndexDef* TIndexDefs::Items(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FItems[Index].get();
}

int TIndexDefs::IndexOf(const String& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(FItems[i]->Name, Name)) return i;
    return -1;
}

TIndexDef* TIndexDefs::Find(const String& Name) const
{
    int i = IndexOf(Name);
    if (i < 0) DatabaseErrorFmt(SIndexNotFound, {Name}, FDataSet);
    return FItems[i].get();
}

namespace {
// True when the index's leading fields are the wanted ones, in order.
bool LeadsWith(const TIndexDef& Def, const std::vector<String>& Wanted)
{
    // An index on A;B;C serves A;B, but not B;A or A;B;C;D. An empty Wanted would match every
    // index, so both callers rule it out.
    std::vector<String> have = SplitFieldNames(Def.Fields);
    if (have.size() < Wanted.size()) return false;
    for (std::size_t i = 0; i < Wanted.size(); ++i)
        if (!AnsiSameText(have[i], Wanted[i])) return false;
    return true;
}
}  // namespace

TIndexDef* TIndexDefs::GetIndexForFields(const String& Fields, bool CaseInsensitive) const
{
    std::vector<String> wanted = SplitFieldNames(Fields);
    if (wanted.empty()) return nullptr;
    for (const auto& def : FItems) {
        if (def->Options.Contains(ixExpression)) continue;
        // The case option must agree exactly: an index without ixCaseInsensitive is passed over
        // when it is asked for, and the reverse.
        if (def->Options.Contains(ixCaseInsensitive) != CaseInsensitive) continue;
        if (LeadsWith(*def, wanted)) return def.get();
    }
    return nullptr;
}

// Takes the first match in list order whatever its case option. An empty field list matches
// nothing and ends in the error, which raises, so no return follows it.
TIndexDef* TIndexDefs::FindIndexForFields(const String& Fields) const
{
    std::vector<String> wanted = SplitFieldNames(Fields);
    for (const auto& def : FItems)
        if (!wanted.empty() && !def->Options.Contains(ixExpression) && LeadsWith(*def, wanted))
            return def.get();
    DatabaseErrorFmt(SNoIndexForFields, {Fields}, FDataSet);
}

void TIndexDefs::Update()
{
    if (FDataSet) FDataSet->UpdateIndexDefs();
    // Set after the call because an Add or Clear made during it would reset the flag. If the
    // dataset raises, this line is not reached.
    Updated = true;
}

void TIndexDefs::Assign(const TIndexDefs& Source)
{
    if (&Source == this) return;
    Clear();
    // AddIndexDef makes a blank item without a name check, and TIndexDef::Assign fills it, so
    // nameless indexes copy too. Updated ends up false.
    for (const auto& s : Source.FItems) AddIndexDef()->Assign(*s);
}
