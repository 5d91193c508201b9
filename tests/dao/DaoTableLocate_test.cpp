// Locate, Lookup, the find-key methods, the condition texts, master/detail
// and index definitions.

#include <memory>

#include "tests/dao/DaoFixture.h"
#include "platform/classes/Strings.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/SysUtils.h"

using namespace daotest;

namespace {

class DaoLocateTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Connect();
        const char* holes[] = {"ZK1", "zk2", "ZK3", "AB\"Q", "ZK10"};
        for (int i = 0; i < 5; ++i)
            Exec(String("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"") +
                 StringReplace(holes[i], "\"", "\"\"", {rfReplaceAll}) + "\", " + IntToStr((i + 1) * 10) + ")");
        const std::pair<const char*, double> layers[] = {{"ZK1", 1.5}, {"ZK1", 3.0}, {"ZK3", 2.0}, {"ZK1", 0.5}};
        for (const auto& [hole, depth] : layers)
            Exec(String("INSERT INTO Layer (ZKNumber, FCDepth, FCName) VALUES (\"") + hole + "\", " + FloatToStr(depth) + ", \"c\")");
    }
};

}  // namespace

TEST_F(DaoLocateTest, ConditionTexts)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    struct Case {
        String Value;
        TLocateOptions Options;
        const char* Expected;
    };
    const Case cases[] = {
        {"ZK1", {}, "([ZKNumber]  = \"ZK1\")"},
        {"ZK1", {loCaseInsensitive}, "([ZKNumber]  = LCASE(\"zk1\"))"},
        {"Z*K", {loPartialKey, loCaseInsensitive}, "([ZKNumber]  LIKE LCASE(\"z[*]k*\"))"},
        {"A\"B", {loPartialKey}, "([ZKNumber]  LIKE \"A\"\"B*\")"},
        {"A\"B", {}, "([ZKNumber]  = \"A\"\"B\")"},
        {"NULL", {}, "([ZKNumber] IS NULL)"},
    };
    for (const Case& c : cases) {
        std::vector<String> values{c.Value};
        EXPECT_EQ(c.Expected, t->BuildLookupSQL("ZKNumber", values, c.Options)) << c.Value;
    }
    std::vector<String> values{"ZK1", "1.5"};
    EXPECT_EQ("([ZKNumber]  = \"ZK1\") AND ([Depth]  = 1.5)", t->BuildKeySQL("ZKNumber;Depth", values));
    EXPECT_EQ("[a].[b]", t->QuoteName("a.b"));
    t->UseBrackets = false;
    EXPECT_EQ("a.b", t->QuoteName("a.b"));
}

TEST_F(DaoLocateTest, LocateExactCaseInsensitiveAndPartial)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    struct Case {
        const char* Key;
        TLocateOptions Options;
        bool Found;
        const char* Hole;
    };
    const Case cases[] = {
        {"ZK3", {}, true, "ZK3"},
        {"ZK2", {loCaseInsensitive}, true, "zk2"},
        {"zk1", {loCaseInsensitive, loPartialKey}, true, "ZK1"},
        {"ZK9", {}, false, nullptr},   // not found: stays on the first record
        {"AB\"Q", {}, true, "AB\"Q"},
    };
    t->First();
    const String first = t->FieldByName("ZKNumber")->GetAsString();
    for (const Case& c : cases) {
        t->First();
        EXPECT_EQ(c.Found, t->Locate("ZKNumber", Variant(c.Key), c.Options)) << c.Key;
        EXPECT_EQ(c.Hole ? String(c.Hole) : first, t->FieldByName("ZKNumber")->GetAsString()) << c.Key;
    }
    t->Last();
    EXPECT_TRUE(t->Locate("ZKNumber;Depth", VarArrayOf({"ZK3", 30}), {}));
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
    const int recNo = t->GetRecNo();
    t->First();
    t->MoveBy(recNo - 1);
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());   // RecNo is the record's place
    EXPECT_EQ("Number of elements in the KeyValues array must be equal to the number of fields.",
              MessageOf([&] { t->Locate("ZKNumber;Depth", Variant("ZK3"), {}); }));
}

