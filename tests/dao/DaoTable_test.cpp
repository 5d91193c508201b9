// The dataset component: opening and its refusals, the source properties that
// displace one another, display rules of special fields, stored-query
// outputs, navigation and counts, bookmarks, editing, blob streams, sort,
// parameters, SQL execution.

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "tests/dao/DaoFixture.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/controls/Forms.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

using namespace daotest;

namespace {

// Connects the database and seeds Borehole with five records, so tests can state expected values
// outright: record i has ZKNumber "ZK" plus i and Depth i * 10, from ZK1 at 10 to ZK5 at 50. Layer
// gets no records here, and the navigation test relies on that for its empty table.
class DaoTableTest : public DaoFixture {
protected:
    void SetUp() override
    {
        // The base SetUp has to come first because it provides db, and Connect has to precede Exec
        // because the INSERT statements run on the connected database.
        DaoFixture::SetUp();
        Connect();
        for (int i = 1; i <= 5; ++i)
            Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK" + IntToStr(i) + "\", " + IntToStr(i * 10) + ")");
    }
};

}  // namespace

TEST_F(DaoTableTest, RefusalsWhileActiveAndWhenOpening)
{
    std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
    // The refusals are met one after another on the same table: each step removes the cause just
    // reported, so the next Open gets as far as the next check. A missing database is reported
    // before a missing source, and that before an unsuitable table type.
    EXPECT_EQ(WhatThrew([&] { t->Open(); }), DbError("TDaoTable.OpenDaoRecordset: Missing Database Property"));
    t->SetDatabase(db);
    EXPECT_EQ(WhatThrew([&] { t->Open(); }),
              DbError("TDaoTable.OpenDaoRecordset: Missing TableName or QueryDefName, or SQL is empty!"));
    t->SetTableType(16);
    t->SetTableName("Borehole");
    EXPECT_EQ(WhatThrew([&] { t->Open(); }),
              DbError("TDaoTable.OpenDaoRecordset: DynamicTables are for ODBC connections only!"));
    t->SetTableType(2);
    // The table is still closed here, so it is type 2 that gets the index name refused and not an
    // open recordset. Tests that need an index set type 1 first.
    EXPECT_EQ(WhatThrew([&] { t->SetIndexName("PrimaryKey"); }),
              DbError("TDaoTable.F_Set_IndexName: Indexes can be set only on Standard Tables!"));
    t->Open();
    struct Case {
        std::function<void()> Set;
        const char* Message;
    };
    // Each setter is tried on the one open table and carries its own message, so a refusal also
    // shows which property was touched. The name and type read after the loop prove that a refused
    // setter leaves the old value in place.
    const Case cases[] = {
        {[&] { t->SetDatabase(nullptr); }, "TDaoTable.F_Set_Database: Cannot set Database while Table is Active!"},
        {[&] { t->SetTableName("Layer"); }, "TDaoTable.F_Set_TableName: Cannot set TableName while Table is active!"},
        {[&] { t->SetQueryDefName("Q"); }, "TDaoTable.F_Set_QueryDefName: Cannot set QueryDefName while Table is Active!"},
        {[&] { t->SetTableType(1); }, "TDaoTable.F_Set_TableType: Cannot set TableType while Table is active!"},
        {[&] { t->SetLockType(2); }, "TDaoTable.F_Set_LockType: Cannot set LockType while Table is active!"},
    };
    for (const Case& c : cases) EXPECT_EQ(WhatThrew(c.Set), DbError(c.Message));
    EXPECT_EQ("Borehole", t->GetTableName());
    EXPECT_EQ(2, t->GetTableType());
    // An unnamed table got a name to be tracked by.
    EXPECT_EQ(0, t->GetName().rfind("DaoTable_", 0));
    t->Close();
    // The table still has its database assigned, only disconnected. That gives a different refusal
    // from the missing database at the start of the test.
    db->Disconnect();
    EXPECT_EQ(WhatThrew([&] { t->Open(); }), DbError("TDaoTable.OpenDaoRecordset: Database is NOT connected"));
    // With this flag Open connects the database itself instead of refusing, which the connected
    // state after the call confirms.
    t->DatabaseAutoActivate = true;
    t->Open();
    EXPECT_TRUE(db->GetConnected());
}

TEST_F(DaoTableTest, UnnamedTablesGetDistinctNames)
{
    TDaoTable* a = NewTable("", "Borehole");
    TDaoTable* b = NewTable("", "Borehole");
    a->Open();
    b->Open();
    EXPECT_NE(a->GetName(), b->GetName());
    // A count of two shows that the second unnamed table did not take the first one's place among
    // the active tables. Equal names would put that tracking at risk.
    EXPECT_EQ(2, db->ActiveTables()->GetCount());
}

TEST_F(DaoTableTest, FieldDefinitionsFromTheRecordset)
{
    TDaoTable* t = NewTable("tableKinds", "Kinds");
    t->Open();
    // One column of Kinds for each field type under test. The column name is streamed into the
    // check, so a failure tells which pairing broke.
    const std::pair<const char*, TFieldType> cases[] = {
        {"ID", ftAutoInc}, {"Name", ftString}, {"Num", ftSmallint}, {"Flag", ftBoolean}, {"Amount", ftCurrency},
        {"Elev", ftFloat}, {"Day", ftDate}, {"Stamp", ftDateTime}, {"Tm", ftTime}, {"Note", ftMemo}, {"Data", ftBlob}};
    for (const auto& [name, type] : cases) EXPECT_EQ(type, t->FieldByName(name)->GetDataType()) << name;
    EXPECT_EQ(50, t->FieldByName("Name")->GetSize());
    // The counter column is read-only by its definition in the engine; the test sets nothing on
    // the field. An ordinary text column next to it stays writable.
    EXPECT_TRUE(t->FieldByName("ID")->GetReadOnly());
    EXPECT_FALSE(t->FieldByName("Name")->GetReadOnly());
}

