// The dataset state machine: the events each operation fires, the states it
// leaves, and what editing writes or keeps.

#include <gtest/gtest.h>

#include <functional>

#include "platform/db/DataSource.h"
#include "tests/platform/db/DbFixtures.h"

using namespace dbtest;

namespace {

// Records the dataset events in firing order, as one blank-separated text.
struct EventLog {
    std::string text;
    void Add(const char* name)
    {
        // The blank goes before a name only once the text holds something, so the result has no
        // leading or trailing blank and can be compared whole with the expected strings.
        if (!text.empty()) text += ' ';
        text += name;
    }
    // Assigns a handler to each of these events in place of one set before. The handlers keep a
    // pointer to this log, so the log must stay where it is while the dataset can still fire them.
    void Attach(TDataSet& ds)
    {
        // Builds the handler for one event. It captures the name as a pointer, not as a copy, so
        // the name has to be a literal or other text that lives as long as the handler.
        auto on = [this](const char* name) { return [this, name](TDataSet*) { Add(name); }; };
        ds.BeforeOpen = on("BeforeOpen");
        ds.AfterOpen = on("AfterOpen");
        ds.BeforeClose = on("BeforeClose");
        ds.AfterClose = on("AfterClose");
        ds.BeforeInsert = on("BeforeInsert");
        ds.AfterInsert = on("AfterInsert");
        ds.BeforeEdit = on("BeforeEdit");
        ds.AfterEdit = on("AfterEdit");
        ds.BeforePost = on("BeforePost");
        ds.AfterPost = on("AfterPost");
        ds.BeforeCancel = on("BeforeCancel");
        ds.AfterCancel = on("AfterCancel");
        ds.BeforeDelete = on("BeforeDelete");
        ds.AfterDelete = on("AfterDelete");
        ds.BeforeScroll = on("BeforeScroll");
        ds.AfterScroll = on("AfterScroll");
        ds.BeforeRefresh = on("BeforeRefresh");
        ds.AfterRefresh = on("AfterRefresh");
        ds.OnNewRecord = on("OnNewRecord");
    }
};

// One row of the table: run works on three people with the cursor on ID 1, and the other members
// describe what must follow. The ids and currentId are compared only when state is dsBrowse, so
// they decide nothing in rows that end editing, inserting or closed.
struct Operation {
    const char* name;
    std::function<void(TClientDataSet&)> run;
    // Written just as EventLog joins the names, so order and repetition both count.
    const char* events;
    TDataSetState state;
    std::vector<int> ids;    // the records afterwards, from the first
    int currentId;           // the current record's ID afterwards (0: none)
};

void SetName(TDataSet& ds, const char* v) { ds.FieldByName("Name")->SetAsString(v); }

// A trace of "Insert and Post goes before the current record": Next moves from 1 to 2, Insert
// opens a new record before 2, and posting it with ID 9 leaves 1, 9, 2, 3 with 9 current. A move
// fires its scroll pair even when it gets nowhere, so Next at the end still adds one.
const Operation Operations[] = {
    {"Next", [](TClientDataSet& ds) { ds.Next(); }, "BeforeScroll AfterScroll", dsBrowse, {1, 2, 3}, 2},
    {"Last then Next at the end", [](TClientDataSet& ds) { ds.Last(); ds.Next(); },
     "BeforeScroll AfterScroll BeforeScroll AfterScroll", dsBrowse, {1, 2, 3}, 3},
    {"Edit", [](TClientDataSet& ds) { ds.Edit(); }, "BeforeEdit AfterEdit", dsEdit, {1, 2, 3}, 1},
    {"Edit twice fires once", [](TClientDataSet& ds) { ds.Edit(); ds.Edit(); }, "BeforeEdit AfterEdit", dsEdit,
     {1, 2, 3}, 1},
    {"Edit and Post", [](TClientDataSet& ds) { ds.Edit(); SetName(ds, "x"); ds.Post(); },
     "BeforeEdit AfterEdit BeforePost AfterPost", dsBrowse, {1, 2, 3}, 1},
    {"Insert", [](TClientDataSet& ds) { ds.Next(); ds.Insert(); },
     "BeforeScroll AfterScroll BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll", dsInsert, {}, 0},
    {"Insert and Post goes before the current record",
     [](TClientDataSet& ds) { ds.Next(); ds.Insert(); ds.FieldByName("ID")->SetAsInteger(9); ds.Post(); },
     "BeforeScroll AfterScroll BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforePost AfterPost",
     dsBrowse, {1, 9, 2, 3}, 9},
    {"Append and Post goes last",
     [](TClientDataSet& ds) { ds.Append(); ds.FieldByName("ID")->SetAsInteger(7); ds.Post(); },
     "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforePost AfterPost", dsBrowse, {1, 2, 3, 7}, 7},
    {"Append and Cancel", [](TClientDataSet& ds) { ds.Append(); ds.Cancel(); },
     "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforeCancel BeforeScroll AfterCancel AfterScroll",
     dsBrowse, {1, 2, 3}, 3},
    {"Insert and Cancel returns to the record it stood before",
     [](TClientDataSet& ds) { ds.Next(); ds.Insert(); ds.Cancel(); },
     "BeforeScroll AfterScroll BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforeCancel "
     "BeforeScroll AfterCancel AfterScroll",
     dsBrowse, {1, 2, 3}, 2},
    {"Edit and Cancel", [](TClientDataSet& ds) { ds.Edit(); SetName(ds, "x"); ds.Cancel(); },
     "BeforeEdit AfterEdit BeforeCancel AfterCancel", dsBrowse, {1, 2, 3}, 1},
    {"Delete moves to the next record", [](TClientDataSet& ds) { ds.Next(); ds.Delete(); },
     "BeforeScroll AfterScroll BeforeDelete BeforeScroll AfterDelete AfterScroll", dsBrowse, {1, 3}, 3},
    {"Delete of the last record moves to the one before", [](TClientDataSet& ds) { ds.Last(); ds.Delete(); },
     "BeforeScroll AfterScroll BeforeDelete BeforeScroll AfterDelete AfterScroll", dsBrowse, {1, 2}, 2},
    {"Delete while inserting cancels the insert", [](TClientDataSet& ds) { ds.Append(); ds.Delete(); },
     "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforeCancel BeforeScroll AfterCancel AfterScroll",
     dsBrowse, {1, 2, 3}, 3},
    {"Next posts a modified edit", [](TClientDataSet& ds) { ds.Edit(); SetName(ds, "x"); ds.Next(); },
     "BeforeEdit AfterEdit BeforePost AfterPost BeforeScroll AfterScroll", dsBrowse, {1, 2, 3}, 2},
    {"Next cancels an unmodified edit", [](TClientDataSet& ds) { ds.Edit(); ds.Next(); },
     "BeforeEdit AfterEdit BeforeCancel AfterCancel BeforeScroll AfterScroll", dsBrowse, {1, 2, 3}, 2},
    {"Refresh", [](TClientDataSet& ds) { ds.Refresh(); }, "BeforeRefresh AfterRefresh", dsBrowse, {1, 2, 3}, 1},
    {"Close", [](TClientDataSet& ds) { ds.Close(); }, "BeforeClose AfterClose", dsInactive, {}, 0},
    {"Reload from a packet", [](TClientDataSet& ds) { ds.SetXMLData(ds.GetXMLData()); },
     "BeforeClose AfterClose BeforeOpen AfterOpen AfterScroll", dsBrowse, {1, 2, 3}, 1},
};

// GoogleTest finds this overload through the namespace of Operation and prints the name in
// messages instead of the raw bytes of the row.
void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

class OperationTest : public testing::TestWithParam<Operation> {};

}  // namespace

