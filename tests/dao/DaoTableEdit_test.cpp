// Editing, posting and deleting when the engine refuses: what the error
// events see and decide, how the table shows the records afterwards, and
// emptying a table record by record through the dataset's own deletion.

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "tests/dao/DaoFixture.h"
#include "dao/DaoCommon.h"
#include "platform/rtl/SysUtils.h"

using namespace daotest;

namespace {

// The engine's help context of an error number.
int HelpOf(int Number) { return 5000000 + Number; }

// Five boreholes, ZK1 to ZK5 at depths 10 to 50, and a table of two text
// fields of which only the first takes empty strings.
class DaoTableEditTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        jet::Schema schema = jet::ParseSchema(String(kSchema) + R"(
table Notes
  field ID    Long autonumber
  field Open  Text 20
  field Tight Text 20 zero-length=no
  index PrimaryKey primary ID
)");
        schema.password = kPassword;
        std::filesystem::remove(path);
        jet::WriteDatabase(schema, path);
        Connect();
        for (int i = 1; i <= 5; ++i)
            Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK" + IntToStr(i) + "\", " + IntToStr(i * 10) + ")");
    }

    // The boreholes as a fresh table sees them.
    std::vector<String> Stored()
    {
        TDaoTable* t = NewTable("", "Borehole");
        t->Open();
        std::vector<String> out = Column(t, "ZKNumber");
        delete t;
        return out;
    }

    // The number of rows of Sql's single count column.
    int Count(const String& Sql)
    {
        TDaoTable* t = NewTable("", "");
        t->SetSQLText(Sql);
        t->Open();
        const int n = t->GetFields()->Fields(0)->GetAsInteger();
        delete t;
        return n;
    }

    // An open borehole table standing on ZK<No>, which another table has just deleted.
    TDaoTable* OnRecordDeletedElsewhere(int No)
    {
        const String name = "ZK" + IntToStr(No);
        TDaoTable* t = NewTable("tableA", "Borehole");
        t->Open();
        t->First();
        while (!t->GetEOF() && t->FieldByName("ZKNumber")->GetAsString() != name) t->Next();
        EXPECT_EQ(name, t->FieldByName("ZKNumber")->GetAsString());
        Exec("DELETE FROM Borehole WHERE ZKNumber = \"" + name + "\"");
        return t;
    }

    // Records what an error event was shown and answers Action.
    TDataSetErrorEvent Answer(TDataAction Action)
    {
        return [this, Action](TDataSet*, EDatabaseError& E, TDataAction& Chosen) {
            ++asked;
            help = E.HelpContext;
            message = E.Message;
            Chosen = Action;
        };
    }

    int asked = 0;
    int help = 0;
    String message;
};

// The silent abort an error event's abort answer raises.
const Thrown kAborted = Threw<EAbort>("Operation aborted");

}  // namespace

// ---- emptying a table --------------------------------------------------------------------------------------------

TEST_F(DaoTableEditTest, EmptyingATableDeletesEachRecordThroughTheDataset)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    int before = 0, after = 0;
    t->BeforeDelete = [&](TDataSet*) { ++before; };
    t->AfterDelete = [&](TDataSet*) { ++after; };
    t->DeleteAllRecords();
    EXPECT_EQ(5, before);
    EXPECT_EQ(5, after);
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(0, t->GetRecordCount());
    EXPECT_EQ(-1, t->GetRecNo());
    EXPECT_TRUE(Stored().empty());
}

// A table filtered by the program loses only the records the filter shows;
// the hidden ones stay stored.
TEST_F(DaoTableEditTest, EmptyingAFilteredTableKeepsTheHiddenRecords)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    static_cast<TDataSet*>(t)->SetOnFilterRecord([](TDataSet* D, bool& Accept) { Accept = D->FieldByName("Depth")->GetAsFloat() > 25; });
    t->SetFilteredProp(true);
    t->Open();
    t->DeleteAllRecords();
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK2"}), Stored());
}

// A record another table deleted meanwhile does not stop the emptying,
// whether each deletion goes through the dataset (an event watches them) or
// the recordset deletes its rows alone.
TEST_F(DaoTableEditTest, EmptyingStepsOverARecordDeletedElsewhere)
{
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        TDaoTable* t = OnRecordDeletedElsewhere(3);
        if (watched) t->AfterDelete = [](TDataSet*) {};
        t->First();
        EXPECT_EQ(WhatThrew([&] { t->DeleteAllRecords(); }), Thrown{});
        EXPECT_TRUE(t->IsEmpty());
        EXPECT_EQ(0, t->GetRecordCount());
        EXPECT_EQ(dsBrowse, t->GetState());
        EXPECT_TRUE(Stored().empty());
        delete t;
        for (int i = 1; i <= 5; ++i)
            Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK" + IntToStr(i) + "\", " + IntToStr(i * 10) + ")");
    }
}