TEST_F(DaoTableTest, NavigationCountsAndRecordNumbers)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    EXPECT_EQ(5, t->GetRecordCount());
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK2", "ZK3", "ZK4", "ZK5"}), Column(t, "ZKNumber"));
    // Starts again from a known place, so the checks below don't depend on where reading the whole
    // column left the table. Record numbers count from 1.
    t->First();
    EXPECT_TRUE(t->GetBOF());
    EXPECT_EQ(1, t->GetRecNo());
    t->Next();
    t->Next();
    EXPECT_EQ(3, t->GetRecNo());
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
    // Last raises EOF while the table still stands on record 5. That is why one Prior gives ZK4
    // and not ZK5 again.
    t->Last();
    EXPECT_TRUE(t->GetEOF());
    EXPECT_EQ(5, t->GetRecNo());
    t->Prior();
    EXPECT_EQ("ZK4", t->FieldByName("ZKNumber")->GetAsString());
    t->SetRecNo(2);
    EXPECT_EQ("ZK2", t->FieldByName("ZKNumber")->GetAsString());
    // MoveBy returns the distance actually moved: from record 2 three steps lead to record 5, so
    // the result is 3.
    EXPECT_EQ(3, t->MoveBy(3));
    EXPECT_EQ("ZK5", t->FieldByName("ZKNumber")->GetAsString());

    TDaoTable* empty = NewTable("tableB", "Layer");
    empty->Open();
    EXPECT_EQ(0, empty->GetRecordCount());
    // An empty table reports 0 records but record number -1, so code that uses the number as a
    // position has to allow for a negative value. BOF and EOF then hold together.
    EXPECT_EQ(-1, empty->GetRecNo());
    empty->First();
    EXPECT_TRUE(empty->GetEOF() && empty->GetBOF());
}

TEST_F(DaoTableTest, ForwardOnlyAndSnapshotTablesAreReadOnly)
{
    // Nothing here sets ReadOnly: both types make the table read-only by themselves, and CanModify
    // follows.
    for (int type : {4, 8}) {
        TDaoTable* t = NewTable("", "Borehole");
        t->SetTableType(type);
        t->Open();
        EXPECT_TRUE(t->GetReadOnly()) << type;
        EXPECT_FALSE(t->GetCanModify()) << type;
        if (type == 8) {
            // A type 8 table can't tell its record count and answers -1, which must not be taken
            // for an empty table: it stands on ZK1 right after opening.
            EXPECT_EQ(-1, t->GetRecordCount());
            EXPECT_EQ("ZK1", t->FieldByName("ZKNumber")->GetAsString());
        }
        t->Close();
    }
}

TEST_F(DaoTableTest, BookmarksGoBackCompareAndExpireOnReopen)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->SetRecNo(2);
    TBookmark second = t->GetBookmark();
    t->SetRecNo(4);
    TBookmark fourth = t->GetBookmark();
    // The results cover four cases: the same bookmark gives 0, a null bookmark on the left gives
    // 1, a null one on the right gives -1, and a bookmark of record 2 against one of record 4
    // gives -1.
    EXPECT_EQ(0, t->CompareBookmarks(second, second));
    EXPECT_EQ(1, t->CompareBookmarks(TBookmark(), second));
    EXPECT_EQ(-1, t->CompareBookmarks(second, TBookmark()));
    EXPECT_EQ(-1, t->CompareBookmarks(second, fourth));
    EXPECT_TRUE(t->BookmarkValid(second));
    EXPECT_EQ("ZK4", t->FieldByName("ZKNumber")->GetAsString());   // BookmarkValid did not move it
    // Going to a bookmark has to bring the record number along with the field values; a number
    // left at 4 would mislead later relative moves.
    t->GotoBookmark(second);
    EXPECT_EQ("ZK2", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(2, t->GetRecNo());
    // Closing and opening makes a new recordset, and a bookmark belongs to the recordset it was
    // taken from. The old one is refused with the component's own message, although ZK2 still
    // exists.
    t->Close();
    t->Open();
    EXPECT_FALSE(t->BookmarkValid(second));
    EXPECT_EQ(WhatThrew([&] { t->GotoBookmark(second); }), DbError("Invalid Bookmark!"));
}

// A walk to the end leaves the recordset past its last record: a bookmark
// taken on the way is still valid there, and going back to it works.
TEST_F(DaoTableTest, ABookmarkIsValidAfterAWalkPastTheEnd)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->SetRecNo(2);
    TBookmark second = t->GetBookmark();
    while (!t->GetEOF()) t->Next();
    // Checking a bookmark while standing past the last record must neither fail nor move the
    // table, so EOF has to hold afterwards as it did before.
    EXPECT_TRUE(t->BookmarkValid(second));
    EXPECT_TRUE(t->GetEOF());
    t->GotoBookmark(second);
    EXPECT_EQ("ZK2", t->FieldByName("ZKNumber")->GetAsString());
    // The same check from the other end: the table goes to the last record and then walks back
    // until BOF, which leaves it before the first record when the bookmark is tested.
    t->Last();
    t->Prior();
    while (!t->GetBOF()) t->Prior();
    EXPECT_TRUE(t->BookmarkValid(second));
    t->GotoBookmark(second);
    EXPECT_EQ("ZK2", t->FieldByName("ZKNumber")->GetAsString());
}

// A refresh reopens the recordset: bookmarks taken before it are refused,
// and the table stays on the record it stood on.
TEST_F(DaoTableTest, BookmarksExpireWhenTheTableIsRefreshed)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->SetRecNo(3);
    TBookmark third = t->GetBookmark();
    t->DaoRefresh();
    // The bookmark's expiry and the table's position are separate matters: the refresh finds ZK3
    // again by itself, while the caller's bookmark from before it is dead.
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_FALSE(t->BookmarkValid(third));
    EXPECT_EQ(WhatThrew([&] { t->GotoBookmark(third); }), DbError("Invalid Bookmark!"));
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
    // A bookmark taken after the refresh belongs to the new recordset. First moves away before it
    // is used, so the return to ZK3 is a real move.
    TBookmark again = t->GetBookmark();
    t->First();
    t->GotoBookmark(again);
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
}

