/*
 * Keeps records in memory as a vector of rows and serves them to TDataSet's buffer-based
 * navigation. FCursor is an index into the rows, while a record buffer carries a row's Id, which
 * still fits after other rows are inserted or removed; IndexOfId turns an Id into an index.
 * GetRecord copies a row into a buffer, edits change that copy, and InternalPost puts it back.
 * CreateDataSet and ReadPacket only prepare definitions and loaded rows; opening the dataset then
 * moves those rows in. Filter and search scans share FScratch, so its content holds only until the
 * next scan.
 */
#include "platform/db/ClientDataSet.h"

#include <algorithm>
#include <cstring>

#include "platform/classes/Streams.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

using namespace DBConsts;

// A stored record. Ids come from FNextId, which starts at 1 and only counts up, so a deleted row's
// Id is not given out again. Rows are held by unique_ptr, so inserting into FRows moves pointers
// and leaves each row at its address.
struct TClientDataSet::TRow {
    int32_t Id = 0;
    TRowValues Values;
};

// What a TRecordBuffer points to: AllocRecordBuffer creates one and Info casts back to it. Id 0
// matches no stored row.
struct TClientDataSet::TRecInfo {
    int32_t Id = 0;   // the row's bookmark; for a new record, the row it stands before
    TBookmarkFlag Flag = bfCurrent;
    TRowValues Values;
    // A stored row read where it is, instead of Values: nothing can be
    // written through it.
    const TRowValues* View = nullptr;
};

// A blob's content, read from the record on creation. Every write goes
// straight into the record being edited, so nothing waits for the stream to go.
class TClientDataSet::TBlobStream : public TMemoryStream {
public:
    // Opening with bmWrite stores the empty content at once, so the value becomes null even when
    // nothing is written afterwards, and opening raises when the dataset is not editing. Other
    // modes load the present value and go back to the start for reading.
    TBlobStream(TClientDataSet* DataSet, TField* Field, TBlobStreamMode Mode)
        : FDataSet(DataSet), FField(Field)
    {
        TValueBuffer content;
        if (Mode == bmWrite) {
            Store();
            FModified = true;
        } else if (Field->GetData(content) && !content.empty()) {
            // The base class's Write is named on purpose: the override would call Store, which
            // raises unless the record is being edited, so a plain read would fail.
            TMemoryStream::Write(content.data(), static_cast<int>(content.size()));
            Seek(0, soBeginning);
        }
    }

    // The change event is sent once, when the stream goes, and not for each Write. A stream that
    // was only read sends none.
    ~TBlobStream() override
    {
        if (!FModified) return;
        if (auto* blob = dynamic_cast<TBlobField*>(FField)) blob->SetModified(true);
        try {
            FDataSet->DataEvent(deFieldChange, reinterpret_cast<intptr_t>(FField));
        } catch (...) {
            // A change handler's failure cannot leave a destructor; the value is stored.
        }
    }

    int Write(const void* Buffer, int Count) override
    {
        int n = TMemoryStream::Write(Buffer, Count);
        // Stores the whole content and not just the new part, so ten appended writes of 1 KB copy
        // 1 + 2 + ... + 10 = 55 KB. One large write is cheaper than many small ones.
        Store();
        FModified = true;
        return n;
    }

    void SetSize(int64_t NewSize) override
    {
        TMemoryStream::SetSize(NewSize);
        Store();
        FModified = true;
    }

private:
    void Store()
    {
        TRowValues* values = FDataSet->ValuesFor(FDataSet->GetActiveRecBuf());
        TDataSetState state = FDataSet->GetState();
        if (!values || (state != dsEdit && state != dsInsert)) DatabaseError(SNotEditing, FDataSet);
        if (FField->GetReadOnly()) DatabaseErrorFmt(SFieldReadOnly, {FField->GetDisplayName()});
        // Field numbers count from 1 and value slots from 0. A field number of 0 wraps to the
        // largest size_t, so the range check below catches it too.
        auto idx = static_cast<std::size_t>(FField->GetFieldNo() - 1);
        if (idx >= values->size()) return;
        // Empty content is stored as null, not as a value of length zero.
        if (FData.empty()) (*values)[idx].reset();
        else (*values)[idx] = TValueBuffer(FData.begin(), FData.end());
    }

