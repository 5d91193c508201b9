// The recordset cursor: dynaset behaviour, bookmarks, edits, finds and seeks.

#include "tests/platform/daoengine/JetFixture.h"

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using jettest::Engine;
using jettest::Thrown;
using jettest::WhatThrew;
using jettest::JetFixture;

class JetRecordsetTest : public JetFixture {
protected:
    void SetUp() override
    {
        JetFixture::SetUp();
        for (int i = 1; i <= 5; ++i)
            Exec("INSERT INTO GetPoint (ID, PointType, H, Dist) VALUES (" + std::to_string(i) + ", \"地形点\", "
                 + std::to_string(100 + i) + ", " + std::to_string(i * 10) + ")");
    }
    std::shared_ptr<jet::Recordset> OpenPoints(int type = jet::dbOpenDynaset)
    {
        return jet::Recordset::Open(db, "Select * From GetPoint Order By ID", type, 0, jet::dbOptimistic);
    }
    static std::vector<int64_t> Ids(jet::Recordset& rs)
    {
        std::vector<int64_t> out;
        const int id = rs.FieldIndex("ID");
        if (rs.RecordCount() == 0) return out;
        rs.MoveFirst();
        while (!rs.EOF_()) {
            out.push_back(rs.GetValue(id).i);
            rs.MoveNext();
        }
        return out;
    }
};

TEST_F(JetRecordsetTest, BofAndEofAsTheEngineSetsThem)
{
    auto rs = OpenPoints();
    EXPECT_FALSE(rs->BOF());
    EXPECT_FALSE(rs->EOF_());
    EXPECT_EQ(0, rs->AbsolutePosition());
    rs->MovePrevious();
    EXPECT_TRUE(rs->BOF());
    EXPECT_FALSE(rs->EOF_());
    EXPECT_EQ(WhatThrew([&] { rs->MovePrevious(); }), Engine("No current record."));
    EXPECT_EQ(WhatThrew([&] { rs->GetValue(0); }), Engine("No current record."));
    rs->MoveLast();
    EXPECT_EQ(4, rs->AbsolutePosition());
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(-1, rs->AbsolutePosition());
    EXPECT_EQ(WhatThrew([&] { rs->MoveNext(); }), Engine("No current record."));
    rs->SetAbsolutePosition(2);
    EXPECT_EQ(3, rs->GetValue(rs->FieldIndex("id")).i);

    Exec("DELETE * FROM GetPoint");
    auto empty = OpenPoints();
    EXPECT_TRUE(empty->BOF());
    EXPECT_TRUE(empty->EOF_());
    EXPECT_EQ(0, empty->RecordCount());
    EXPECT_EQ(WhatThrew([&] { empty->MoveFirst(); }), Engine("No current record."));
}

TEST_F(JetRecordsetTest, AddedRowsStayAtTheEndUntilRequery)
{
    auto rs = OpenPoints();
    rs->MoveFirst();
    rs->AddNew();
    rs->SetValue(rs->FieldIndex("ID"), jet::Value::MakeInt(0));
    rs->SetValue(rs->FieldIndex("Dist"), jet::Value::MakeText("5.5"));
    rs->Update();
    EXPECT_EQ(1, rs->GetValue(rs->FieldIndex("ID")).i);   // the current record is kept
    EXPECT_EQ((std::vector<int64_t>{1, 2, 3, 4, 5, 0}), Ids(*rs));
    rs->SetBookmark(rs->LastModified());
    EXPECT_DOUBLE_EQ(5.5, rs->GetValue(rs->FieldIndex("Dist")).d);
    rs->Requery();
    EXPECT_EQ((std::vector<int64_t>{0, 1, 2, 3, 4, 5}), Ids(*rs));
}

TEST_F(JetRecordsetTest, DeletedRowsAreHoles)
{
    auto rs = OpenPoints();
    rs->SetAbsolutePosition(1);
    rs->Delete();
    EXPECT_EQ(WhatThrew([&] { rs->GetValue(0); }), Engine("Record is deleted."));
    rs->MoveNext();
    EXPECT_EQ(3, rs->GetValue(0).i);
    EXPECT_EQ(4, rs->RecordCount());
    EXPECT_EQ((std::vector<int64_t>{1, 3, 4, 5}), Ids(*rs));

    // A row deleted by a statement stays in place and answers "deleted".
    rs->MoveFirst();
    rs->MoveNext();
    const int32_t bm = rs->Bookmark();
    Exec("DELETE * FROM GetPoint WHERE ID=3");
    EXPECT_EQ(WhatThrew([&] { rs->GetValue(0); }), Engine("Record is deleted."));
    EXPECT_EQ(WhatThrew([&] { rs->Edit(); }), Engine("Record is deleted."));
    rs->MoveFirst();
    EXPECT_EQ(WhatThrew([&] { rs->SetBookmark(bm); }), Engine("Record is deleted."));
    ASSERT_EQ(1u, log.Errors().size());
    EXPECT_EQ("Record is deleted.", log.Errors()[0].Description);
}

TEST_F(JetRecordsetTest, BookmarksSurviveEditsOfOtherRowsAndAreSharedWithClones)
{
    auto rs = OpenPoints();
    rs->SetAbsolutePosition(3);
    const int32_t fourth = rs->Bookmark();
    rs->MoveFirst();
    rs->Edit();
    rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeReal(1.25));
    rs->Update();
    Exec("UPDATE GetPoint SET Memo=\"x\" WHERE ID=2");
    rs->MoveLast();
    rs->SetBookmark(fourth);
    EXPECT_EQ(4, rs->GetValue(0).i);
    EXPECT_EQ(3, rs->AbsolutePosition());

    auto clone = rs->Clone();
    EXPECT_TRUE(clone->BOF());
    clone->SetBookmark(fourth);
    EXPECT_EQ(4, clone->GetValue(0).i);
    clone->MoveFirst();
    EXPECT_DOUBLE_EQ(1.25, clone->GetValue(clone->FieldIndex("H")).d);   // edits show in the clone
    clone->SetAbsolutePosition(1);
    EXPECT_EQ("x", clone->GetValue(clone->FieldIndex("Memo")).s);         // and so do statements
    EXPECT_EQ(WhatThrew([&] { rs->SetBookmark(987654); }), Engine("Not a valid bookmark."));
}