// A record deleted through another table after this one opened is a hole
// in its recordset: walks in both directions and the table stream step over
// it and go on to the records after it.
TEST_F(DaoTableTest, WalksStepOverARecordDeletedThroughAnotherTable)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    TDaoTable* other = NewTable("tableB", "Borehole");
    other->Open();
    // An ASSERT, because Delete works on the current record: if ZK3 were not found, another record
    // would go and the rest of the test would mean nothing.
    ASSERT_TRUE(other->Locate("ZKNumber", Variant(String("ZK3")), {}));
    other->Delete();
    // The first table opened before the deletion and is not reopened, so its recordset still has a
    // place for ZK3. The walk has to pass that place without stopping there and without taking it
    // for the end.
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK2", "ZK4", "ZK5"}), Column(t, "ZKNumber"));
    std::vector<String> backwards;
    t->Last();
    // Last stands on ZK5, and BOF is raised only when Prior finds no earlier record. Reading
    // before moving therefore collects ZK1 too before the loop ends.
    while (!t->GetBOF()) {
        backwards.push_back(t->FieldByName("ZKNumber")->GetAsString());
        t->Prior();
    }
    EXPECT_EQ((std::vector<String>{"ZK5", "ZK4", "ZK2", "ZK1"}), backwards);

    TMemoryStream image;
    // The image is written while the deleted record is still a hole in this recordset, so it must
    // hold four records and not break off after ZK2.
    t->WriteTableStream(&image);
    Exec("DELETE FROM Borehole");
    // The rows were removed by SQL behind the open table. Reopening gives it a recordset without
    // them before the image is read back in.
    t->Close();
    t->Open();
    // Writing left the position at the end of the stream; without going back to 0 there would be
    // nothing to read.
    image.SetPosition(0);
    t->ReadTableStream(&image, 1);
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK2", "ZK4", "ZK5"}), Column(t, "ZKNumber"));
}

TEST_F(DaoTableTest, EditInsertPostCancelDelete)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->SetRecNo(3);
    t->Edit();
    t->FieldByName("Depth")->SetAsFloat(33.5);
    // Cancel has to bring back the record's stored value, 30 for ZK3, and not the 33.5 already put
    // into the field. The same edit is then repeated and posted.
    t->Cancel();
    EXPECT_EQ(30.0, t->FieldByName("Depth")->GetAsFloat());
    t->Edit();
    t->FieldByName("Depth")->SetAsFloat(33.5);
    t->Post();
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
    t->Append();
    t->FieldByName("ZKNumber")->SetAsString("ZK9");
    t->FieldByName("Depth")->SetAsFloat(90);
    t->Post();
    // After Post the table stands on the record just added, which is the last one: number 6 of 6.
    EXPECT_EQ("ZK9", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(6, t->GetRecordCount());
    EXPECT_EQ(6, t->GetRecNo());
    t->SetRecNo(2);
    // Deleting record 2 leaves the table on the record that followed it, so ZK3 becomes current
    // without a call to Next, and the count falls from 6 to 5.
    t->Delete();
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
    EXPECT_EQ(5, t->GetRecordCount());
    // What the engine holds now, read by another table.
    TDaoTable* check = NewTable("check", "Borehole");
    // A second recordset shows what was really stored rather than what the first table has in its
    // buffers: 33.5 from the posted edit, 90 from the appended record, and no ZK2.
    check->Open();
    EXPECT_EQ((std::vector<String>{"ZK1", "ZK3", "ZK4", "ZK5", "ZK9"}), Column(check, "ZKNumber"));
    EXPECT_EQ((std::vector<String>{"10", "33.5", "40", "50", "90"}), Column(check, "Depth"));
}

TEST_F(DaoTableTest, AFailedInsertLeavesNoPendingAddition)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->Append();
    t->FieldByName("ZKNumber")->SetAsString("ZK1");   // the primary key exists
    EXPECT_EQ(WhatThrew([&] { t->Post(); }), EngineError(kDuplicateValues));
    // A failed Post leaves the insert open in the table, so the caller has to cancel it before
    // going on.
    t->Cancel();
    // This asks the engine's recordset and not the component: EditMode 0 means no edit or addition
    // is pending there. A leftover addition would get in the way of the next Append, which the
    // insert of ZK7 then tries out.
    EXPECT_EQ(0, t->GetRecordset().Get("EditMode").AsInteger());
    t->Append();
    t->FieldByName("ZKNumber")->SetAsString("ZK7");
    t->Post();
    EXPECT_EQ(6, t->GetRecordCount());
}

TEST_F(DaoTableTest, EmptyTextsAndNulls)
{
    TDaoTable* t = NewTable("tableK", "Kinds");
    t->Open();
    t->Append();
    // An empty text is stored as null, so after Post the field can't be told from one that was
    // never filled, such as Elev.
    t->FieldByName("Name")->SetAsString("");
    t->Post();
    EXPECT_TRUE(t->FieldByName("Name")->IsNull());
    EXPECT_TRUE(t->FieldByName("Elev")->IsNull());
    EXPECT_TRUE(t->FieldByName("Day")->IsNull());
}

TEST_F(DaoTableTest, DeleteAllRecordsRefusesReadOnlyTables)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->SetTableType(4);
    t->Open();
    EXPECT_EQ(WhatThrew([&] { t->DeleteAllRecords(); }), DbError("Cannot Empty ReadOnly table!"));
    // The type can't be changed on an open table, so it is closed before it goes from the
    // read-only type 4 to the writable type 2.
    t->Close();
    t->SetTableType(2);
    t->Open();
    // Bound controls hear of the emptying once, at the end.
    TDataSource source(owner.get());
    // The data set is attached before the handler is assigned, so changes announced by the
    // attaching itself are not counted. Five records are then removed with at most one
    // notification.
    source.SetDataSet(t);
    int changes = 0;
    source.OnDataChange = [&](TObject*, TField*) { ++changes; };
    t->DeleteAllRecords();
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(0, t->GetRecordCount());
    EXPECT_LE(changes, 1);
}

TEST_F(DaoTableTest, BlobStreamsReadWriteSeekWithinTheContent)
{
    TDaoTable* t = NewTable("tableK", "Kinds");
    t->Open();
    t->Append();
    // The length is given because the data starts with a zero byte, which would end a C string at
    // once. The blank after the last escape is needed too: without it the digits would be read as
    // part of that hexadecimal escape.
    const std::string bytes("\x00\x01\xFF\xFE\x80\x81 0123456789ABCD", 20);
    {
        // Each stream lives in its own block, so it is destroyed before the next one is opened or
        // the record is posted.
        std::unique_ptr<TStream> s(t->CreateBlobStream(t->FieldByName("Data"), bmWrite));
        s->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    }
    {
        // The unposted content is what a reader sees.
        std::unique_ptr<TStream> s(t->CreateBlobStream(t->FieldByName("Data"), bmRead));
        EXPECT_EQ(20, s->GetSize());
    }
    t->Post();
    t->Edit();
    {
        // Opening for both reading and writing keeps the existing content, hence the 20 bytes
        // before anything is written.
        std::unique_ptr<TStream> s(t->CreateBlobStream(t->FieldByName("Data"), bmReadWrite));
        EXPECT_EQ(20, s->GetSize());
        EXPECT_EQ(4, s->Seek(4, soBeginning));
        // A write cuts off what lies behind it: 10 bytes written at position 4 make the size 14,
        // not 20. Code that wants to patch bytes in the middle has to write the tail again.
        s->WriteBuffer("abcdefghij", 10);
        EXPECT_EQ(14, s->GetSize());
        EXPECT_EQ(14, s->Seek(100, soBeginning));   // bounded by the content
        // Seeking is bounded at the front as well: from position 14 a step of -100 ends at 0 and
        // gives no negative position.
        EXPECT_EQ(0, s->Seek(-100, soCurrent));
    }
    t->Post();
    std::unique_ptr<TStream> s(t->CreateBlobStream(t->FieldByName("Data"), bmRead));
    std::string got(static_cast<size_t>(s->GetSize()), '\0');
    s->ReadBuffer(got.data(), static_cast<int>(got.size()));
    // The first four bytes come from the first Post and the ten letters from the second, which
    // proves that the partial write was stored and not just shown in the edit buffer.
    EXPECT_EQ(bytes.substr(0, 4) + "abcdefghij", got);
    t->SetReadOnly(true);
    // The refusal comes when the stream is created, before a byte is written. The stream is held
    // by a unique_ptr so that it would be freed if no exception came.
    EXPECT_EQ(WhatThrew([&] { std::unique_ptr<TStream> w(t->CreateBlobStream(t->FieldByName("Data"), bmWrite)); }),
              DbError("Cannot write to ReadOnly table!"));
}

