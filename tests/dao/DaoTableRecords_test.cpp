// Record counts, record numbers, refreshes and fetches while editing, on an
// engine that a test may make misreport: a table-type recordset whose own
// count lags behind its rows, or a recordset that offers no bookmarks.

#include <memory>
#include <vector>

#include "tests/dao/DaoFixture.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/ModalHook.h"

using namespace daotest;

namespace {

// How the stand-in misreports, and the members it was asked for.
struct TMisreport {
    int CountShortBy = 0;        // a table-type recordset's RecordCount is this much too low
    bool NoBookmarks = false;    // recordsets of the table claim no bookmark support
    std::vector<String> Calls;   // "Name" or "Name(first argument)"
};

// Forwards to the engine object it wraps; what the engine hands out comes
// back wrapped. Only the recordsets the database opens for a table are
// misreported: their snapshot copies count right.
class TMisreportingObject : public IDispatchObject {
public:
    TMisreportingObject(std::shared_ptr<IDispatchObject> Inner, std::shared_ptr<TMisreport> How, int OpenedAs)
        : FInner(std::move(Inner)), FHow(std::move(How)), FOpenedAs(OpenedAs)
    {
    }

    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override
    {
        std::vector<Variant> args;
        for (int i = 0; i < Args.Count(); ++i) {
            auto* wrapped = VarType(Args[i]) == varDispatch
                                ? dynamic_cast<TMisreportingObject*>(Args[i].AsDispatch().get())
                                : nullptr;
            args.push_back(wrapped ? Variant(wrapped->FInner) : Args[i]);
        }
        const bool shown = !args.empty() && VarType(args[0]) != varDispatch;
        FHow->Calls.push_back(shown ? Name + "(" + VarToStr(args[0]) + ")" : Name);
        Variant result = DispatchInvoke(*FInner, Name, Kind, args, Value);
        if (Kind == TDispatchKind::Get && FOpenedAs > 0) {
            if (SameText(Name, "Bookmarkable") && FHow->NoBookmarks) return Variant(false);
            if (SameText(Name, "RecordCount") && FOpenedAs == 1) return Variant(result.AsInteger() - FHow->CountShortBy);
        }
        if (VarType(result) != varDispatch) return result;
        // A recordset the database opened: its type is the second argument.
        int openedAs = SameText(Name, "OpenRecordset") && args.size() >= 2 ? args[1].AsInteger() : 0;
        return Variant(std::make_shared<TMisreportingObject>(result.AsDispatch(), FHow, openedAs));
    }
    String DispatchSource() const override { return FInner->DispatchSource(); }

private:
    std::shared_ptr<IDispatchObject> FInner;
    std::shared_ptr<TMisreport> FHow;
    int FOpenedAs;
};

class DaoTableRecordsTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        auto how = misreport;
        ConnectThrough([how] { return std::make_shared<TMisreportingObject>(NewDaoEngine("3.6"), how, 0); });
        for (int i = 1; i <= 3; ++i)
            Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK" + IntToStr(i) + "\", " + IntToStr(i) + ".5)");
        SetModalHook([this](const TModalLoopInfo& Info) {
            shown.push_back(Info.Text);
            return 1;
        });
    }
    void TearDown() override
    {
        SetModalHook(nullptr);
        DaoFixture::TearDown();
    }

    TDaoTable* OpenBoreholes(int TableType)
    {
        TDaoTable* t = NewTable("", "Borehole");
        t->SetTableType(TableType);
        t->Open();
        return t;
    }

    bool Called(const String& Call) const
    {
        for (const String& c : misreport->Calls)
            if (c == Call) return true;
        return false;
    }

    String Warning() const { return "Database " + String(path) + " needs to be repaired and compacted!"; }

    std::shared_ptr<TMisreport> misreport = std::make_shared<TMisreport>();
    std::vector<String> shown;   // the texts of the message boxes shown
};

}  // namespace