// ---- error events ------------------------------------------------------------------------------------------------

// A refused insert (a duplicate key): the event is asked once, with the
// engine's help context; whatever it answers, no AddNew is left pending.
TEST_F(DaoTableEditTest, ARefusedInsertAsksThePostEventOnce)
{
    struct TCase {
        bool WithEvent;
        TDataAction Action;
        bool Raises;   // the engine's error reaches the caller (else the silent abort)
    };
    const TCase cases[] = {{false, daFail, true}, {true, daFail, true}, {true, daAbort, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.WithEvent ? static_cast<int>(c.Action) : -1);
        asked = 0;
        help = 0;
        TDaoTable* t = NewTable("", "Borehole");
        t->Open();
        if (c.WithEvent) t->OnPostError = Answer(c.Action);
        t->Append();
        t->FieldByName("ZKNumber")->SetAsString("ZK1");
        const Thrown duplicate = EngineError(kDuplicateValues);
        EXPECT_EQ(WhatThrew([&] { t->Post(); }), c.Raises ? duplicate : kAborted);
        EXPECT_EQ(c.WithEvent ? 1 : 0, asked);
        if (c.WithEvent) {
            EXPECT_EQ(HelpOf(3022), help);
            EXPECT_EQ(duplicate.Message, message);
        }
        EXPECT_EQ(0, t->GetRecordset().Get("EditMode").AsInteger());
        EXPECT_EQ(dsInsert, t->GetState());
        t->Cancel();
        delete t;
    }
    EXPECT_EQ(5u, Stored().size());
}

// Retry posts again what the event put right.
TEST_F(DaoTableEditTest, RetryPostsWhatThePostEventPutRight)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->OnPostError = [&](TDataSet* D, EDatabaseError&, TDataAction& Action) {
        ++asked;
        D->FieldByName("ZKNumber")->SetAsString("ZK9");
        Action = daRetry;
    };
    t->Append();
    t->FieldByName("ZKNumber")->SetAsString("ZK1");
    EXPECT_EQ(WhatThrew([&] { t->Post(); }), Thrown{});
    EXPECT_EQ(1, asked);
    EXPECT_EQ("ZK9", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK2", "ZK3", "ZK4", "ZK5", "ZK9"}), Stored());
}

// Deleting or editing a record another table deleted. A delete without an
// event ends quietly, an edit raises the engine's error; an event is asked
// once with the engine's help context and its fail raises the error, its
// abort the silent abort. Either way the table stays browsing and shows what
// is stored now, without the record.
TEST_F(DaoTableEditTest, DeletingOrEditingARecordDeletedElsewhere)
{
    struct TCase {
        bool Delete;
        bool WithEvent;
        TDataAction Action;
        Thrown Outcome;   // nothing, the silent abort or the engine's error
    };
    const Thrown gone = EngineError("Record is deleted.");
    const TCase cases[] = {
        {true, false, daFail, Thrown{}},  {true, true, daFail, gone},  {true, true, daAbort, kAborted},
        {false, false, daFail, gone},     {false, true, daFail, gone}, {false, true, daAbort, kAborted},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.Delete ? "delete " : "edit ") + c.Outcome.Class);
        asked = 0;
        help = 0;
        TDaoTable* t = OnRecordDeletedElsewhere(2);
        (c.Delete ? t->OnDeleteError : t->OnEditError) = c.WithEvent ? Answer(c.Action) : TDataSetErrorEvent();
        EXPECT_EQ(WhatThrew([&] {
            if (c.Delete) t->Delete();
            else t->Edit();
        }), c.Outcome);
        EXPECT_EQ(c.WithEvent ? 1 : 0, asked);
        if (c.WithEvent) {
            EXPECT_EQ(HelpOf(3167), help);
        }
        EXPECT_EQ(dsBrowse, t->GetState());
        EXPECT_NE("ZK2", t->FieldByName("ZKNumber")->GetAsString());
        if (c.Delete) {
            EXPECT_EQ(4, t->GetRecordCount());
        }
        delete t;
        Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK2\", 20)");
    }
}

// Posting an edit the engine no longer holds, on a record another table
// deleted: the error reaches the caller and the table shows what is stored now.
TEST_F(DaoTableEditTest, PostingALostEditOfARecordDeletedElsewhereRefreshes)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->First();
    t->Next();
    t->Edit();
    t->FieldByName("Depth")->SetAsFloat(21);
    t->GetRecordset().Call("CancelUpdate");
    Exec("DELETE FROM Borehole WHERE ZKNumber = \"ZK2\"");
    EXPECT_EQ(WhatThrew([&] { t->Post(); }), EngineError("Record is deleted."));
    EXPECT_NE("ZK2", t->FieldByName("ZKNumber")->GetAsString());
    t->Cancel();
    EXPECT_EQ(dsBrowse, t->GetState());
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK3", "ZK4", "ZK5"}), Column(t, "ZKNumber"));
}