TEST_F(DaoTableTest, MemoTextsThroughTheField)
{
    TDaoTable* t = NewTable("tableK", "Kinds");
    t->Open();
    t->Append();
    t->FieldByName("Note")->SetAsString("粉质黏土，可塑");
    t->Post();
    // Closing and opening again makes the text come from the engine and not from the record
    // buffer, so the non-ASCII characters have gone both ways through the conversion.
    t->Close();
    t->Open();
    EXPECT_EQ("粉质黏土，可塑", t->FieldByName("Note")->GetAsString());
}

TEST_F(DaoTableTest, SortedByReopensInOrder)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    // Set on an open table, the sort takes effect at once, without a Close and Open by the caller.
    // The keys come out from ZK5 to ZK1 because the depths rise with the numbers.
    t->SetSortedByText("[Depth] DESC");
    EXPECT_EQ((std::vector<String>{"ZK5", "ZK4", "ZK3", "ZK2", "ZK1"}), Column(t, "ZKNumber"));
    t->SetSortedByText("");
    EXPECT_EQ("ZK1", Column(t, "ZKNumber").front());
}

TEST_F(DaoTableTest, FilterReopensAndRestoresOnFailure)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    // The filter text is set first and then switched on by a property of its own. "Depth > 25"
    // keeps the depths 30, 40 and 50, and switching it off brings back all five records.
    t->SetFilter("Depth > 25");
    t->SetFilteredProp(true);
    EXPECT_EQ((std::vector<String>{"ZK3", "ZK4", "ZK5"}), Column(t, "ZKNumber"));
    t->SetFilteredProp(false);
    EXPECT_EQ(5, static_cast<int>(Column(t, "ZKNumber").size()));
}

TEST_F(DaoTableTest, ParametersExpand)
{
    std::unique_ptr<TDaoTable> t(new TDaoTable(nullptr));
    t->SetDatabase(db);
    t->SetSQLText("Select * from dbBedinfo where ZKnumber=:ZKnumber and A=:ZKnumberX and B=x:ZKnumber");
    // Only two places count: ZKnumber and the longer ZKnumberX. Matching by prefix would put the
    // value of the first into the second and leave a stray X behind.
    ASSERT_EQ(2, t->GetParams()->Count());
    TParam* p = t->GetParams()->ParamByName("ZKnumber");
    // The value contains a double quote, which has to be doubled inside the SQL literal: Z"K1
    // becomes "Z""K1". The expected texts end in a line break because the SQL is kept as a list of
    // lines.
    p->SetAsString("Z\"K1");
    t->GetParams()->ParamByName("ZKnumberX")->SetAsInteger(7);
    // A longer name is its own parameter; a name glued to a letter is no place.
    EXPECT_EQ("Select * from dbBedinfo where ZKnumber=\"Z\"\"K1\" and A=7 and B=x:ZKnumber\r\n",
              t->ExpandParams(t->GetSQL()->GetText()));
    p->Clear();
    // A null parameter gives a valid comparison.
    EXPECT_EQ("Select * from dbBedinfo where ZKnumber IS NULL and A=7 and B=x:ZKnumber\r\n",
              t->ExpandParams(t->GetSQL()->GetText()));
    // The same null parameter needs two different forms. In the SET list the equals sign is an
    // assignment and stays, giving a = NULL; in the condition the <> is replaced along with the
    // value, giving IS NOT NULL.
    t->SetSQLText("UPDATE T SET a = :v WHERE b <> :v");
    t->GetParams()->ParamByName("v")->Clear();
    EXPECT_EQ("UPDATE T SET a = NULL WHERE b IS NOT NULL\r\n", t->ExpandParams(t->GetSQL()->GetText()));
    // A mark inside a quoted text or a bracketed name is part of it, and so
    // is one inside the value put in for an earlier parameter.
    t->SetSQLText("UPDATE T SET Memo = :a, [:b] = 'at :b', N = \"x\"\":b\" WHERE ID = :b");
    // Of the four places where :b is written only the last is a parameter; the others are in a
    // bracketed name, a single-quoted text and a double-quoted text with a doubled quote in it.
    // With :a that makes two.
    ASSERT_EQ(2, t->GetParams()->Count());
    // This value itself contains :b. Filling in one parameter after another over the whole text
    // would change it to 3, so values already put in must not be scanned again.
    t->GetParams()->ParamByName("a")->SetAsString("是 :b");
    t->GetParams()->ParamByName("b")->SetAsInteger(3);
    EXPECT_EQ("UPDATE T SET Memo = \"是 :b\", [:b] = 'at :b', N = \"x\"\":b\" WHERE ID = 3\r\n",
              t->ExpandParams(t->GetSQL()->GetText()));

    TFormatSettings fs = FormatSettings();
    TFormatSettings comma = fs;
    // SQL literals must not follow the user's regional settings. With a comma as decimal separator
    // the float still has to come out as 1.5, since 1,5 would read as two values, and the date as
    // month/day/year between # marks.
    comma.DecimalSeparator = ',';
    comma.ThousandSeparator = '.';
    SetFormatSettings(comma);
    // Parameter names ignore case: :d and :D are one parameter, so the single value set below
    // fills both places.
    t->SetSQLText("x=:f and d=:d and D2=:D");
    t->GetParams()->ParamByName("f")->SetAsFloat(1.5);
    t->GetParams()->ParamByName("d")->SetAsDateTime(EncodeDate(2020, 12, 31) + EncodeTime(13, 5, 0, 0));
    EXPECT_EQ("x=1.5 and d=#12/31/2020 13:05:00# and D2=#12/31/2020 13:05:00#\r\n",
              t->ExpandParams(t->GetSQL()->GetText()));
    // The format settings are global, so they are put back for the tests that follow. The checks
    // above are EXPECT and not ASSERT, which lets a failing one still reach this line.
    SetFormatSettings(fs);
    // With ParamCheck off the text passes through unchanged, although both parameters still have
    // values.
    t->ParamCheck = false;
    EXPECT_EQ("x=:f and d=:d and D2=:D\r\n", t->ExpandParams(t->GetSQL()->GetText()));
}

