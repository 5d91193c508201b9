// TDataSet: the editing state machine (edit, insert, append, post, cancel,
// delete) with its events and error handlers.

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"

using namespace DBConsts;

// Moves a dataset between browsing and editing or inserting, and back through a post or a cancel.
// Editing, posting and deleting run their storage step through CheckOperation, which repositions
// the cursor before an attempt and tries again unless the error handler chooses to fail or abort.
// The state changes after that step succeeds, so a post that storage refuses leaves the record in
// its editing state. Insert and Append first settle any open change through CheckBrowseMode, then
// build the new row in the buffers between BeginInsertAppend and EndInsertAppend.
void TDataSet::CheckOperation(const std::function<void()>& Operation, const TDataSetErrorEvent& ErrorEvent)
{
    for (;;) {
        try {
            UpdateCursorPos();
            Operation();
            return;
        } catch (EDatabaseError& E) {
            TDataAction action = daFail;
            if (ErrorEvent) ErrorEvent(this, E, action);
            if (action == daFail) throw;
            if (action == daAbort) Abort();
        }
    }
}

void TDataSet::CheckRequiredFields()
{
    for (int i = 0; i < FFields->Count(); ++i) {
        TField* f = FFields->Fields(i);
        // Auto-increment values are assigned by the storage when the record is written.
        if (f->Required && !f->GetReadOnly() && f->FieldKind == fkData && f->GetDataType() != ftAutoInc &&
            f->IsNull()) {
            f->FocusControl();
            DatabaseErrorFmt(SFieldRequired, {f->GetDisplayName()});
        }
    }
}

void TDataSet::InitRecord(TRecordBuffer Buffer)
{
    InternalInitRecord(Buffer);
    ClearCalcFields(Buffer);
    SetBookmarkFlag(Buffer, bfInserted);
}

void TDataSet::InternalPost() {}

void TDataSet::InternalAddRecord(TRecordBuffer, bool) { InternalPost(); }

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert) return;
    // With no record to edit, the call becomes an insert and the dataset ends in dsInsert.
    if (FRecordCount == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!GetCanModify()) DatabaseError(SDataSetReadOnly, this);
    DoBeforeEdit();
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    GetCalcFields(ActiveBuffer());
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    DoAfterEdit();
}