    TClientDataSet* FDataSet;
    TField* FField;
    bool FModified = false;
};

TClientDataSet::TClientDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TClientDataSet::~TClientDataSet()
{
    // Closing has to happen in this destructor: once it has ended, virtual calls no longer reach
    // this class's InternalClose. Exceptions are swallowed because they must not leave a
    // destructor, and FScratch is freed last because closing may still use it.
    Destroying();
    try {
        Close();
    } catch (...) {
    }
    if (FScratch) {
        ForgetBuffer(FScratch);
        FreeRecordBuffer(FScratch);
    }
}

// ---- structure and records -----------------------------------------------------------

void TClientDataSet::CreateDataSet()
{
    CheckInactive();
    TFieldDefs* defs = GetFieldDefs();
    // Existing definitions win; the persistent fields are consulted only when there are none.
    // Fields of other kinds than fkData are left out and so get no slot in the rows.
    if (defs->Count() == 0) {
        for (int i = 0; i < GetFieldCount(); ++i) {
            TField* f = Fields(i);
            if (f->FieldKind != fkData) continue;
            defs->Add(f->GetFieldName(), f->GetDataType(), f->GetSize(), f->Required);
        }
    }
    if (defs->Count() == 0) DatabaseError(SNoFieldDefs, this);
    // Rows left from an earlier load must not appear in a new, empty dataset. FHasData is what
    // lets InternalOpen go ahead.
    FLoadedRows.clear();
    FHasData = true;
    Open();
}

void TClientDataSet::EmptyDataSet()
{
    CheckActive();
    // Ends a pending edit before the rows go, since posting it later would look for a row that no
    // longer exists.
    CheckBrowseMode();
    if (!GetCanModify()) DatabaseError(SDataSetReadOnly, this);
    FRows.clear();
    FCursor = -1;
    Resync({});
}

void TClientDataSet::SetReadOnly(bool Value)
{
    if (GetActive()) CheckBrowseMode();
    FReadOnly = Value;
    if (GetActive()) DataEvent(deDataSetChange, 0);
}

bool TClientDataSet::GetCanModify() { return !FReadOnly; }

// Nothing to derive here: the definitions are already filled by CreateDataSet or ReadPacket before
// the dataset opens.
void TClientDataSet::InternalInitFieldDefs() {}

void TClientDataSet::InternalOpen()
{
    if (!FHasData) DatabaseError(SNoFieldDefs, this);
    FCursorOpen = true;
    if (GetFieldCount() == 0) CreateFields();
    BindFields(true);
    SetBookmarkSize(sizeof(int32_t));
    FRows.clear();
    for (TRowValues& values : FLoadedRows) {
        auto row = std::make_unique<TRow>();
        row->Id = FNextId++;
        row->Values = std::move(values);
        // Gives each row exactly one slot per definition: with three definitions, a row loaded
        // with two values gets a null third. Code that indexes by field number relies on this.
        row->Values.resize(static_cast<std::size_t>(GetFieldDefs()->Count()));
        FRows.push_back(std::move(row));
    }
    FLoadedRows.clear();
    // Before the first row, so that the first gmNext lands on row 0.
    FCursor = -1;
    // Kept when the dataset closes and used again at the next open; the destructor frees it.
    if (!FScratch) FScratch = AllocRecordBuffer();
}

void TClientDataSet::InternalClose()
{
    // The records live only while the dataset is open.
    BindFields(false);
    FRows.clear();
    FLoadedRows.clear();
    // Opening again raises until CreateDataSet or ReadPacket sets this flag, so both must set it
    // after any close.
    FHasData = false;
    FCursorOpen = false;
    FCursor = -1;
}

