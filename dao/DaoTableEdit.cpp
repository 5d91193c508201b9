// TDaoTable: new records with their defaults, edit, insert, post of the
// changed fields only, delete with the bookmark bookkeeping, emptying a
// table, and the blob stream of memo and blob fields.

#include <cassert>
#include <algorithm>

#include "dao/DaoCommon.h"
#include "dao/DaoTableInternal.h"
#include "dao/DaoDatabase.h"
#include "platform/classes/Strings.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ole/VariantPack.h"

using namespace daomember;

namespace {

bool IsBlobType(TFieldType T) { return T == ftBlob || T == ftGraphic || T == ftTypedBinary; }
bool IsMemoType(TFieldType T) { return T == ftMemo || T == ftFmtMemo; }

// What the engine reported for the failure just caught; an empty record when it cannot say.
TDaoErrRec EngineError(TDaoTable* Table)
{
    try {
        return Table->GetLastDaoError();
    } catch (const Exception&) {
        return TDaoErrRec();
    }
}

// Lets the program's error event choose what happens to a failed engine call
// (fail without an event). The event sees the engine's own description and
// help context, and what it makes of them travels on with the error. The
// error goes on as the engine's error, not as a dataset error, so that the
// dataset does not ask the event a second time.
TDataAction AskErrorEvent(TDaoTable* Table, const TDataSetErrorEvent& Event, EOleException& E, const TDaoErrRec& Err)
{
    TDataAction action = daFail;
    if (!Event) return action;
    if (!Err.Description.empty()) E.Message = Err.Description;
    E.HelpContext = Err.HelpContext;
    EDatabaseError shown(E.Message, E.HelpContext);
    Event(Table, shown, action);
    E.Message = shown.Message;
    E.HelpContext = shown.HelpContext;
    return action;
}

}  // namespace

int TDaoTable::DaoErrorNumber() { return EngineError(this).Number; }

// After the engine refused to start an edit, the record may have changed or
// gone under us: the table shows it as it is stored now, read again alone or,
// in a post, with the whole table refreshed.
void TDaoTable::ShowStoredAfterFailedEdit(bool RefreshTable)
{
    int mode = 0;
    IgnoreFailure([&] { mode = Rs().Get(kEditMode).AsInteger(); });
    if (mode != dao::dbEditNone) return;
    IgnoreFailure([&] { Rs().Call("Move", {0}); });
    if (RefreshTable) IgnoreFailure([&] { DaoRefresh(); });
    else IgnoreFailure([&] { Resync({}); });
}

void TDaoTable::InternalInitRecord(TRecordBuffer Buffer)
{
    FEditCopy.reset();
    if (TRecordBuffer active = ActiveBuffer()) FEditCopy = std::make_unique<TDaoRecord>(*RecordOf(active));
    InitNewRecord(RecordOf(Buffer));
}

void TDaoTable::InitNewRecord(TDaoRecord* Rec)
{
    const size_t n = FFieldTypes.size();
    Rec->Values().resize(n);
    Rec->Changed.assign(n, 0);
    // Most fields have no default: an empty text is what clearing leaves.
    for (size_t i = 0; i < n; ++i) {
        if (i < FDefaults.size() && !FDefaults[i].empty()) Rec->Values()[i].SetText(FDefaults[i]);
        else Rec->Values()[i].Clear();
    }
    // Defaults the program gave its fields are written even when untouched;
    // the engine's own defaults are left to the engine.
    TFields* fields = GetFields();
    for (int i = 0, count = fields->Count(); i < count; ++i) {
        TField* f = fields->Fields(i);
        int no = f->GetFieldNo();
        if (no > 0 && no <= static_cast<int>(n) && !f->DefaultExpression.empty()) Rec->Changed[static_cast<size_t>(no - 1)] = 1;
    }
    Rec->Flag = bfInserted;
    Rec->Bookmark = 0;
    Rec->Position = -1;
}

