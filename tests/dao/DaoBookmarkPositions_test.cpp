// The positions a table keeps for the bookmarks it handed out: against a
// plain map whose every entry is moved one by one on each delete and insert,
// and through a table whose records are deleted by bookmarks taken of all of
// them, as a grid deletes a selection of every record.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "dao/DaoBookmarkPositions.h"
#include "tests/dao/DaoFixture.h"

namespace {

using daotest::DaoFixture;
using daotest::DbError;
using daotest::WhatThrew;

// What the positions must answer: every entry moved on every change.
struct TPlainPositions {
    std::map<int32_t, int> Positions;

    void Removed(int32_t Bookmark, int Position)
    {
        Positions.erase(Bookmark);
        for (auto& entry : Positions)
            if (entry.second > Position) --entry.second;
    }
    void Inserted(int Position)
    {
        for (auto& entry : Positions)
            if (entry.second >= Position) ++entry.second;
    }
};

void ExpectSame(const TDaoBookmarkPositions& Kept, const TPlainPositions& Plain, int32_t HighestBookmark, int Step)
{
    for (int32_t bm = 1; bm <= HighestBookmark; ++bm) {
        int position = -7;
        const auto it = Plain.Positions.find(bm);
        ASSERT_EQ(it != Plain.Positions.end(), Kept.Find(bm, position)) << "bookmark " << bm << ", step " << Step;
        ASSERT_EQ(it != Plain.Positions.end(), Kept.Contains(bm)) << "bookmark " << bm << ", step " << Step;
        if (it != Plain.Positions.end()) ASSERT_EQ(it->second, position) << "bookmark " << bm << ", step " << Step;
    }
}

TEST(DaoBookmarkPositionsTest, MoveAsEveryEntryMovedOneByOne)
{
    std::mt19937 random(34);
    for (int run = 0; run < 20; ++run) {
        TDaoBookmarkPositions kept;
        TPlainPositions plain;
        const int records = 1 + static_cast<int>(random() % 40);
        int32_t highest = 0;
        // Bookmarks of some records, as a walk hands them out.
        for (int p = 0; p < records; ++p)
            if (random() % 4 != 0) {
                ++highest;
                kept.Set(highest, p);
                plain.Positions[highest] = p;
            }
        for (int step = 0; step < 120; ++step) {
            const int kind = static_cast<int>(random() % 10);
            if (kind < 6 && !plain.Positions.empty()) {
                // A record with a bookmark deleted at its place (now and
                // then at a place of no entry or none known).
                auto it = plain.Positions.begin();
                std::advance(it, random() % plain.Positions.size());
                const int32_t bm = it->first;
                const int position = kind == 0 ? -1 : kind == 1 ? static_cast<int>(random() % (records + 3)) : it->second;
                kept.Removed(bm, position);
                plain.Removed(bm, position);
            } else if (kind < 8) {
                const int position = static_cast<int>(random() % (records + 3));
                kept.Inserted(position);
                plain.Inserted(position);
            } else {
                // A bookmark handed out (again) at a place, a stale one too.
                const int32_t bm = 1 + static_cast<int32_t>(random() % (highest + 2));
                const int position = kind == 8 ? static_cast<int>(random() % (records + 3)) : -1;
                highest = std::max(highest, bm);
                kept.Set(bm, position);
                plain.Positions[bm] = position;
            }
            ExpectSame(kept, plain, highest, step);
            if (HasFatalFailure()) return;
        }
        kept.Clear();
        EXPECT_FALSE(kept.Contains(1));
        kept.Set(5, 3);
        int position = -1;
        EXPECT_TRUE(kept.Find(5, position));
        EXPECT_EQ(3, position) << "a cleared map counts afresh";
    }
}

// Ten boreholes ZK01 .. ZK10 with a bookmark of every one, deleted and added
// to through the table, each remaining bookmark checked after every step.
class DaoBookmarkDeleteTest : public DaoFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Connect();
        for (int i = 1; i <= 10; ++i) Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"" + Name(i) + "\", " + IntToStr(i) + ")");
    }
    static String Name(int I) { return String(I < 10 ? "ZK0" : "ZK") + IntToStr(I); }

    // Every bookmark still held reaches its record at the record's place
    // in the table's order; a deleted record's bookmark is refused.
    void ExpectBookmarksReach(TDaoTable* T, const std::map<String, TBookmark>& Marks, const std::vector<String>& Order,
                              const String& After)
    {
        SCOPED_TRACE("after " + After);
        for (const auto& [name, mark] : Marks) {
            const auto place = std::find(Order.begin(), Order.end(), name);
            if (place == Order.end()) {
                EXPECT_EQ(DbError("Invalid Bookmark!"), WhatThrew([&] { T->GotoBookmark(mark); })) << name;
                continue;
            }
            T->GotoBookmark(mark);
            EXPECT_EQ(name, T->FieldByName("ZKNumber")->GetAsString());
            EXPECT_EQ(place - Order.begin() + 1, T->GetRecNo()) << name;
        }
        EXPECT_EQ(static_cast<int>(Order.size()), T->GetRecordCount());
    }
};

TEST_P(DaoBookmarkDeleteTest, DeletedByBookmarksTheRestStillReachTheirPlaces)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->SetTableType(GetParam());
    t->Open();
    if (GetParam() == dao::dbOpenTable) t->SetIndexName("PrimaryKey");   // on ZKNumber
    std::map<String, TBookmark> marks;
    std::vector<String> order;
    for (t->First(); !t->GetEOF(); t->Next()) {
        order.push_back(t->FieldByName("ZKNumber")->GetAsString());
        marks[order.back()] = t->GetBookmark();
    }
    ASSERT_EQ(10u, order.size());

    // From the last record up, as a grid deletes its selection, with the
    // first and a middle one between; then an added record, and more deletes.
    const char* const steps[] = {"ZK10", "ZK09", "ZK01", "ZK05", "+ZK055", "ZK08", "ZK02", "+ZK00", "ZK06", "ZK055"};
    for (const char* step : steps) {
        if (step[0] == '+') {
            const String name = step + 1;
            t->Insert();
            t->FieldByName("ZKNumber")->SetAsString(name);
            t->FieldByName("Depth")->SetAsFloat(1);
            t->Post();
            marks[name] = t->GetBookmark();
            // A table walked through its index shows the record in its place, a dynaset at its end.
            if (GetParam() == dao::dbOpenTable) order.insert(std::lower_bound(order.begin(), order.end(), name), name);
            else order.push_back(name);
        } else {
            t->GotoBookmark(marks.at(step));
            t->Delete();
            order.erase(std::find(order.begin(), order.end(), String(step)));
        }
        ExpectBookmarksReach(t, marks, order, step);
    }
    EXPECT_EQ(order, Column(t, "ZKNumber"));
}

INSTANTIATE_TEST_SUITE_P(TableAndDynaset, DaoBookmarkDeleteTest, ::testing::Values(dao::dbOpenTable, dao::dbOpenDynaset),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == dao::dbOpenTable ? "IndexedTable" : "Dynaset";
                         });

}  // namespace