TRecordBuffer TClientDataSet::AllocRecordBuffer() { return reinterpret_cast<TRecordBuffer>(new TRecInfo); }

void TClientDataSet::FreeRecordBuffer(TRecordBuffer& Buffer)
{
    delete Info(Buffer);
    Buffer = nullptr;
}

// Returns the row's present index, or -1 when the row is gone. With the cursor at 5, rows 4, 5 and
// 6 are tried before the full scan; the bounds also hold when the cursor stands at -1 or at
// size().
int TClientDataSet::IndexOfId(int32_t Id) const
{
    const int n = static_cast<int>(FRows.size());
    // Most look-ups are for the row under the cursor or next to it.
    for (int i = std::max(0, FCursor - 1); i <= std::min(n - 1, FCursor + 1); ++i)
        if (FRows[static_cast<std::size_t>(i)]->Id == Id) return i;
    for (int i = 0; i < n; ++i)
        if (FRows[static_cast<std::size_t>(i)]->Id == Id) return i;
    return -1;
}

// Copies the values, so changes made in the buffer do not reach the row before InternalPost.
// RowIndex must be valid; it is not checked.
void TClientDataSet::FillBuffer(TRecordBuffer Buffer, int RowIndex)
{
    const TRow& row = *FRows[static_cast<std::size_t>(RowIndex)];
    TRecInfo* info = Info(Buffer);
    info->Id = row.Id;
    info->Flag = bfCurrent;
    info->Values = row.Values;
}

// Tells whether the row passes the filter. With an active filter this overwrites FScratch, so a
// caller that wants the row's values must fill a buffer afterwards.
bool TClientDataSet::Accepts(int RowIndex)
{
    if (!FFiltered || !FOnFilterRecord) return true;
    FillBuffer(FScratch, RowIndex);
    return FilterRecord(FScratch);
}

// Moves the cursor and loads the row it reaches, going on past rows the filter rejects. From
// cursor 1 with row 2 rejected, gmNext tries 2, then 3, and returns grOK with the cursor at 3.
// gmCurrent may not move, so a rejected row is an error there.
TGetResult TClientDataSet::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool)
{
    const int n = static_cast<int>(FRows.size());
    for (;;) {
        switch (GetMode) {
        case gmNext:
            if (FCursor < n) ++FCursor;
            if (FCursor >= n) {
                // Parks the cursor just past the last row, so a following gmPrior returns to that
                // row; -1 plays the same part at the other end.
                FCursor = n;
                return grEOF;
            }
            break;
        case gmPrior:
            if (FCursor >= 0) --FCursor;
            if (FCursor < 0) {
                FCursor = -1;
                return grBOF;
            }
            break;
        case gmCurrent:
            if (FCursor < 0 || FCursor >= n) return grError;
            break;
        }
        FillBuffer(Buffer, FCursor);
        if (FilterRecord(Buffer)) return grOK;
        if (GetMode == gmCurrent) return grError;
    }
}

void TClientDataSet::InternalFirst() { FCursor = -1; }
void TClientDataSet::InternalLast() { FCursor = static_cast<int>(FRows.size()); }

void TClientDataSet::InternalSetToRecord(TRecordBuffer Buffer)
{
    int idx = IndexOfId(Info(Buffer)->Id);
    // A buffer whose row is gone leaves the cursor where it was, while InternalGotoBookmark raises
    // in that case.
    if (idx >= 0) FCursor = idx;
}

void TClientDataSet::InternalGotoBookmark(const void* Bookmark)
{
    int32_t id = 0;
    // A bookmark is raw bytes with no promise of alignment, so the Id is copied out instead of
    // being read through a cast pointer.
    std::memcpy(&id, Bookmark, sizeof id);
    int idx = IndexOfId(id);
    if (idx < 0) DatabaseError(SRecordNotFound, this);
    FCursor = idx;
}

