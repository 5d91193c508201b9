// What a dynaset shows while rows are read in windows and its statements are
// kept between writes: every read gives the row's values as they are now,
// whoever changed them, and a row gone from the table reads as deleted.

#include "tests/platform/daoengine/JetFixture.h"

#include <sqlite3.h>

namespace {

using jettest::Engine;
using jettest::Thrown;
using jettest::WhatThrew;
using jettest::JetFixture;

constexpr int kRows = 300;   // several windows' worth

class JetRecordsetCacheTest : public JetFixture {
protected:
    void SetUp() override
    {
        JetFixture::SetUp();
        db->BeginTrans();
        for (int i = 1; i <= kRows; ++i)
            Exec("INSERT INTO GetPoint (ID, H) VALUES (" + std::to_string(i) + ", " + std::to_string(i) + ")");
        db->CommitTrans();
    }
    std::shared_ptr<jet::Recordset> Open(const std::string& source = "GetPoint")
    {
        return jet::Recordset::Open(db, source, jet::dbOpenDynaset, 0, jet::dbOptimistic);
    }
    // "ID:H" for each row from the current one on, "ID:deleted" for a hole.
    static std::vector<std::string> Walk(jet::Recordset& rs, bool backwards = false)
    {
        std::vector<std::string> out;
        const int id = rs.FieldIndex("ID"), h = rs.FieldIndex("H");
        while (backwards ? !rs.BOF() : !rs.EOF_()) {
            std::string row;
            const Thrown thrown = WhatThrew([&] { row = Text(rs.GetValue(id)) + ":" + Text(rs.GetValue(h)); });
            out.push_back(thrown == jettest::kRecordDeleted ? "deleted" : row);
            if (backwards) rs.MovePrevious(); else rs.MoveNext();
        }
        return out;
    }
    // The walk expected when each row i has H = h(i): "deleted" where h gives
    // "" (a hole), nothing where it gives "gone" (deleted through the recordset).
    template <typename H>
    static std::vector<std::string> Expected(H h, int from = 1, int to = kRows)
    {
        std::vector<std::string> out;
        for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) {
            const std::string v = h(i);
            if (v == "gone") continue;
            out.push_back(v.empty() ? "deleted" : std::to_string(i) + ":" + v);
        }
        return out;
    }
    static std::string Same(int i) { return std::to_string(i); }
};

// Rows deleted by a statement after the keyset was read stay in their places
// as holes, inside a window or at its edges, walking either way.
TEST_F(JetRecordsetCacheTest, WindowsSpanningDeletedRows)
{
    auto rs = Open();
    EXPECT_EQ("1", Text(rs->GetValue(0)));   // a window is read before the deletes
    Exec("DELETE * FROM GetPoint WHERE ID MOD 7 = 0 OR ID = 2 OR ID = 300");
    auto h = [](int i) { return i % 7 == 0 || i == 2 || i == 300 ? std::string() : Same(i); };
    rs->MoveFirst();
    EXPECT_EQ(Expected(h), Walk(*rs));
    rs->MoveLast();
    EXPECT_EQ(Expected(h, kRows, 1), Walk(*rs, true));
    EXPECT_EQ(kRows, rs->RecordCount());   // holes still count until Requery
    rs->Requery();
    EXPECT_EQ(kRows - 44, rs->RecordCount());
}