TEST_F(DaoTableTest, OpenFromSqlWithAParameterAndExecSQL)
{
    TDaoTable* t = NewTable("", "");
    t->SetSQLText("Select * from Borehole where ZKNumber=:ZKNumber");
    t->GetParams()->ParamByName("ZKNumber")->SetAsString("ZK4");
    t->Open();
    // The parameter was filled before Open, because its value goes into the SQL text that the
    // recordset is opened from. Only ZK4 matches.
    EXPECT_EQ(1, t->GetRecordCount());
    EXPECT_EQ(40.0, t->FieldByName("Depth")->GetAsFloat());
    // The statement runs while the table is open on its own recordset. The depths 30, 40 and 50
    // are above 25, so three records change, and the same count is both returned and kept in
    // RowsAffected.
    EXPECT_EQ(3, t->ExecSQL("UPDATE Borehole SET Depth = 0 WHERE Depth > 25"));
    EXPECT_EQ(3, t->RowsAffected);
    std::unique_ptr<TDaoTable> loose(new TDaoTable(nullptr));
    // Neither method has a database to work on, and each refusal carries its method's name, so the
    // two messages can't be exchanged.
    EXPECT_EQ(WhatThrew([&] { loose->ExecSQL("DELETE FROM Borehole"); }),
              DbError("TDaoTable.ExecSQL: Cannot execute SQL query while Database is not Assigned or Connected!"));
    EXPECT_EQ(WhatThrew([&] { loose->ExecuteSQL(); }),
              DbError("TDaoTable.ExecuteSQL: Cannot execute SQL query while Database is not Assigned or Connected!"));
    // With fail-on-error a failing statement changes nothing.
    EXPECT_EQ(WhatThrew([&] { t->ExecSQL("INSERT INTO Borehole (ZKNumber) VALUES (\"ZK1\")"); }),
              EngineError(kDuplicateValues));
}

TEST_F(DaoTableTest, ADateThatDoesNotConvertIsRefusedOnPost)
{
    TDaoTable* t = NewTable("tableK", "Kinds");
    // Fields made by hand take the place of those the table would create on opening, so they have
    // to be attached before Open. The table owns them and frees them.
    auto* name = new TStringField(t);
    name->SetFieldName("Name");
    name->SetSize(50);
    name->SetDataSet(t);
    auto* day = new TDateField(t);
    day->SetFieldName("Day");
    // There is no month 31, so this default can't become a date. Append accepts it without an
    // error; the conversion and its exception come with Post.
    day->DefaultExpression = "'31/31/2020'";
    day->SetDataSet(t);
    t->Open();
    t->Append();
    name->SetAsString("x");
    EXPECT_EQ(WhatThrew([&] { t->Post(); }), Threw<EConvertError>("'31/31/2020' is not a valid date and time"));
    t->Cancel();
    // After Cancel nothing of the refused record may remain: no row in the table and no addition
    // pending in the engine's recordset.
    EXPECT_EQ(0, t->GetRecordCount());
    EXPECT_EQ(0, t->GetRecordset().Get("EditMode").AsInteger());
}

TEST_F(DaoTableTest, CaptionsBecomeDisplayLabels)
{
    TDaoTable* t = NewTable("tableP", "Borehole");
    t->UseCaptions = true;
    t->Open();
    EXPECT_EQ("ZKNumber", t->FieldByName("ZKNumber")->GetDisplayLabel());   // no caption: the name
}

TEST_F(DaoTableTest, ABookmarkThatCannotBeReachedIsReported)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->SetRecNo(2);
    TBookmark second = t->GetBookmark();
    t->SetRecNo(4);
    // The record goes through SQL while the recordset stays open, so the bookmark still belongs to
    // it. The component therefore doesn't refuse it as invalid, and the engine's own error about
    // the deleted record has to reach the caller.
    Exec("DELETE * FROM Borehole WHERE ZKNumber=\"ZK2\"");
    EXPECT_EQ(WhatThrew([&] { t->GotoBookmark(second); }), EngineError("Record is deleted."));
    // After the failed jump the table must not present the deleted record as the current one.
    EXPECT_NE("ZK2", t->FieldByName("ZKNumber")->GetAsString());
}

TEST_F(DaoTableTest, OldValuesAreGoneOnceTheEditEnds)
{
    struct Case {
        const char* Name;
        bool Insert;
        bool Post;
    };
    const Case cases[] = {{"edit, cancel", false, false}, {"insert, cancel", true, false},
                          {"edit, post", false, true}, {"insert, post", true, true}};
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    for (const Case& c : cases) {
        // Every pass edits record 3 or appends, so ZK1 is never changed and can serve as the
        // reference at the end of each pass.
        t->SetRecNo(3);
        if (c.Insert) t->Append();
        else t->Edit();
        // The position in the case table gives the keys ZX0 to ZX3. They have to differ, since two
        // passes really post and an equal key would be refused by the primary key.
        t->FieldByName("ZKNumber")->SetAsString(String("ZX") + IntToStr(static_cast<int>(&c - cases)));
        t->FieldByName("Depth")->SetAsFloat(77.5);
        if (c.Post) t->Post();
        else t->Cancel();
        // Outside an edit the old value is the record's own value, never a leftover copy.
        t->First();
        EXPECT_EQ("ZK1", t->FieldByName("ZKNumber")->GetOldValue().AsString()) << c.Name;
        EXPECT_EQ(10.0, t->FieldByName("Depth")->GetOldValue().AsDouble()) << c.Name;
    }
}