void TClientDataSet::GetBookmarkData(TRecordBuffer Buffer, void* Data)
{
    std::memcpy(Data, &Info(Buffer)->Id, sizeof(int32_t));
}

void TClientDataSet::SetBookmarkData(TRecordBuffer Buffer, const void* Data)
{
    std::memcpy(&Info(Buffer)->Id, Data, sizeof(int32_t));
}

TBookmarkFlag TClientDataSet::GetBookmarkFlag(TRecordBuffer Buffer) { return Info(Buffer)->Flag; }
void TClientDataSet::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) { Info(Buffer)->Flag = Value; }

void TClientDataSet::InternalInitRecord(TRecordBuffer Buffer)
{
    TRecInfo* info = Info(Buffer);
    info->Id = 0;
    // A new record starts with a null in each slot; assign also discards whatever the reused
    // buffer held before.
    info->Values.assign(static_cast<std::size_t>(GetFieldDefs()->Count()), std::nullopt);
}

void TClientDataSet::DoOnNewRecord()
{
    // Constant default expressions ("0", "'text'") fill the new record first.
    for (int i = 0; i < GetFieldCount(); ++i) {
        TField* f = Fields(i);
        if (f->DefaultExpression.empty() || f->FieldKind != fkData) continue;
        String text = f->DefaultExpression;
        // Strips one pair of enclosing quotes: 'abc' becomes abc, and 0 stays 0. The length test
        // keeps a single quote character from counting as both ends.
        if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
        f->SetAsString(text);
    }
    // Called last, so whatever the base class does for a new record finds the defaults in place
    // and can replace them.
    TDataSet::DoOnNewRecord();
}

// Fills empty auto-increment fields, then either overwrites the stored row (dsEdit) or inserts a
// new one. Either way the cursor ends on the posted row.
void TClientDataSet::InternalPost()
{
    TRecInfo* info = Info(ActiveBuffer());
    TFieldDefs* defs = GetFieldDefs();
    for (int i = 0; i < defs->Count(); ++i) {
        if (defs->Items(i)->DataType != ftAutoInc) continue;
        auto idx = static_cast<std::size_t>(i);
        if (idx < info->Values.size() && info->Values[idx]) continue;
        // One more than the highest stored value: 3, 7 and a null give 8, and a dataset without
        // values starts at 1.
        int32_t next = 1;
        for (const auto& row : FRows)
            if (idx < row->Values.size() && row->Values[idx])
                next = std::max(next, ValueBufferAs<int32_t>(*row->Values[idx]) + 1);
        info->Values[idx] = ValueBufferOf(next);
    }
    if (GetState() == dsEdit) {
        // Looked up by Id and not taken from FCursor, because the cursor may have moved since the
        // edit began.
        int idx = IndexOfId(info->Id);
        if (idx < 0) DatabaseError(SRecordNotFound, this);
        FRows[static_cast<std::size_t>(idx)]->Values = info->Values;
        FCursor = idx;
        return;
    }
    auto row = std::make_unique<TRow>();
    row->Id = FNextId++;
    row->Values = info->Values;
    // The cursor stands on the row the new one goes before (after the last
    // one for an append).
    int pos = std::clamp(FCursor, 0, static_cast<int>(FRows.size()));
    // Until now the buffer's Id named the row it stood before; from here on it names the new row,
    // so bookmarks taken from the buffer find it.
    info->Id = row->Id;
    info->Flag = bfCurrent;
    // With three rows and the cursor at 1, the new row takes index 1 and the old row 1 moves to 2;
    // a cursor at 3 appends.
    FRows.insert(FRows.begin() + pos, std::move(row));
    FCursor = pos;
}