void TDaoTable::InternalEdit()
{
    FEditCopy = std::make_unique<TDaoRecord>(*RecordOf(ActiveBuffer()));
    for (;;) {
        try {
            if (Rs().Get(kEditMode).AsInteger() != dao::dbEditInProgress) Rs().Call("Edit");
            break;
        } catch (EOleException& E) {
            const TDaoErrRec err = EngineError(this);
            ShowStoredAfterFailedEdit(false);
            const TDataAction action = AskErrorEvent(this, OnEditError, E, err);
            if (action == daRetry) continue;
            if (action == daAbort) Abort();
            throw;
        }
    }
    // Editing starts from the values as they are stored now.
    FetchRecord(RecordOf(ActiveBuffer()));
}

void TDaoTable::InternalInsert()
{
    IgnoreFailure([&] {
        if (Rs().Get(kEditMode).AsInteger() == dao::dbEditInProgress) Rs().Call("CancelUpdate");
    });
    FDatabase->EngineIdle();
}

void TDaoTable::InternalCancel()
{
    IgnoreFailure([&] {
        if (Rs().Get(kEditMode).AsInteger() != dao::dbEditNone) Rs().Call("CancelUpdate");
    });
    FEditCopy.reset();
}

void TDaoTable::WriteChangedFields(TDaoRecord* Rec)
{
    // Every cached value has its changed mark beside it.
    assert(Rec->Changed.size() == Rec->Values().size());
    TValueBuffer native;
    // The value handed to the engine for one changed field, made where it is
    // handed over.
    auto valueOf = [&](const Variant& DaoField, TDaoValue& Cached, TFieldType Type) -> Variant {
        if (Cached.IsNull()) {
            bool zeroLength = false;
            if (Type == ftString || IsMemoType(Type))
                IgnoreFailure([&] { zeroLength = DaoField.Get("AllowZeroLength").AsBoolean(); });
            return zeroLength ? Variant(String()) : Null();
        }
        switch (Type) {
        case ftDate: case ftTime: case ftDateTime: {
            TDateTime d;
            // A date that does not convert is an error, not a silently kept old value.
            if (!DaoStampValue(Cached.Text(), d))
                throw EConvertError(Format("'%s' is not a valid date and time", {Cached.Text()}));
            return VarFromDateTime(d);
        }
        case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftBoolean:
        case ftFloat: case ftCurrency: case ftBCD: {
            // A text that does not convert goes to the engine as it is, which
            // refuses it with its conversion error: never 0, never the value
            // of the field written before.
            native.clear();
            if (!Cached.Native(Type, false, native)) return Variant(Cached.Text());
            if (Type == ftBoolean) return Variant(ValueBufferAs<int16_t>(native) != 0);
            if (Type == ftFloat || Type == ftCurrency || Type == ftBCD) return Variant(ValueBufferAs<double>(native));
            if (Type == ftSmallint) return Variant(static_cast<int>(ValueBufferAs<int16_t>(native)));
            if (Type == ftWord) return Variant(static_cast<int>(ValueBufferAs<uint16_t>(native)));
            if (Type == ftLargeint) return Variant(ValueBufferAs<int64_t>(native));
            return Variant(ValueBufferAs<int32_t>(native));
        }
        default: {
            const bool encrypted = FEncrypterActive && (Type == ftString || IsBlobType(Type) || IsMemoType(Type));
            // Blob bytes travel as bytes, never through a text conversion.
            const bool bytes = IsBlobType(Type) || Type == ftBytes || Type == ftVarBytes;
            if (!encrypted) return bytes ? VarArrayFromBytes(Cached.Text()) : Variant(Cached.Text());
            const String text = Encrypted(Cached.Text());
            return bytes ? VarArrayFromBytes(text) : Variant(text);
        }
        }
    };
    TFields* fields = GetFields();
    const int count = fields->Count();
    for (int k = 0; k < count; ++k) {
        const int no = fields->Fields(k)->GetFieldNo();
        if (no <= 0 || no > static_cast<int>(Rec->Values().size())) continue;
        const size_t i = static_cast<size_t>(no - 1);
        if (!Rec->Changed[i] || i >= FFieldObjects.size() || !FWritable[i]) continue;
        const Variant& daoField = FFieldObjects[i];
        daoField.Put(kValue, valueOf(daoField, Rec->Values()[i], FFieldTypes[i]));
    }
}