TEST_F(JetRecordsetTest, EditRulesAndErrors)
{
    auto rs = OpenPoints();
    EXPECT_EQ(WhatThrew([&] { rs->SetValue(1, jet::Value::MakeText("a")); }),
              Engine("Update or CancelUpdate without AddNew or Edit."));
    EXPECT_EQ(WhatThrew([&] { rs->Update(); }), Engine("Update or CancelUpdate without AddNew or Edit."));
    rs->Edit();
    EXPECT_EQ(jet::dbEditInProgress, rs->EditMode());
    EXPECT_EQ(WhatThrew([&] { rs->SetValue(rs->FieldIndex("Angle"), jet::Value::MakeText("北偏东145度30分20秒")); }),
              Engine("The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data."));
    EXPECT_EQ(WhatThrew([&] { rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeText("abc")); }),
              Engine("Data type conversion error."));
    rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeText("7.5"));
    EXPECT_DOUBLE_EQ(7.5, rs->GetValue(rs->FieldIndex("H")).d);
    rs->CancelUpdate();
    EXPECT_DOUBLE_EQ(101, rs->GetValue(rs->FieldIndex("H")).AsReal());

    auto hist = jet::Recordset::Open(db, "Histogram", jet::dbOpenDynaset, 0, jet::dbOptimistic);
    hist->AddNew();
    EXPECT_EQ("X = ? , Y = ?", hist->GetValue(hist->FieldIndex("Coordinate")).s);   // defaults show at once
    hist->SetValue(hist->FieldIndex("ZKNumber"), jet::Value::MakeText("ZK1"));
    EXPECT_EQ(WhatThrew([&] { hist->Update(); }),
              Engine("The field 'Histogram.Altitude' cannot contain a Null value because the Required property for this field is set to True.  Enter a value in this field."));
    EXPECT_EQ(jet::dbEditAdd, hist->EditMode());   // still adding after the refusal
    for (const char* f : {"Altitude", "Depth"}) hist->SetValue(hist->FieldIndex(f), jet::Value::MakeInt(1));
    for (const char* f : {"Scale", "Structure", "Groundwater"}) hist->SetValue(hist->FieldIndex(f), jet::Value::MakeText(""));
    hist->SetValue(hist->FieldIndex("HaveRock"), jet::Value::MakeText("yes"));
    hist->SetValue(hist->FieldIndex("BeginDate"), jet::Value::MakeText("2006-4-7"));
    hist->Update();
    EXPECT_EQ("-1|38814", Scalar("Select HaveRock, BeginDate From Histogram"));
}

// A field refuses what its column cannot hold with the conversion error, at
// the moment it is given, and converts the rest as Execute does.
// Values are converted to the field's type whether the caller keeps the value
// it gives or gives it up: both ways store and refuse alike.
TEST_F(JetRecordsetTest, FieldsConvertWhatTheyAreGiven)
{
    auto rs = OpenPoints();
    rs->Edit();
    const int h = rs->FieldIndex("H"), id = rs->FieldIndex("ID"), angle = rs->FieldIndex("Angle");
    const int conversion = jet::errTypeConversion, tooSmall = jet::errFieldTooSmall;
    struct Case { int field; jet::Value given; const char* expect; int error = 0; };
    const Case cases[] = {
        {h, jet::Value::MakeText("12,5"), "12.5"},
        {h, jet::Value::MakeText(" 3e2 "), "300"},
        {h, jet::Value::MakeText("abc"), nullptr, conversion},
        {h, jet::Value::MakeText("1e400"), nullptr, conversion},
        {h, jet::Value::MakeReal(HUGE_VAL), nullptr, conversion},
        {h, jet::Value::MakeReal(std::nan("")), nullptr, conversion},
        {h, jet::Value::MakeBlob("\x01"), nullptr, conversion},
        {id, jet::Value::MakeReal(2.5), "2"},
        {id, jet::Value::MakeText("2147483648"), nullptr, conversion},
        // Text fields count characters, not bytes, and take numbers as text.
        {angle, jet::Value::MakeText("剖面方向北偏东三十度"), "剖面方向北偏东三十度"},
        {angle, jet::Value::MakeText("剖面方向北偏东三十一度"), nullptr, tooSmall},
        {angle, jet::Value::MakeText("12345678901"), nullptr, tooSmall},
        {angle, jet::Value::MakeReal(1.5), "1.5"},
        {angle, jet::Value::MakeInt(-7), "-7"},
        {angle, jet::Value::MakeBlob("ab"), "ab"},
        {angle, jet::Value(), ""},
    };
    for (const bool kept : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kept ? "kept " : "given up ") + c.given.s);
            try {
                if (kept) rs->SetValue(c.field, c.given);
                else rs->SetValue(c.field, jet::Value(c.given));
                EXPECT_NE(nullptr, c.expect);
                if (c.expect) {
                    EXPECT_EQ(c.expect, Text(rs->GetValue(c.field)));
                }
            } catch (const jet::EngineError& e) {
                EXPECT_EQ(nullptr, c.expect);
                EXPECT_EQ(c.error, e.Number());
            }
        }
    }
    rs->CancelUpdate();
    EXPECT_EQ("101", Text(rs->GetValue(h)));
    // The refusal's text.
    rs->Edit();
    EXPECT_EQ(WhatThrew([&] { rs->SetValue(h, jet::Value::MakeText("abc")); }), Engine("Data type conversion error."));
    rs->CancelUpdate();
}