// Runs one row on a fresh dataset, so no row sees the records or the state another one left.
TEST_P(OperationTest, FiresItsEventsAndLeavesItsState)
{
    const Operation& op = GetParam();
    TClientDataSet ds(nullptr);
    // The dataset is filled before the log is attached; otherwise the events of opening, appending
    // and moving to the first record would stand at the front of the text.
    MakePeople(ds, 3);
    EventLog log;
    log.Attach(ds);
    op.run(ds);
    // The log is compared before Ids is called, because Ids walks the records and would add its
    // own scroll events.
    EXPECT_EQ(log.text, op.events);
    EXPECT_EQ(ds.GetState(), op.state);
    // The walk in Ids needs a browsing dataset: moving would post or cancel a pending edit, and a
    // closed dataset refuses to move.
    if (op.state == dsBrowse) {
        // Read before Ids moves the cursor to the end. For the row "Next" the current ID is 2 here
        // and would be 3 after the walk.
        EXPECT_EQ(ds.FieldByName("ID")->GetAsInteger(), op.currentId);
        EXPECT_EQ(Ids(ds), op.ids);
    }
}

// Named strips a row's name to letters and digits, since GoogleTest takes no blanks in test names:
// "Edit twice fires once" becomes "Edittwicefiresonce". Names must still differ after that, so two
// rows may not differ in blanks or punctuation alone.
INSTANTIATE_TEST_SUITE_P(DataSet, OperationTest, testing::ValuesIn(Operations), Named());