void TDaoTable::CleanUpFailedPost(bool Inserting)
{
    IgnoreFailure([&] {
        int mode = Rs().Get(kEditMode).AsInteger();
        if (Inserting) {
            if (mode == dao::dbEditAdd) Rs().Call("CancelUpdate");
        } else if (mode == dao::dbEditInProgress) {
            if (!Rs().Get("LockEdits").AsBoolean()) Rs().Call("CancelUpdate");
        } else {
            Rs().Call("Move", {0});
        }
    });
}

void TDaoTable::InternalPost()
{
    FJustPosted = false;
    const bool inserting = GetState() == dsInsert;
    TDaoRecord* rec = RecordOf(ActiveBuffer());
    if (!inserting) {
        try {
            if (Rs().Get(kEditMode).AsInteger() != dao::dbEditInProgress) Rs().Call("Edit");
        } catch (EOleException&) {
            ShowStoredAfterFailedEdit(true);
            throw;
        }
    }
    for (;;) {
        // A failed insert never leaves its AddNew pending behind the error;
        // a retry keeps it for the next attempt.
        auto cleanUp = guard::on_failure([&] { CleanUpFailedPost(inserting); });
        try {
            if (inserting && Rs().Get(kEditMode).AsInteger() != dao::dbEditAdd) Rs().Call(kAddNew);
            WriteChangedFields(rec);
            DaoNoteWrite();
            Rs().Call(kUpdate);
            break;
        } catch (EOleException& E) {
            const TDaoErrRec err = EngineError(this);
            const TDataAction action = AskErrorEvent(this, OnPostError, E, err);
            if (action == daRetry) continue;
            if (action == daAbort) Abort();
            throw;
        }
    }
    if (inserting) {
        FCountStale = true;
        ++FHighestPosition;
    }
    if (FBookmarkable) {
        // A new record is found by the engine's bookmark of it: at the end of
        // the table, or in its place when the table is walked through an index.
        if (inserting) IgnoreFailure([&] { InternalLast(); });
        int32_t bm = DaoBookmarkToInt(Rs().Get(kLastModified));
        GotoRecordsetBookmark(bm);
        int pos = -1;
        IgnoreFailure([&] { pos = Rs().Get(kAbsolutePosition).AsInteger(); });
        // Records after an inserted one move down a place; an append, the
        // usual case, moves none and costs nothing.
        if (inserting && pos >= 0 && pos <= FMaxMappedPosition) {
            FBookmarkPositions.Inserted(pos);
            ++FMaxMappedPosition;
        }
        if (pos >= 0) {
            FPosition = pos;
            FPositionUnknown = false;
        } else {
            FPositionUnknown = true;
        }
        rec->Bookmark = bm;
        rec->Position = FPosition;
        RememberBookmark(bm, FPosition);
    } else if (inserting) {
        IgnoreFailure([&] {
            InternalLast();
            Rs().Call(kMovePrevious);
            --FPosition;
        });
    }
    FEditCopy.reset();
    FDatabase->EngineIdle();
    FJustPosted = true;
}

bool TDaoTable::AppendsDirectly()
{
    if (BeforeInsert || AfterInsert || OnNewRecord || BeforePost || AfterPost || OnPostError || BeforeScroll ||
        AfterScroll || BeforeCancel || AfterCancel)
        return false;
    if (HasCalcFields() || (FSortedBy->GetCount() > 0 && RefreshSorted)) return false;
    for (int i = 0; i < GetFields()->Count(); ++i) {
        const TField* f = GetFields()->Fields(i);
        if (f->FieldKind != fkData || f->OnValidate || f->OnChange) return false;
    }
    return true;
}