// A row deleted elsewhere never comes back under its id as another row,
// however the next rows are added: a dynaset that holds the id reports the
// record deleted, and an edit there writes into no other row.
TEST_F(JetRecordsetTest, RowIdsAreNeverGivenTwice)
{
    Exec("INSERT INTO HandKeyInput (ID, H) VALUES (90, 9)");
    Exec("INSERT INTO HandKeyInput (ID, H) VALUES (91, 9)");
    struct Case { const char* how; std::function<void(jet::Recordset&)> add; int64_t rows; };
    const Case cases[] = {
        {"a recordset adds", [](jet::Recordset& rs) {
             rs.AddNew();
             rs.SetValue(rs.FieldIndex("ID"), jet::Value::MakeInt(90));
             rs.Update();
         }, 3},
        {"a statement adds", [&](jet::Recordset&) { Exec("INSERT INTO GetPoint (ID) VALUES (90)"); }, 3},
        {"a copy adds two", [&](jet::Recordset&) { Exec("INSERT INTO GetPoint (ID) SELECT ID FROM HandKeyInput"); }, 4},
        {"a transaction adds", [&](jet::Recordset& rs) {
             db->BeginTrans();
             rs.AddNew();
             rs.SetValue(rs.FieldIndex("ID"), jet::Value::MakeInt(90));
             rs.Update();
             db->CommitTrans();
         }, 3},
    };
    for (const Case& c : cases) {
        Exec("DELETE * FROM GetPoint");
        for (int i = 1; i <= 3; ++i) Exec("INSERT INTO GetPoint (ID, H) VALUES (" + std::to_string(i) + ", 1)");
        auto shown = OpenPoints();
        auto other = jet::Recordset::Open(db, "GetPoint", jet::dbOpenDynaset, 0, jet::dbOptimistic);
        other->MoveLast();
        other->Delete();   // the row with the highest id
        c.add(*other);
        shown->MoveLast();
        EXPECT_EQ(WhatThrew([&] { shown->GetValue(0); }), Engine("Record is deleted.")) << c.how;
        EXPECT_EQ(WhatThrew([&] { shown->Edit(); }), Engine("Record is deleted.")) << c.how;
        EXPECT_EQ("1", Scalar("Select Count(*) From GetPoint Where ID=90 And H Is Null")) << c.how;
        shown->Requery();
        EXPECT_EQ(c.rows, shown->RecordCount()) << c.how;
    }
}

TEST_F(JetRecordsetTest, FindAndSeek)
{
    Exec("UPDATE GetPoint SET Memo=\"ZK\"\"1\" WHERE ID=4");
    auto rs = OpenPoints();
    rs->FindFirst("([Memo]  = \"zk\"\"1\")");
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(4, rs->GetValue(0).i);
    rs->FindNext("H > 101");
    EXPECT_EQ(5, rs->GetValue(0).i);
    rs->FindPrevious("H > 101 AND ID <> 4");
    EXPECT_EQ(3, rs->GetValue(0).i);
    rs->FindLast("[Memo] LIKE LCASE(\"zk*\")");
    EXPECT_EQ(4, rs->GetValue(0).i);
    rs->FindFirst("H > 1000");
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(4, rs->GetValue(0).i);
    EXPECT_EQ(WhatThrew([&] { rs->FindFirst("Nope = 1"); }),
              Engine("The Microsoft Jet database engine does not recognize 'Nope' as a valid field name or expression."));

    Exec("INSERT INTO SectionLine (SectionNumber) VALUES (\"B\")");
    Exec("INSERT INTO SectionLine (SectionNumber) VALUES (\"A\")");
    auto table = jet::Recordset::Open(db, "SectionLine", jet::dbOpenTable, 0, jet::dbOptimistic);
    EXPECT_EQ(WhatThrew([&] { table->Seek("=", {jet::Value::MakeInt(2)}); }),
              Engine("Operation invalid without a current index."));
    table->SetIndex("PrimaryKey");
    table->Seek("=", {jet::Value::MakeInt(2)});
    ASSERT_FALSE(table->NoMatch());
    EXPECT_EQ("A", table->GetValue(table->FieldIndex("SectionNumber")).s);
    table->Seek(">=", {jet::Value::MakeInt(3)});
    EXPECT_TRUE(table->NoMatch());
    table->Seek("<", {jet::Value::MakeInt(3)});
    EXPECT_EQ(2, table->GetValue(0).i);
    EXPECT_EQ(WhatThrew([&] { table->SetIndex("Missing"); }),
              Engine("'Missing' isn't an index in this table.  Look in the Indexes collection of the TableDef object to determine the valid index names."));
}

TEST_F(JetRecordsetTest, SortAndFilterOpenANewRecordset)
{
    auto rs = jet::Recordset::Open(db, "GetPoint", jet::dbOpenDynaset, 0, jet::dbOptimistic);
    rs->Sort = "[Dist] DESC";
    rs->Filter = "H >= 103";
    auto sorted = rs->OpenRecordset(jet::dbOpenDynaset, 0);
    EXPECT_EQ((std::vector<int64_t>{5, 4, 3}), Ids(*sorted));
    auto snap = sorted->OpenRecordset(jet::dbOpenSnapshot, 0);
    EXPECT_FALSE(snap->Updatable());
    EXPECT_EQ(3, snap->RecordCount());
    EXPECT_EQ(WhatThrew([&] { snap->Edit(); }), Engine("Cannot update. Database or object is read-only."));
}

TEST_F(JetRecordsetTest, FieldsDescribeTheirColumns)
{
    auto rs = jet::Recordset::Open(db, "Select ID, Angle, Max(H) As MaxH From GetPoint", jet::dbOpenDynaset, 0, jet::dbOptimistic);
    EXPECT_EQ(jet::dbLong, rs->Field(0).def.type);
    EXPECT_EQ(jet::dbText, rs->Field(1).def.type);
    EXPECT_EQ(10, rs->Field(1).def.size);
    EXPECT_EQ("MaxH", rs->Field(2).def.name);
    EXPECT_EQ(jet::dbDouble, rs->Field(2).def.type);
    auto sl = jet::Recordset::Open(db, "SectionLine", jet::dbOpenDynaset, 0, jet::dbOptimistic);
    const auto& id = sl->Field(0).def;
    EXPECT_TRUE(id.attributes & jet::dbAutoIncrField);
    EXPECT_EQ("\"工程地质剖面图\"", sl->Field(1).def.defaultValue);
    EXPECT_EQ(jet::dbLongBinary, sl->Field(sl->FieldIndex("SectionData")).def.type);
    auto hist = jet::Recordset::Open(db, "Histogram", jet::dbOpenDynaset, 0, jet::dbOptimistic);
    EXPECT_EQ("Short Date", hist->Field(hist->FieldIndex("BeginDate")).def.format);
    EXPECT_TRUE(hist->Field(0).def.required);
}

}  // namespace