TEST(DataSetEditing, RequiredFieldIsRefusedOnPostAndNothingIsWritten)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 2);
    EventLog log;
    log.Attach(ds);
    ds.Append();
    SetName(ds, "nobody");
    // ID is the one required field and was left empty. The message names the field and has no
    // "cds: " in front, unlike the errors that speak of the dataset.
    EXPECT_EQ(WhatThrew([&] { ds.Post(); }), DbError("Field 'ID' must have a value"));
    // Still inserting, the typed value kept, no AfterPost, nothing stored.
    EXPECT_EQ(ds.GetState(), dsInsert);
    EXPECT_EQ(ds.FieldByName("Name")->GetAsString(), "nobody");
    // BeforePost has already fired when the missing value is noticed, so it ends the log.
    EXPECT_EQ(log.text, "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforePost");
    // Ids starts by moving, and leaving a modified record posts it, which would be refused again.
    // The new record therefore has to be cancelled first.
    ds.Cancel();
    EXPECT_EQ(ds.GetRecordCount(), 2);
    EXPECT_EQ(Ids(ds), (std::vector<int>{1, 2}));

    // Clearing the required value of a stored record is refused the same way.
    ds.First();
    ds.Edit();
    // Edit and Clear are accepted; the check for a required value comes with Post.
    ds.FieldByName("ID")->Clear();
    EXPECT_EQ(WhatThrew([&] { ds.Post(); }), DbError("Field 'ID' must have a value"));
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("ID")->GetAsInteger(), 1);
}

// Works on record 2, which MakePeople filled with the name "r2" and the amount 2 * 1.5 = 3.0.
TEST(DataSetEditing, CancelRestoresTheOldValues)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 3);
    ds.Next();
    ds.Edit();
    SetName(ds, "changed");
    // One field is overwritten and one set to null, so Cancel has to bring back both a changed
    // value and a cleared one.
    ds.FieldByName("Amount")->Clear();
    EXPECT_TRUE(ds.GetModified());
    // While editing, the old value is the stored one and the new one is typed.
    EXPECT_EQ(VarToStr(ds.FieldByName("Name")->GetOldValue()), "r2");
    EXPECT_EQ(VarToStr(ds.FieldByName("Name")->GetNewValue()), "changed");
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("Name")->GetAsString(), "r2");
    EXPECT_DOUBLE_EQ(ds.FieldByName("Amount")->GetAsFloat(), 3.0);
    EXPECT_FALSE(ds.GetModified());
    // The stored record never saw the edit.
    ds.First();
    // Going to record 1 and back makes the dataset load record 2 again, so the name read next is
    // the stored one.
    ds.Next();
    EXPECT_EQ(ds.FieldByName("Name")->GetAsString(), "r2");
}

TEST(DataSetEditing, PostedEditIsStored)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 3);
    ds.Last();
    ds.Edit();
    SetName(ds, "last");
    ds.Post();
    // Leaves the record and returns to it, so the check reads what was stored. The count of 3
    // shows that Post replaced the record and added none.
    ds.First();
    ds.Last();
    EXPECT_EQ(ds.FieldByName("Name")->GetAsString(), "last");
    EXPECT_EQ(ds.GetRecordCount(), 3);
}