void TDataSet::BeginInsertAppend()
{
    // Runs before the buffers are touched, so an exception from here or from the before-events
    // leaves no half-made row to undo.
    CheckBrowseMode();
    if (!GetCanModify()) DatabaseError(SDataSetReadOnly, this);
    DoBeforeInsert();
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend()
{
    SetState(dsInsert);
    {
        // The new record never existed: back to the record it stood before.
        auto undo = guard::on_failure([&] {
            UpdateCursorPos();
            InternalCancel();
            SetState(dsBrowse);
            Resync({});
        });
        DoOnNewRecord();
    }
    // Cleared after DoOnNewRecord, so defaults filled in there don't count as a change:
    // CheckBrowseMode then cancels an untouched new record instead of posting it.
    FModified = false;
    FBOF = false;
    FEOF = false;
    DataEvent(deDataSetChange, 0);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    // Read after BeginInsertAppend, since settling an earlier edit can change the count. The
    // bookmark and flag are saved before the move because the active row then gets another buffer.
    bool empty = FRecordCount == 0;
    TBookmark before;
    if (!empty && FBookmarkSize > 0) {
        before.resize(static_cast<std::size_t>(FBookmarkSize));
        GetBookmarkData(ActiveBuffer(), before.data());
    }
    TBookmarkFlag beforeFlag = empty ? bfBOF : GetBookmarkFlag(ActiveBuffer());
    // The new record takes the current one's row; the rows below move down.
    MoveBuffer(FRecordCount, FActiveRecord);
    TRecordBuffer buffer = ActiveBuffer();
    InitRecord(buffer);
    if (empty || beforeFlag == bfBOF) SetBookmarkFlag(buffer, bfBOF);
    else if (beforeFlag == bfEOF) SetBookmarkFlag(buffer, bfEOF);
    else if (!before.empty()) SetBookmarkData(buffer, before.data());
    // With 3 records, the active one at row 1 and room for 5, buffer 3 moves to row 1 and the
    // count becomes 4. When the buffers are full the count stays as it is.
    if (FRecordCount < FBufferCount) ++FRecordCount;
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    ClearBuffers();
    TRecordBuffer buffer = FBuffers[0];
    InitRecord(buffer);
    SetBookmarkFlag(buffer, bfEOF);
    FRecordCount = 1;
    FBOF = false;
    GetPriorRecords();
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Post()
{
    UpdateRecord();
    switch (FState) {
    case dsEdit:
    case dsInsert:
        DataEvent(deCheckBrowseMode, 0);
        DoBeforePost();
        // Required fields are checked inside the operation, so a missing value also reaches
        // OnPostError and is checked again on a retry. DoBeforePost has run by then and may have
        // filled it.
        CheckOperation(
            [this] {
                CheckRequiredFields();
                InternalPost();
            },
            OnPostError);
        SetState(dsBrowse);
        Resync({});
        DoAfterPost();
        break;
    case dsSetKey:
        SetState(dsBrowse);
        break;
    default:
        break;
    }
}

void TDataSet::Cancel()
{
    switch (FState) {
    case dsEdit:
    case dsInsert: {
        DataEvent(deCheckBrowseMode, 0);
        DoBeforeCancel();
        // Remembered now because SetState below changes FState. Cancelling an insert leaves the
        // new record, while cancelling an edit stays on the same one.
        bool scrolls = FState == dsInsert;
        if (scrolls) DoBeforeScroll();
        UpdateCursorPos();
        InternalCancel();
        SetState(dsBrowse);
        Resync({});
        DoAfterCancel();
        if (scrolls) DoAfterScroll();
        break;
    }
    case dsSetKey:
        SetState(dsBrowse);
        break;
    default:
        break;
    }
}

void TDataSet::Delete() { DeleteActive({}); }

void TDataSet::DeleteActive(TResyncMode AResync)
{
    CheckActive();
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (FRecordCount == 0) DatabaseError(SDataSetEmpty, this);
    if (!GetCanModify()) DatabaseError(SDataSetReadOnly, this);
    DataEvent(deCheckBrowseMode, 0);
    DoBeforeDelete();
    DoBeforeScroll();
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    SetState(dsBrowse);
    Resync(AResync);
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    switch (FState) {
    case dsEdit:
    case dsInsert:
        // Lets controls hand over pending input first; that can set FModified, which decides
        // between posting and cancelling.
        UpdateRecord();
        if (FModified) Post();
        else Cancel();
        break;
    case dsSetKey:
        Post();
        break;
    default:
        break;
    }
}

void TDataSet::UpdateRecord()
{
    if (FState != dsEdit && FState != dsInsert && FState != dsSetKey) DatabaseError(SNotEditing, this);
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::ClearFields()
{
    if (FState != dsEdit && FState != dsInsert && FState != dsSetKey) DatabaseError(SNotEditing, this);
    DataEvent(deCheckBrowseMode, 0);
    InternalInitRecord(ActiveBuffer());
    if (FState != dsSetKey) GetCalcFields(ActiveBuffer());
    DataEvent(deRecordChange, 0);
}

void TDataSet::SetFields(const std::vector<Variant>& Values)
{
    int n = std::min(static_cast<int>(Values.size()), FFields->Count());
    for (int i = 0; i < n; ++i) {
        // An Empty variant skips its field: {1, Empty, 3} sets fields 0 and 2. Null is not Empty
        // and is assigned. Values beyond the last field are ignored.
        if (VarType(Values[static_cast<std::size_t>(i)]) == varEmpty) continue;
        FFields->Fields(i)->SetAsVariant(Values[static_cast<std::size_t>(i)]);
    }
}

void TDataSet::AppendRecord(const std::vector<Variant>& Values) { AddRecord(Values, true); }

void TDataSet::InsertRecord(const std::vector<Variant>& Values) { AddRecord(Values, false); }

void TDataSet::AddRecord(const std::vector<Variant>& Values, bool AtEnd)
{
    if (AtEnd) Append();
    else Insert();
    auto undo = guard::on_failure([&] {
        // Post may fail after it has gone back to dsBrowse, for instance in DoAfterPost; there is
        // then no insert left to cancel.
        if (FState == dsInsert) Cancel();
    });
    SetFields(Values);
    Post();
}