void TClientDataSet::InternalDelete()
{
    int idx = IndexOfId(Info(ActiveBuffer())->Id);
    if (idx < 0) DatabaseError(SRecordNotFound, this);
    FRows.erase(FRows.begin() + idx);
    // The same index now names the row that followed the deleted one, or equals size() when the
    // last row was deleted.
    FCursor = idx;
}

bool TClientDataSet::GetCurrentRecord(TRecordBuffer Buffer)
{
    // Outside browse state the active buffer may hold changes that are not posted, so no copy is
    // given.
    if (IsEmpty() || GetState() != dsBrowse) return false;
    *Info(Buffer) = *Info(ActiveBuffer());
    return true;
}

// ---- field values ---------------------------------------------------------------------------

TClientDataSet::TRowValues* TClientDataSet::ValuesFor(TRecordBuffer Buffer)
{
    if (!Buffer) return nullptr;
    TRecInfo* info = Info(Buffer);
    TDataSetState state = GetState();
    if (state == dsOldValue || state == dsCurValue) {
        // The stored row: what the record held before the edit began.
        if (info->Flag != bfCurrent) return nullptr;
        int idx = IndexOfId(info->Id);
        // Points at the stored row itself and not at a copy, so it is good only while that row
        // exists.
        return idx < 0 ? nullptr : &FRows[static_cast<std::size_t>(idx)]->Values;
    }
    // In other states the buffer's own copy is used, which keeps edits out of FRows until they are
    // posted.
    return &info->Values;
}

// Returns false for null. Buffer may be nullptr when the caller only asks whether there is a
// value. A buffer with View set, as ForEachRecord makes, is read through it before ValuesFor is
// considered.
bool TClientDataSet::GetFieldData(TField* Field, TValueBuffer* Buffer)
{
    if (Field->FieldKind == fkCalculated || Field->FieldKind == fkLookup)
        return TDataSet::GetFieldData(Field, Buffer);
    TRecordBuffer rec = GetActiveRecBuf();
    const TRowValues* values = rec && Info(rec)->View ? Info(rec)->View : ValuesFor(rec);
    auto idx = static_cast<std::size_t>(Field->GetFieldNo() - 1);
    if (!values || Field->GetFieldNo() < 1 || idx >= values->size() || !(*values)[idx]) return false;
    if (Buffer) *Buffer = *(*values)[idx];
    return true;
}

// Checks come first, then validation, then the store, then the event. A validator that raises
// therefore leaves the old value, and change handlers see the new one. A null Buffer clears the
// value.
void TClientDataSet::SetFieldData(TField* Field, const TValueBuffer* Buffer)
{
    if (Field->FieldKind == fkCalculated || Field->FieldKind == fkLookup) {
        TDataSet::SetFieldData(Field, Buffer);
        return;
    }
    TDataSetState state = GetState();
    // Stored data cannot change while calculated fields are being worked out; calculated and
    // lookup fields have already gone to the base class above.
    if (state == dsCalcFields && Field->FieldKind == fkData) DatabaseError(SNotEditing, this);
    if (Field->GetReadOnly() && state != dsSetKey && state != dsFilter)
        DatabaseErrorFmt(SFieldReadOnly, {Field->GetDisplayName()});
    TRowValues* values = ValuesFor(GetActiveRecBuf());
    auto idx = static_cast<std::size_t>(Field->GetFieldNo() - 1);
    // Also turns away writes during ForEachRecord: its buffer has an empty Values, so no index
    // fits.
    if (!values || Field->GetFieldNo() < 1 || idx >= values->size()) DatabaseError(SNotEditing, this);
    Field->Validate(Buffer);
    if (Buffer) (*values)[idx] = *Buffer;
    else (*values)[idx].reset();
    if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
}

// The caller owns the stream. It keeps plain pointers to the dataset and the field, so it must be
// destroyed before either of them.
TStream* TClientDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode)
{
    CheckActive();
    return new TBlobStream(this, Field, Mode);
}