// A table-type recordset that miscounts its records: the count is taken
// from a snapshot copy, at opening and whenever Last finds more records than
// were known, with a warning when asked for.
TEST_F(DaoTableRecordsTest, ATableThatMiscountsIsCountedFromASnapshot)
{
    for (bool warn : {true, false}) {
        SCOPED_TRACE(warn ? "warning" : "no warning");
        shown.clear();
        misreport->CountShortBy = 1;
        TDaoTable* t = NewTable("", "Borehole");
        t->SetTableType(1);
        t->WarnOnBadDatabase = warn;
        t->Open();
        EXPECT_EQ(3, t->GetRecordCount());
        EXPECT_EQ(warn ? std::vector<String>{Warning()} : std::vector<String>{}, shown);

        // Now the table claims a record more than known: Last counts again.
        misreport->CountShortBy = -1;
        shown.clear();
        misreport->Calls.clear();
        t->Last();
        EXPECT_TRUE(Called("OpenRecordset(4)"));
        EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
        EXPECT_EQ(3, t->GetRecNo());
        EXPECT_EQ(warn ? std::vector<String>{Warning()} : std::vector<String>{}, shown);
        delete t;
    }
}

// A count that agrees with the snapshot warns nobody.
TEST_F(DaoTableRecordsTest, ACountThatAgreesIsNoWarning)
{
    TDaoTable* t = NewTable("", "Borehole");
    t->SetTableType(1);
    t->WarnOnBadDatabase = true;
    t->Open();
    t->Last();
    EXPECT_EQ(3, t->GetRecordCount());
    EXPECT_EQ(3, t->GetRecNo());
    EXPECT_TRUE(shown.empty());
}

// The count leaves the recordset on the record the table shows, even when
// the cursor had gone past the last record.
TEST_F(DaoTableRecordsTest, TheCountReturnsToTheRecordShown)
{
    TDaoTable* t = OpenBoreholes(2);
    t->UseRecordCount = false;
    while (!t->GetEOF()) t->Next();
    EXPECT_EQ(3, t->GetRecordCount());
    Variant field = t->GetRecordset().Get("Fields").Call("Item", {String("ZKNumber")});
    EXPECT_EQ("ZK3", VarToStr(field.Get("Value")));
    t->Prior();
    EXPECT_EQ("ZK2", t->FieldByName("ZKNumber")->GetAsString());
}