TEST(DataSetEditing, EditOfAnEmptyDatasetInserts)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 0);
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.GetBOF() && ds.GetEOF());
    // With no record to edit, Edit opens a new one. It follows the rules of an insert, so the
    // required ID has to be filled before Post.
    ds.Edit();
    EXPECT_EQ(ds.GetState(), dsInsert);
    ds.FieldByName("ID")->SetAsInteger(5);
    ds.Post();
    EXPECT_EQ(Ids(ds), (std::vector<int>{5}));
}

// The steps build on each other: browsing, editing, emptied, read-only and at last closed. Each
// error needs the state the lines before it set up. Errors about the dataset start with its name
// "cds"; errors about a value name the field instead.
TEST(DataSetEditing, ErrorsCarryTheClassLibraryTexts)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 1);
    TField* id = ds.FieldByName("ID");
    EXPECT_EQ(WhatThrew([&] { id->SetAsInteger(2); }), DbError("cds: Dataset not in edit or insert mode"));
    EXPECT_EQ(WhatThrew([&] { ds.Post(); }), DbError("cds: Dataset not in edit or insert mode"));
    EXPECT_EQ(WhatThrew([&] { ds.FieldByName("Nope"); }), DbError("cds: Field 'Nope' not found"));
    // FindField answers an unknown name with null, where FieldByName throws.
    EXPECT_EQ(ds.FindField("nope"), nullptr);
    EXPECT_EQ(ds.FindField("name"), ds.FieldByName("Name"));   // names without case
    // Field numbers from 0 to the last, none beyond either end.
    EXPECT_EQ(ds.Fields(0), id);
    EXPECT_EQ(ds.Fields(ds.GetFieldCount() - 1), ds.FieldByName("Amount"));
    // The nearest indexes outside the range: with three fields 0 to 2 are valid, so -1 and 3 are
    // tried.
    for (int outside : {-1, ds.GetFieldCount()})
        EXPECT_EQ(WhatThrew([&] { ds.Fields(outside); }), DbError("cds: Field index out of range")) << outside;
    // Without edit mode the assignments below would fail on the state, as above, before their
    // values were looked at.
    ds.Edit();
    EXPECT_EQ(WhatThrew([&] { id->SetAsString("12a"); }), DbError("“12a”不是整数：ID只能填写整数"));
    EXPECT_EQ(WhatThrew([&] { ds.FieldByName("Amount")->SetAsString("1,5x"); }),
              DbError("“1,5x”不是数字：Amount只能填写数字"));
    // 3e10 does not fit 32 bits. It is refused rather than cut, and the message writes it out in
    // full digits.
    EXPECT_EQ(WhatThrew([&] { id->SetAsFloat(3e10); }),
              DbError("30000000000 is not a valid value for field 'ID'. The allowed range is -2147483648 to 2147483647"));
    EXPECT_EQ(WhatThrew([&] { id->GetAsBoolean(); }), DbError("Cannot access field 'ID' as type Boolean"));
    EXPECT_EQ(id->GetAsInteger(), 1);   // refused values leave the old one
    // Ends the edit so that Delete removes the single stored record; the second Delete then meets
    // an empty dataset.
    ds.Cancel();
    ds.Delete();
    EXPECT_EQ(WhatThrew([&] { ds.Delete(); }), DbError("cds: Cannot perform this operation on an empty dataset"));
    ds.SetReadOnly(true);
    EXPECT_EQ(WhatThrew([&] { ds.Append(); }), DbError("cds: Cannot modify a read-only dataset"));
    ds.Close();
    EXPECT_EQ(WhatThrew([&] { ds.Next(); }), DbError("cds: Cannot perform this operation on a closed dataset"));
}