// Another recordset or a statement changes rows between two reads of this
// one: the next read shows the change, also for rows read just before.
TEST_F(JetRecordsetCacheTest, ChangesMadeElsewhereShowAtTheNextRead)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<std::string(int)> h;
    };
    const Case cases[] = {
        {"statement edits", [this] { Exec("UPDATE GetPoint SET H = H + 1000 WHERE ID > 40"); },
         [](int i) { return Same(i > 40 ? i + 1000 : i); }},
        {"statement deletes", [this] { Exec("DELETE * FROM GetPoint WHERE ID BETWEEN 30 AND 60"); },
         [](int i) { return i >= 30 && i <= 60 ? std::string() : Same(i); }},
        {"other recordset edits", [this] {
             auto other = Open();
             other->SetAbsolutePosition(41);
             other->Edit();
             other->SetValue(other->FieldIndex("H"), jet::Value::MakeInt(-1));
             other->Update();
         }, [](int i) { return i == 42 ? std::string("-1") : Same(i); }},
        {"other recordset adds", [this] {   // shows in this one only after Requery
             auto other = Open();
             other->AddNew();
             other->SetValue(other->FieldIndex("ID"), jet::Value::MakeInt(kRows + 1));
             other->Update();
         }, Same},
        {"other recordset deletes", [this] {
             auto other = Open();
             other->SetAbsolutePosition(39);
             other->Delete();
         }, [](int i) { return i == 40 ? std::string() : Same(i); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = Open();
        rs->SetAbsolutePosition(34);   // rows 35 on were read with this one
        EXPECT_EQ("35", Text(rs->GetValue(rs->FieldIndex("H"))));
        c.change();
        rs->SetAbsolutePosition(30);
        EXPECT_EQ(Expected(c.h, 31, kRows), Walk(*rs));
        // Put the table back for the next case.
        Exec("DELETE * FROM GetPoint");
        db->BeginTrans();
        for (int i = 1; i <= kRows; ++i)
            Exec("INSERT INTO GetPoint (ID, H) VALUES (" + std::to_string(i) + ", " + std::to_string(i) + ")");
        db->CommitTrans();
    }
}

// The fields of one row are read one after another: whatever happens between
// two of those reads, the next one gives the row as it is then.
TEST_F(JetRecordsetCacheTest, EachFieldReadSeesTheRowAsItIsNow)
{
    struct Case {
        const char* name;
        std::function<void(jet::Recordset& rs)> change;
        std::string after;   // "ID:H" of the row read next, or "deleted"
    };
    const Case cases[] = {
        {"nothing", [](jet::Recordset&) {}, "10:10"},
        {"an edit of the row through the recordset", [](jet::Recordset& rs) {
             rs.Edit();
             rs.SetValue(rs.FieldIndex("H"), jet::Value::MakeInt(-10));
             rs.Update();
         }, "10:-10"},
        {"an edit by a statement", [this](jet::Recordset&) { Exec("UPDATE GetPoint SET H = 99 WHERE ID = 10"); },
         "10:99"},
        {"an edit through a clone", [](jet::Recordset& rs) {
             auto clone = rs.Clone();
             clone->SetBookmark(rs.Bookmark());
             clone->Edit();
             clone->SetValue(clone->FieldIndex("H"), jet::Value::MakeInt(7));
             clone->Update();
         }, "10:7"},
        {"a delete through a clone", [](jet::Recordset& rs) {
             auto clone = rs.Clone();
             clone->SetBookmark(rs.Bookmark());
             clone->Delete();
         }, "deleted"},
        {"a move away and back", [](jet::Recordset& rs) {
             rs.MoveNext();
             rs.MovePrevious();
         }, "10:10"},
        {"a move to the next row", [](jet::Recordset& rs) { rs.MoveNext(); }, "11:11"},
        {"a requery", [](jet::Recordset& rs) {
             rs.Requery();
             rs.SetAbsolutePosition(9);
         }, "10:10"},
        {"an edit rolled back", [this](jet::Recordset& rs) {
             db->BeginTrans();
             rs.Edit();
             rs.SetValue(rs.FieldIndex("H"), jet::Value::MakeInt(-1));
             rs.Update();
             db->Rollback();
         }, "10:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = Open();
        rs->SetAbsolutePosition(9);
        EXPECT_EQ("10", Text(rs->GetValue(rs->FieldIndex("ID"))));
        c.change(*rs);
        std::string row;
        const Thrown thrown = WhatThrew([&] {
            row = Text(rs->GetValue(rs->FieldIndex("ID"))) + ":" + Text(rs->GetValue(rs->FieldIndex("H")));
        });
        EXPECT_EQ(c.after, thrown == jettest::kRecordDeleted ? "deleted" : row);
        // Put the table back for the next case.
        Exec("DELETE * FROM GetPoint");
        db->BeginTrans();
        for (int i = 1; i <= kRows; ++i)
            Exec("INSERT INTO GetPoint (ID, H) VALUES (" + std::to_string(i) + ", " + std::to_string(i) + ")");
        db->CommitTrans();
    }
    // A snapshot keeps its rows in the keyset it shares with its clones: a
    // clone that reads them anew leaves the snapshot reading its own row.
    auto snapshot = jet::Recordset::Open(db, "SELECT * FROM GetPoint ORDER BY ID", jet::dbOpenSnapshot, 0,
                                         jet::dbOptimistic);
    snapshot->SetAbsolutePosition(4);
    EXPECT_EQ("5", Text(snapshot->GetValue(snapshot->FieldIndex("H"))));
    auto clone = snapshot->Clone();
    clone->Requery();
    EXPECT_EQ("5", Text(snapshot->GetValue(snapshot->FieldIndex("H"))));
}

// Keysets in another order than the table's (a sort, a filter that leaves
// most rows out) read their rows by their ids and show them in their order.
TEST_F(JetRecordsetCacheTest, SortedAndSparseKeysetsReadTheRightRows)
{
    auto sorted = Open("Select * From GetPoint Order By H Desc");
    EXPECT_EQ(Expected(Same, kRows, 1), Walk(*sorted));
    Exec("DELETE * FROM GetPoint WHERE ID = 150");
    Exec("UPDATE GetPoint SET H = 0.5 WHERE ID = 10");   // re-sorted only by Requery
    sorted->MoveLast();
    auto h = [](int i) { return i == 150 ? std::string() : i == 10 ? std::string("0.5") : Same(i); };
    EXPECT_EQ(Expected(h, 1, kRows), Walk(*sorted, true));

    auto sparse = Open("Select * From GetPoint Where ID Mod 25 = 1");
    std::vector<std::string> expect;
    for (int i = 1; i <= kRows; i += 25) expect.push_back(std::to_string(i) + ":" + h(i));
    EXPECT_EQ(expect, Walk(*sparse));
}

// Writes through the recordset keep what it read of other rows; the row
// written reads back as the table stored it.
TEST_F(JetRecordsetCacheTest, OwnWritesShowAndKeepOtherRowsRight)
{
    auto rs = Open();
    rs->SetAbsolutePosition(3);
    rs->Edit();
    rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeText("7.25"));
    rs->SetValue(rs->FieldIndex("Memo"), jet::Value::MakeInt(12));   // a number into a text field
    rs->Update();
    EXPECT_EQ("7.25", Text(rs->GetValue(rs->FieldIndex("H"))));
    EXPECT_EQ("12", rs->GetValue(rs->FieldIndex("Memo")).s);
    rs->MoveNext();
    rs->Delete();
    // A statement between a read and a write: the write must not hide it.
    Exec("UPDATE GetPoint SET H = 99 WHERE ID = 8");
    rs->MovePrevious();
    rs->Edit();
    rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeInt(5));
    rs->Update();
    rs->AddNew();
    rs->SetValue(rs->FieldIndex("ID"), jet::Value::MakeInt(301));
    rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeInt(301));
    rs->Update();
    rs->MoveFirst();
    auto h = [](int i) { return i == 4 ? std::string("5") : i == 5 ? std::string("gone") : i == 8 ? std::string("99") : Same(i); };
    EXPECT_EQ(Expected(h, 1, kRows + 1), Walk(*rs));
    EXPECT_EQ("5|12", Scalar("Select H, Memo From GetPoint Where ID = 4"));
    EXPECT_EQ("<no row>", Scalar("Select H From GetPoint Where ID = 5"));
}