// ---- counting and positioning -----------------------------------------------------------------

int TClientDataSet::GetRecordCount()
{
    CheckActive();
    // Without an active filter the count is immediate; otherwise each call runs the filter over
    // all rows.
    if (!FFiltered || !FOnFilterRecord) return static_cast<int>(FRows.size());
    int count = 0;
    for (int i = 0; i < static_cast<int>(FRows.size()); ++i)
        if (Accepts(i)) ++count;
    return count;
}

// Position counted from 1 among the rows the filter accepts, or -1 for a record not yet stored. At
// index 4 with rows 1 and 3 rejected, rows 0, 2 and 4 count, which gives 3.
int TClientDataSet::GetRecNo()
{
    TRecordBuffer rec = GetActiveRecBuf();
    if (!rec || Info(rec)->Flag != bfCurrent) return -1;
    int idx = IndexOfId(Info(rec)->Id);
    if (idx < 0) return -1;
    if (!FFiltered || !FOnFilterRecord) return idx + 1;
    int no = 0;
    for (int i = 0; i <= idx; ++i)
        if (Accepts(i)) ++no;
    return no;
}

void TClientDataSet::SetRecNo(int Value)
{
    CheckBrowseMode();
    int target = -1;
    for (int i = 0, no = 0; i < static_cast<int>(FRows.size()); ++i) {
        if (!Accepts(i)) continue;
        if (++no == Value) {
            target = i;
            break;
        }
    }
    // A number out of range, or that of the current record, does nothing and fires no scroll
    // events. Id 0 stands in for an empty dataset and finds no row.
    if (target < 0 || target == IndexOfId(IsEmpty() ? 0 : Info(ActiveBuffer())->Id)) return;
    DoBeforeScroll();
    FCursor = target;
    Resync({rmExact, rmCenter});
    DoAfterScroll();
}

bool TClientDataSet::BookmarkValid(const TBookmark& Bookmark)
{
    if (!GetActive() || Bookmark.size() != sizeof(int32_t)) return false;
    int32_t id = 0;
    std::memcpy(&id, Bookmark.data(), sizeof id);
    // Only asks whether the row is still stored; the filter is not consulted.
    return IndexOfId(id) >= 0;
}

int TClientDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2)
{
    if (Bookmark1.size() != sizeof(int32_t) || Bookmark2.size() != sizeof(int32_t))
        return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
    int32_t a = 0, b = 0;
    std::memcpy(&a, Bookmark1.data(), sizeof a);
    std::memcpy(&b, Bookmark2.data(), sizeof b);
    int pa = IndexOfId(a), pb = IndexOfId(b);
    // When either row is gone there is no position to compare, so Ids decide. Otherwise position
    // counts, since a row inserted later has a higher Id but may stand earlier.
    if (pa < 0 || pb < 0) return a < b ? -1 : (a > b ? 1 : 0);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// ---- searching -------------------------------------------------------------------------------

namespace {
bool IsTextField(TField* Field)
{
    switch (Field->GetDataType()) {
    case ftString: case ftFixedChar: case ftWideString: case ftGuid: case ftMemo: case ftFmtMemo:
        return true;
    default:
        return false;
    }
}

bool Matches(TField* Field, const Variant& Key, TLocateOptions Options)
{
    // A null key matches only a null field, and a null field matches no other key.
    if (VarIsNull(Key) || VarIsEmpty(Key)) return Field->IsNull();
    if (Field->IsNull()) return false;
    if (IsTextField(Field)) {
        String value = Field->GetAsString();
        String key = VarToStr(Key);
        // Cuts the value to the key's length, so the key Smith finds Smithson. An empty key then
        // matches any text that is not null.
        if (Options.Contains(loPartialKey)) value = Copy(value, 1, Length(key));
        return Options.Contains(loCaseInsensitive) ? AnsiSameText(value, key) : value == key;
    }
    try {
        return Field->GetAsVariant() == Key;
    } catch (const EVariantError&) {
        // A key that cannot be compared with the field's type is a mismatch for this row and does
        // not end the search.
        return false;
    }
}
}  // namespace

int TClientDataSet::LocateRow(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    std::vector<TField*> fields;
    GetFieldList(fields, KeyFields);
    if (fields.empty()) return -1;
    std::vector<Variant> keys;
    if (fields.size() == 1) {
        // A single field takes a plain value or the first element of an array.
        keys.push_back(VarIsArray(KeyValues) ? KeyValues[VarArrayLowBound(KeyValues, 1)] : KeyValues);
    } else {
        if (!VarIsArray(KeyValues)) return -1;
        int lo = VarArrayLowBound(KeyValues, 1);
        // The number of keys must equal the number of fields: bounds 0 to 1 give 1 - 0 + 1 = 2. A
        // mismatch finds nothing and does not raise.
        if (VarArrayHighBound(KeyValues, 1) - lo + 1 != static_cast<int>(fields.size())) return -1;
        for (std::size_t i = 0; i < fields.size(); ++i) keys.push_back(KeyValues[lo + static_cast<int>(i)]);
    }
    for (int i = 0; i < static_cast<int>(FRows.size()); ++i) {
        if (!Accepts(i)) continue;
        // Needed even after Accepts: without a filter it fills nothing, and a filter handler may
        // itself have scanned with FScratch.
        FillBuffer(FScratch, i);
        // While the lambda runs, the fields read from FScratch, so Matches can use ordinary field
        // access without moving the cursor.
        bool found = WithRecordBuffer(FScratch, [&] {
            for (std::size_t k = 0; k < fields.size(); ++k)
                if (!Matches(fields[k], keys[k], Options)) return false;
            return true;
        });
        if (found) return i;
    }
    return -1;
}

bool TClientDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    CheckBrowseMode();
    DoBeforeScroll();
    int row = LocateRow(KeyFields, KeyValues, Options);
    SetFound(row >= 0);
    // A failed search leaves the cursor and the current record as they were.
    if (row < 0) return false;
    FCursor = row;
    Resync({rmExact, rmCenter});
    DoAfterScroll();
    return true;
}

// Reads the result out of the scratch buffer, so the cursor stays put and no scroll events fire.
// No matching row gives Null.
Variant TClientDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields)
{
    CheckActive();
    int row = LocateRow(KeyFields, KeyValues, {});
    if (row < 0) return Null();
    FillBuffer(FScratch, row);
    Variant result;
    WithRecordBuffer(FScratch, [&] {
        result = GetFieldValues(ResultFields);
        return true;
    });
    return result;
}

// Calls Body for each row the filter accepts, with the fields reading from that row, and leaves
// the cursor alone. Returns false without calling Body when the dataset is not browsing.
bool TClientDataSet::ForEachRecord(const std::function<void(bool IsCurrent)>& Body)
{
    if (GetState() != dsBrowse) return false;
    TRecordBuffer active = IsEmpty() ? nullptr : ActiveBuffer();
    const bool hasCurrent = active && Info(active)->Flag == bfCurrent;
    const int32_t currentId = hasCurrent ? Info(active)->Id : 0;
    // A buffer of its own: a handler that runs meanwhile (a calculation, the
    // filter) may scan this dataset with the scratch buffer. It reads each
    // row where it is stored rather than a copy; writes through it are
    // refused as for a record not being edited.
    TRecordBuffer buffer = AllocRecordBuffer();
    // Runs on every way out, including an exception from Body or the filter.
    auto release = guard::on_exit([&] {
        ForgetBuffer(buffer);
        FreeRecordBuffer(buffer);
    });
    TRecInfo* info = Info(buffer);
    // The row count is read again at each step: a handler may change it.
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        const TRow& row = *FRows[i];
        info->Id = row.Id;
        info->Flag = bfCurrent;
        info->View = &row.Values;
        if (!FilterRecord(buffer)) continue;
        const bool current = hasCurrent && Info(buffer)->Id == currentId;
        WithRecordBuffer(buffer, [&] {
            Body(current);
            return true;
        });
    }
    return true;
}

