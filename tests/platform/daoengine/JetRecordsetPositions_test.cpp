// A recordset's positions, counts, moves and bookmarks after runs of deletes
// mixed with adds, edits, requeries, rows deleted by statements and
// transactions, against a plain model: the rows in the recordset's order,
// each marked when the recordset deleted it, and the ids the table stores.
// Every answer of the model is found by counting its rows one by one. A
// dynaset adds rows at its end; a table walked through an index on the ids
// puts them in their place among the rows.

#include "tests/platform/daoengine/JetFixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

using jettest::Engine;
using jettest::JetFixture;
using jettest::Thrown;
using jettest::WhatThrew;

const char* const kNoCurrent = "No current record.";
const char* const kDeleted = "Record is deleted.";

struct TModel {
    struct TSlot {
        int64_t id = 0;
        bool gone = false;    // deleted through the dynaset
        int goneDepth = 0;    // transaction level of that delete
        int addedDepth = 0;   // transaction level the dynaset added the row at
    };
    enum TWhere { Bof, Eof, At };

    std::vector<TSlot> slots;
    std::set<int64_t> stored;                   // ids the table holds
    std::vector<std::set<int64_t>> saved;       // stored as each open transaction began
    TWhere where = Bof;
    size_t at = 0;
    bool indexed = false;   // rows added go in id order, not at the end

    int Depth() const { return static_cast<int>(saved.size()); }
    std::vector<size_t> Live() const
    {
        std::vector<size_t> out;
        for (size_t i = 0; i < slots.size(); ++i)
            if (!slots[i].gone) out.push_back(i);
        return out;
    }
    int64_t Rank(size_t slot) const
    {
        int64_t n = 0;
        for (size_t i = 0; i < slot; ++i) n += slots[i].gone ? 0 : 1;
        return n;
    }
    bool Readable(size_t slot) const { return !slots[slot].gone && stored.count(slots[slot].id) > 0; }
    void Go(size_t slot)
    {
        where = At;
        at = slot;
    }
    // One step forward or back, as MoveNext and MovePrevious take it.
    std::string Step(bool forward)
    {
        if (forward ? where == Eof : where == Bof) return kNoCurrent;
        const std::vector<size_t> live = Live();
        if (forward) {
            for (size_t i : live)
                if (where == Bof || i > at) return Go(i), "";
            where = Eof;
        } else {
            for (auto i = live.rbegin(); i != live.rend(); ++i)
                if (where == Eof || *i < at) return Go(*i), "";
            where = Bof;
        }
        return "";
    }
    void Add(int64_t id)
    {
        // Before the first row still there with a greater id; deleted rows keep their places.
        size_t place = slots.size();
        if (indexed)
            for (size_t i = 0; i < slots.size() && place == slots.size(); ++i)
                if (Readable(i) && slots[i].id > id) place = i;
        slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(place), TSlot{id, false, 0, Depth()});
        stored.insert(id);
        if (where == At && at >= place) ++at;
    }
    void Requery()
    {
        slots.clear();
        for (int64_t id : stored) slots.push_back({id});
        where = slots.empty() ? Eof : At;
        at = 0;
    }
};

class JetRecordsetPositionsTest : public JetFixture, public ::testing::WithParamInterface<bool> {
protected:
    static constexpr int kRows = 8;