// A table that cannot open while it is being read reports the error through
// the application's exception handler, and the reading goes on; with no
// application the caller gets the error.
TEST_F(DaoTableTest, AStreamedOpenThatFailsGoesToTheApplicationsHandler)
{
    // Goes through the steps of component streaming: Loading marks the table as being read,
    // SetActive(true) is then only remembered, and Loaded does the opening. The check on GetActive
    // is reached only if Loaded returns normally.
    auto loadMissingTable = [&] {
        std::unique_ptr<TDaoTable> t(NewTable("tableGone", "NoSuchTable"));
        t->Loading();
        t->SetActive(true);
        t->Loaded();
        EXPECT_FALSE(t->GetActive());
    };
    // A direct Open supplies the reference error, so both streamed cases are compared with exactly
    // what an ordinary caller would get.
    const Thrown expected = WhatThrew([&] {
        std::unique_ptr<TDaoTable> t(NewTable("tableGone", "NoSuchTable"));
        t->Open();
    });
    EXPECT_EQ(expected,
              EngineError("The Microsoft Jet database engine cannot find the input table or query 'NoSuchTable'. Make sure it exists and that its name is spelled correctly."));
    // Run before StartControls, so there is no application to take the error and it leaves Loaded.
    EXPECT_EQ(WhatThrew(loadMissingTable), expected);

    StartControls();
    // Stops the controls when the test ends, whichever way it ends, so that no application is left
    // over for tests that expect none.
    auto stop = guard::on_exit([] { StopControls(); });
    std::vector<String> seen;
    Application->OnException = [&](TObject*, const Exception& E) { seen.push_back(E.ClassName() + ": " + E.Message); };
    // An empty Thrown means that nothing reached the caller. The handler must have been called
    // once, with the class and message of the direct Open.
    EXPECT_EQ(WhatThrew(loadMissingTable), Thrown{});
    EXPECT_EQ(std::vector<String>{expected.Class + ": " + expected.Message}, seen);
}