void TDaoTable::StartDirectRecord()
{
    // What Append does to its buffer, without refilling the buffers around
    // it, and without the copy of the record before it: nothing can ask for
    // old values while the run goes on.
    TRecordBuffer buffer = ActiveBuffer();
    FEditCopy.reset();
    InitNewRecord(RecordOf(buffer));
    ClearCalcFields(buffer);
    SetBookmarkFlag(buffer, bfEOF);
    DoOnNewRecord();
    SetModified(false);
}

void TDaoTable::PostDirectly()
{
    // The checks and the writes of a post; the record is not read back nor
    // looked for, since nobody sees it before the run ends.
    CheckRequiredFields();
    TDaoRecord* rec = RecordOf(ActiveBuffer());
    {
        auto cleanUp = guard::on_failure([&] { CleanUpFailedPost(true); });
        Rs().Call(kAddNew);
        WriteChangedFields(rec);
        DaoNoteWrite();
        Rs().Call(kUpdate);
    }
    FCountStale = true;
    ++FHighestPosition;
    FEditCopy.reset();
}

void TDaoTable::Post()
{
    const bool oldBulk = FBulkDelete;
    {
        // Only a bulk run skips refilling the buffers after the post: a view
        // that walks the table from the post's notification, with controls
        // disabled, must still see every record.
        if (FBulkMode) FBulkDelete = true;
        auto restore = guard::on_exit([&] { FBulkDelete = oldBulk; });
        TDataSet::Post();
    }
    if (FSortedBy->GetCount() > 0 && RefreshSorted) {
        ClearBookmarkMaps();
        Rs().Call("Requery");
        FCountStale = true;
        First();
    }
}

void TDaoTable::InternalAddRecord(TRecordBuffer Buffer, bool Append)
{
    if (Append) {
        InternalLast();
        SetBookmarkFlag(Buffer, bfEOF);
    }
    InternalPost();
}

void TDaoTable::InternalDelete()
{
    TDaoRecord* rec = RecordOf(ActiveBuffer());
    for (;;) {
        try {
            DaoNoteWrite();
            Rs().Call(kDelete);
            break;
        } catch (EOleException& E) {
            const TDaoErrRec err = EngineError(this);
            // Another user deleted it already: the table shows what is left.
            const bool gone = err.Number == dao::errRecordIsDeleted;
            if (!OnDeleteError && gone) {
                DaoRefresh();
                return;
            }
            const TDataAction action = AskErrorEvent(this, OnDeleteError, E, err);
            if (action == daRetry) continue;
            if (action == daAbort) {
                IgnoreFailure([&] { DaoRefresh(); });
                Abort();
            }
            if (gone) IgnoreFailure([&] { DaoRefresh(); });
            throw;
        }
    }
    // The maps change only once the record is really gone.
    FBookmarkPositions.Removed(rec->Bookmark, rec->Position);
    FDatabase->EngineIdle();
    FCountStale = true;
    Rs().Call(kMoveNext);
    if (Rs().Get(kEOF).AsBoolean()) {
        IgnoreFailure([&] {
            if (!RecordsetEmpty()) {
                Rs().Call(kMoveLast);
                --FPosition;
            } else {
                FPosition = -1;
            }
        });
    }
}

bool TDaoTable::DeletesDirectly()
{
    return !(BeforeDelete || AfterDelete || OnDeleteError || BeforeScroll || AfterScroll || FilteredByEvent());
}

bool TDaoTable::UpdatesDirectly()
{
    if (BeforeEdit || AfterEdit || OnEditError || BeforePost || AfterPost || OnPostError || BeforeScroll ||
        AfterScroll || BeforeCancel || AfterCancel || FilteredByEvent())
        return false;
    if (!FBookmarkable || HasCalcFields() || (FSortedBy->GetCount() > 0 && RefreshSorted)) return false;
    for (int i = 0; i < GetFields()->Count(); ++i) {
        const TField* f = GetFields()->Fields(i);
        if (f->OnValidate || f->OnChange) return false;
    }
    return true;
}