// A record's position counts the live rows before it, wherever the deleted
// ones are and also while the cursor stands on a row it has just deleted.
TEST_F(JetRecordsetCacheTest, PositionsCountTheLiveRowsBefore)
{
    auto rs = Open();
    const int deleted[] = {1, 2, 150, 151, 299, 300};
    for (int id : deleted) {
        rs->FindFirst("ID = " + std::to_string(id));
        rs->Delete();
    }
    rs->AddNew();
    rs->SetValue(rs->FieldIndex("ID"), jet::Value::MakeInt(301));
    rs->Update();
    rs->MoveFirst();
    for (int64_t expect = 0; !rs->EOF_(); ++expect) {
        ASSERT_EQ(expect, rs->AbsolutePosition()) << "ID " << Text(rs->GetValue(0));
        rs->MoveNext();
    }
    // Standing on a row just deleted: the live rows before it.
    for (const auto& [id, expect] : std::vector<std::pair<int, int64_t>>{{3, 0}, {149, 145}, {298, 291}, {301, 291}}) {
        rs->FindFirst("ID = " + std::to_string(id));
        rs->Delete();
        EXPECT_EQ(expect, rs->AbsolutePosition()) << "ID " << id;
    }
}

// A row added after the last row was deleted takes a new id, never the
// deleted row's: it is a new row at the end, and the old place stays deleted.
TEST_F(JetRecordsetCacheTest, ARowAddedAfterTheLastIsDeletedTakesANewId)
{
    auto rs = Open();
    rs->MoveLast();
    const int32_t last = rs->Bookmark();
    rs->Delete();
    rs->AddNew();
    rs->SetValue(rs->FieldIndex("ID"), jet::Value::MakeInt(777));
    rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeInt(777));
    rs->Update();
    ASSERT_GT(rs->LastModified(), last);
    rs->MoveFirst();
    auto walked = Walk(*rs);
    ASSERT_EQ(static_cast<size_t>(kRows), walked.size());
    EXPECT_EQ("299:299", walked[kRows - 2]);
    EXPECT_EQ("777:777", walked[kRows - 1]);
}