// ---- blob stream ------------------------------------------------------------------------------------------------

// A memo that cannot be read any more reads empty, and the table drops the
// record that went away.
TEST_F(DaoTableEditTest, AMemoOfARecordDeletedElsewhereReadsEmptyAndRefreshes)
{
    Exec("INSERT INTO Kinds (Name, Note) VALUES (\"a\", \"first note\")");
    Exec("INSERT INTO Kinds (Name, Note) VALUES (\"b\", \"second note\")");
    TDaoTable* t = NewTable("tableK", "Kinds");
    t->Open();
    t->First();
    ASSERT_EQ("a", t->FieldByName("Name")->GetAsString());
    Exec("DELETE FROM Kinds WHERE Name = \"a\"");
    EXPECT_EQ("", t->FieldByName("Note")->GetAsString());
    EXPECT_EQ("b", t->FieldByName("Name")->GetAsString());
    EXPECT_EQ("second note", t->FieldByName("Note")->GetAsString());
}

// ---- posting ------------------------------------------------------------------------------------------------------

// A cleared text field is stored as an empty string where the field takes
// one, else as null.
TEST_F(DaoTableEditTest, AClearedTextIsEmptyWhereTheFieldTakesEmptyStrings)
{
    TDaoTable* t = NewTable("tableN", "Notes");
    t->Open();
    t->Append();
    t->FieldByName("Open")->SetAsString("x");
    t->FieldByName("Tight")->SetAsString("y");
    t->Post();
    t->Edit();
    t->FieldByName("Open")->Clear();
    t->FieldByName("Tight")->SetAsString("");
    t->Post();
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Notes WHERE Open = \"\""));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM Notes WHERE Open IS NULL"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM Notes WHERE Tight IS NULL"));
}

// The first record appended to an empty table is current after the post,
// with the engine's bookmark of the new row.
TEST_F(DaoTableEditTest, AnAppendToAnEmptyTableStaysCurrentWithItsBookmark)
{
    Exec("DELETE FROM Borehole");
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    ASSERT_TRUE(t->IsEmpty());
    t->Append();
    t->FieldByName("ZKNumber")->SetAsString("ZK7");
    t->FieldByName("Depth")->SetAsFloat(7.5);
    t->Post();
    EXPECT_EQ("ZK7", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(1, t->GetRecNo());
    const TBookmark mark = t->GetBookmark();
    ASSERT_EQ(4u, mark.size());
    int32_t shown = 0;
    std::memcpy(&shown, mark.data(), 4);
    EXPECT_EQ(DaoBookmarkToInt(t->GetRecordset().Get("LastModified")), shown);
    EXPECT_EQ(DaoBookmarkToInt(t->GetRecordset().Get("Bookmark")), shown);
}

namespace {

// A table walked through its index: a record inserted before records
// already walked (their numbers and bookmarks handed out) takes its place in
// the index order at once, and the records after it move down one place
// while their bookmarks still reach them.
TEST_F(DaoTableEditTest, AnInsertIntoAnIndexedTableMovesTheRecordsAfterIt)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->SetTableType(dao::dbOpenTable);
    t->Open();
    t->SetIndexName("PrimaryKey");   // on ZKNumber
    std::map<String, TBookmark> marks;
    for (t->First(); !t->GetEOF(); t->Next()) marks[t->FieldByName("ZKNumber")->GetAsString()] = t->GetBookmark();
    ASSERT_EQ(5u, marks.size());

    t->Insert();
    t->FieldByName("ZKNumber")->SetAsString("ZK25");
    t->FieldByName("Depth")->SetAsFloat(25);
    t->Post();
    EXPECT_EQ("ZK25", t->FieldByName("ZKNumber")->GetAsString()) << "the new record stays current";
    EXPECT_EQ(3, t->GetRecNo());

    // Where each record is now, reached by its old bookmark.
    const struct {
        const char* Name;
        int RecNo;
    } places[] = {{"ZK1", 1}, {"ZK2", 2}, {"ZK3", 4}, {"ZK4", 5}, {"ZK5", 6}};
    for (const auto& p : places) {
        t->GotoBookmark(marks.at(p.Name));
        EXPECT_EQ(p.Name, t->FieldByName("ZKNumber")->GetAsString());
        EXPECT_EQ(p.RecNo, t->GetRecNo()) << p.Name;
    }
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK2", "ZK25", "ZK3", "ZK4", "ZK5"}), Column(t, "ZKNumber"));
}

}  // namespace
