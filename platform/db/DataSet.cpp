// TDataSet: opening and closing, the buffer ring, navigation, bookmarks and
// the notification of data sources. Editing is in DataSetEdit.cpp.

#include "platform/db/DataSet.h"

#include <cassert>
#include <algorithm>

#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

using namespace DBConsts;

// ---- TFields -------------------------------------------------------------------

TFields::~TFields() { Clear(); }

void TFields::IndexError() const { DatabaseError(SFieldIndexError, FDataSet); }

// The names are compared without regard to case and the first match wins. A missing name gives
// null here, while FieldByName raises.
TField* TFields::FindField(const String& FieldName) const
{
    for (TField* f : FList)
        if (AnsiSameText(f->GetFieldName(), FieldName)) return f;
    return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const
{
    TField* f = FindField(FieldName);
    if (!f) DatabaseErrorFmt(SFieldNotFound, {FieldName}, FDataSet);
    return f;
}

// BindFields leaves the number 0 on calculated, lookup and aggregate fields, so a positive number
// is needed to find one particular data field.
TField* TFields::FieldByNumber(int FieldNo) const
{
    for (TField* f : FList)
        if (f->GetFieldNo() == FieldNo) return f;
    return nullptr;
}

int TFields::IndexOf(const TField* Field) const
{
    auto it = std::find(FList.begin(), FList.end(), Field);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

// The list takes the field over: Clear deletes whatever is still in it. Neither a duplicate name
// nor a second adding is checked here.
void TFields::Add(TField* Field)
{
    FList.push_back(Field);
    Field->FDataSet = FDataSet;
}

// Unlinks the field without deleting it, so from here on it is the caller's. The link to the
// dataset is cut even if the field was not in the list.
void TFields::Remove(TField* Field)
{
    auto it = std::find(FList.begin(), FList.end(), Field);
    if (it != FList.end()) FList.erase(it);
    Field->FDataSet = nullptr;
}

// Value is the position after the move and is clamped to the list. With A, B, C, moving A to 2
// first leaves B, C and then inserts at the end: B, C, A. A field that is not in the list is
// ignored.
void TFields::SetFieldIndex(TField* Field, int Value)
{
    int cur = IndexOf(Field);
    if (cur < 0) return;
    if (Value < 0) Value = 0;
    if (Value >= Count()) Value = Count() - 1;
    FList.erase(FList.begin() + cur);
    FList.insert(FList.begin() + Value, Field);
}

void TFields::Clear()
{
    while (!FList.empty()) {
        TField* f = FList.back();
        FList.pop_back();
        // The field leaves the list and loses its dataset before the delete, so its destructor
        // finds no link back to a list that is being emptied.
        f->FDataSet = nullptr;
        delete f;
    }
}

void TFields::GetFieldNames(std::vector<String>& List) const
{
    for (TField* f : FList) List.push_back(f->GetFieldName());
}

// ---- construction ---------------------------------------------------------------

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFields(std::make_unique<TFields>(this)), FAggFields(std::make_unique<TFields>(this)),
      FFieldDefs(std::make_unique<TFieldDefs>(this)), FIndexDefs(std::make_unique<TIndexDefs>(this))
{
}

TDataSet::~TDataSet()
{
    Destroying();
    // Descendants close in their own destructors, while their storage still
    // exists; the buffers cannot be handed back from here any more.
    FState = dsInactive;
    FBuffers.clear();
    FCalcValues.clear();
    // Each source loses its dataset before it updates its state, so it does not reach back into
    // the object being destroyed.
    for (TDataSource* source : FDataSources) {
        source->FDataSet = nullptr;
        source->UpdateState();
    }
    FDataSources.clear();
    FFields->Clear();
}

void TDataSet::Loaded()
{
    TComponent::Loaded();
    // While the component was being read, SetActive only noted the wish to open; now that its
    // properties are loaded the dataset is opened.
    if (FStreamedActive) {
        try {
            SetActive(true);
        } catch (...) {
            InternalHandleException();
        }
    }
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
}

// Rethrows the exception being handled, so it may be called only from inside a catch block, as
// Loaded does. A descendant may override this to report the error otherwise.
void TDataSet::InternalHandleException() { throw; }

// ---- opening and closing -------------------------------------------------------------

void TDataSet::SetActive(bool Value)
{
    if (GetComponentState().Contains(csReading)) {
        FStreamedActive = Value;
        return;
    }
    if (Value == GetActive()) return;
    if (Value) {
        // This stands before the guard: if the handler raises, nothing has been opened that would
        // need undoing.
        DoBeforeOpen();
        {
            // A dataset that cannot be filled stays closed.
            auto undo = guard::on_failure([&] {
                // The state is set directly, without an event, because the links have not yet
                // heard that the dataset was opening.
                FState = dsInactive;
                CloseCursor();
            });
            OpenCursor(false);
            SetBufListSize(FBufferCount);
            ClearBuffers();
            InternalFirst();
            GetNextRecords();
            FBOF = true;
            FEOF = FRecordCount == 0;
        }
        // The links hear of the open only now, when the first records are in the buffers and the
        // BOF and EOF flags are right.
        SetState(dsBrowse);
        DoAfterOpen();
    } else {
        bool destroying = GetComponentState().Contains(csDestroying);
        if (!destroying) DoBeforeClose();
        // The state changes first so that the links let go of the buffers and fields that
        // CloseCursor is about to free.
        SetState(dsInactive);
        CloseCursor();
        if (!destroying) DoAfterClose();
    }
}

void TDataSet::OpenCursor(bool)
{
    if (FBufferCount < 1) FBufferCount = 1;
    InternalOpen();
}

// Also runs after a failed open, hence the test for an open cursor. The buffers are handed back
// while the cursor is still open. Fields made by CreateFields are deleted; fields that were there
// before stay for the next opening.
void TDataSet::CloseCursor()
{
    FreeAllBuffers();
    ClearBuffers();
    if (IsCursorOpen()) InternalClose();
    if (FDefaultFields) DestroyFields();
    FCalcFieldsSize = 0;
    FCalcFieldsCount = 0;
}

void TDataSet::CheckActive()
{
    if (!GetActive()) DatabaseError(SDataSetClosed, this);
}

void TDataSet::CheckInactive()
{
    if (GetActive()) DatabaseError(SDataSetOpen, this);
}

void TDataSet::CheckBiDirectional()
{
    if (FIsUniDirectional) DatabaseError(SDataSetUnidirectional, this);
}

// A change of state clears FModified, so a newly started edit counts as unchanged. Setting the
// state it already has does nothing, not even that.
void TDataSet::SetState(TDataSetState Value)
{
    if (FState == Value) return;
    FState = Value;
    FModified = false;
    DataEvent(deUpdateState, 0);
}

// Switches the state without an event and, through the depth counter, keeps DataEvent from telling
// the sources anything but state changes. Each call needs a RestoreState with the returned value,
// also when an exception passes; calls may nest.
TDataSetState TDataSet::SetTempState(TDataSetState Value)
{
    TDataSetState old = FState;
    FState = Value;
    ++FTempStateDepth;
    return old;
}

void TDataSet::RestoreState(TDataSetState Value)
{
    FState = Value;
    if (FTempStateDepth > 0) --FTempStateDepth;
}

// ---- fields ------------------------------------------------------------------------

void TDataSet::InitFieldDefs()
{
    FFieldDefs->Updated = false;
    InternalInitFieldDefs();
    FFieldDefs->Updated = true;
}

// Definitions of unknown type get no field. The flag at the end marks the fields as the dataset's
// own making, so that CloseCursor deletes them.
void TDataSet::CreateFields()
{
    for (int i = 0; i < FFieldDefs->Count(); ++i) {
        TFieldDef* def = FFieldDefs->Items(i);
        if (def->DataType == ftUnknown) continue;
        def->CreateField(this);
    }
    FDefaultFields = true;
}

void TDataSet::DestroyFields()
{
    FFields->Clear();
    FDefaultFields = false;
}

// Ties the fields to the cursor's definitions, or with Binding false only resets the ties. Data
// fields get the number of the definition with the same name; calculated and lookup fields get a
// slot number for FCalcValues. An error leaves the fields before it bound.
void TDataSet::BindFields(bool Binding)
{
    FCalcFieldsSize = 0;
    FCalcFieldsCount = 0;
    for (int i = 0; i < FFields->Count(); ++i) {
        TField* f = FFields->Fields(i);
        f->FFieldNo = 0;
        f->FOffset = 0;
        f->FCalcIndex = -1;
        // An aggregate holds its own value and has no place in a record.
        if (!Binding || f->FieldKind == fkAggregate) continue;
        if (f->FieldKind == fkCalculated || f->FieldKind == fkLookup) {
            if (f->FieldKind == fkLookup &&
                (!f->GetLookupDataSet() || f->KeyFields.empty() || f->LookupKeyFields.empty() ||
                 f->LookupResultField.empty()))
                DatabaseErrorFmt(SLookupInfoError, {f->GetDisplayName()}, this);
            // Each field takes its data size plus one byte: sizes 4 and 8 give offsets 0 and 5 and
            // a total of 14.
            f->FOffset = FCalcFieldsSize;
            f->FCalcIndex = FCalcFieldsCount++;
            FCalcFieldsSize += f->GetDataSize() + 1;
            continue;
        }
        int idx = FFieldDefs->IndexOf(f->GetFieldName());
        if (idx < 0) DatabaseErrorFmt(SFieldNotFound, {f->GetFieldName()}, this);
        TFieldDef* def = FFieldDefs->Items(idx);
        // A field need not have exactly the type of its definition, only one of the same family: a
        // string field may stand on a fixed-length column, but an integer field may not stand on a
        // smallint one.
        auto family = [](TFieldType t) {
            switch (t) {
            case ftFixedChar: case ftWideString: case ftGuid: return ftString;
            case ftAutoInc: return ftInteger;
            case ftFmtMemo: return ftMemo;
            case ftGraphic: case ftTypedBinary: return ftBlob;
            case ftCurrency: return ftFloat;
            default: return t;
            }
        };
        if (family(def->DataType) != family(f->GetDataType()))
            DatabaseErrorFmt(SFieldTypeMismatch,
                             {f->GetDisplayName(), FieldTypeName(f->GetDataType()), FieldTypeName(def->DataType)},
                             this);
        f->FFieldNo = def->GetFieldNo();
    }
}

TField* TDataSet::FieldByName(const String& FieldName) const { return FFields->FieldByName(FieldName); }

void TDataSet::GetFieldList(std::vector<TField*>& List, const String& FieldNames) const
{
    for (const String& name : SplitFieldNames(FieldNames))
        if (!name.empty()) List.push_back(FieldByName(name));
}

void TDataSet::GetFieldNames(std::vector<String>& List)
{
    if (FFields->Count() > 0) {
        FFields->GetFieldNames(List);
        return;
    }
    FFieldDefs->Update();
    for (int i = 0; i < FFieldDefs->Count(); ++i) List.push_back(FFieldDefs->Items(i)->Name);
}

// No names give Null, one name its bare value, several an array in the order of the names.
// SetFieldValues takes the same shapes, so a result can be passed back with the same names.
Variant TDataSet::GetFieldValues(const String& FieldNames)
{
    std::vector<TField*> fields;
    GetFieldList(fields, FieldNames);
    if (fields.empty()) return Null();
    if (fields.size() == 1) return fields[0]->GetAsVariant();
    std::vector<Variant> values;
    for (TField* f : fields) values.push_back(f->GetAsVariant());
    return VarArrayOf(values);
}

void TDataSet::SetFieldValues(const String& FieldNames, const Variant& Value)
{
    std::vector<TField*> fields;
    GetFieldList(fields, FieldNames);
    if (fields.size() == 1) {
        fields[0]->SetAsVariant(Value);
        return;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsVariant(Value[static_cast<int>(i)]);
}

// ---- calculated and lookup fields ---------------------------------------------------------

bool TDataSet::GetCalcFieldData(TRecordBuffer Buffer, TField* Field, TValueBuffer* Data)
{
    // False means that the field is null, whether the slot is empty, the buffer has no values yet
    // or the field is not bound.
    if (!Buffer || Field->FCalcIndex < 0) return false;
    auto it = FCalcValues.find(Buffer);
    if (it == FCalcValues.end()) return false;
    auto idx = static_cast<std::size_t>(Field->FCalcIndex);
    if (idx >= it->second.size() || !it->second[idx]) return false;
    // Data may be null when the caller just wants to know whether there is a value.
    if (Data) *Data = *it->second[idx];
    return true;
}

// The values live beside the record buffer, keyed by its address, and not inside it. The slots are
// made on the first write; a null Data makes the field null.
void TDataSet::SetCalcFieldData(TRecordBuffer Buffer, TField* Field, const TValueBuffer* Data)
{
    if (!Buffer || Field->FCalcIndex < 0) return;
    auto& slots = FCalcValues[Buffer];
    if (slots.size() < static_cast<std::size_t>(FCalcFieldsCount)) slots.resize(static_cast<std::size_t>(FCalcFieldsCount));
    auto idx = static_cast<std::size_t>(Field->FCalcIndex);
    if (idx >= slots.size()) slots.resize(idx + 1);
    if (Data) slots[idx] = *Data;
    else slots[idx].reset();
}

void TDataSet::ClearCalcFields(TRecordBuffer Buffer)
{
    auto it = FCalcValues.find(Buffer);
    if (it != FCalcValues.end()) it->second.assign(it->second.size(), std::nullopt);
}

// Works out the lookup and calculated values of one buffer. State and FCalcBuffer are saved and
// put back by the guard, so a nested call for another buffer or an error in a handler leaves the
// outer one intact.
void TDataSet::CalculateFields(TRecordBuffer Buffer)
{
    if (FState == dsInternalCalc || !IsCursorOpen()) return;
    TRecordBuffer savedCalc = FCalcBuffer;
    FCalcBuffer = Buffer;
    TDataSetState save = SetTempState(dsCalcFields);
    auto restore = guard::on_exit([&] {
        RestoreState(save);
        FCalcBuffer = savedCalc;
    });
    // Buffers are reused for other records, so a value the handler does not set would otherwise be
    // left over from the previous one.
    ClearCalcFields(Buffer);
    // Lookups come first, so that the OnCalcFields handler can build on the values found.
    for (int i = 0; i < FFields->Count(); ++i) {
        TField* f = FFields->Fields(i);
        if (f->FieldKind == fkLookup) CalcLookupValue(f);
    }
    DoOnCalcFields();
}

void TDataSet::GetCalcFields(TRecordBuffer Buffer)
{
    if (FCalcFieldsCount > 0) CalculateFields(Buffer);
}

void TDataSet::CalcLookupValue(TField* Field)
{
    TDataSet* lookup = Field->GetLookupDataSet();
    // The field then stays null, as CalculateFields has just cleared it.
    if (!lookup || !lookup->GetActive()) return;
    Variant key = GetFieldValues(Field->KeyFields);
    // With the cache on, the value comes from the field's own table of keys and the lookup dataset
    // is not searched.
    if (Field->LookupCache) {
        Field->SetAsVariant(Field->LookupValueOfKey(key));
        return;
    }
    Variant value = lookup->Lookup(Field->LookupKeyFields, key, Field->LookupResultField);
    // Some datasets answer False for "no match": a key that is missing must
    // leave the field empty, not show False or 0, unless the result itself is
    // a Boolean field.
    if (VarType(value) == varBoolean && !value.AsBoolean()) {
        TField* result = lookup->FindField(Field->LookupResultField);
        if (!result || result->GetDataType() != ftBoolean) value = Null();
    }
    Field->SetAsVariant(value);
}

// Runs Body with Buffer as the filter buffer and the state at dsFilter, after its calculated
// fields have been worked out, so a filter can also test those. The guard restores both, even if
// Body raises, and the record in the ring does not move.
bool TDataSet::WithRecordBuffer(TRecordBuffer Buffer, const std::function<bool()>& Body)
{
    TRecordBuffer savedFilter = FFilterBuffer;
    FFilterBuffer = Buffer;
    TDataSetState save = SetTempState(dsFilter);
    auto restore = guard::on_exit([&] {
        RestoreState(save);
        FFilterBuffer = savedFilter;
    });
    GetCalcFields(Buffer);
    return Body();
}

// Without a handler, or with filtering off, every record passes. Otherwise it passes unless the
// handler sets Accept to False.
bool TDataSet::FilterRecord(TRecordBuffer Buffer)
{
    if (!FFiltered || !FOnFilterRecord) return true;
    return WithRecordBuffer(Buffer, [&] {
        bool accept = true;
        FOnFilterRecord(this, accept);
        return accept;
    });
}

bool TDataSet::GetFieldData(TField* Field, TValueBuffer* Buffer)
{
    if (Field->FieldKind == fkCalculated || Field->FieldKind == fkLookup)
        return GetCalcFieldData(GetActiveRecBuf(), Field, Buffer);
    return false;
}

// Here only calculated and lookup fields can be written; for other fields the base raises.
void TDataSet::SetFieldData(TField* Field, const TValueBuffer* Buffer)
{
    if (Field->FieldKind != fkCalculated && Field->FieldKind != fkLookup) DatabaseError(SNotSupported, this);
    TRecordBuffer rec = GetActiveRecBuf();
    if (!rec) DatabaseError(SNotEditing, this);
    SetCalcFieldData(rec, Field, Buffer);
    // In these states the values are being worked out and not edited by the user, so no change is
    // announced; announcing one from dsCalcFields could start the calculation over again.
    if (FState != dsCalcFields && FState != dsFilter && FState != dsNewValue && FState != dsInternalCalc)
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
}

int TDataSet::Translate(const String& Src, String& Dest, bool)
{
    Dest = Src;
    return static_cast<int>(Dest.size());
}

TStream* TDataSet::CreateBlobStream(TField*, TBlobStreamMode) { DatabaseError(SNotSupported, this); }

// ---- the buffer ring ------------------------------------------------------------------

void TDataSet::SetBufListSize(int Value)
{
    while (static_cast<int>(FBuffers.size()) < Value + 1) FBuffers.push_back(AllocRecordBuffer());
    // The list holds one buffer more than the records shown. That spare takes the next record
    // while it is fetched, so a failed fetch damages none of those in view.
    while (static_cast<int>(FBuffers.size()) > Value + 1) {
        TRecordBuffer b = FBuffers.back();
        FBuffers.pop_back();
        // The values go with their buffer: a later allocation could get the same address and would
        // then find them as its own.
        FCalcValues.erase(b);
        FreeRecordBuffer(b);
    }
}

void TDataSet::FreeAllBuffers()
{
    while (!FBuffers.empty()) {
        TRecordBuffer b = FBuffers.back();
        FBuffers.pop_back();
        FCalcValues.erase(b);
        FreeRecordBuffer(b);
    }
    FCalcValues.clear();
}

// Marks the ring as empty but frees nothing. -1 means that the cursor stands on none of the
// buffers, so the next SetCurrentRecord positions it anew.
void TDataSet::ClearBuffers()
{
    FRecordCount = 0;
    FActiveRecord = 0;
    FCurrentRecord = -1;
    FBOF = true;
    FEOF = true;
}

// Moves one buffer and closes the gap; only pointers change places. From A B C D, 0 to 3 gives B C
// D A and 3 to 0 gives D A B C. FCurrentRecord follows its buffer: a cursor at 2 is at 1 after the
// first of these. FActiveRecord is left to the caller.
void TDataSet::MoveBuffer(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex) return;
    auto begin = FBuffers.begin();
    // Neighbours, as a walk's ring of one record and its spare: a swap.
    if (CurIndex - NewIndex == 1 || NewIndex - CurIndex == 1) std::swap(begin[CurIndex], begin[NewIndex]);
    else if (CurIndex < NewIndex) std::rotate(begin + CurIndex, begin + CurIndex + 1, begin + NewIndex + 1);
    else std::rotate(begin + NewIndex, begin + CurIndex, begin + CurIndex + 1);
    // The cursor stays with its buffer.
    if (FCurrentRecord == CurIndex) FCurrentRecord = NewIndex;
    else if (CurIndex < NewIndex && FCurrentRecord > CurIndex && FCurrentRecord <= NewIndex) --FCurrentRecord;
    else if (CurIndex > NewIndex && FCurrentRecord >= NewIndex && FCurrentRecord < CurIndex) ++FCurrentRecord;
}

void TDataSet::SetBufferCount(int Value)
{
    if (Value < 1) Value = 1;
    if (Value == FBufferCount) return;
    // Without buffers there is nothing to resize; the number is used at the next opening.
    if (FBuffers.empty()) {
        FBufferCount = Value;
        return;
    }
    if (Value > FBufferCount) {
        while (static_cast<int>(FBuffers.size()) < Value + 1) FBuffers.push_back(AllocRecordBuffer());
        // Set before the fetching, since both loops below stop at FBufferCount. Records after the
        // current ones are tried first, earlier ones fill what is left.
        FBufferCount = Value;
        if (FState == dsBrowse) {
            GetNextRecords();
            GetPriorRecords();
        }
        return;
    }
    // Fewer buffers: records after the current one go first, then those before it.
    while (FRecordCount > Value) {
        if (FActiveRecord < FRecordCount - 1) {
            --FRecordCount;
        } else {
            // The active record is the last, so the first one has to go. With five records, the
            // last active and Value 3, two rounds drop the first two, and the active index falls
            // from 4 to 2, still on the same record.
            MoveBuffer(0, FRecordCount - 1);
            --FRecordCount;
            --FActiveRecord;
        }
    }
    while (static_cast<int>(FBuffers.size()) > Value + 1) {
        TRecordBuffer b = FBuffers.back();
        FBuffers.pop_back();
        FCalcValues.erase(b);
        FreeRecordBuffer(b);
    }
    FBufferCount = Value;
    // The cursor may have stood on one of the dropped records, so its place in the ring no longer
    // counts.
    CursorPosChanged();
}

// The ring is as long as the link that shows the most rows needs it, and holds one record when
// there are no links.
void TDataSet::UpdateBufferCount()
{
    int count = 1;
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks) count = std::max(count, link->FBufferCount);
    SetBufferCount(count);
}

// Puts the descendant's cursor on the record held in buffer Index, so that the next read goes on
// from there. The bookmark flag decides how: a real or inserted record by its buffer, the places
// before the first and after the last by going to that end.
void TDataSet::SetCurrentRecord(int Index)
{
    if (FCurrentRecord == Index) return;
    // A unidirectional cursor cannot be put back; there only the index is noted.
    if (!FIsUniDirectional) {
        TRecordBuffer buffer = FBuffers[static_cast<std::size_t>(Index)];
        switch (GetBookmarkFlag(buffer)) {
        case bfCurrent: case bfInserted: InternalSetToRecord(buffer); break;
        case bfBOF: InternalFirst(); break;
        case bfEOF: InternalLast(); break;
        }
    }
    FCurrentRecord = Index;
}

void TDataSet::UpdateCursorPos()
{
    if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

// The buffer at FRecordCount lies just behind the records in use, and the one extra buffer makes
// sure it exists even when the ring is full. With an empty ring the cursor stays where
// InternalFirst or InternalLast has put it.
bool TDataSet::FetchIntoSpare(int From, TGetMode Mode)
{
    if (FRecordCount > 0) SetCurrentRecord(From);
    if (GetRecord(FBuffers[static_cast<std::size_t>(FRecordCount)], Mode, true) == grOK) return true;
    // A failed read may have moved the cursor off the record, so FCurrentRecord must not be relied
    // on.
    CursorPosChanged();
    return false;
}

// Reads the record after the last one in the ring. False means that there is none or that the read
// failed; the records in the ring then stay as they were.
bool TDataSet::GetNextRecord()
{
    if (!FetchIntoSpare(FRecordCount - 1, gmNext)) return false;
    if (FRecordCount == 0) {
        FActiveRecord = 0;
        FRecordCount = 1;
    } else if (FRecordCount < FBufferCount) {
        ++FRecordCount;
    } else {
        // The ring is full: the first record leaves it.
        MoveBuffer(0, FRecordCount);
        // The index goes down with its record. If the active record was the first, it has left the
        // ring, and index 0 now shows the one after it.
        if (FActiveRecord > 0) --FActiveRecord;
    }
    FCurrentRecord = FRecordCount - 1;
    GetCalcFields(FBuffers[static_cast<std::size_t>(FCurrentRecord)]);
    return true;
}

// The mirror of GetNextRecord: the spare moves to the front. With A B C in a full ring of three
// and Z just fetched, the order becomes Z A B C, with C as the new spare.
bool TDataSet::GetPriorRecord()
{
    CheckBiDirectional();
    if (!FetchIntoSpare(0, gmPrior)) return false;
    if (FRecordCount == 0) {
        FActiveRecord = 0;
        FRecordCount = 1;
    } else {
        MoveBuffer(FRecordCount, 0);
        if (FRecordCount < FBufferCount) {
            ++FRecordCount;
            ++FActiveRecord;
        } else if (FActiveRecord < FRecordCount - 1) {
            // The active record has moved down by one. If it was the last it has just left the
            // ring, and the index stays on the last row.
            ++FActiveRecord;
        }
    }
    FCurrentRecord = 0;
    GetCalcFields(FBuffers[0]);
    return true;
}

int TDataSet::GetNextRecords()
{
    int n = 0;
    while (FRecordCount < FBufferCount && GetNextRecord()) ++n;
    return n;
}

int TDataSet::GetPriorRecords()
{
    int n = 0;
    while (FRecordCount < FBufferCount && GetPriorRecord()) ++n;
    return n;
}

void TDataSet::Resync(TResyncMode Mode) { ResyncAround(Mode, true); }

// Reads the record at the cursor afresh and rebuilds the ring around it. With rmExact a vanished
// record is an error; otherwise the next or the previous one takes its place, and if there is none
// either the ring is left empty.
void TDataSet::ResyncAround(TResyncMode Mode, bool ANeighbours)
{
    TRecordBuffer spare = FBuffers[static_cast<std::size_t>(FRecordCount)];
    if (Mode.Contains(rmExact)) {
        CursorPosChanged();
        if (GetRecord(spare, gmCurrent, true) != grOK) DatabaseError(SRecordNotFound, this);
    } else if (GetRecord(spare, gmCurrent, false) != grOK && GetRecord(spare, gmNext, false) != grOK &&
               GetRecord(spare, gmPrior, false) != grOK) {
        ClearBuffers();
        DataEvent(deDataSetChange, 0);
        return;
    }
    // Keep the current record's row where it was, or centre it.
    int before = Mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
    // The record just read moves to the front and the ring starts over with it alone; the old
    // buffers behind it are free for the refill.
    MoveBuffer(FRecordCount, 0);
    FRecordCount = 1;
    FActiveRecord = 0;
    FCurrentRecord = 0;
    FBOF = false;
    FEOF = false;
    // The controls hear of the refilled buffers however far the refill got.
    auto notify = guard::on_exit([&] { DataEvent(deDataSetChange, 0); });
    GetCalcFields(FBuffers[0]);
    if (!ANeighbours) return;
    while (before > 0 && GetPriorRecord()) --before;
    GetNextRecords();
    // Near the end the records after the current one may not fill the ring, so earlier ones make
    // up the rest: with five rows, two wanted before and only one after, this adds a fourth and
    // perhaps a fifth.
    GetPriorRecords();
}

// ---- navigation ------------------------------------------------------------------------

int TDataSet::GetRecordCount() { return -1; }

void TDataSet::First()
{
    CheckBrowseMode();
    FillFromEnd(true);
}

void TDataSet::Last()
{
    // Refused before CheckBrowseMode, so that a call that cannot work does not end an edit under
    // way.
    CheckBiDirectional();
    CheckBrowseMode();
    FillFromEnd(false);
}

// Common part of First and Last. The guard sets the flags and tells the controls even if reading
// fails, as the ring has been emptied by then. An empty result is at both ends at once.
// AfterScroll runs only when no error came up.
void TDataSet::FillFromEnd(bool Start)
{
    DoBeforeScroll();
    ClearBuffers();
    {
        auto settle = guard::on_exit([&] {
            FBOF = Start || FRecordCount == 0;
            FEOF = !Start || FRecordCount == 0;
            DataEvent(deDataSetChange, 0);
        });
        if (Start) {
            InternalFirst();
            GetNextRecords();
        } else {
            InternalLast();
            GetPriorRecords();
        }
    }
    DoAfterScroll();
}

// Moves the active record by up to Distance records and returns how far it got, negative when
// going back. Inside the ring only the index changes; at its edge a record is fetched.
int TDataSet::MoveBy(int Distance)
{
    CheckBrowseMode();
    int result = 0;
    DoBeforeScroll();
    if ((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)) {
        FBOF = false;
        FEOF = false;
        int oldRecordCount = FRecordCount;
        // How many rows the picture shifts. With a full ring of three and the last record active,
        // MoveBy(2) fetches twice, so shift is -2 and the controls can scroll instead of
        // redrawing.
        int shift = 0;
        // The controls hear of the move however far it got. Not a scope
        // guard: a walk moves one record at a time, and a guard asks the
        // runtime for the errors under way twice a move.
        auto notify = [&] {
            // If the ring has grown, rows were added and a plain scroll would not be enough, so
            // shift is not used.
            if (FRecordCount != oldRecordCount) DataEvent(deDataSetChange, 0);
            else DataEvent(deDataSetScroll, shift);
        };
        try {
            while (Distance > 0) {
                if (FActiveRecord < FRecordCount - 1) {
                    ++FActiveRecord;
                } else {
                    int count = FRecordCount;
                    if (!GetNextRecord()) {
                        // The end is noticed only by trying to go past it: standing on the last
                        // record does not yet set FEOF.
                        FEOF = true;
                        break;
                    }
                    if (FRecordCount == count) --shift;
                    FActiveRecord = FRecordCount - 1;
                }
                --Distance;
                ++result;
            }
            while (Distance < 0) {
                if (FActiveRecord > 0) {
                    --FActiveRecord;
                } else {
                    if (!GetPriorRecord()) {
                        FBOF = true;
                        break;
                    }
                    ++shift;
                    FActiveRecord = 0;
                }
                ++Distance;
                --result;
            }
        } catch (...) {
            // The move's own error is the one the caller hears of.
            try {
                notify();
            } catch (...) {
            }
            throw;
        }
        notify();
    }
    DoAfterScroll();
    return result;
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    // The cursor may stand elsewhere in the ring after fetching; the refresh must start from the
    // active record, so that Resync finds it or its neighbour.
    UpdateCursorPos();
    DoBeforeRefresh();
    InternalRefresh();
    Resync({});
    DoAfterRefresh();
}

bool TDataSet::FindRecord(bool, bool) { return false; }

bool TDataSet::Locate(const String&, const Variant&, TLocateOptions)
{
    CheckBiDirectional();
    return false;
}

Variant TDataSet::Lookup(const String&, const Variant&, const String&)
{
    CheckBiDirectional();
    return Null();
}

// ---- bookmarks ---------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark()
{
    TBookmark bookmark;
    // The result is empty for a closed or empty dataset, for one without bookmarks, and for a row
    // that is not a stored record, such as one being inserted.
    if (GetActive() && !IsEmpty() && FBookmarkSize > 0 && GetBookmarkFlag(ActiveBuffer()) == bfCurrent) {
        bookmark.resize(static_cast<std::size_t>(FBookmarkSize));
        GetBookmarkData(ActiveBuffer(), bookmark.data());
    }
    return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark)
{
    if (Bookmark.empty()) return;
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(Bookmark.data());
    // Raises when the record is gone instead of stopping at a neighbour. The record found is shown
    // in the middle of the ring.
    Resync({rmExact, rmCenter});
    DoAfterScroll();
}

// Goes to the record and deletes it, with the scroll events of a normal move. An empty bookmark
// deletes nothing, and a record that is gone raises before the delete starts.
void TDataSet::DeleteRecordAt(const TBookmark& Bookmark)
{
    if (Bookmark.empty()) return;
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(Bookmark.data());
    // The record alone: the delete reads the window around what follows it.
    ResyncAround({rmExact}, false);
    DoAfterScroll();
    DeleteActive({rmCenter});
}

void TDataSet::FreeBookmark(TBookmark& Bookmark) { Bookmark.clear(); }

bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

// An empty bookmark sorts after a filled one. Two filled ones are compared byte by byte, which
// gives a steady order but not necessarily that of the records; a descendant that needs the latter
// must override this.
int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2)
{
    if (Bookmark1.empty() && Bookmark2.empty()) return 0;
    if (Bookmark1.empty()) return 1;
    if (Bookmark2.empty()) return -1;
    if (Bookmark1 == Bookmark2) return 0;
    return Bookmark1 < Bookmark2 ? -1 : 1;
}

TBookmarkStr TDataSet::GetBookmarkStr()
{
    TBookmark b = GetBookmark();
    return TBookmarkStr(b.begin(), b.end());
}

void TDataSet::SetBookmarkStr(const TBookmarkStr& Value) { GotoBookmark(TBookmark(Value.begin(), Value.end())); }

// ---- controls and notification ---------------------------------------------------------------

void TDataSet::DisableControls()
{
    // Calls nest, and only the outermost one notes the state that EnableControls later compares
    // with.
    if (FDisableCount == 0) {
        FDisableState = FState;
        FEnableEvent = deDataSetChange;
        FClosedWhileDisabled = false;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    // A surplus call is ignored; otherwise the counter would go negative and later calls would no
    // longer pair up.
    if (FDisableCount == 0) return;
    if (--FDisableCount > 0) return;
    // What this period left to tell, taken before anything is told: a link
    // told of the open reads the records with controls disabled and enabled
    // again, a period of its own that starts these afresh (its change told
    // here again would have it read them all twice).
    const TDataSetState disableState = FDisableState;
    const TDataEvent enableEvent = FEnableEvent;
    const bool closedWhileDisabled = FClosedWhileDisabled;
    // Links heard of a close at once; a dataset opened again meanwhile ends
    // in the state it started from, and they must still hear it is open.
    if (FState != disableState || (closedWhileDisabled && FState != dsInactive)) DataEvent(deUpdateState, 0);
    // A dataset that was closed at the start has been dealt with by the state event above, and a
    // closed one has no records to show.
    if (disableState != dsInactive && FState != dsInactive) DataEvent(enableEvent, 0);
}

void TDataSet::AddDataSource(TDataSource* DataSource)
{
    FDataSources.push_back(DataSource);
    // The new source's links may show more rows than the ring now holds.
    if (GetActive()) UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* DataSource)
{
    auto it = std::find(FDataSources.begin(), FDataSources.end(), DataSource);
    if (it != FDataSources.end()) FDataSources.erase(it);
    if (GetActive()) UpdateBufferCount();
}

// Follows the chain from detail to master, so that a link which would make the dataset its own
// master can be found. The walk ends where there is no further master or where it comes back to
// this dataset.
bool TDataSet::IsLinkedTo(TDataSource* DataSource)
{
    TDataSource* source = GetDataSource();
    while (source) {
        if (source == DataSource) return true;
        TDataSet* master = source->GetDataSet();
        if (!master || master == this) break;
        source = master->GetDataSource();
    }
    return false;
}

// Handles field changes itself first, then passes the event on to the sources. For deFieldChange,
// Info is the TField pointer.
void TDataSet::DataEvent(TDataEvent Event, intptr_t Info)
{
    if (Event == deFieldChange) {
        auto* field = reinterpret_cast<TField*>(Info);
        if (field->FieldKind == fkData || field->FieldKind == fkInternalCalc) FModified = true;
        if (FState != dsSetKey) {
            // Only a changed data field starts a new calculation. A calculated field that did so
            // would set itself off again.
            if (field->FieldKind == fkData && FCalcFieldsCount > 0 && AutoCalcFields && ActiveBuffer())
                CalculateFields(ActiveBuffer());
            field->Change();
        }
    }
    if (FTempStateDepth > 0 && Event != deUpdateState) return;
    // Closing frees the buffers and the default fields: links must let go of
    // them at once, even while controls are disabled.
    bool closing = Event == deUpdateState && FState == dsInactive;
    // A walk of a dataset nothing shows hears of every step: without
    // sources there is no list to copy.
    if ((FDisableCount == 0 || closing) && !FDataSources.empty()) {
        // A source may be added or removed while the others are being told. The loop therefore
        // runs over a copy, and a source that has meanwhile left the real list is skipped, as it
        // may no longer exist.
        std::vector<TDataSource*> sources = FDataSources;
        for (TDataSource* source : sources)
            if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
                source->DataEvent(Event, Info);
    }
    // The fields may be different ones afterwards, so EnableControls must then announce a new
    // layout and not just new data.
    if (FDisableCount != 0 && (closing || Event == deLayoutChange)) FEnableEvent = deLayoutChange;
    if (FDisableCount != 0 && closing) FClosedWhileDisabled = true;
}

// ---- filtering -------------------------------------------------------------------------------

void TDataSet::LeaveEditForFilter()
{
    if (!GetActive()) return;
    CheckBrowseMode();
    // Puts the cursor back on the active record, so that what is read under the new filter starts
    // from there.
    UpdateCursorPos();
}

void TDataSet::SetFiltered(bool Value)
{
    LeaveEditForFilter();
    // Only the flag is stored here; the records already in the ring stay as they are.
    FFiltered = Value;
}

void TDataSet::SetFilterText(const String& Value)
{
    LeaveEditForFilter();
    FFilterText = Value;
}

void TDataSet::SetFilterOptions(TFilterOptions Value)
{
    if (GetActive()) CheckBrowseMode();
    FFilterOptions = Value;
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& Value)
{
    LeaveEditForFilter();
    FOnFilterRecord = Value;
}

// ---- events ------------------------------------------------------------------------------------

void TDataSet::DoBeforeOpen() { if (BeforeOpen) BeforeOpen(this); }
void TDataSet::DoAfterOpen()
{
    if (AfterOpen) AfterOpen(this);
    // Opening also counts as arriving at a record, so AfterScroll handlers see the first one; an
    // empty dataset has none to arrive at.
    if (!IsEmpty()) DoAfterScroll();
}
void TDataSet::DoBeforeClose() { if (BeforeClose) BeforeClose(this); }
void TDataSet::DoAfterClose() { if (AfterClose) AfterClose(this); }
void TDataSet::DoBeforeInsert() { if (BeforeInsert) BeforeInsert(this); }
void TDataSet::DoAfterInsert() { if (AfterInsert) AfterInsert(this); }
void TDataSet::DoBeforeEdit() { if (BeforeEdit) BeforeEdit(this); }
void TDataSet::DoAfterEdit() { if (AfterEdit) AfterEdit(this); }
void TDataSet::DoBeforePost() { if (BeforePost) BeforePost(this); }
void TDataSet::DoAfterPost() { if (AfterPost) AfterPost(this); }
void TDataSet::DoBeforeCancel() { if (BeforeCancel) BeforeCancel(this); }
void TDataSet::DoAfterCancel() { if (AfterCancel) AfterCancel(this); }
void TDataSet::DoBeforeDelete() { if (BeforeDelete) BeforeDelete(this); }
void TDataSet::DoAfterDelete() { if (AfterDelete) AfterDelete(this); }
void TDataSet::DoBeforeScroll() { if (BeforeScroll) BeforeScroll(this); }
void TDataSet::DoAfterScroll() { if (AfterScroll) AfterScroll(this); }
void TDataSet::DoBeforeRefresh() { if (BeforeRefresh) BeforeRefresh(this); }
void TDataSet::DoAfterRefresh() { if (AfterRefresh) AfterRefresh(this); }
void TDataSet::DoOnCalcFields() { if (OnCalcFields) OnCalcFields(this); }
void TDataSet::DoOnNewRecord() { if (OnNewRecord) OnNewRecord(this); }