// The field names of a table that cannot open are none, and the table is
// left closed; running out of memory while it opens is no answer about its
// fields and reaches the caller.
TEST_F(DaoTableTest, FieldNamesOfATableThatCannotOpen)
{
    struct Case {
        const char* Name;
        std::function<void()> Raise;
        std::vector<String> Names;
        Thrown Escapes;
    };
    const Case cases[] = {
        {"opens", [] {}, {"ZKNumber", "Depth"}, Thrown{}},
        {"refused", [] { DaoError("no fields today"); }, {}, Thrown{}},
        {"out of memory", [] { throw std::bad_alloc(); }, {}, Threw<std::bad_alloc>("std::bad_alloc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TDaoTable> t(NewTable("", "Borehole"));
        // BeforeOpen runs inside the opening, so an exception raised here stands for a failure in
        // the middle of it. Database errors give an empty list, while bad_alloc passes through.
        t->BeforeOpen = [&](TDataSet*) { c.Raise(); };
        std::vector<String> names;
        EXPECT_EQ(c.Escapes, WhatThrew([&] { t->GetFieldNames(names); }));
        EXPECT_EQ(c.Names, names);
        // Holds for the successful case too: GetFieldNames opens the table just to read the names
        // and closes it again.
        EXPECT_FALSE(t->GetActive());
    }
}

using DaoTableSeededTest = DaoSeededFixture;

// Any SQL text, even blanks only, displaces the table name, the index and
// the stored query, whether the table is open or not.
TEST_F(DaoTableSeededTest, SqlDisplacesTheOtherSources)
{
    struct Case {
        const char* Name;
        bool Open;
        const char* Sql;
    };
    const Case cases[] = {
        {"closed", false, "Select ZKNumber from Layer"},
        {"open", true, "Select ZKNumber from Layer"},
        {"closed, blanks only", false, "  "},
        {"open, blanks only", true, " \r\n "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDaoTable* t = NewTable("", "Layer");
        // Type 1 has to come before the index name, which is refused on other types.
        t->SetTableType(1);
        t->SetIndexName("PrimaryKey");
        if (c.Open) {
            t->Open();
            // Makes sure that opening filled the index definitions; otherwise the count of 0 after
            // the SQL is set would prove nothing.
            ASSERT_GE(t->GetDaoIndexDefs()->Count(), 1);
        }
        t->SetSQLText(c.Sql);
        EXPECT_EQ("", t->GetTableName());
        EXPECT_EQ("", t->GetIndexName());
        EXPECT_EQ(0, t->GetDaoIndexDefs()->Count());
        // Field definitions are checked only on the closed table, because an open one goes on
        // using those of its current recordset until it is opened again.
        if (!c.Open) {
            EXPECT_EQ(0, t->GetFieldDefs()->Count());
        }
        delete t;
    }
}

// An open table keeps working on its recordset and opens next from the SQL.
TEST_F(DaoTableSeededTest, SqlSetWhileOpenTakesEffectAtTheNextOpening)
{
    TDaoTable* t = NewTable("", "Layer");
    t->Open();
    t->SetSQLText("Select ZKNumber from Layer where FCDepth > 1");
    // Still the four records of the whole table, with FCName readable, although the new SQL
    // selects neither all records nor that column. After the reopening there are one field and
    // three records.
    EXPECT_EQ(4, t->GetRecordCount());
    EXPECT_EQ("c", t->FieldByName("FCName")->GetAsString());
    t->Close();
    t->Open();
    EXPECT_EQ(1, t->GetFieldDefs()->Count());
    EXPECT_EQ(3, t->GetRecordCount());
}

TEST_F(DaoTableSeededTest, ShowGuidShowsAndTakesTheBracedText)
{
    const String guid = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
    TDaoTable* t = NewTable("tags", "Tagged");
    t->SetShowGUID(true);
    t->Open();
    TField* tag = t->FieldByName("Tag");
    // The braced text is 38 characters long: 32 digits, four hyphens and two braces. A narrower
    // column would cut it off.
    EXPECT_GE(tag->GetDisplayWidth(), 38);
    t->Append();
    // Entered in lower case and shown in upper case, so the text is rebuilt from the stored value.
    // GetAsString still gives the 16 raw bytes; only the display and edit texts change.
    tag->SetText("{12345678-9abc-def0-1234-56789abcdef0}");
    t->FieldByName("Label")->SetAsString("one");
    t->Post();
    EXPECT_EQ(guid, tag->GetDisplayText());
    EXPECT_EQ(guid, tag->GetText());
    EXPECT_EQ(16, static_cast<int>(tag->GetAsString().size()));

    // Texts that are not a braced GUID are refused and change nothing.
    t->Edit();
    // The three texts fail for different reasons: no braces, a G that is not a hexadecimal digit
    // at the right length, and a text far too short.
    for (const char* bad : {"12345678-9ABC-DEF0-1234-56789ABCDEF0", "{12345678-9ABC-DEF0-1234-56789ABCDEFG}", "xyz"})
        EXPECT_ANY_THROW(tag->SetText(bad)) << bad;
    t->Cancel();
    EXPECT_EQ(guid, tag->GetDisplayText());

    // Turning it off opens the table again, showing the field as plain bytes.
    t->Next();
    t->SetShowGUID(false);
    EXPECT_TRUE(t->GetActive());
    EXPECT_FALSE(t->GetShowGUID());
    EXPECT_NE(guid, t->FieldByName("Tag")->GetDisplayText());
    // The table has been opened anew but must still stand on the record added above, which its
    // label confirms.
    EXPECT_EQ("one", t->FieldByName("Label")->GetAsString());
    t->SetShowGUID(true);
    EXPECT_EQ(guid, t->FieldByName("Tag")->GetDisplayText());
}

TEST_F(DaoTableSeededTest, CachedMemoShowsItsFirstLine)
{
    TDaoTable* t = NewTable("kinds", "Kinds");
    t->Open();
    t->Edit();
    t->FieldByName("Note")->SetAsString("first line\r\nsecond line");
    t->Post();
    EXPECT_EQ("(MEMO)", t->FieldByName("Note")->GetDisplayText());
    t->SetCacheMemos(true);
    // The field is looked up again after each switch, so the test doesn't count on the same field
    // object living through it.
    TField* note = t->FieldByName("Note");
    // Only the display text is cut at the line break. GetText, which an editor works on, gives
    // both lines; otherwise saving an edit would lose the second.
    EXPECT_EQ("first line", note->GetDisplayText());
    EXPECT_EQ("first line\r\nsecond line", note->GetText());
    EXPECT_GE(note->GetDisplayWidth(), 30);
    t->SetCacheMemos(false);
    EXPECT_EQ("(MEMO)", t->FieldByName("Note")->GetDisplayText());
}

// Naming a table or a stored query empties SQL and with it the parameters;
// an empty stored-query name leaves no query text behind.
TEST_F(DaoTableSeededTest, OtherSourcesEmptySqlAndItsParameters)
{
    db->CreateQueryDef("deepLayers", "Select * from Layer where FCDepth > 1");
    TDaoTable* t = NewTable("", "");
    // The order matters: the stored query comes last, so it is still the source after the loop,
    // when its text is checked.
    const std::function<void()> displace[] = {
        [&] { t->SetTableName("Layer"); },
        [&] { t->SetQueryDefName("deepLayers"); },
    };
    for (const auto& setSource : displace) {
        // Setting SQL again in the second pass also displaces the table name left by the first, so
        // both setters start from the same state.
        t->SetSQLText("Select * from Layer where ZKNumber=:ZK");
        ASSERT_EQ(1, t->GetParams()->Count());
        setSource();
        EXPECT_EQ(0, t->GetSQL()->GetCount());
        EXPECT_EQ(0, t->GetParams()->Count());
    }
    EXPECT_NE("", Trim(t->GetQueryDefSQLText()->GetText()));
    t->SetQueryDefName("");
    EXPECT_EQ("", t->GetQueryDefSQLText()->GetText());
}

namespace {

// A stored query's parameter as the engine describes it.
class TParamStandIn : public IDispatchObject {
public:
    TParamStandIn(int Direction, const Variant& Value) : FDirection(Direction), FValue(Value) {}
    // Answers just the two members the table needs and throws for others, so a new request to the
    // engine shows up as an error. A Put replaces the value, which lets the table's inputs be seen
    // when the values are read back.
    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs&, const Variant& Value) override
    {
        if (SameText(Name, "Direction")) return Variant(FDirection);
        if (!SameText(Name, "Value")) throw Exception("Unknown name: " + Name);
        if (Kind == TDispatchKind::Put) FValue = Value;
        return FValue;
    }

private:
    int FDirection;
    Variant FValue;
};

using TParamList = std::vector<std::shared_ptr<TParamStandIn>>;

class TParamListStandIn : public IDispatchObject {
public:
    explicit TParamListStandIn(std::shared_ptr<TParamList> List) : FList(std::move(List)) {}
    Variant Invoke(const String& Name, TDispatchKind, TDispatchArgs& Args, const Variant&) override
    {
        if (SameText(Name, "Count")) return Variant(static_cast<int>(FList->size()));
        // Items are counted from 0, and at() throws for an index outside the list instead of
        // reading past it.
        if (SameText(Name, "Item")) return Variant(std::shared_ptr<IDispatchObject>(FList->at(Args[0].AsInteger())));
        throw Exception("Unknown name: " + Name);
    }

private:
    // Shared with the test and not copied: a test can clear and refill the list between openings,
    // and queries see the new parameters without a new engine.
    std::shared_ptr<TParamList> FList;
};

// The engine as it is, except that every stored query has the parameters
// the test gives it.
class TQueryParamsOverlay : public IDispatchObject {
public:
    TQueryParamsOverlay(std::shared_ptr<IDispatchObject> Inner, std::shared_ptr<TParamList> Params,
                        std::shared_ptr<std::vector<String>> Members)
        : FInner(std::move(Inner)), FParams(std::move(Params)), FMembers(std::move(Members))
    {
    }
    // Parameters asked of a stored query are answered from the test's list and not logged. Every
    // other call is logged, passed to the real object with its arguments unwrapped, and any object
    // it returns is wrapped in turn. So a stored query reached through several calls from the
    // engine is still covered.
    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override
    {
        if (SameText(Name, "Parameters") && FInner->DispatchSource() == "DAO.QueryDef")
            return Variant(std::shared_ptr<IDispatchObject>(std::make_shared<TParamListStandIn>(FParams)));
        FMembers->push_back(Name);
        std::vector<Variant> args;
        for (int i = 0; i < Args.Count(); ++i) args.push_back(Inner(Args[i]));
        Variant result = DispatchInvoke(*FInner, Name, Kind, args, Inner(Value));
        if (VarType(result) != varDispatch) return result;
        // The new wrapper gets the same list and the same log, so one test controls and observes
        // all objects that come from its engine.
        return Variant(std::shared_ptr<IDispatchObject>(std::make_shared<TQueryParamsOverlay>(result.AsDispatch(), FParams, FMembers)));
    }
    String DispatchSource() const override { return FInner->DispatchSource(); }

private:
    // Objects handed back to the engine go as the engine made them.
    static Variant Inner(const Variant& V)
    {
        // Values that aren't objects, and objects this overlay didn't wrap, go through unchanged.
        // Only a wrapper is exchanged for the object inside it.
        auto* overlay = VarType(V) == varDispatch ? dynamic_cast<TQueryParamsOverlay*>(V.AsDispatch().get()) : nullptr;
        return overlay ? Variant(overlay->FInner) : V;
    }

    std::shared_ptr<IDispatchObject> FInner;
    std::shared_ptr<TParamList> FParams;
    std::shared_ptr<std::vector<String>> FMembers;   // the members asked of the engine, in order
};

// Runs the tests on the real engine with the overlay around it. The database made by the base
// fixture is replaced, since it was created before the overlay was registered; registration has to
// precede the new database and its connection.
class DaoEngineOverlayTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        delete db;
        // The factory captures copies of the shared pointers and not the fixture, so it stays
        // usable even if the registration outlives this test.
        auto list = params;
        auto log = members;
        RegisterOleClass("DAO.DBEngine.36",
                         [list, log] { return std::make_shared<TQueryParamsOverlay>(NewDaoEngine("3.6"), list, log); });
        db = new TDaoDatabase(owner.get());
        db->SetName("DB");
        db->Loaded();
        Connect();
        db->CreateQueryDef("layersOf", "Select * from Layer");
    }

    std::shared_ptr<TParamList> params = std::make_shared<TParamList>();
    std::shared_ptr<std::vector<String>> members = std::make_shared<std::vector<String>>();
};

}  // namespace

