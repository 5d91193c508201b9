// A section point and the point tables' columns: each column lands in its
// own field and back, in every table that holds points, whatever the
// table's order of columns; only the columns asked for are touched, and a
// column without a value is copied without one.
#include "section/SectionPoint.h"
#include "tests/app/AppFixture.h"

namespace {

class SectionPointColumns : public apptest::AppFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CreateMain();
        ConnectProject();
    }
    std::unique_ptr<TDaoTable> Open(const String& Sql)
    {
        auto t = std::make_unique<TDaoTable>(nullptr);
        t->SetDatabase(frmMain->dbMd->DB);
        t->SetSQLText(Sql);
        t->Open();
        return t;
    }
    std::unique_ptr<TDaoTable> OpenTable()
    {
        auto t = std::make_unique<TDaoTable>(nullptr);
        t->SetDatabase(frmMain->dbMd->DB);
        t->SetTableName(GetParam());
        t->Open();
        return t;
    }
    String Table() const { return GetParam(); }
    // Every column by name, in the mapping's order, whatever the table's.
    static String Named() { return "ID, CurrentSection, Handle, Layer, ObjectType, PointType, X, Y, H, Angle, SectionAngle, Space, Memo, Dist"; }
};

// A value of its own in every column: two columns swapped would show.
TSectionPoint Distinct()
{
    TSectionPoint p;
    p.ID = 7;
    p.CurrentSection = "线A";
    p.Handle = "柄B";
    p.Layer = "层C";
    p.ObjectType = "类D";
    p.PointType = "地形点";
    p.X = 1.5;
    p.Y = 2.5;
    p.H = 3.5;
    p.Angle = "角E";
    p.SectionAngle = 45.25;
    p.Space = 6.5;
    p.Memo = "注F";
    p.Dist = 8.5;
    return p;
}

const char* const DistinctRow = "7|线A|柄B|层C|类D|地形点|1.5|2.5|3.5|角E|45.25|6.5|注F|8.5";

TEST_P(SectionPointColumns, EachFieldIsWrittenIntoTheColumnOfItsName)
{
    auto t = OpenTable();
    t->Append();
    TPointFields(*t, AllPointColumns()).Write(Distinct());
    t->Post();
    EXPECT_EQ(Rows("Select " + Named() + " From " + Table()), std::vector<String>{DistinctRow});
}

TEST_P(SectionPointColumns, EachColumnIsReadIntoTheFieldOfItsName)
{
    Exec("INSERT INTO " + Table() + " (" + Named() +
         ") VALUES (7, \"线A\", \"柄B\", \"层C\", \"类D\", \"地形点\", 1.5, 2.5, 3.5, \"角E\", 45.25, 6.5, \"注F\", 8.5)");
    auto t = Open("Select * From " + Table());
    const TSectionPoint p = TPointFields(*t, AllPointColumns()).Read();
    EXPECT_EQ(p.ID, 7);
    EXPECT_EQ(p.CurrentSection, "线A");
    EXPECT_EQ(p.Handle, "柄B");
    EXPECT_EQ(p.Layer, "层C");
    EXPECT_EQ(p.ObjectType, "类D");
    EXPECT_EQ(p.PointType, "地形点");
    EXPECT_EQ(p.X, 1.5);
    EXPECT_EQ(p.Y, 2.5);
    EXPECT_EQ(p.H, 3.5);
    EXPECT_EQ(p.Angle, "角E");
    EXPECT_EQ(p.SectionAngle, 45.25);
    EXPECT_EQ(p.Space, 6.5);
    EXPECT_EQ(p.Memo, "注F");
    EXPECT_EQ(p.Dist, 8.5);
    EXPECT_TRUE(p.Null.Empty());
}

TEST_P(SectionPointColumns, OnlyTheColumnsAskedForAreWrittenAndRead)
{
    auto t = OpenTable();
    t->Append();
    TPointFields(*t, {pcPointType, pcH}).Write(Distinct());
    t->Post();
    EXPECT_EQ(Rows("Select " + Named() + " From " + Table()), std::vector<String>{"|||||地形点|||3.5|||||"});
    // A statement that selects a few columns is read through those alone;
    // the point keeps what it held in the others.
    auto q = Open("Select H, PointType From " + Table());
    TSectionPoint p = Distinct();
    p.H = 0;
    p.PointType = "";
    TPointFields(*q, {pcH, pcPointType}).Read(p);
    TSectionPoint expected = Distinct();
    EXPECT_EQ(p.H, expected.H);
    EXPECT_EQ(p.PointType, expected.PointType);
    EXPECT_EQ(p.Memo, expected.Memo);
    EXPECT_EQ(p.ID, expected.ID);
}

TEST_P(SectionPointColumns, AColumnWithoutAValueIsCopiedWithoutOne)
{
    Exec("INSERT INTO " + Table() + " (ID, PointType, H) VALUES (3, \"内插点\", 0)");
    auto t = OpenTable();
    t->First();
    TPointFields fields(*t, AllPointColumns());
    TSectionPoint p = fields.Read();
    // A zero elevation is a value; a missing chainage is none.
    EXPECT_FALSE(p.Null.Contains(pcH));
    EXPECT_FALSE(p.Null.Contains(pcID));
    EXPECT_TRUE(p.Null.Contains(pcDist));
    EXPECT_TRUE(p.Null.Contains(pcMemo));
    EXPECT_EQ(p.Dist, 0);
    p.ID = 4;
    t->Append();
    fields.Write(p);
    t->Post();
    EXPECT_EQ(Rows("Select ID, H, Count(*) From " + Table() +
                   " Where Dist Is Null And Memo Is Null And X Is Null And Handle Is Null Group By ID, H Order By ID"),
              (std::vector<String>{"3|0|1", "4|0|1"}));
    // A value written over a row's empty column fills it; a column the point
    // holds as null keeps what the row holds.
    p.Null.Exclude(pcDist);
    p.Dist = 12.5;
    p.Null.Include(pcH);
    p.H = 9;
    t->Edit();
    fields.Write(p);
    t->Post();
    EXPECT_EQ(Rows("Select ID, H, Dist From " + Table() + " Where Dist Is Not Null"), std::vector<String>{"4|0|12.5"});
}

TEST_P(SectionPointColumns, AMissingColumnIsRefusedByName)
{
    auto q = Open("Select H, Dist From " + Table());
    try {
        TPointFields(*q, {pcH, pcMemo, pcDist});
        FAIL() << "a dataset without Memo was taken";
    } catch (const Exception& E) {
        EXPECT_NE(E.Message.find("Memo"), String::npos) << E.Message;
    }
}

INSTANTIATE_TEST_SUITE_P(PointTables, SectionPointColumns,
                         ::testing::Values("GetPoint", "AutoInsert", "SectionDataPlot", "HandKeyInput"));

TEST(SectionPointColumnNames, EveryColumnHasTheNameTheTablesGiveIt)
{
    const char* const names[] = {"ID", "CurrentSection", "Handle", "Layer", "ObjectType", "PointType", "X",
                                 "Y", "H", "Angle", "SectionAngle", "Space", "Memo", "Dist"};
    ASSERT_EQ(std::size(names), size_t(PointColumnCount));
    for (int c = 0; c < PointColumnCount; ++c) EXPECT_STREQ(PointColumnName(TPointTableColumn(c)), names[c]) << c;
    EXPECT_EQ(AllPointColumns().Count(), size_t(PointColumnCount));
    EXPECT_TRUE(AllPointColumns().Contains(pcID));
    EXPECT_TRUE(AllPointColumns().Contains(pcDist));
}

}  // namespace