TEST_F(DaoLocateTest, LocateOnATableTypeUsesItsIndexes)
{
    TDaoTable* t = NewTable("tableA", "Layer");
    t->SetTableType(1);
    t->Open();
    ASSERT_GE(t->GetDaoIndexDefs()->Count(), 1);
    EXPECT_TRUE(t->Locate("ID", Variant(3), {}));
    EXPECT_EQ(2.0, t->FieldByName("FCDepth")->GetAsFloat());
    EXPECT_EQ("Index Property is Empty!\r\nYou must set an index before using Locate with StandardTables",
              MessageOf([&] { t->Locate("FCDepth", Variant(0.5), {}); }));
    // Key fields that are not a leading prefix of the chosen index are searched, not sought.
    t->SetIndexName("PrimaryKey");
    EXPECT_TRUE(t->Locate("FCDepth", Variant(0.5), {}));
    EXPECT_EQ(4, t->FieldByName("ID")->GetAsInteger());
}

TEST_F(DaoLocateTest, LookupAndItsRefusals)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    t->SetRecNo(2);
    const String here = t->FieldByName("ZKNumber")->GetAsString();
    EXPECT_EQ(30.0, t->Lookup("ZKNumber", Variant("ZK3"), "Depth").AsDouble());
    Variant both = t->Lookup("ZKNumber", Variant("ZK10"), "ZKNumber;Depth");
    EXPECT_EQ("ZK10", both[0].AsString());
    EXPECT_EQ(50.0, both[1].AsDouble());
    EXPECT_FALSE(t->Lookup("ZKNumber", Variant("none"), "Depth").AsBoolean());
    EXPECT_EQ(here, t->FieldByName("ZKNumber")->GetAsString());   // it did not move
    EXPECT_EQ("ResultFields are not defined", MessageOf([&] { t->Lookup("ZKNumber", Variant("ZK3"), ""); }));
    EXPECT_EQ("Invalid field name: Nope", MessageOf([&] { t->Lookup("ZKNumber", Variant("ZK3"), "Nope"); }));
    EXPECT_EQ("", VarToStr(t->GetRecordset().Get("Filter")));   // the filter is restored every time
}

TEST_F(DaoLocateTest, FindKeyMethods)
{
    TDaoTable* t = NewTable("tableB", "Layer");
    t->Open();
    EXPECT_TRUE(t->FindFirstKey("ZKNumber", Variant("ZK1"), {}));
    EXPECT_EQ(1, t->FieldByName("ID")->GetAsInteger());
    EXPECT_TRUE(t->FindNextKey("ZKNumber", Variant("ZK1"), {}));
    EXPECT_EQ(2, t->FieldByName("ID")->GetAsInteger());
    EXPECT_TRUE(t->FindLastKey("ZKNumber", Variant("ZK1"), {}));
    EXPECT_EQ(4, t->FieldByName("ID")->GetAsInteger());
    EXPECT_TRUE(t->FindPriorKey("ZKNumber", Variant("ZK1"), {}));
    EXPECT_EQ(2, t->FieldByName("ID")->GetAsInteger());
    EXPECT_FALSE(t->FindNextKey("ZKNumber", Variant("ZK7"), {}));
    EXPECT_FALSE(t->FindRecord(true, true));
}

