/*
 * Drives the data controller through its master/detail life and its search by values, using
 * googletest. A test master makes link objects on request, and each link owns the controller that
 * shows one master record's detail. The fixture ties that master to a pattern controller through
 * one relation, and the tests then expand, insert, delete and change relations while watching
 * events, record indexes and two counters, one of links made and one of links still alive. A last
 * test needs no details: it sorts a small table in several ways and looks records up through a
 * probe record.
 */
#include <gtest/gtest.h>

#include "tests/ui/data/cxDataControllerTestSupport.h"

using namespace cxdctest;

namespace {

// A detail view stand-in: each link object owns the controller of one master
// record's detail, made the way a grid makes a detail view.
struct TMdLink : TObject {
    // The counter belongs to the master and is shared by its links: construction raises it and
    // destruction lowers it, so a test can tell that a link was freed without touching the freed
    // object.
    explicit TMdLink(int* ALive) : Live(ALive) { ++*Live; }
    ~TMdLink() override { --*Live; }
    int* Live;
    TcxDataController Controller{nullptr};
};

class TMdMaster : public TcxDataController {
public:
    using TcxDataController::TcxDataController;
    // The hook runs last, when the link is complete but not yet handed over, so it can change the
    // master while the caller is still waiting for the result. Until release() the unique_ptr
    // frees the link if anything throws; afterwards the caller owns it.
    TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) override
    {
        ++Made;
        auto link = std::make_unique<TMdLink>(&Live);
        link->Controller.SetMasterMode(ARelation, ARecordIndex);
        link->Controller.SetRecordCount(DetailRows);
        if (WhileCreating) WhileCreating(ARecordIndex);
        return link.release();
    }
    TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALink) override
    {
        // The cast gives null for a null link or an object of another type, and that null is
        // passed on as "no controller".
        auto* link = dynamic_cast<TMdLink*>(ALink);
        return link ? &link->Controller : nullptr;
    }
    int Made = 0;
    int Live = 0;
    // Read at the moment a link is made, so a new value affects only links created later.
    int DetailRows = 2;
    std::function<void(int)> WhileCreating;
};

class MasterDetail : public ::testing::Test {
protected:
    // Each record holds ten times its starting index (0, 10, 20, 30), which lets a test recognise
    // a record after inserts and deletes have moved it.
    void SetUp() override
    {
        M.AddItem(&Column);
        M.ChangeValueTypeClass(0, cxValueTypeClass<TcxIntegerValueType>());
        M.SetRecordCount(4);
        for (int r = 0; r < 4; ++r) M.SetValue(r, 0, Variant(r * 10));
        Relation = M.GetRelations()->Add(&Level);
        Pattern.SetMasterRelation(Relation, true);
    }
    // Not a plain getter: the first call for a record makes its link through
    // CreateDetailLinkObject, later calls find the same one. The 0 is the index of the fixture's
    // relation.
    TcxCustomDataController* Clone(int ARecord) { return M.GetDetailDataController(ARecord, 0); }

    // Members are destroyed in reverse order, so the pattern goes before the master, and the
    // master before the columns whose addresses it was given.
    TColumn Column;
    TColumn Level;
    TMdMaster M{nullptr};
    TcxDataController Pattern{nullptr};
    TcxCustomDataRelation* Relation = nullptr;
};

TEST_F(MasterDetail, EachControllerKnowsItsRole)
{
    TcxDataController plain(nullptr);
    EXPECT_EQ(plain.GetDetailMode(), dmNone);
    EXPECT_EQ(plain.GetDetailActiveRelationIndex(0), -1);   // no relations at all
    EXPECT_EQ(M.GetDetailMode(), dmNone);
    EXPECT_EQ(Pattern.GetDetailMode(), dmPattern);
    EXPECT_TRUE(Pattern.IsPattern());
    EXPECT_EQ(Relation->GetPatternController(), &Pattern);
    EXPECT_EQ(Pattern.GetMasterDataController(), &M);

    TcxCustomDataController* clone = Clone(2);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetDetailMode(), dmClone);
    EXPECT_EQ(clone->GetMasterRecordIndex(), 2);
    EXPECT_EQ(clone->GetPatternDataController(), &Pattern);
    EXPECT_EQ(clone->GetRootDataController(), &M);
    EXPECT_EQ(Clone(2), clone) << "the link is made once";
    EXPECT_EQ(M.Made, 1);
    EXPECT_EQ(M.GetDetailActiveRelationIndex(2), 0);
}