TEST(DataSetEditing, ReadOnlyFieldRefusesValues)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 1);
    ds.FieldByName("Name")->SetReadOnly(true);
    EXPECT_FALSE(ds.FieldByName("Name")->CanModify());
    EXPECT_TRUE(ds.FieldByName("ID")->CanModify());
    // A read-only field does not keep the dataset from editing; the refusal comes when that field
    // is assigned.
    ds.Edit();
    EXPECT_EQ(WhatThrew([&] { SetName(ds, "x"); }), DbError("Field 'Name' cannot be modified"));
    ds.Cancel();
}

// ---- error events --------------------------------------------------------------------

namespace {
// Fails the first N edits, posts or deletes with a database error.
class FlakyDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    // How many of the coming calls are still to fail; 0 lets them through.
    int EditFailures = 0, PostFailures = 0, DeleteFailures = 0;

protected:
    void InternalEdit() override
    {
        // The count drops before the error is thrown, so a retry sees the smaller number. With 2,
        // the first two calls throw and the third does the work. The count goes on below zero,
        // which also lets calls through.
        if (EditFailures-- > 0) DatabaseError("record locked", this);
        TClientDataSet::InternalEdit();
    }
    void InternalPost() override
    {
        if (PostFailures-- > 0) DatabaseError("disk full", this);
        TClientDataSet::InternalPost();
    }
    void InternalDelete() override
    {
        if (DeleteFailures-- > 0) DatabaseError("record locked", this);
        TClientDataSet::InternalDelete();
    }
};

// How the call ends for its caller: completed, ended by EAbort, or ended by the dataset's own
// error.
enum class Outcome { Done, Aborted, Failed };

// The handler gives the same action on each call. The failures are injected through FlakyDataSet,
// and handlerCalls tells how often the handler must have been asked.
struct ErrorCase {
    const char* name;
    TDataAction action;
    int failures;
    Outcome outcome;
    int handlerCalls;
};

// For daRetry the failures have to run out, or the operation would repeat without end. Two
// failures mean two questions to the handler and success at the third attempt.
const ErrorCase ErrorCases[] = {
    {"Retry", daRetry, 2, Outcome::Done, 2},
    {"Abort", daAbort, 1, Outcome::Aborted, 1},
    {"Fail", daFail, 1, Outcome::Failed, 1},
};

// What the operation throws for a case: nothing, the silent abort, or the
// dataset's own error passed on.
Thrown Expected(Outcome o, const std::string& failure)
{
    switch (o) {
    // An empty Thrown equals what WhatThrew returns when nothing was thrown.
    case Outcome::Done: return Thrown{};
    case Outcome::Aborted: return testsupport::Threw<EAbort>("Operation aborted");
    case Outcome::Failed: break;
    }
    // The prefix is the name MakePeople gives the dataset; FlakyDataSet passes itself to
    // DatabaseError, which puts it in front.
    return DbError("cds: " + failure);
}

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ErrorEventTest : public testing::TestWithParam<ErrorCase> {};
}  // namespace

TEST_P(ErrorEventTest, PostErrorHandlerDecides)
{
    const ErrorCase& c = GetParam();
    FlakyDataSet ds(nullptr);
    MakePeople(ds, 1);
    int calls = 0;
    // The answer goes back through the action reference, and the error the handler receives
    // already carries its final message.
    ds.OnPostError = [&](TDataSet*, EDatabaseError& e, TDataAction& action) {
        ++calls;
        EXPECT_EQ(e.Message, "cds: disk full");
        action = c.action;
    };
    // Set after MakePeople, which posts its own records and would otherwise use up the failures.
    ds.PostFailures = c.failures;
    ds.Edit();
    SetName(ds, "new");
    EXPECT_EQ(WhatThrew([&] { ds.Post(); }), Expected(c.outcome, "disk full"));
    EXPECT_EQ(calls, c.handlerCalls);
    if (c.outcome == Outcome::Done) {
        EXPECT_EQ(ds.GetState(), dsBrowse);
        EXPECT_EQ(ds.FieldByName("Name")->GetAsString(), "new");
    } else {
        // Still editing: the user's value is not lost.
        EXPECT_EQ(ds.GetState(), dsEdit);
        EXPECT_EQ(ds.FieldByName("Name")->GetAsString(), "new");
    }
}