TEST_F(DaoLocateTest, DetailFollowsTheMastersRecord)
{
    TDaoTable* master = NewTable("tableHole", "Borehole");
    auto* source = new TDataSource(owner.get());
    source->SetDataSet(master);
    TDaoTable* detail = NewTable("tableLayer", "Layer");
    detail->SetMasterSource(source);
    detail->SetMasterFieldsText("ZKNumber -> ZKNumber");
    detail->SetSortedByText("[FCDepth] ASC");
    detail->Open();   // the master opens with it
    EXPECT_TRUE(master->GetActive());
    master->Locate("ZKNumber", Variant("ZK1"), {});
    EXPECT_EQ((std::vector<String>{"0.5", "1.5", "3"}), Column(detail, "FCDepth"));
    master->Locate("ZKNumber", Variant("ZK3"), {});
    EXPECT_EQ((std::vector<String>{"2"}), Column(detail, "FCDepth"));
    master->Locate("ZKNumber", Variant("zk2"), {});
    EXPECT_TRUE(detail->IsEmpty());
    // A new detail record takes the master's key.
    detail->Append();
    EXPECT_EQ("zk2", detail->FieldByName("ZKNumber")->GetAsString());
    detail->FieldByName("FCDepth")->SetAsFloat(4);
    detail->Post();
    master->Locate("ZKNumber", Variant("ZK1"), {});
    EXPECT_EQ(3, detail->GetRecordCount());
    master->Locate("ZKNumber", Variant("zk2"), {});
    EXPECT_EQ(1, detail->GetRecordCount());
    EXPECT_EQ("(" + detail->QuoteName("ZKNumber") + "  = \"zk2\")", detail->BuildMasterSQL());
    EXPECT_EQ("Circular links not allowed!", MessageOf([&] {
                  auto* back = new TDataSource(owner.get());
                  back->SetDataSet(detail);
                  master->SetMasterSource(back);
              }));
}

TEST_F(DaoLocateTest, MasterWithANullKey)
{
    Exec("INSERT INTO Layer (ZKNumber, FCDepth) VALUES (NULL, 9)");
    TDaoTable* master = NewTable("tableL", "Layer");
    master->Open();
    master->Last();
    auto* source = new TDataSource(owner.get());
    source->SetDataSet(master);
    TDaoTable* detail = NewTable("tableD", "Borehole");
    detail->SetMasterSource(source);
    detail->SetMasterFieldsText("ZKNumber -> ZKNumber");
    EXPECT_EQ("([ZKNumber] IS NULL)", detail->BuildMasterSQL());
    detail->SetMasterFieldsText("ZKNumber -> ZKNumber\nDepth -> FCDepth\nnot a pair");
    EXPECT_EQ("([ZKNumber] IS NULL) AND ([Depth]  = 9)", detail->BuildMasterSQL());
}

TEST_F(DaoLocateTest, IndexDefinitionsReadAndWritten)
{
    TDaoTable* kinds = NewTable("tableK", "Kinds");
    kinds->SetTableType(1);
    kinds->Open();
    TDaoIndexDefs* defs = kinds->GetDaoIndexDefs();
    ASSERT_EQ(3, defs->Count());
    TIndexDef* pk = defs->Find("PrimaryKey");
    EXPECT_EQ("ID", pk->Fields);
    EXPECT_TRUE(pk->Options.Contains(ixPrimary));
    EXPECT_TRUE(pk->Options.Contains(ixUnique));
    TIndexDef* down = defs->Find("ByElevDown");
    EXPECT_EQ("", down->Fields);
    EXPECT_EQ("Elev", down->DescFields);
    EXPECT_TRUE(down->Options.Contains(ixDescending));

    // Added: created in the engine with its descending part; removed: deleted.
    TIndexDef* added = defs->Add("ByNumDesc", "Num", {});
    added->DescFields = "Elev";
    defs->Delete(defs->IndexOf("ByName"));
    defs->Update();
    EXPECT_TRUE(kinds->GetActive());
    ASSERT_GE(defs->IndexOf("ByNumDesc"), 0);
    EXPECT_EQ("Num", defs->Find("ByNumDesc")->Fields);
    EXPECT_EQ("Elev", defs->Find("ByNumDesc")->DescFields);
    EXPECT_LT(defs->IndexOf("ByName"), 0);

    // A dynaset mirrors no index, and synchronising it deletes none.
    TDaoTable* dyn = NewTable("tableDyn", "Kinds");
    dyn->Open();
    EXPECT_EQ(0, dyn->GetDaoIndexDefs()->Count());
    dyn->GetDaoIndexDefs()->Update();
    kinds->Close();
    kinds->Open();
    EXPECT_EQ(3, kinds->GetDaoIndexDefs()->Count());
}