    // The table's rows 1 to kRows anew, a new dynaset on them, and the model as it.
    void Fresh()
    {
        while (db->TransactionDepth() > 0) db->Rollback();
        if (rs) rs->Close();
        Exec("DELETE * FROM GetPoint");
        bookmarks.clear();
        model = TModel();
        // Ids 10, 20, ... 80 leave room for rows added between them.
        for (int i = 1; i <= kRows; ++i)
            Exec("INSERT INTO GetPoint (ID, H) VALUES (" + std::to_string(10 * i) + ", " + std::to_string(100 + i) + ")");
        model.indexed = GetParam();
        if (model.indexed) {
            rs = jet::Recordset::Open(db, "GetPoint", jet::dbOpenTable, 0, jet::dbOptimistic);
            rs->SetIndex("ByID");   // the template's index on the point ids
        } else {
            rs = jet::Recordset::Open(db, "Select * From GetPoint Order By ID", jet::dbOpenDynaset, 0, jet::dbOptimistic);
        }
        id = rs->FieldIndex("ID");
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            const int64_t i = rs->GetValue(id).i;
            bookmarks[i] = rs->Bookmark();
            model.slots.push_back({i});
            model.stored.insert(i);
        }
        rs->MoveFirst();
        model.Go(0);
    }

    // Runs one step on the dynaset and on the model; what the dynaset raises
    // must be what the model expects ("" for nothing).
    void Run(const std::string& Op)
    {
        const char kind = Op[0];
        const int64_t n = Op.size() > 1 ? std::stoll(Op.substr(1)) : 0;
        std::string expected;
        std::function<void()> act;
        switch (kind) {
        case 'F':
        case 'L': {
            const std::vector<size_t> live = model.Live();
            if (live.empty()) expected = kNoCurrent;
            else model.Go(kind == 'F' ? live.front() : live.back());
            act = [&] { kind == 'F' ? rs->MoveFirst() : rs->MoveLast(); };
            break;
        }
        case 'N':
        case 'V':
            expected = model.Step(kind == 'N');
            act = [&] { kind == 'N' ? rs->MoveNext() : rs->MovePrevious(); };
            break;
        case 'P':
            model.Go(model.Live().at(static_cast<size_t>(n)));
            act = [&] { rs->SetAbsolutePosition(n); };
            break;
        case 'M':
            if (model.Live().empty()) expected = kNoCurrent;
            for (int64_t k = 0; expected.empty() && k < (n > 0 ? n : -n); ++k) {
                if (n > 0 ? model.where == TModel::Eof : model.where == TModel::Bof) break;
                model.Step(n > 0);
            }
            act = [&] { rs->Move(n); };
            break;
        case 'D':
            if (model.where != TModel::At) expected = kNoCurrent;
            else if (!model.Readable(model.at)) expected = kDeleted;
            else {
                model.slots[model.at].gone = true;
                model.slots[model.at].goneDepth = model.Depth();
                model.stored.erase(model.slots[model.at].id);
            }
            act = [&] { rs->Delete(); };
            break;
        case 'A':
            model.Add(n);
            act = [&] {
                rs->AddNew();
                rs->SetValue(id, jet::Value::MakeInt(n));
                rs->Update();
                bookmarks[n] = rs->LastModified();
            };
            break;
        case 'E':
            act = [&] {
                rs->Edit();
                rs->SetValue(rs->FieldIndex("H"), jet::Value::MakeReal(0.5));
                rs->Update();
            };
            break;
        case 'R':
            model.Requery();
            act = [&] { rs->Requery(); };
            break;
        case 'K':
            // Another user deletes the row: the dynaset keeps it as a hole.
            model.stored.erase(n);
            act = [&] { Exec("DELETE * FROM GetPoint WHERE ID=" + std::to_string(n)); };
            break;
        case 'X':
            for (TModel::TSlot& s : model.slots)
                if (!s.gone && model.stored.erase(s.id)) {
                    s.gone = true;
                    s.goneDepth = model.Depth();
                }
            model.where = TModel::Eof;
            act = [&] { rs->DeleteAll(); };
            break;
        case 'T':
            model.saved.push_back(model.stored);
            act = [&] { db->BeginTrans(); };
            break;
        case 'C':
            model.saved.pop_back();
            for (TModel::TSlot& s : model.slots) {
                s.addedDepth = std::min(s.addedDepth, model.Depth());
                s.goneDepth = std::min(s.goneDepth, model.Depth());
            }
            act = [&] { db->CommitTrans(); };
            break;
        case 'B': {
            // Rows added inside the level leave, rows deleted inside it come back.
            const int level = model.Depth();
            model.stored = model.saved.back();
            model.saved.pop_back();
            for (TModel::TSlot& s : model.slots) {
                if (s.addedDepth >= level) {
                    s.gone = true;
                    s.addedDepth = s.goneDepth = 0;
                } else if (s.gone && s.goneDepth >= level) {
                    s.gone = false;
                    s.goneDepth = 0;
                }
            }
            act = [&] { db->Rollback(); };
            break;
        }
        default: FAIL() << "no step " << Op;
        }
        const Thrown expect = expected.empty() ? Thrown() : Engine(expected);
        ASSERT_EQ(expect, WhatThrew(act)) << Op;
    }

    // Everything the dynaset answers about its rows, against the model.
    void Check(const std::string& After)
    {
        SCOPED_TRACE("after " + After);
        const std::vector<size_t> live = model.Live();
        const int64_t count = static_cast<int64_t>(live.size());
        ASSERT_EQ(count, rs->RecordCount());
        switch (model.where) {
        case TModel::Bof: EXPECT_TRUE(rs->BOF()); break;
        case TModel::Eof: EXPECT_TRUE(rs->EOF_()); break;
        case TModel::At:
            ASSERT_FALSE(rs->BOF() || rs->EOF_());
            EXPECT_EQ(model.Rank(model.at), rs->AbsolutePosition());
            if (model.Readable(model.at)) EXPECT_EQ(model.slots[model.at].id, rs->GetValue(id).i);
            else EXPECT_EQ(Engine(kDeleted), WhatThrew([&] { rs->GetValue(id); }));
            break;
        }
        // A clone shares the rows and leaves the dynaset's cursor alone.
        auto c = rs->Clone();
        std::vector<int32_t> expectedMarks, walked;
        for (size_t i : live) expectedMarks.push_back(bookmarks.at(model.slots[i].id));
        // A walk that went astray stops a step after the rows it should see.
        const size_t most = live.size() + 1;
        if (count > 0)
            for (c->MoveFirst(); !c->EOF_() && walked.size() < most; c->MoveNext()) walked.push_back(c->Bookmark());
        EXPECT_EQ(expectedMarks, walked) << "walked forward";
        walked.clear();
        if (count > 0)
            for (c->MoveLast(); !c->BOF() && walked.size() < most; c->MovePrevious())
                walked.insert(walked.begin(), c->Bookmark());
        EXPECT_EQ(expectedMarks, walked) << "walked back";
        for (int64_t r = 0; r < count; ++r) {
            c->SetAbsolutePosition(r);
            EXPECT_EQ(expectedMarks[static_cast<size_t>(r)], c->Bookmark()) << "position " << r;
            EXPECT_EQ(r, c->AbsolutePosition());
        }
        // Moves by any number of rows from either end.
        for (int64_t k = 1; count > 0 && k <= count + 1; ++k) {
            c->MoveFirst();
            c->Move(k);
            if (k < count) EXPECT_EQ(expectedMarks[static_cast<size_t>(k)], c->Bookmark()) << "first, move " << k;
            else EXPECT_TRUE(c->EOF_()) << "first, move " << k;
            c->MoveLast();
            c->Move(-k);
            if (k < count) EXPECT_EQ(expectedMarks[static_cast<size_t>(count - 1 - k)], c->Bookmark()) << "last, move -" << k;
            else EXPECT_TRUE(c->BOF()) << "last, move -" << k;
        }
        // Every bookmark handed out: a live row is found at its place, a
        // deleted one answers so, and one the dynaset no longer holds is not valid.
        for (const auto& [rowId, mark] : bookmarks) {
            const auto slot = std::find_if(model.slots.begin(), model.slots.end(),
                                           [&](const TModel::TSlot& s) { return s.id == rowId; });
            const Thrown thrown = WhatThrew([&] { c->SetBookmark(mark); });
            if (slot == model.slots.end()) {
                EXPECT_EQ(Engine("Not a valid bookmark."), thrown) << "id " << rowId;
            } else if (!model.Readable(static_cast<size_t>(slot - model.slots.begin()))) {
                EXPECT_EQ(Engine(kDeleted), thrown) << "id " << rowId;
            } else {
                EXPECT_EQ(Thrown(), thrown) << "id " << rowId;
                EXPECT_EQ(model.Rank(static_cast<size_t>(slot - model.slots.begin())), c->AbsolutePosition())
                    << "id " << rowId;
                EXPECT_EQ(rowId, c->GetValue(id).i);
            }
        }
    }

    std::shared_ptr<jet::Recordset> rs;
    int id = -1;
    TModel model;
    std::map<int64_t, int32_t> bookmarks;   // id -> the bookmark the dynaset gave its row
};