TEST_P(ErrorEventTest, DeleteErrorHandlerDecides)
{
    const ErrorCase& c = GetParam();
    FlakyDataSet ds(nullptr);
    MakePeople(ds, 2);
    int calls = 0;
    ds.OnDeleteError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
        ++calls;
        action = c.action;
    };
    ds.DeleteFailures = c.failures;
    EXPECT_EQ(WhatThrew([&] { ds.Delete(); }), Expected(c.outcome, "record locked"));
    EXPECT_EQ(calls, c.handlerCalls);
    // Starts with two records, so a completed delete leaves 1, and an aborted or failed one leaves
    // both.
    EXPECT_EQ(ds.GetRecordCount(), c.outcome == Outcome::Done ? 1 : 2);
}

TEST_P(ErrorEventTest, EditErrorHandlerDecides)
{
    const ErrorCase& c = GetParam();
    FlakyDataSet ds(nullptr);
    MakePeople(ds, 1);
    int calls = 0;
    ds.OnEditError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
        ++calls;
        action = c.action;
    };
    ds.EditFailures = c.failures;
    EXPECT_EQ(WhatThrew([&] { ds.Edit(); }), Expected(c.outcome, "record locked"));
    EXPECT_EQ(calls, c.handlerCalls);
    // A refused Edit never reaches the editing state, so the dataset goes on browsing.
    EXPECT_EQ(ds.GetState(), c.outcome == Outcome::Done ? dsEdit : dsBrowse);
}

// The three rows run through each of the three handler tests, which makes nine tests.
INSTANTIATE_TEST_SUITE_P(DataSet, ErrorEventTest, testing::ValuesIn(ErrorCases), Named());

TEST(DataSetEditing, OnNewRecordFailureLeavesNoNewRecord)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 2);
    // The handler throws while Append is still preparing the record. No dataset is passed to
    // DatabaseError, so the message has no prefix.
    ds.OnNewRecord = [](TDataSet*) { DatabaseError("no numbers left"); };
    EXPECT_EQ(WhatThrew([&] { ds.Append(); }), DbError("no numbers left"));
    EXPECT_EQ(ds.GetState(), dsBrowse);
    EXPECT_EQ(Ids(ds), (std::vector<int>{1, 2}));
}

TEST(DataSetEditing, DefaultsAndNewRecordValuesDoNotCountAsChanges)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 1);
    // The default is an expression, so a text needs its own quotes: 'none' gives the value none.
    ds.FieldByName("Name")->DefaultExpression = "'none'";
    ds.OnNewRecord = [](TDataSet* d) { d->FieldByName("Amount")->SetAsFloat(2.5); };
    ds.Append();
    EXPECT_EQ(ds.FieldByName("Name")->GetAsString(), "none");
    EXPECT_DOUBLE_EQ(ds.FieldByName("Amount")->GetAsFloat(), 2.5);
    // Both values came from the default and from OnNewRecord, not from an edit, so the record
    // still counts as untouched.
    EXPECT_FALSE(ds.GetModified());
    ds.First();   // an untouched new record is dropped, not posted
    EXPECT_EQ(ds.GetRecordCount(), 1);
}

TEST(DataSetEditing, ValidateSeesTheNewValueAndCanRefuseIt)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 1);
    std::string seen;
    // Runs before the value is accepted, yet reading the field already gives the new text.
    // Throwing from here refuses it.
    ds.FieldByName("Name")->OnValidate = [&](TField* f) {
        seen = f->GetAsString();
        if (seen == "bad") DatabaseError("not allowed");
    };
    int changes = 0;
    ds.FieldByName("Name")->OnChange = [&](TField*) { ++changes; };
    ds.Edit();
    SetName(ds, "good");
    EXPECT_EQ(seen, "good");
    EXPECT_EQ(WhatThrew([&] { SetName(ds, "bad"); }), DbError("not allowed"));
    EXPECT_EQ(ds.FieldByName("Name")->GetAsString(), "good");
    // Counts the change to "good" alone: the refused "bad" neither replaced the value nor fired
    // OnChange.
    EXPECT_EQ(changes, 1);
    ds.Post();
}