// Rolling back brings deleted rows back and takes edits and added rows away,
// in this recordset and in a clone.
TEST_F(JetRecordsetCacheTest, RollbackRestoresRows)
{
    auto rs = Open();
    auto clone = rs->Clone();
    clone->MoveFirst();
    EXPECT_EQ("1", Text(clone->GetValue(0)));
    db->BeginTrans();
    rs->SetAbsolutePosition(9);
    rs->Edit();
    rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeInt(-10));
    rs->Update();
    rs->MoveNext();
    rs->Delete();
    rs->AddNew();
    rs->SetValue(rs->FieldIndex("ID"), jet::Value::MakeInt(999));
    rs->Update();
    db->BeginTrans();
    Exec("DELETE * FROM GetPoint WHERE ID > 200");
    db->Rollback();
    clone->MoveFirst();
    auto inside = Expected([](int i) { return i == 10 ? std::string("-10") : i == 11 ? std::string("gone") : Same(i); });
    inside.push_back("999:");
    EXPECT_EQ(inside, Walk(*clone));
    EXPECT_EQ(kRows, rs->RecordCount());
    db->Rollback();
    for (auto* r : {rs.get(), clone.get()}) {
        r->MoveFirst();
        EXPECT_EQ(Expected(Same), Walk(*r));
    }
    EXPECT_EQ(std::to_string(kRows), Scalar("Select Count(*) From GetPoint"));
}