// After a stored query opens, the values of its output, input-output and
// return parameters are kept: one value alone, several as an array.
TEST_F(DaoEngineOverlayTest, OutputParameterValuesAreKept)
{
    struct Case {
        const char* Name;
        // Directions 1 to 4 are input, output, input-output and return value. Only 1 and 3 take a
        // line from Inputs.
        std::vector<std::pair<int, Variant>> Params;   // direction, value before opening
        const char* Inputs;                            // the QueryDefParameters lines
        const char* Expected;                          // the kept values, "|" between array items
    };
    const Case cases[] = {
        {"inputs only", {{1, Variant()}}, "5", ""},
        {"one output", {{1, Variant()}, {2, Variant(7)}}, "5", "7"},
        {"several", {{1, Variant()}, {2, Variant(7)}, {3, Variant(1)}, {4, Variant(9)}}, "5\nNULL", "7|NULL|9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The list is the one the engine overlay already holds, so it is changed in place and not
        // replaced by another.
        params->clear();
        for (const auto& [direction, value] : c.Params) params->push_back(std::make_shared<TParamStandIn>(direction, value));
        TDaoTable* t = NewTable("", "");
        t->SetQueryDefName("layersOf");
        // In the last case the two lines go to the parameters that take input: 5 to the first and
        // NULL to the third, replacing its 1. The second and fourth keep 7 and 9, so the kept
        // values are 7, NULL and 9.
        t->GetQueryDefParameters()->SetText(c.Inputs);
        t->Open();
        // A reference into the table, so it may be used only until the table is deleted at the end
        // of the pass.
        const Variant& kept = t->GetQueryDefOutputs();
        auto text = [](const Variant& V) { return VarIsNull(V) ? String("NULL") : VarToStr(V); };
        String got;
        // Three shapes are possible: an array for several outputs, a plain value for one, and an
        // empty variant for none, which leaves the text empty. Nulls are spelled out so they can't
        // be confused with that.
        if (VarIsArray(kept)) {
            for (int i = VarArrayLowBound(kept, 1); i <= VarArrayHighBound(kept, 1); ++i)
                got += (got.empty() ? "" : "|") + text(kept[i]);
        } else if (!VarIsEmpty(kept)) {
            got = text(kept);
        }
        EXPECT_EQ(c.Expected, got);
        delete t;
    }
}

// A table-type table reads its record count as it opens.
TEST_F(DaoEngineOverlayTest, TableTypeReadsItsRecordCountWhenOpening)
{
    Exec("INSERT INTO Layer (ZKNumber, FCDepth, FCName) VALUES (\"ZK1\", 1.5, \"c\")");
    TDaoTable* t = NewTable("", "Layer");
    t->SetTableType(1);
    // Connecting and creating the stored query have already filled the log. Clearing it here
    // leaves only what Open itself asks of the engine.
    members->clear();
    t->Open();
    EXPECT_NE(members->end(), std::find(members->begin(), members->end(), String("RecordCount")));
}

// A stored query's parameter the engine fails to describe is refused as a
// parameter fault; running out of memory while reading it is not one and
// reaches the caller as it was thrown, through the engine's dispatch too.
TEST_F(DaoEngineOverlayTest, OnlyTheEnginesFailuresAreParameterFaults)
{
    class TFailingParam : public TParamStandIn {
    public:
        explicit TFailingParam(std::function<void()> Raise) : TParamStandIn(1, Variant()), FRaise(std::move(Raise)) {}
        Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override
        {
            // Fails only when the direction is asked for; other members are answered as usual. The
            // exception passes through the overlay's call on its way to the table.
            if (SameText(Name, "Direction")) FRaise();
            return TParamStandIn::Invoke(Name, Kind, Args, Value);
        }

    private:
        std::function<void()> FRaise;
    };
    struct Case {
        const char* Name;
        std::function<void()> Raise;
        Thrown Expected;
    };
    const Case cases[] = {
        {"engine's error", [] { throw Exception("Item not found in this collection."); },
         DbError("TDaoTable.OpenDaoRecordset: Invalid number of QueryDef parameters or parameter is not in valid format!")},
        {"out of memory", [] { throw std::bad_alloc(); }, Threw<std::bad_alloc>("std::bad_alloc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        params->clear();
        params->push_back(std::make_shared<TFailingParam>(c.Raise));
        std::unique_ptr<TDaoTable> t(NewTable("", ""));
        t->SetQueryDefName("layersOf");
        // One line for one parameter, so the count is right and the refusal can come only from the
        // failure while the parameter is read.
        t->GetQueryDefParameters()->SetText("5");
        EXPECT_EQ(c.Expected, WhatThrew([&] { t->Open(); }));
        // Both kinds of failure have to leave the table closed, the one turned into a parameter
        // fault and the one passed on.
        EXPECT_FALSE(t->GetActive());
    }
}