TEST_P(JetRecordsetPositionsTest, RunsOfDeletesAgainstCountedRows)
{
    struct TCase {
        const char* name;
        const char* steps;
    };
    const TCase cases[] = {
        {"the first row, again and again", "F D N D N D F D"},
        {"the last row, then past the end", "L D N V D V D L M-2 D"},
        {"from the last row up, as a selection is deleted", "L D V D V D V D V D V D V D V D N F"},
        {"every row from the first on, then rows added", "F D N D N D N D N D N D N D N D N A35 A5 F D L"},
        {"moves across runs of holes", "P2 D N D N D F M3 M-2 L D M-5 M10 P0 M-1 N M4"},
        {"deletes between adds and edits", "P3 D A45 L E D P0 D A5 M2 E D P1 E A90 A25 P3 D"},
        {"deleted rows forgotten by a requery", "P2 D P2 D R P1 D A15 R L D"},
        {"rows deleted by another user stay as holes", "K30 F N N D K50 P4 D P0 D A35 X A45"},
        {"a rolled-back transaction brings its deletes back in place", "P1 T P1 D P4 D A65 L D B F D"},
        {"a committed delete stays, a nested rollback undoes its own", "T P0 D T P2 D A15 B C P1 D A95"},
        {"every row deleted in one call, rolled back", "P3 D T X B P2 D X"},
        {"the current row deleted, then the rows around it", "P4 D V D N D M-1 D M1 D"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        std::istringstream in(c.steps);
        std::string step, done;
        while (in >> step) {
            done += (done.empty() ? "" : " ") + step;
            Run(step);
            if (HasFatalFailure()) return;
            Check(done);
            if (HasFatalFailure()) return;
        }
        // A new dynaset filtered or sorted from this one holds what the table holds.
        std::vector<int64_t> over30, down;
        for (int64_t i : model.stored) if (i > 30) over30.push_back(i);
        down.assign(model.stored.rbegin(), model.stored.rend());
        auto ids = [&](jet::Recordset& r) {
            std::vector<int64_t> out;
            for (; !r.EOF_(); r.MoveNext()) out.push_back(r.GetValue(r.FieldIndex("ID")).i);
            return out;
        };
        rs->Filter = "ID > 30";
        EXPECT_EQ(over30, ids(*rs->OpenRecordset(jet::dbOpenDynaset, 0)));
        rs->Filter.clear();
        rs->Sort = "ID DESC";
        EXPECT_EQ(down, ids(*rs->OpenRecordset(jet::dbOpenDynaset, 0)));
        rs->Sort.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(DynasetAndIndexedTable, JetRecordsetPositionsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "IndexedTable" : "Dynaset"; });

}  // namespace