// A fetch asked for while a record is edited or inserted first ends that:
// what was typed is posted, an untouched record is given up.
TEST_F(DaoTableRecordsTest, AFetchWhileEditingEndsTheEdit)
{
    struct TCase {
        bool Insert;
        bool Typed;
        std::vector<String> Depths;
    };
    const TCase cases[] = {
        {false, true, {"9.5", "2.5", "3.5"}},
        {false, false, {"1.5", "2.5", "3.5"}},
        {true, true, {"1.5", "2.5", "3.5", "9.5"}},
        {true, false, {"1.5", "2.5", "3.5"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(String(c.Insert ? "insert" : "edit") + (c.Typed ? ", typed" : ", untouched"));
        Exec("DELETE FROM Borehole WHERE ZKNumber = \"ZK9\"");
        Exec("UPDATE Borehole SET Depth = 1.5 WHERE ZKNumber = \"ZK1\"");
        TDaoTable* t = OpenBoreholes(2);
        if (c.Insert) {
            t->Append();
            if (c.Typed) t->FieldByName("ZKNumber")->SetAsString("ZK9");
        } else {
            t->Edit();
        }
        if (c.Typed) t->FieldByName("Depth")->SetAsFloat(9.5);
        t->Resync({});
        EXPECT_EQ(dsBrowse, t->GetState());
        delete t;
        TDaoTable* check = OpenBoreholes(2);
        EXPECT_EQ(c.Depths, Column(check, "Depth"));
        delete check;
    }
}

// Refresh keeps the record shown and reads it again; when that record is
// gone the table reads its records again and stands at the same place.
TEST_F(DaoTableRecordsTest, RefreshRereadsTheRecordShownOrReopens)
{
    TDaoTable* t = OpenBoreholes(2);
    t->SetRecNo(2);
    TBookmark before = t->GetBookmark();
    Exec("UPDATE Borehole SET Depth = 7.5 WHERE ZKNumber = \"ZK2\"");
    t->Refresh();
    EXPECT_EQ("ZK2", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(7.5, t->FieldByName("Depth")->GetAsFloat());
    EXPECT_EQ(WhatThrew([&] { t->GotoBookmark(before); }), DbError("Invalid Bookmark!"));

    Exec("DELETE FROM Borehole WHERE ZKNumber = \"ZK2\"");
    t->Refresh();
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK3"}), Column(t, "ZKNumber"));
}

// A table-type recordset without bookmarks counts the place of a record it
// has just added.
TEST_F(DaoTableRecordsTest, ARecordNumberWithoutBookmarksIsCounted)
{
    misreport->NoBookmarks = true;
    TDaoTable* t = OpenBoreholes(1);
    ASSERT_FALSE(t->HasBookmarks());
    t->Append();
    t->FieldByName("ZKNumber")->SetAsString("ZK9");
    t->Post();
    EXPECT_EQ("ZK9", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(4, t->GetRecNo());
    t->First();
    t->Next();
    EXPECT_EQ(2, t->GetRecNo());
}

// Without bookmarks Locate compares the records itself: the case-insensitive
// option lowers the key and each record's value alike.
TEST_F(DaoTableRecordsTest, LocateWithoutBookmarksComparesEachRecord)
{
    misreport->NoBookmarks = true;
    Exec("UPDATE Borehole SET ZKNumber = \"Zk2\" WHERE ZKNumber = \"ZK2\"");
    TDaoTable* t = OpenBoreholes(1);
    ASSERT_FALSE(t->HasBookmarks());
    struct Case {
        const char* Key;
        TLocateOptions Options;
        const char* Found;   // nullptr: not found, left on the first record
        int RecNo;
    } cases[] = {
        {"zK2", {loCaseInsensitive}, "Zk2", 2},
        {"ZK2", {}, nullptr, 1},
        {"Zk2", {}, "Zk2", 2},
        {"zk3", {loCaseInsensitive}, "ZK3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        t->First();
        EXPECT_EQ(c.Found != nullptr, t->Locate("ZKNumber", Variant(c.Key), c.Options));
        EXPECT_EQ(c.Found ? String(c.Found) : String("ZK1"), t->FieldByName("ZKNumber")->GetAsString());
        EXPECT_EQ(c.RecNo, t->GetRecNo());
    }
}

// A forward-only table has no count and numbers its records as it walks.
TEST_F(DaoTableRecordsTest, AForwardOnlyTableNumbersRecordsAsItWalks)
{
    TDaoTable* t = OpenBoreholes(8);
    EXPECT_EQ(-1, t->GetRecordCount());
    std::vector<int> numbers;
    while (!t->GetEOF()) {
        numbers.push_back(t->GetRecNo());
        t->Next();
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), numbers);
}

// A count taken after records went away lowers what is known, so that Last
// checks a count that has grown past it again.
TEST_F(DaoTableRecordsTest, TheKnownCountFollowsEveryRecount)
{
    TDaoTable* t = OpenBoreholes(1);
    t->UseRecordCount = false;
    t->Last();
    t->Delete();
    EXPECT_EQ(2, t->GetRecordCount());
    misreport->CountShortBy = -1;
    misreport->Calls.clear();
    t->Last();
    EXPECT_TRUE(Called("OpenRecordset(4)"));
    EXPECT_EQ("ZK2", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(2, t->GetRecNo());
}

// The record shown was deleted through another table: moving from it reports
// the engine's words and leaves the table on its first record.
TEST_F(DaoTableRecordsTest, MovingFromARecordDeletedElsewhereGoesToTheFirstRecord)
{
    TDaoTable* t = OpenBoreholes(2);
    t->SetRecNo(2);
    Exec("DELETE FROM Borehole WHERE ZKNumber = \"ZK2\"");
    t->CursorPosChanged();
    EXPECT_EQ(WhatThrew([&] { t->Next(); }), DbError("Record is deleted."));
    EXPECT_EQ("ZK1", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK3"}), Column(t, "ZKNumber"));
}