namespace {

// Rows are read in runs; a long table walked both ways still shows every
// row's current values and its holes.
TEST_F(JetRecordsetTest, LongWalksBothWaysSeeChangesAndHoles)
{
    db->BeginTrans();
    for (int i = 6; i <= 200; ++i) Exec("INSERT INTO GetPoint (ID, H) VALUES (" + std::to_string(i) + ", " + std::to_string(i) + ")");
    db->CommitTrans();
    auto rs = OpenPoints();
    EXPECT_EQ(200, rs->RecordCount());
    rs->MoveLast();
    int64_t expect = 200;
    while (!rs->BOF()) {
        ASSERT_EQ(expect--, rs->GetValue(0).i);
        rs->MovePrevious();
    }
    Exec("UPDATE GetPoint SET Memo=\"late\" WHERE ID=150");
    Exec("DELETE * FROM GetPoint WHERE ID=100");
    rs->MoveFirst();
    int holes = 0;
    while (!rs->EOF_()) {
        const Thrown thrown = WhatThrew([&] {
            const int64_t id = rs->GetValue(0).i;
            if (id == 150) {
                EXPECT_EQ("late", rs->GetValue(rs->FieldIndex("Memo")).s);
            }
        });
        if (thrown == jettest::kRecordDeleted) ++holes;
        rs->MoveNext();
    }
    EXPECT_EQ(1, holes);
}

}  // namespace

namespace {

// A table whose key is indexed still lists its rows in the order they were
// added, and rows of equal sort keys keep that order.
TEST_F(JetRecordsetTest, IndexedTablesKeepTheOrderRowsWereAdded)
{
    for (const char* n : {"ZK1", "zk2", "ZK3", "AB", "ZK10"})
        Exec(std::string("INSERT INTO SectionLine (SectionNumber) VALUES (\"") + n + "\")");
    db->CreateIndex("SectionLine", jet::IndexDef{"ByNumber", false, true, {{"SectionNumber", false}}});
    EXPECT_EQ((std::vector<std::string>{"ZK1", "zk2", "ZK3", "AB", "ZK10"}), Column("Select SectionNumber From SectionLine"));
    auto rs = jet::Recordset::Open(db, "SectionLine", jet::dbOpenDynaset, 0, jet::dbOptimistic);
    std::vector<std::string> names;
    for (; !rs->EOF_(); rs->MoveNext()) names.push_back(rs->GetValue(rs->FieldIndex("SectionNumber")).s);
    EXPECT_EQ((std::vector<std::string>{"ZK1", "zk2", "ZK3", "AB", "ZK10"}), names);
    Exec("UPDATE GetPoint SET Dist=7");
    auto ties = jet::Recordset::Open(db, "Select ID From GetPoint Order By Dist", jet::dbOpenDynaset, 0, jet::dbOptimistic);
    EXPECT_EQ((std::vector<int64_t>{1, 2, 3, 4, 5}), Ids(*ties));
}

}  // namespace