TEST_F(MasterDetail, ExpandingTwiceAnswersFalseAndAsksOnce)
{
    std::vector<std::string> events;
    M.OnDetailExpanding = [&](TcxCustomDataController*, int r, bool& allow) {
        events.push_back("expanding " + std::to_string(r));
        allow = r != 3;
    };
    M.OnDetailExpanded = [&](TcxCustomDataController*, int r) { events.push_back("expanded " + std::to_string(r)); };
    M.OnDetailCollapsed = [&](TcxCustomDataController*, int r) { events.push_back("collapsed " + std::to_string(r)); };
    struct TCase {
        int Record;
        bool Expand;
        bool Answer;
        const char* Event;
    };
    // The rows run in order on one master and build on each other: the first leaves record 1
    // expanded, which is why the same call answers false in the second and why the collapse near
    // the end succeeds once only.
    const TCase cases[] = {
        {1, true, true, "expanding 1,expanded 1"},
        {1, true, false, ""},             // already expanded: not asked again
        {3, true, false, "expanding 3"},  // refused by the event
        {7, true, false, ""},             // no such record
        {-1, true, false, ""},
        {1, false, true, "collapsed 1"},
        {1, false, false, ""},
    };
    for (const TCase& c : cases) {
        events.clear();
        EXPECT_EQ(M.ChangeDetailExpanding(c.Record, c.Expand), c.Answer) << c.Record << c.Expand;
        std::string joined;
        for (const auto& e : events) joined += (joined.empty() ? "" : ",") + e;
        EXPECT_EQ(joined, c.Event) << c.Record << c.Expand;
    }
    // A refusal by the event leaves the record collapsed.
    EXPECT_FALSE(M.GetDetailExpanding(3));
}

// The clone's master index goes 2, 3, 2, 0 while the clone object itself stays the same.
TEST_F(MasterDetail, ClonesFollowTheirMasterRecordThroughInsertsAndDeletes)
{
    ASSERT_TRUE(M.ChangeDetailExpanding(2, true));
    TcxCustomDataController* clone = Clone(2);
    ASSERT_NE(clone, nullptr);

    M.InsertRecord(0);
    EXPECT_EQ(clone->GetMasterRecordIndex(), 3);
    // The expanded state moves with the record and does not stay at the old index.
    EXPECT_TRUE(M.GetDetailExpanding(3));
    EXPECT_FALSE(M.GetDetailExpanding(2));
    EXPECT_EQ(Clone(3), clone);

    M.DeleteRecord(1);   // the old record 0, before the expanded one
    EXPECT_EQ(clone->GetMasterRecordIndex(), 2);
    // 20 was written to the original record 2, so index 2 holds that record again after one insert
    // and one delete below it.
    EXPECT_EQ(M.GetValue(2, 0).AsInteger(), 20);
    EXPECT_EQ(Clone(2), clone);

    M.DeleteRecordsAtOnce({0, 1});
    EXPECT_EQ(clone->GetMasterRecordIndex(), 0);
    EXPECT_EQ(M.Live, 1);

    M.DeleteRecord(0);   // the master record itself: its detail goes with it
    EXPECT_EQ(M.Live, 0);
}