// ---- filtering -------------------------------------------------------------------------------

namespace {
[[noreturn]] void FilterTextUnsupported(TClientDataSet* DataSet)
{
    DatabaseError("Filter expressions are not supported by this dataset; use OnFilterRecord", DataSet);
}
}  // namespace

// Together with SetFilterText this keeps an active filter and a filter text from existing at once,
// whichever is set first.
void TClientDataSet::SetFiltered(bool Value)
{
    if (Value && !FFilterText.empty()) FilterTextUnsupported(this);
    TDataSet::SetFiltered(Value);
    // The current record may be hidden by the new setting, so positioning starts over at the first
    // accepted row.
    if (GetActive()) First();
}

void TClientDataSet::SetFilterText(const String& Value)
{
    if (FFiltered && !Value.empty()) FilterTextUnsupported(this);
    TDataSet::SetFilterText(Value);
}

// ---- data packets ------------------------------------------------------------------------------

void TClientDataSet::ReadPacket(const std::string& Bytes)
{
    std::vector<TDataPacketField> fields;
    std::vector<TRowValues> rows;
    ParseDataPacketXml(Bytes, fields, rows);   // raises before anything changes
    // Must come before the assignments below, because InternalClose empties FLoadedRows and resets
    // FHasData.
    Close();
    TFieldDefs* defs = GetFieldDefs();
    defs->Clear();
    for (const TDataPacketField& f : fields) {
        TFieldDef* def = defs->Add(f.Name, f.DataType, f.Size, f.Required);
        if (f.ReadOnly) def->Attributes.Include(faReadonly);
    }
    FLoadedRows = std::move(rows);
    FHasData = true;
    Open();
}

std::string TClientDataSet::GetXMLData()
{
    CheckActive();
    // Ends a pending edit first, because the packet is built from FRows and not from the edit
    // buffer.
    if (GetState() == dsEdit || GetState() == dsInsert) CheckBrowseMode();
    std::vector<TDataPacketField> fields;
    TFieldDefs* defs = GetFieldDefs();
    for (int i = 0; i < defs->Count(); ++i) {
        TFieldDef* d = defs->Items(i);
        fields.push_back({d->Name, d->DataType, d->Size, d->GetRequired(), d->Attributes.Contains(faReadonly)});
    }
    // Collects pointers to spare copying the values. Every stored row goes into the packet,
    // including those a filter hides.
    std::vector<const TRowValues*> rows;
    for (const auto& row : FRows) rows.push_back(&row->Values);
    return BuildDataPacketXml(fields, rows);
}

void TClientDataSet::SetXMLData(const std::string& Value) { ReadPacket(Value); }

void TClientDataSet::LoadFromStream(TStream* Stream)
{
    std::string bytes;
    // Takes the bytes from the current position to the end, so a packet may follow other data in
    // the stream.
    int64_t size = Stream->GetSize() - Stream->GetPosition();
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        Stream->ReadBuffer(bytes.data(), static_cast<int>(size));
    }
    ReadPacket(bytes);
}

void TClientDataSet::LoadFromFile(const String& FileName)
{
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TClientDataSet::SaveToStream(TStream* Stream)
{
    // Built before anything is written, so a failure while building leaves the target stream
    // untouched.
    std::string bytes = GetXMLData();
    Stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void TClientDataSet::SaveToFile(const String& FileName)
{
    std::string bytes = GetXMLData();   // built completely before the file is touched
    TFileStream file(FileName, fmCreate);
    file.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // An exception from the write skips this call, so a partly written packet is not committed.
    file.Commit();
}