void TDaoTable::UpdateRecords(const std::vector<TField*>& Fields, TVarPacker& Values)
{
    const size_t n = Fields.size();
    if (n == 0 || Values.Count() % n != 0) DaoError("UpdateRecords: the values do not fill whole records");
    const Variant packed = Values.Finish(n);
    const TVarPackReader rows(packed);
    CheckActive();
    CheckBrowseMode();
    if (rows.Count() == 0) return;
    if (!UpdatesDirectly() || !GetCanModify()) {
        // Each record goes through the dataset's own edit and post, so that
        // its events run and a read-only table refuses as it always does.
        First();
        for (size_t row = 0; row < rows.Rows(); ++row, Next()) {
            if (GetEOF()) DaoError("UpdateRecords: more values than records");
            bool editing = false;
            for (size_t k = 0; k < n; ++k) {
                if (rows.Code(row * n + k) == varEmpty) continue;
                if (!editing) Edit();
                editing = true;
                Fields[k]->SetAsVariant(rows.Value(row * n + k));
            }
            if (editing) Post();
        }
        First();
        return;
    }
    std::vector<Variant> names;
    for (TField* f : Fields) {
        if (f->FieldKind != fkData || f->GetFieldNo() <= 0)
            DaoError("UpdateRecords: field '" + f->GetFieldName() + "' is not a stored field");
        names.emplace_back(f->GetFieldName());
    }
    static const TDispatchName updateRows("UpdateRows");
    DaoNoteWrite();
    {
        // The records shown are read again whether or not every one was written.
        auto reread = guard::on_exit([&] {
            FCountStale = true;
            IgnoreFailure([&] { First(); });
        });
        Rs().Perform(kMoveFirst);
        Rs().Call(updateRows, {VarArrayOf(names), packed});
    }
    FDatabase->EngineIdle();
}

void TDaoTable::DeleteAllRecords()
{
    CheckActive();
    if (RecordsetEmpty()) return;
    if (FReadOnly) DaoError("Cannot Empty ReadOnly table!");
    CheckBrowseMode();
    DisableControls();
    FBulkMode = true;
    // Every bookmark handed out so far goes when the table is emptied; forgetting
    // them now keeps each deletion from shifting the places of rows that are
    // about to go too, which made emptying a table that had just been filled
    // slower with every row.
    ClearBookmarkMaps();
    auto finish = guard::on_exit([&] {
        // The cursor forgets the deleted rows at once instead of stepping over them.
        IgnoreFailure([&] { Rs().Call("Requery"); });
        ClearBookmarkMaps();
        FCountStale = true;
        FPosition = -1;
        CursorPosChanged();
        FBulkMode = false;
        FBulkDelete = false;
        // Refilled before the controls hear of it: bound grids repaint once.
        IgnoreFailure([&] { First(); });
        EnableControls();
        if (UseGetRecNo) IgnoreFailure([&] { GetRecNo(); });
    });
    if (DeletesDirectly()) {
        // Nothing would hear of each deletion: the recordset deletes all its
        // rows in one call (rows deleted elsewhere meanwhile are gone either
        // way), without the dataset refilling its buffers between.
        static const TDispatchName deleteAll("DeleteAll");
        DaoNoteWrite();
        Rs().Call(deleteAll);
        FDatabase->EngineIdle();
        return;
    }
    // Each record goes through the dataset's own deletion: its events run,
    // its error event decides, and a table filtered by the program loses
    // only the records the filter shows.
    // A record deleted elsewhere meanwhile refreshes the table, which can
    // leave it past records still to go: start again until none shows.
    for (;;) {
        FBulkDelete = false;
        First();
        if (GetEOF() || IsEmpty()) break;
        while (!GetEOF() && !IsEmpty()) {
            FBulkDelete = true;
            Delete();
        }
    }
}

// ---- blob stream --------------------------------------------------------------------------------------------