TEST_F(MasterDetail, ALinkMadeWhileItsMasterRecordWentAwayIsDropped)
{
    // The view's event deletes the master record each time it is made; the
    // one retry meets the same.
    M.WhileCreating = [this](int ARecord) { M.DeleteRecord(ARecord); };
    // Four records to start with: the first attempt deletes record 1, the retry deletes the record
    // that moved into its place, and two are left.
    EXPECT_EQ(M.GetDetailLinkObject(1, 0), nullptr);
    EXPECT_EQ(M.Made, 2);
    EXPECT_EQ(M.Live, 0) << "the links made for the deleted records are freed";
    EXPECT_EQ(M.GetRecordCount(), 2);
    EXPECT_FALSE(M.HasDetailLinkObject(1, 0));
    M.WhileCreating = nullptr;
    // Index 1 is valid again, now for the original record 3, so with the hook gone a link can be
    // made.
    EXPECT_NE(M.GetDetailLinkObject(1, 0), nullptr);
    EXPECT_EQ(M.GetDetailDataController(1, 0)->GetMasterRecordIndex(), 1);
}

TEST_F(MasterDetail, HasChildrenIsTheClonesRecordCount)
{
    int asked = 0;
    M.WhileCreating = [&](int) { ++asked; };
    // Must be set before the link is asked for, since the row count is taken while it is made.
    M.DetailRows = 0;
    EXPECT_NE(M.GetDetailLinkObject(0, 0), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(M.GetDetailHasChildren(0, 0)) << "the clone has no records";
    M.FreeDetailLinkObject(0, -1);
    EXPECT_EQ(M.Live, 0);
    EXPECT_FALSE(M.GetDetailHasChildren(1, 0)) << "an unbound master without link cannot ask anyone";
}

TEST_F(MasterDetail, RemovingTheLastRelationFreesTheDetailState)
{
    // Taken with one relation already present, so the count includes the internal field. A second
    // relation adds none, and removing the last one lowers the count by one.
    const int fields = M.GetFields()->Count();
    ASSERT_NE(Clone(1), nullptr);
    ASSERT_NE(Clone(3), nullptr);
    TcxCustomDataRelation* second = M.GetRelations()->Add(&Column);
    EXPECT_EQ(M.Live, 0) << "a change of the relations frees the links";
    EXPECT_EQ(M.GetFields()->Count(), fields);
    // Made anew after the change, so that the removals below have a link to free.
    ASSERT_NE(Clone(1), nullptr);
    M.GetRelations()->Remove(second);
    M.GetRelations()->Remove(Relation);
    EXPECT_EQ(M.Live, 0);
    EXPECT_EQ(M.GetFields()->Count(), fields - 1) << "the internal field of the detail objects goes";
    EXPECT_EQ(Pattern.GetDetailMode(), dmNone);
    EXPECT_EQ(M.GetDetailActiveRelationIndex(1), -1);
    EXPECT_EQ(M.GetDetailLinkObject(1, 0), nullptr);
}

TEST_F(MasterDetail, TheActiveRelationSkipsRelationsWithoutPattern)
{
    TColumn otherLevel;
    TcxCustomDataRelation* second = M.GetRelations()->Add(&otherLevel);
    EXPECT_EQ(M.GetDetailActiveRelationIndex(0), 0);
    M.ChangeDetailActiveRelationIndex(0, 1);
    // The second relation has no pattern: the record's detail falls back to the first.
    EXPECT_EQ(M.GetDetailActiveRelationIndex(0), 0);
    TcxDataController pattern2(nullptr);
    pattern2.SetMasterRelation(second, true);
    M.ChangeDetailActiveRelationIndex(0, 1);
    EXPECT_EQ(M.GetDetailActiveRelationIndex(0), 1);
    // The master outlives this test's locals, so the relation built on them is taken out before
    // they are destroyed.
    M.GetRelations()->Remove(second);
    EXPECT_EQ(pattern2.GetDetailMode(), dmNone);
}

TEST_F(MasterDetail, ForEachDetailVisitsEveryCloneOfTheRelation)
{
    for (int r : {0, 2, 3}) ASSERT_NE(Clone(r), nullptr);
    std::vector<int> masters;
    M.ForEachDetail(Relation, [&](TcxCustomDataController* c) { masters.push_back(c->GetMasterRecordIndex()); });
    // Record 1 was never asked for a detail, so it has no clone to visit.
    EXPECT_EQ(masters, (std::vector<int>{0, 2, 3}));
    Clone(2)->ChangeFocusedRowIndex(-1);
    M.SyncDetailsFocus(2);
    EXPECT_EQ(Clone(2)->GetFocusedRowIndex(), 0);
    M.CollapseDetails();
    EXPECT_EQ(M.Live, 0);
}

// Records sorted in both directions are found by binary search over the
// sorted rows, each key compared in its own direction.
TEST(FindRecordByValues, FollowsEachKeysSortDirection)
{
    TFixture f({cxValueTypeClass<TcxIntegerValueType>(), cxValueTypeClass<TcxStringValueType>()});
    f.Fill({{Variant(3), Variant("b")}, {Variant(1), Variant("a")}, {Variant(3), Variant("a")}, {Variant(2), Variant("c")},
            {Variant(1), Variant("c")}});
    // The values sought are stored in a record of their own. The search must not return it: 4
    // answers -1 although the probe holds 4.
    const int probe = f.DC.GetStorage()->NewInternalRecord();
    auto probeFor = [&](int AValue, const char* AText) {
        f.DC.GetStorage()->SetRecordValue(probe, f.DC.GetItemField(0)->GetDefinition(), Variant(AValue));
        f.DC.GetStorage()->SetRecordValue(probe, f.DC.GetItemField(1)->GetDefinition(), Variant(AText));
    };
    // Keys is how many leading sort keys are compared; with 1 the text plays no part. In Record,
    // -1 means not found, while -2 and -3 are this table's own codes for a tie between two
    // records.
    struct TCase {
        TcxDataSortOrder First, Second;
        int Value;
        const char* Text;
        int Keys;
        int Record;
    };
    const TCase cases[] = {
        {soDescending, soNone, 1, "", 1, -2},        // record 1 or 4
        {soDescending, soNone, 2, "", 1, 3},
        {soDescending, soNone, 3, "", 1, -3},        // record 0 or 2
        {soDescending, soNone, 4, "", 1, -1},
        {soDescending, soAscending, 3, "a", 2, 2},
        {soDescending, soAscending, 1, "c", 2, 4},
        {soDescending, soDescending, 1, "a", 2, 1},
        {soDescending, soDescending, 3, "b", 2, 0},
        {soAscending, soDescending, 3, "b", 2, 0},
        {soAscending, soDescending, 2, "a", 2, -1},
        {soAscending, soDescending, 1, "c", 2, 4},
    };
    for (const TCase& c : cases) {
        // Keys left from the previous case would otherwise take part in the order. Column 0 is
        // sorted first and so is the leading key: descending then ascending gives records 2, 0, 3,
        // 1, 4, where 3 with "a" is record 2.
        f.DC.ClearSorting(false);
        f.DC.ChangeSorting(0, c.First);
        if (c.Second != soNone) f.DC.ChangeSorting(1, c.Second);
        probeFor(c.Value, c.Text);
        const int found = f.DC.FindRecordByValues(probe, c.Keys);
        if (c.Record == -2)
            EXPECT_TRUE(found == 1 || found == 4) << c.Value << " found " << found;
        else if (c.Record == -3)
            EXPECT_TRUE(found == 0 || found == 2) << c.Value << " found " << found;
        else
            EXPECT_EQ(found, c.Record) << c.First << c.Second << " " << c.Value << c.Text;
    }
    // With no keys to compare nothing is found, even though the probe still holds 1 and "c" from
    // the last case, the values of record 4.
    EXPECT_EQ(f.DC.FindRecordByValues(probe, 0), -1);
}

}  // namespace