// A clone walks the rows while the recordset it came from writes ahead of
// it, behind it and on its current row.
TEST_F(JetRecordsetCacheTest, CloneWalksWhileTheOriginalWrites)
{
    auto rs = Open();
    auto clone = rs->Clone();
    clone->MoveFirst();
    std::vector<std::string> seen;
    const int h = clone->FieldIndex("H");
    for (int step = 1; !clone->EOF_(); ++step) {
        if (step % 10 == 0) {   // the row the clone stands on
            rs->SetBookmark(clone->Bookmark());
            rs->Edit();
            rs->SetValue(h, jet::Value::MakeInt(-step));
            rs->Update();
        }
        if (step % 10 == 3) {   // a row ahead of the clone
            rs->SetBookmark(clone->Bookmark());
            rs->MoveNext();
            if (!rs->EOF_()) rs->Delete();
        }
        if (step == 100) {   // a row added at the end
            rs->AddNew();
            rs->SetValue(rs->FieldIndex("ID"), jet::Value::MakeInt(1000));
            rs->SetValue(h, jet::Value::MakeInt(1000));
            rs->Update();
        }
        seen.push_back(Text(clone->GetValue(0)) + ":" + Text(clone->GetValue(h)));
        clone->MoveNext();
    }
    // The same writes on a plain list of rows.
    std::vector<std::pair<int, int>> rows;   // ID, H
    for (int i = 1; i <= kRows; ++i) rows.emplace_back(i, i);
    std::vector<std::string> expect;
    for (size_t place = 0, step = 1; place < rows.size(); ++place, ++step) {
        if (step % 10 == 0) rows[place].second = -static_cast<int>(step);
        if (step % 10 == 3 && place + 1 < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(place + 1));
        if (step == 100) rows.emplace_back(1000, 1000);
        expect.push_back(std::to_string(rows[place].first) + ":" + std::to_string(rows[place].second));
    }
    EXPECT_EQ(expect, seen);
}

// Statements kept for writing are used again after a refused write, made
// again after the table's indexes change, and let go when the recordset closes.
TEST_F(JetRecordsetCacheTest, KeptStatementsAcrossFailuresSchemaChangesAndClose)
{
    auto prepared = [&] {
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db->Handle(), nullptr); s; s = sqlite3_next_stmt(db->Handle(), s)) ++n;
        return n;
    };
    const int idle = prepared();
    auto rs = Open("SectionLine");
    auto add = [&](const char* number) {
        rs->AddNew();
        rs->SetValue(rs->FieldIndex("SectionNumber"), jet::Value::MakeText(number));
        rs->Update();
    };
    add("A");
    add("B");
    db->CreateIndex("SectionLine", jet::IndexDef{"ByNumber", false, true, {{"SectionNumber", false}}});
    EXPECT_EQ(WhatThrew([&] { add("A"); }), Engine(jettest::kDuplicateValues));
    EXPECT_EQ(jet::dbEditAdd, rs->EditMode());   // the refused row stays open
    rs->SetValue(rs->FieldIndex("SectionNumber"), jet::Value::MakeText("C"));
    rs->Update();
    rs->MoveFirst();
    rs->Edit();
    rs->SetValue(rs->FieldIndex("SectionNumber"), jet::Value::MakeText("B"));
    EXPECT_EQ(WhatThrew([&] { rs->Update(); }), Engine(jettest::kDuplicateValues));
    rs->SetValue(rs->FieldIndex("SectionNumber"), jet::Value::MakeText("Z"));
    rs->Update();
    rs->Delete();
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), Column("Select SectionNumber From SectionLine Order By ID"));
    db->DeleteIndex("SectionLine", "ByNumber");
    add("B");
    EXPECT_LT(idle, prepared());
    rs->Close();
    EXPECT_EQ(idle, prepared());   // the closed recordset keeps none
    EXPECT_EQ(WhatThrew([&] { rs->AddNew(); }), Engine("Object is invalid or no longer set."));
    // Nothing of the closed recordset holds the file: it closes and opens for one user alone.
    db->Close();
    db = jet::Database::Open(path, true, false, std::string(";PWD=") + jettest::kPassword, &log);
    EXPECT_EQ((std::vector<std::string>{"B", "C", "B"}), Column("Select SectionNumber From SectionLine Order By ID"));
}

}  // namespace