TStream* TDaoTable::CreateBlobStream(TField* Field, TBlobStreamMode Mode) { return new TKBlobStream(Field, Mode); }

TKBlobStream::TKBlobStream(TField* Field, TBlobStreamMode Mode)
    : FField(Field), FTable(dynamic_cast<TDaoTable*>(Field->GetDataSet())), FMode(Mode)
{
    if (!FTable) return;
    TRecordBuffer buffer = FTable->ActiveRecordBuffer();
    if (!buffer) return;
    FRecord = FTable->RecordOf(buffer);
    const int no = Field->GetFieldNo();
    if (no <= 0 || no > static_cast<int>(FRecord->Values().size())) {
        FRecord = nullptr;
        return;
    }
    const size_t i = static_cast<size_t>(no - 1);
    FOpened = true;
    if (Mode == bmWrite) {
        if (FTable->GetReadOnly()) DaoError("Cannot write to ReadOnly table!");
        FRecord->Values()[i].Clear();
        FRecord->Changed[i] = 1;
        FWritten = true;
        return;
    }
    const TFieldType type = FTable->FFieldTypes[i];
    const bool cached = (IsMemoType(type) && FTable->FCacheMemos) || (!IsMemoType(type) && FTable->FCacheBlobs);
    // Content changed in this edit and not yet posted is what the reader sees.
    if (FRecord->Changed[i] || cached || (FRecord->Position == -1 && FTable->GetState() == dsInsert)) {
        FContent = FRecord->Values()[i].Text();
        return;
    }
    try {
        const Variant& rs = FTable->Rs();
        const bool move = FTable->GetState() != dsEdit && FRecord->Bookmark != 0 && FTable->FBookmarkable;
        int32_t before = 0;
        if (move) {
            before = FTable->CurrentBookmark();
            FTable->GotoRecordsetBookmark(FRecord->Bookmark);
        }
        Variant value = FTable->FFieldObjects[i].Get(kValue);
        if (!VarIsNull(value)) FContent = VarIsArray(value) ? VarArrayToBytes(value) : VarToStr(value);
        if (FTable->FEncrypterActive && !FContent.empty()) FContent = FTable->Decrypted(FContent);
        if (move && before != 0) FTable->GotoRecordsetBookmark(before);
        (void)rs;
    } catch (const Exception&) {
        FContent.clear();
        // The record is not what the table shows any more.
        if (!FTable->IsForwardOnly()) IgnoreFailure([&] { FTable->DaoRefresh(); });
    }
}

TKBlobStream::~TKBlobStream()
{
    if (FWritten && FTable) IgnoreFailure([&] { FTable->NotifyFieldChanged(FField); });
}

int TKBlobStream::Read(void* Buffer, int Count)
{
    if (!FOpened || Count <= 0) return 0;
    int64_t left = static_cast<int64_t>(FContent.size()) - FPosition;
    if (left <= 0) return 0;
    int n = static_cast<int>(std::min<int64_t>(Count, left));
    std::memcpy(Buffer, FContent.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int TKBlobStream::Write(const void* Buffer, int Count)
{
    if (!FOpened || !FRecord || Count < 0) return 0;
    FContent.resize(static_cast<size_t>(FPosition));
    FContent.append(static_cast<const char*>(Buffer), static_cast<size_t>(Count));
    FPosition += Count;
    const size_t i = static_cast<size_t>(FField->GetFieldNo() - 1);
    FRecord->Values()[i].SetText(FContent);
    FRecord->Changed[i] = 1;
    FWritten = true;
    return Count;
}

int64_t TKBlobStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    int64_t target = Origin == soBeginning ? Offset : Origin == soCurrent ? FPosition + Offset
                                                                          : static_cast<int64_t>(FContent.size()) + Offset;
    // The position stays inside the content: a write never lands past its end.
    FPosition = std::clamp<int64_t>(target, 0, static_cast<int64_t>(FContent.size()));
    return FPosition;
}