// Emptying a recordset in one call deletes what Delete and MoveNext from the
// first row on delete: only the rows the recordset holds, stepping over rows
// deleted elsewhere; the ids given back are never given again, other
// recordsets see holes, and a rollback brings every row back.
TEST_F(JetRecordsetTest, DeleteAllDeletesWhatARowByRowDeleteWould)
{
    struct TOutcome {
        std::vector<std::string> Stored, AfterRollback;
        std::vector<int64_t> ShownAfterRollback;
        int64_t Count = -1;
        bool Eof = false;
        Thrown Watcher;
        bool operator==(const TOutcome&) const = default;
    };
    using TSetUp = std::function<void(jet::Recordset&)>;
    // ReadFirst reads every row before emptying, so that the recordset knows
    // of the rows deleted elsewhere already.
    auto run = [&](const std::string& Source, const TSetUp& SetUp, bool ReadFirst, bool InOneCall) {
        Exec("DELETE * FROM GetPoint");
        for (int i = 1; i <= 5; ++i) Exec("INSERT INTO GetPoint (ID, H) VALUES (" + std::to_string(i) + ", 1)");
        auto rs = jet::Recordset::Open(db, Source, jet::dbOpenDynaset, 0, jet::dbOptimistic);
        auto watcher = jet::Recordset::Open(db, "GetPoint", jet::dbOpenDynaset, 0, jet::dbOptimistic);
        SetUp(*rs);
        TOutcome out;
        auto empty = [&] {
            if (ReadFirst && rs->RecordCount() > 0) {
                for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
                    try {
                        rs->GetValue(0);
                    } catch (const jet::EngineError&) {
                    }
                }
            }
            if (InOneCall) {
                rs->DeleteAll();
                return;
            }
            if (rs->RecordCount() == 0) return;
            rs->MoveFirst();
            while (!rs->EOF_()) {
                try {
                    rs->Delete();
                } catch (const jet::EngineError& e) {
                    if (e.Number() != jet::errRecordDeleted) throw;
                }
                rs->MoveNext();
            }
        };
        db->BeginTrans();
        empty();
        db->Rollback();
        out.AfterRollback = Column("Select ID From GetPoint Order By ID");
        // The rows the recordset shows again, a hole as -1.
        if (rs->RecordCount() > 0) {
            for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
                try {
                    out.ShownAfterRollback.push_back(rs->GetValue(rs->FieldIndex("ID")).i);
                } catch (const jet::EngineError&) {
                    out.ShownAfterRollback.push_back(-1);
                }
            }
        }
        empty();
        out.Stored = Column("Select ID From GetPoint Order By ID");
        out.Count = rs->RecordCount();
        out.Eof = rs->EOF_();
        // A row added now takes an id no recordset has seen: the watcher's
        // first row stays deleted rather than showing the new one.
        Exec("INSERT INTO GetPoint (ID) VALUES (77)");
        watcher->MoveFirst();
        out.Watcher = WhatThrew([&] { watcher->GetValue(0); });
        return out;
    };
    const TSetUp nothing = [](jet::Recordset&) {};
    struct Case {
        const char* What;
        std::string Source;
        TSetUp SetUp;
        std::vector<std::string> Left;   // what stays stored
        bool ReadFirst = false;
    };
    const Case cases[] = {
        {"the whole table", "GetPoint", nothing, {}},
        {"in another order", "Select * From GetPoint Order By ID Desc", nothing, {}},
        {"a filtered dynaset", "Select * From GetPoint Where ID > 2", nothing, {"1", "2"}},
        {"a row added elsewhere", "GetPoint", [&](jet::Recordset&) { Exec("INSERT INTO GetPoint (ID) VALUES (9)"); },
         {"9"}},
        {"a row deleted elsewhere", "GetPoint", [&](jet::Recordset&) { Exec("DELETE * FROM GetPoint WHERE ID=3"); },
         {}},
        {"a row deleted elsewhere and seen", "GetPoint", [&](jet::Recordset&) { Exec("DELETE * FROM GetPoint WHERE ID=3"); },
         {}, true},
        {"one deleted and one added elsewhere", "GetPoint",
         [&](jet::Recordset&) {
             Exec("DELETE * FROM GetPoint WHERE ID=1");
             Exec("INSERT INTO GetPoint (ID) VALUES (9)");
         },
         {"9"}},
        {"rows added and deleted through the recordset", "GetPoint",
         [](jet::Recordset& rs) {
             rs.AddNew();
             rs.SetValue(rs.FieldIndex("ID"), jet::Value::MakeInt(8));
             rs.Update();
             rs.MoveFirst();
             rs.Delete();
         },
         {}},
        {"an empty recordset", "Select * From GetPoint Where ID > 100", nothing,
         {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TOutcome byRow = run(c.Source, c.SetUp, c.ReadFirst, false);
        const TOutcome inOneCall = run(c.Source, c.SetUp, c.ReadFirst, true);
        EXPECT_EQ(c.Left, inOneCall.Stored);
        EXPECT_TRUE(inOneCall.Eof);
        EXPECT_TRUE(byRow == inOneCall);
        EXPECT_EQ(byRow.AfterRollback, inOneCall.AfterRollback);
        EXPECT_EQ(byRow.ShownAfterRollback, inOneCall.ShownAfterRollback);
        EXPECT_EQ(byRow.Watcher, inOneCall.Watcher);
    }
}

// Texts reach the table byte for byte, a NUL inside one included, and the
// column's length rule counts them whole.
TEST_F(JetRecordsetTest, TextsAreStoredByteForByte)
{
    using namespace std::string_literals;
    const std::string fifty(50, 'x');
    const std::string texts[] = {"a", "粉土", "a\0b"s, "\0"s, fifty, "钻孔" + std::string(48, 'y')};
    auto rs = jet::Recordset::Open(db, "GetPoint", jet::dbOpenDynaset, 0, jet::dbOptimistic);
    const int id = rs->FieldIndex("ID"), memo = rs->FieldIndex("Memo"), type = rs->FieldIndex("PointType");
    for (size_t i = 0; i < std::size(texts); ++i) {
        rs->AddNew();
        rs->SetValue(id, jet::Value::MakeInt(static_cast<int64_t>(100 + i)));
        rs->SetValue(memo, jet::Value::MakeText(texts[i]));
        rs->SetValue(type, jet::Value::MakeText(texts[i]));
        rs->Update();
    }
    auto back = jet::Recordset::Open(db, "Select * From GetPoint Where ID >= 100 Order By ID", jet::dbOpenSnapshot, 0,
                                     jet::dbOptimistic);
    for (const std::string& text : texts) {
        ASSERT_FALSE(back->EOF_());
        EXPECT_EQ(text, back->GetValue(back->FieldIndex("Memo")).s);
        EXPECT_EQ(text, back->GetValue(back->FieldIndex("PointType")).s);
        back->MoveNext();
    }
    // One character more than the column holds is refused on the way in.
    rs->AddNew();
    EXPECT_EQ(WhatThrew([&] { rs->SetValue(type, jet::Value::MakeText(fifty + "z")); }),
              Engine("The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data."));
    rs->CancelUpdate();
}

namespace {

// A table walked through an index shows a new row in its place in the
// index's order at once (ties after the rows equal to it, a null first going
// up and last going down), while every cursor on the rows, clones included,
// stays on its row. A dynaset still shows new rows at its end.
TEST_F(JetRecordsetTest, ATableWalkedThroughAnIndexShowsNewRowsInTheirPlace)
{
    db->CreateIndex("GetPoint", jet::IndexDef{"ByTypeHeight", false, false, {{"PointType", false}, {"H", true}}});
    auto table = jet::Recordset::Open(db, "GetPoint", jet::dbOpenTable, 0, jet::dbOptimistic);
    table->SetIndex("ByTypeHeight");
    ASSERT_EQ((std::vector<int64_t>{5, 4, 3, 2, 1}), Ids(*table));
    auto clone = table->Clone();
    table->MoveFirst();
    table->MoveNext();
    table->MoveNext();   // on ID 3
    clone->SetBookmark(table->Bookmark());
    table->MoveFirst();
    table->MoveNext();   // on ID 4
    auto dynaset = OpenPoints();

    struct Case {
        int64_t Id;
        const char* PointType;   // nullptr: null
        bool HasHeight;
        double H;
        std::vector<int64_t> Order;
    };
    const Case cases[] = {
        {6, "地形点", true, 103, {5, 4, 3, 6, 2, 1}},             // equal to ID 3: after it
        {7, "地形点", false, 0, {5, 4, 3, 6, 2, 1, 7}},           // no height: last going down
        {8, nullptr, true, 1, {8, 5, 4, 3, 6, 2, 1, 7}},          // no type: first going up
        {9, "钻孔位置", true, 200, {8, 5, 4, 3, 6, 2, 1, 7, 9}},  // a later type: after all
    };
    const int id = table->FieldIndex("ID"), type = table->FieldIndex("PointType"), h = table->FieldIndex("H");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        for (jet::Recordset* rs : {table.get(), dynaset.get()}) {
            rs->AddNew();
            rs->SetValue(id, jet::Value::MakeInt(c.Id + (rs == dynaset.get() ? 100 : 0)));
            if (c.PointType) rs->SetValue(type, jet::Value::MakeText(c.PointType));
            if (c.HasHeight) rs->SetValue(h, jet::Value::MakeReal(c.H));
            rs->Update();
        }
        EXPECT_EQ(4, table->GetValue(id).i) << "the walking cursor stays on its row";
        EXPECT_EQ(3, clone->GetValue(id).i) << "and so does the clone's";
        std::vector<int64_t> order;
        for (clone->MoveFirst(); !clone->EOF_(); clone->MoveNext()) {
            const int64_t i = clone->GetValue(id).i;
            if (i < 100) order.push_back(i);
        }
        EXPECT_EQ(c.Order, order);
        clone->SetBookmark(table->Bookmark());
        clone->MoveNext();   // back on ID 3
    }
    std::vector<int64_t> appended = Ids(*dynaset);
    EXPECT_EQ((std::vector<int64_t>{1, 2, 3, 4, 5, 106, 107, 108, 109}), appended) << "a dynaset keeps them at its end";
}

// Bookmarks are found by a map of the rows' keys that is made when the first
// one is asked for: whatever happened to the rows before, every row's
// bookmark must lead back to it, and a removed row's must answer "deleted".
TEST_F(JetRecordsetTest, EveryBookmarkLeadsToItsRowWhateverCameBeforeTheFirstLookUp)
{
    auto add = [](jet::Recordset& rs, int id, double h) {
        rs.AddNew();
        rs.SetValue(rs.FieldIndex("ID"), jet::Value::MakeInt(id));
        rs.SetValue(rs.FieldIndex("H"), jet::Value::MakeReal(h));
        rs.Update();
    };
    struct Case {
        const char* Name;
        // Opens the recordset and changes its rows; Gone is set to the
        // bookmark of a row removed on the way (0: none).
        std::function<std::shared_ptr<jet::Recordset>(int32_t& Gone)> Change;
        std::vector<int64_t> Ids;   // the rows a walk then shows
    };
    const Case cases[] = {
        {"nothing", [&](int32_t&) { return OpenPoints(); }, {1, 2, 3, 4, 5}},
        {"a row deleted",
         [&](int32_t& Gone) {
             auto rs = OpenPoints();
             rs->SetAbsolutePosition(1);
             Gone = rs->Bookmark();
             rs->Delete();
             return rs;
         },
         {1, 3, 4, 5}},
        {"a row added at the end",
         [&](int32_t&) {
             auto rs = OpenPoints();
             add(*rs, 9, 1);
             return rs;
         },
         {1, 2, 3, 4, 5, 9}},
        {"a row added between others of an index",
         [&](int32_t&) {
             db->CreateIndex("GetPoint", jet::IndexDef{"ByHeight", false, false, {{"H", false}}});
             auto table = jet::Recordset::Open(db, "GetPoint", jet::dbOpenTable, 0, jet::dbOptimistic);
             table->SetIndex("ByHeight");
             add(*table, 9, 102.5);
             return table;
         },
         {1, 2, 9, 3, 4, 5}},
        {"rows read again in another order after a look-up",
         [&](int32_t&) {
             auto rs = OpenPoints();
             rs->SetAbsolutePosition(3);
             rs->SetBookmark(rs->Bookmark());
             Exec("UPDATE GetPoint SET ID = 6 - ID");
             rs->Requery();
             return rs;
         },
         {1, 2, 3, 4, 5}},
        {"a row added and one deleted, then taken back",
         [&](int32_t& Gone) {
             auto rs = OpenPoints();
             db->BeginTrans();
             add(*rs, 9, 1);
             Gone = rs->LastModified();
             rs->SetAbsolutePosition(0);
             rs->Delete();
             db->Rollback();
             return rs;
         },
         {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Exec("DELETE * FROM GetPoint");
        for (int i = 1; i <= 5; ++i)
            Exec("INSERT INTO GetPoint (ID, PointType, H) VALUES (" + std::to_string(i) + ", \"地形点\", " +
                 std::to_string(100 + i) + ")");
        int32_t gone = 0;
        std::shared_ptr<jet::Recordset> rs = c.Change(gone);
        const int id = rs->FieldIndex("ID");
        std::vector<std::pair<int32_t, int64_t>> rows;
        std::vector<int64_t> shown;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            rows.emplace_back(rs->Bookmark(), rs->GetValue(id).i);
            shown.push_back(rows.back().second);
        }
        EXPECT_EQ(c.Ids, shown);
        // Every other row from the last back, then the rest: rows next to the
        // cursor are found without the map, the others through it.
        std::vector<size_t> order;
        const size_t last = rows.size() - 1;
        for (size_t k = rows.size(); k-- > 0;) if (k % 2 == last % 2) order.push_back(k);
        for (size_t k = rows.size(); k-- > 0;) if (k % 2 != last % 2) order.push_back(k);
        for (size_t k : order) {
            rs->SetBookmark(rows[k].first);
            EXPECT_EQ(rows[k].second, rs->GetValue(id).i) << "row " << k;
        }
        if (gone) EXPECT_EQ(WhatThrew([&] { rs->SetBookmark(gone); }), Engine("Record is deleted."));
        EXPECT_EQ(WhatThrew([&] { rs->SetBookmark(987654); }), Engine("Not a valid bookmark."));
        if (c.Name == std::string("a row added between others of an index")) db->DeleteIndex("GetPoint", "ByHeight");
    }
}


// ---- runs of writes --------------------------------------------------------------------------------

// A row's values for UpdateRows: its ID, its Memo, or neither.
struct TRunRow {
    std::optional<int> Id;
    std::optional<std::string> Memo;
};

// Rows 1 to Count of GetPoint, walked by H from the highest down, so that
// the recordset's order is not the order of the row ids.
class JetRunWritesTest : public JetFixture {
protected:
    void Fill(int Count)
    {
        Exec("DELETE * FROM GetPoint");
        for (int i = 1; i <= Count; ++i)
            Exec("INSERT INTO GetPoint (ID, H, Memo) VALUES (" + std::to_string(i) + ", " + std::to_string(100 + i) +
                 ", \"m" + std::to_string(i) + "\")");
    }
    std::shared_ptr<jet::Recordset> OpenByH()
    {
        return jet::Recordset::Open(db, "SELECT * FROM GetPoint ORDER BY H DESC", jet::dbOpenDynaset, 0,
                                    jet::dbOptimistic);
    }
    // Writes the rows' values from the recordset's current row on.
    static void Write(jet::Recordset& Rs, const std::vector<TRunRow>& Rows)
    {
        const std::vector<int> fields = {Rs.FieldIndex("ID"), Rs.FieldIndex("Memo")};
        Rs.UpdateRows(fields, Rows.size(), [&](size_t Row, size_t K, jet::Value& Out) {
            const TRunRow& r = Rows[Row];
            if (K == 0 && r.Id) Out = jet::Value::MakeInt(*r.Id);
            else if (K == 1 && r.Memo) Out = jet::Value::MakeText(*r.Memo);
            else return false;
            return true;
        });
    }
    // Every row as "ID/H/Memo", by H from the highest down, read through Rs.
    static std::vector<std::string> Stored(jet::Recordset& Rs)
    {
        std::vector<std::string> out;
        if (Rs.RecordCount() == 0) return out;
        for (Rs.MoveFirst(); !Rs.EOF_(); Rs.MoveNext())
            out.push_back(Text(Rs.GetValue(Rs.FieldIndex("ID"))) + "/" + Text(Rs.GetValue(Rs.FieldIndex("H"))) + "/" +
                          Text(Rs.GetValue(Rs.FieldIndex("Memo"))));
        return out;
    }
};

// However many rows a run of writes is given, and however they mix rows
// given both fields, one, or none, each row ends as its own Edit and Update
// would leave it; the rows after the last one given keep their values, the
// cursor stands on the first of them, and the recordset itself reads the
// new values at once.
TEST_F(JetRunWritesTest, EveryCountOfRowsIsWrittenAsRowByRow)
{
    constexpr int kTable = 150;
    // Every row both fields; or a mix, where every fifth row is left alone
    // and every seventh gives its ID only. A whole run is 128 rows, what is
    // left of one goes 16 at a time, then one by one.
    for (const bool mixed : {false, true}) {
        for (const int count : {0, 1, 15, 16, 17, 32, 33, 127, 128, 129, 143, 144, 145}) {
            const std::string name = (mixed ? "mixed, " : "both fields, ") + std::to_string(count) + " rows";
            Fill(kTable);
            auto rs = OpenByH();
            // Every row read once before, as a walk that gathers the values
            // reads them, and the first again, where the writes begin.
            Stored(*rs);
            rs->MoveFirst();
            rs->GetValue(rs->FieldIndex("ID"));
            std::vector<TRunRow> rows;
            std::vector<std::string> expected;
            int lastH = 0;   // the H of the last row given values
            for (int i = 0; i < kTable; ++i) {
                const int h = 100 + kTable - i;   // the row's H, its place by H
                TRunRow r;
                if (i < count && !(mixed && i % 5 == 3)) {
                    r.Id = 1000 + i;
                    if (!(mixed && i % 7 == 4)) r.Memo = "新" + std::to_string(i);
                }
                if (i < count) rows.push_back(r);
                expected.push_back((r.Id ? std::to_string(*r.Id) : std::to_string(h - 100)) + "/" + std::to_string(h) +
                                   "/" + (r.Memo ? *r.Memo : "m" + std::to_string(h - 100)));
                if (r.Id) lastH = h;
            }
            Write(*rs, rows);
            EXPECT_EQ(count, rs->AbsolutePosition()) << name;   // found without reading a row
            EXPECT_EQ(Stored(*rs), expected) << name;
            EXPECT_EQ(Stored(*OpenByH()), expected) << name;
            if (lastH) {
                rs->SetBookmark(rs->LastModified());
                EXPECT_EQ(static_cast<double>(lastH), rs->GetValue(rs->FieldIndex("H")).AsReal()) << name;
            }
        }
    }
}

// Rows walked in the order of their ids and given numbers that go up with
// them, as a table numbered in the order its rows were added and moved on by
// one point: each row ends as its own Edit and Update would leave it, at the
// edges of the runs and where the run breaks, a row refused or gone
// elsewhere among them as row by row has it.
TEST_F(JetRunWritesTest, NumbersFollowingTheRowIdsAreWrittenAsRowByRow)
{
    constexpr int kTable = 60;
    const Thrown refused = Engine("Data type conversion error.");
    const struct {
        const char* Name;
        int Count;                 // rows given values, from the first
        int Break = -1;            // this row's number does not follow the one before
        int Alone = -1;            // this row is given nothing
        int WithMemo = -1;         // this row is given a Memo as well
        int Refused = -1;          // this row's number is refused by the table
        int Gone = -1;             // this row is deleted elsewhere after the walk read it
    } cases[] = {
        {"15 rows", 15},
        {"16 rows", 16},
        {"17 rows", 17},
        {"every row", kTable},
        {"a break after 15 rows", 40, 15},
        {"a break after 16 rows", 40, 16},
        {"a break at the last row", 40, 39},
        {"a row left alone after 16 rows", 40, -1, 16},
        {"a row left alone after 15 rows", 40, -1, 15},
        {"a row given a Memo as well", 40, -1, -1, 20},
        {"the first row refused", 40, -1, -1, -1, 0},
        {"the 17th row refused", 40, -1, -1, -1, 16},
        {"the last row refused", 40, -1, -1, -1, 39},
        {"a row gone", 40, -1, -1, -1, -1, 20},
        {"the last row gone", 40, -1, -1, -1, -1, 39},
    };
    for (const auto& c : cases) {
        Fill(kTable);
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db->Handle(),
                                          "CREATE TRIGGER IF NOT EXISTS refuse_zero BEFORE UPDATE OF ID ON GetPoint "
                                          "WHEN NEW.ID = 0 BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                          nullptr, nullptr, nullptr));
        auto rs = jet::Recordset::Open(db, "SELECT * FROM GetPoint ORDER BY H", jet::dbOpenDynaset, 0,
                                       jet::dbOptimistic);
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) rs->GetValue(0);
        rs->MoveFirst();
        if (c.Gone >= 0) Exec("DELETE * FROM GetPoint WHERE H = " + std::to_string(101 + c.Gone));
        std::vector<TRunRow> rows;
        for (int i = 0; i < c.Count; ++i) {
            TRunRow r;
            if (i != c.Alone) r.Id = i == c.Refused ? 0 : 1000 + i + (c.Break >= 0 && i >= c.Break ? 7 : 0);
            if (i == c.WithMemo) r.Memo = "新";
            rows.push_back(r);
        }
        // Row by row: the values of a row gone go to the row after it, and
        // a refused row keeps its number and those after it theirs.
        std::vector<std::string> expected;
        for (int place = 0, given = 0; place < kTable; ++place) {
            if (place == c.Gone) continue;
            const std::string h = std::to_string(101 + place), memo = "m" + std::to_string(place + 1);
            const bool written = given < c.Count && (c.Refused < 0 || given < c.Refused);
            const TRunRow r = written ? rows[static_cast<size_t>(given)] : TRunRow{};
            if (given < c.Count) ++given;
            expected.push_back((r.Id ? std::to_string(*r.Id) : std::to_string(place + 1)) + "/" + h + "/" +
                               (r.Memo ? *r.Memo : memo));
        }
        if (c.Refused >= 0) {
            EXPECT_EQ(WhatThrew([&] { Write(*rs, rows); }), refused) << c.Name;
        } else {
            Write(*rs, rows);
        }
        auto check = jet::Recordset::Open(db, "SELECT * FROM GetPoint ORDER BY H", jet::dbOpenDynaset, 0,
                                          jet::dbOptimistic);
        std::vector<std::string> stored;
        for (; !check->EOF_(); check->MoveNext())
            stored.push_back(Text(check->GetValue(check->FieldIndex("ID"))) + "/" +
                             Text(check->GetValue(check->FieldIndex("H"))) + "/" +
                             Text(check->GetValue(check->FieldIndex("Memo"))));
        EXPECT_EQ(stored, expected) << c.Name;
    }
}

// A row that refuses its value part-way through a run raises its error with
// the rows before it written and the rows from it on as they were, wherever
// it stands among the runs; inside a transaction, a rollback then leaves the
// table as it was. Rows gone meanwhile are stepped over wherever they stand.
TEST_F(JetRunWritesTest, ARowRefusedPartWayKeepsTheRowsBeforeIt)
{
    constexpr int kTable = 34;
    constexpr int kLongTable = 130;   // a whole run of 128 rows and two more
    const std::string memoTooLong(300, 'x');
    const Thrown tooSmall = Engine("The field is too small to accept the amount of data you attempted to add. Try "
                                   "inserting or pasting less data.");
    const Thrown refused = Engine("Data type conversion error.");
    const struct {
        const char* Name;
        int Refused;               // the row that refuses, by place
        bool Text;                 // refused for its Memo's length rather than by the table
        bool InTransaction;
        Thrown Error;
        int Table = kTable;        // rows in the table, every one given values
    } cases[] = {
        {"the first row", 0, false, false, refused},
        {"the last row of the first run", 15, false, false, refused},
        {"the first row of the second run", 16, false, false, refused},
        {"the last row of the second run", 31, false, false, refused},
        {"the last row", 33, false, false, refused},
        {"a text too long, in the second run", 16, true, false, tooSmall},
        {"in a transaction", 20, false, true, refused},
        // The rows go in the order of their ids, the reverse of the recordset's.
        {"the first row of a whole run", 0, false, false, refused, kLongTable},
        {"the last row of a whole run", 127, false, false, refused, kLongTable},
        {"the first row after a whole run", 128, false, false, refused, kLongTable},
        {"the last row after a whole run", 129, false, false, refused, kLongTable},
        {"a text too long, in a whole run", 64, true, false, tooSmall, kLongTable},
        {"after a whole run, in a transaction", 129, false, true, refused, kLongTable},
    };
    for (const auto& c : cases) {
        Fill(c.Table);
        // The table refuses ID 0 while the statement runs, as a rule of its own would.
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db->Handle(),
                                          "CREATE TRIGGER IF NOT EXISTS refuse_zero BEFORE UPDATE OF ID ON GetPoint "
                                          "WHEN NEW.ID = 0 BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                          nullptr, nullptr, nullptr));
        auto rs = OpenByH();
        std::vector<std::string> expected = Stored(*rs);
        rs->MoveFirst();
        std::vector<TRunRow> rows;
        for (int i = 0; i < c.Table; ++i) {
            TRunRow r{500 + i, "新"};
            if (i == c.Refused) {
                if (c.Text) r.Memo = memoTooLong;
                else r.Id = 0;
            }
            rows.push_back(r);
            if (i < c.Refused && !c.InTransaction)
                expected[static_cast<size_t>(i)] = std::to_string(500 + i) + "/" + std::to_string(100 + c.Table - i) + "/新";
        }
        if (c.InTransaction) db->BeginTrans();
        EXPECT_EQ(WhatThrew([&] { Write(*rs, rows); }), c.Error) << c.Name;
        if (c.InTransaction) {
            EXPECT_EQ(Column("SELECT ID FROM GetPoint WHERE ID >= 500").size(), static_cast<size_t>(c.Refused)) << c.Name;
            db->Rollback();
        }
        EXPECT_EQ(Stored(*OpenByH()), expected) << c.Name;
        EXPECT_EQ(0, db->TransactionDepth()) << c.Name;
    }

    // Rows deleted elsewhere after the recordset read them, one in each of
    // the first two runs: their values go to the rows after them.
    Fill(kTable);
    auto rs = OpenByH();
    Stored(*rs);
    rs->MoveFirst();
    Exec("DELETE * FROM GetPoint WHERE H IN (" + std::to_string(100 + kTable - 3) + ", " +
         std::to_string(100 + kTable - 16) + ")");
    std::vector<TRunRow> rows;
    for (int i = 0; i < 20; ++i) rows.push_back({700 + i, std::nullopt});
    Write(*rs, rows);
    const std::vector<std::string> ids = Column("SELECT ID FROM GetPoint ORDER BY H DESC");
    ASSERT_EQ(ids.size(), static_cast<size_t>(kTable - 2));
    std::vector<std::string> given(ids.begin(), ids.begin() + 21);
    std::vector<std::string> wanted;
    for (int i = 0; i < 20; ++i) wanted.push_back(std::to_string(700 + i));
    wanted.push_back(std::to_string(kTable - 22));   // the first row past the run keeps its ID
    EXPECT_EQ(given, wanted);
}

}  // namespace
