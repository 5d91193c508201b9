// Locate, Lookup, the find-key methods, the condition texts, master/detail
// and index definitions.

#include <memory>

#include "tests/dao/DaoFixture.h"
#include "platform/classes/Strings.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/SysUtils.h"
#include "platform/db/Params.h"

using namespace daotest;

namespace {

// Gives the tests below five boreholes and four layers. Tests refer to these rows by number, depth
// and count, so changing a row, or the order of the rows, changes their expected values.
class DaoLocateTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Connect();
        // The names differ on purpose: zk2 is lower case for the case-insensitive search, AB"Q
        // carries a quote that has to be escaped, and ZK10 shares the prefix ZK1 with another
        // hole.
        const char* holes[] = {"ZK1", "zk2", "ZK3", "AB\"Q", "ZK10"};
        // Depths follow the position in the list, so ZK3 at index 2 gets 30 and ZK10 at index 4
        // gets 50. A quote in a name is doubled for the SQL literal: AB"Q is written as "AB""Q".
        for (int i = 0; i < 5; ++i)
            Exec(String("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"") +
                 StringReplace(holes[i], "\"", "\"\"", {rfReplaceAll}) + "\", " + IntToStr((i + 1) * 10) + ")");
        // The insertion order matters because tests expect the IDs 1 to 4 in this order: ZK1 owns
        // 1, 2 and 4, ZK3 owns 3. The depths of ZK1 are deliberately unsorted, so that a sorted
        // detail table has something to reorder.
        const std::pair<const char*, double> layers[] = {{"ZK1", 1.5}, {"ZK1", 3.0}, {"ZK3", 2.0}, {"ZK1", 0.5}};
        for (const auto& [hole, depth] : layers)
            Exec(String("INSERT INTO Layer (ZKNumber, FCDepth, FCName) VALUES (\"") + hole + "\", " + FloatToStr(depth) + ", \"c\")");
    }
};

}  // namespace

// Compares the condition texts character by character, including the two spaces before most
// operators, so a change in spacing fails here as well.
TEST_F(DaoLocateTest, ConditionTexts)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    struct Case {
        String Value;
        TLocateOptions Options;
        const char* Expected;
    };
    // Ignoring case lowers the key and wraps it in LCASE. A partial key switches to LIKE and gets
    // a trailing star, while a star already in the key becomes [*] so that it matches itself: Z*K
    // turns into z[*]k*. Quotes are doubled, and the plain text NULL asks for a null value instead
    // of the four letters.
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
    // With several fields each value is matched to the field at the same place and the conditions
    // are joined with AND. The number goes in without quotes.
    std::vector<String> values{"ZK1", "1.5"};
    EXPECT_EQ("([ZKNumber]  = \"ZK1\") AND ([Depth]  = 1.5)", t->BuildKeySQL("ZKNumber;Depth", values));
    // Each part of a dotted name is bracketed on its own; with UseBrackets off the name comes back
    // unchanged.
    EXPECT_EQ("[a].[b]", t->QuoteName("a.b"));
    t->UseBrackets = false;
    EXPECT_EQ("a.b", t->QuoteName("a.b"));
}

// An empty number is no number: key and lookup conditions ask for a null
// value, and a Locate with it finds the record without one.
TEST_F(DaoLocateTest, AnEmptyNumberKeyAsksForANullValue)
{
    // The five holes of the fixture all have a depth, so this is the one record a null condition
    // on Depth can match.
    Exec("INSERT INTO Borehole (ZKNumber, Depth) VALUES (\"ZK0\", NULL)");
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    std::vector<String> key{""}, lookup{""}, both{"ZK0", ""};
    EXPECT_EQ("([Depth]  IS NULL)", t->BuildKeySQL("Depth", key));
    EXPECT_EQ("([Depth]  IS NULL)", t->BuildLookupSQL("Depth", lookup, {}));
    EXPECT_EQ("([ZKNumber]  = \"ZK0\") AND ([Depth]  IS NULL)", t->BuildKeySQL("ZKNumber;Depth", both));
    t->First();
    // The key is an empty text, not a null Variant; it is the numeric field that turns it into a
    // search for null.
    EXPECT_TRUE(t->Locate("Depth", Variant(""), {}));
    EXPECT_EQ("ZK0", t->FieldByName("ZKNumber")->GetAsString());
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
    // The partial key zk1 fits both ZK1 and ZK10, and ZK1 is the one expected.
    const Case cases[] = {
        {"ZK3", {}, true, "ZK3"},
        {"ZK2", {loCaseInsensitive}, true, "zk2"},
        {"zk1", {loCaseInsensitive, loPartialKey}, true, "ZK1"},
        {"ZK9", {}, false, nullptr},   // not found: stays on the first record
        {"AB\"Q", {}, true, "AB\"Q"},
    };
    t->First();
    // Remembered because a failed Locate must leave the table where it stood; every case starts
    // again from this record.
    const String first = t->FieldByName("ZKNumber")->GetAsString();
    for (const Case& c : cases) {
        t->First();
        EXPECT_EQ(c.Found, t->Locate("ZKNumber", Variant(c.Key), c.Options)) << c.Key;
        EXPECT_EQ(c.Hole ? String(c.Hole) : first, t->FieldByName("ZKNumber")->GetAsString()) << c.Key;
    }
    t->Last();
    // Two key fields take an array with one value for each, in the order of the field names.
    EXPECT_TRUE(t->Locate("ZKNumber;Depth", VarArrayOf({"ZK3", 30}), {}));
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());
    // Record numbers start at 1, so the record is recNo - 1 steps from the first: number 3 would
    // be two steps away.
    const int recNo = t->GetRecNo();
    t->First();
    t->MoveBy(recNo - 1);
    EXPECT_EQ("ZK3", t->FieldByName("ZKNumber")->GetAsString());   // RecNo is the record's place
    // A single value for two fields is refused instead of being searched on the first field alone.
    EXPECT_EQ(WhatThrew([&] { t->Locate("ZKNumber;Depth", Variant("ZK3"), {}); }),
              DbError("Number of elements in the KeyValues array must be equal to the number of fields."));
}

TEST_F(DaoLocateTest, LocateOnATableTypeUsesItsIndexes)
{
    TDaoTable* t = NewTable("tableA", "Layer");
    // 1 is DAO's dbOpenTable, the recordset type that works with a current index.
    t->SetTableType(1);
    t->Open();
    ASSERT_GE(t->GetDaoIndexDefs()->Count(), 1);
    // No index has been named here, yet the search on ID succeeds, since the index definitions
    // list one that fits. The third layer has depth 2.
    EXPECT_TRUE(t->Locate("ID", Variant(3), {}));
    EXPECT_EQ(2.0, t->FieldByName("FCDepth")->GetAsFloat());
    // No definition fits FCDepth and no index is named, so Locate refuses. Once PrimaryKey is
    // named below, the same key is found.
    EXPECT_EQ(WhatThrew([&] { t->Locate("FCDepth", Variant(0.5), {}); }),
              DbError("Index Property is Empty!\r\nYou must set an index before using Locate with StandardTables"));
    // Key fields that are not a leading prefix of the chosen index are searched, not sought.
    t->SetIndexName("PrimaryKey");
    EXPECT_TRUE(t->Locate("FCDepth", Variant(0.5), {}));
    EXPECT_EQ(4, t->FieldByName("ID")->GetAsInteger());
}

TEST_F(DaoLocateTest, LookupAndItsRefusals)
{
    TDaoTable* t = NewTable("tableA", "Borehole");
    t->Open();
    // Stands away from the first record, so that a lookup which moved or rewound the table would
    // show.
    t->SetRecNo(2);
    const String here = t->FieldByName("ZKNumber")->GetAsString();
    EXPECT_EQ(30.0, t->Lookup("ZKNumber", Variant("ZK3"), "Depth").AsDouble());
    // Several result fields come back as an array in the order they were asked for.
    Variant both = t->Lookup("ZKNumber", Variant("ZK10"), "ZKNumber;Depth");
    EXPECT_EQ("ZK10", both[0].AsString());
    EXPECT_EQ(50.0, both[1].AsDouble());
    // A lookup that finds nothing raises no error; its result reads as false.
    EXPECT_FALSE(t->Lookup("ZKNumber", Variant("none"), "Depth").AsBoolean());
    EXPECT_EQ(here, t->FieldByName("ZKNumber")->GetAsString());   // it did not move
    EXPECT_EQ(WhatThrew([&] { t->Lookup("ZKNumber", Variant("ZK3"), ""); }), DbError("ResultFields are not defined"));
    EXPECT_EQ(WhatThrew([&] { t->Lookup("ZKNumber", Variant("ZK3"), "Nope"); }), DbError("Invalid field name: Nope"));
    EXPECT_EQ("", VarToStr(t->GetRecordset().Get("Filter")));   // the filter is restored every time
}

// The layers of ZK1 have the IDs 1, 2 and 4. Each call continues from the record the one before it
// reached: first gives 1, next gives 2, last gives 4, and prior goes back to 2, passing over 3,
// which belongs to ZK3.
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
    // The detail's field stands left of the arrow and the master's field right of it. Both have
    // the same name here; the pair Depth -> FCDepth in the next test shows the direction.
    detail->SetMasterFieldsText("ZKNumber -> ZKNumber");
    detail->SetSortedByText("[FCDepth] ASC");
    detail->Open();   // the master opens with it
    EXPECT_TRUE(master->GetActive());
    master->Locate("ZKNumber", Variant("ZK1"), {});
    EXPECT_EQ((std::vector<String>{"0.5", "1.5", "3"}), Column(detail, "FCDepth"));
    master->Locate("ZKNumber", Variant("ZK3"), {});
    EXPECT_EQ((std::vector<String>{"2"}), Column(detail, "FCDepth"));
    // No layer was stored for zk2, so the detail is empty until one is appended below.
    master->Locate("ZKNumber", Variant("zk2"), {});
    EXPECT_TRUE(detail->IsEmpty());
    // A new detail record takes the master's key.
    detail->Append();
    EXPECT_EQ("zk2", detail->FieldByName("ZKNumber")->GetAsString());
    detail->FieldByName("FCDepth")->SetAsFloat(4);
    detail->Post();
    master->Locate("ZKNumber", Variant("ZK1"), {});
    // Still three: the layer just posted belongs to zk2 and must not show up under ZK1.
    EXPECT_EQ(3, detail->GetRecordCount());
    master->Locate("ZKNumber", Variant("zk2"), {});
    EXPECT_EQ(1, detail->GetRecordCount());
    EXPECT_EQ("(" + detail->QuoteName("ZKNumber") + "  = \"zk2\")", detail->BuildMasterSQL());
    // The detail already follows the master, so making the master follow the detail would close a
    // loop.
    EXPECT_EQ(WhatThrew([&] {
                  auto* back = new TDataSource(owner.get());
                  back->SetDataSet(detail);
                  master->SetMasterSource(back);
              }),
              DbError("Circular links not allowed!"));
}

TEST_F(DaoLocateTest, MasterWithANullKey)
{
    Exec("INSERT INTO Layer (ZKNumber, FCDepth) VALUES (NULL, 9)");
    TDaoTable* master = NewTable("tableL", "Layer");
    master->Open();
    // The layer with the null key was inserted last, and the test relies on it being the last
    // record too.
    master->Last();
    auto* source = new TDataSource(owner.get());
    source->SetDataSet(master);
    TDaoTable* detail = NewTable("tableD", "Borehole");
    detail->SetMasterSource(source);
    detail->SetMasterFieldsText("ZKNumber -> ZKNumber");
    EXPECT_EQ("([ZKNumber] IS NULL)", detail->BuildMasterSQL());
    // Pairs are separated by line breaks. The null key becomes IS NULL, the depth 9 a plain
    // number, and the line without an arrow adds no condition.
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
    // Descending fields are listed in DescFields alone, so an index made only of them has an empty
    // Fields.
    EXPECT_EQ("", down->Fields);
    EXPECT_EQ("Elev", down->DescFields);
    EXPECT_TRUE(down->Options.Contains(ixDescending));

    // Added: created in the engine with its descending part; removed: deleted.
    TIndexDef* added = defs->Add("ByNumDesc", "Num", {});
    added->DescFields = "Elev";
    defs->Delete(defs->IndexOf("ByName"));
    // Adding and deleting only change the list; Update carries both changes to the engine, and the
    // table is open again afterwards.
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
    // The empty list of a dynaset must not be taken as a request to drop every stored index.
    dyn->GetDaoIndexDefs()->Update();
    // Reopening reads the definitions afresh from the stored table. Three indexes, one added and
    // one removed, make three again.
    kinds->Close();
    kinds->Open();
    EXPECT_EQ(3, kinds->GetDaoIndexDefs()->Count());
}

using DaoLocateSeededTest = DaoSeededFixture;

// The index named by IndexName is sought on even when the definitions do
// not list it, whether they are empty or simply lack it.
TEST_F(DaoLocateSeededTest, LocateSeeksOnTheNamedIndexOutsideTheDefinitions)
{
    struct Case {
        const char* Table;
        const char* Index;
        bool ClearAll;        // else only the named index is dropped from the definitions
        bool AutoFindIndex;
        const char* Key;
        Variant Value;
        const char* Field;
        const char* Expected;
    };
    // The cases cover both settings of AutoFindIndex, an emptied list and one lacking just the
    // named index, and a key on a descending index. Expected values are compared as text, so a
    // depth of 3.0 reads "3".
    const Case cases[] = {
        {"Layer", "PrimaryKey", true, true, "ID", Variant(3), "FCDepth", "2"},
        {"Layer", "PrimaryKey", true, false, "ID", Variant(2), "FCDepth", "3"},
        {"Kinds", "PrimaryKey", false, true, "ID", Variant(2), "Name", "a"},
        {"Kinds", "ByName", false, false, "Name", Variant("c"), "Elev", "30"},
        {"Kinds", "ByElevDown", true, true, "Elev", Variant(20.0), "Name", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.Table) + "/" + c.Index);
        TDaoTable* t = OpenTableType("", c.Table);
        t->AutoFindIndex = c.AutoFindIndex;
        t->SetIndexName(c.Index);
        // No Update follows, so only the list shrinks and the stored index remains available to
        // the search.
        if (c.ClearAll) t->GetDaoIndexDefs()->Clear();
        else t->GetDaoIndexDefs()->Delete(t->GetDaoIndexDefs()->IndexOf(c.Index));
        EXPECT_TRUE(t->Locate(c.Key, c.Value, {}));
        EXPECT_EQ(c.Expected, t->FieldByName(c.Field)->GetAsString());
        delete t;
    }
}

// ID was found without a named index while the definitions were filled. With the list empty there
// is nothing left to choose from, and Locate refuses.
TEST_F(DaoLocateSeededTest, LocateOnATableTypeWithoutAnyIndexIsRefused)
{
    TDaoTable* t = OpenTableType("", "Layer");
    t->GetDaoIndexDefs()->Clear();
    EXPECT_EQ(WhatThrew([&] { t->Locate("ID", Variant(3), {}); }),
              DbError("Index Property is Empty!\r\nYou must set an index before using Locate with StandardTables"));
}

// Keys that are not the leading fields of the named index are searched instead of sought.
TEST_F(DaoLocateSeededTest, LocateOnTheNamedIndexWithAKeyOutsideItSearches)
{
    TDaoTable* t = OpenTableType("", "Layer");
    t->GetDaoIndexDefs()->Clear();
    t->SetIndexName("PrimaryKey");
    EXPECT_TRUE(t->Locate("FCDepth", Variant(0.5), {}));
    EXPECT_EQ(4, t->FieldByName("ID")->GetAsInteger());
}

// A named index the stored table lacks is the engine's error, not a silent miss.
TEST_F(DaoLocateSeededTest, LocateOnAMissingNamedIndexRaises)
{
    TDaoTable* t = NewTable("", "Layer");
    t->SetTableType(1);
    t->SetIndexName("NoSuchIndex");   // opening ignores an index the recordset refuses
    t->Open();
    // With the list empty, the name is the only index Locate can go by.
    t->GetDaoIndexDefs()->Clear();
    EXPECT_EQ(WhatThrew([&] { t->Locate("ID", Variant(3), {}); }), EngineError("Item not found in this collection."));
}

// Key and parameter texts are built for the types a recordset gives its
// fields; a field or parameter of another text type is not quoted as text.
TEST_F(DaoLocateSeededTest, KeyAndParameterTextsOfOtherTextTypes)
{
    TDaoTable* t = NewTable("", "Layer");
    // The field is created and attached before opening, so the table uses it in place of the one
    // it would make for the column.
    auto* wide = new TWideStringField(t);
    wide->SetFieldName("ZKNumber");
    wide->SetDataSet(t);
    t->Open();
    std::vector<String> values{"ZK1"};
    EXPECT_EQ(WhatThrew([&] { t->BuildKeySQL("ZKNumber", values); }), DbError("Unable to build Key SQL!"));
    EXPECT_EQ(WhatThrew([&] { t->BuildLookupSQL("ZKNumber", values, {}); }),
              DbError("Unable to build Lookup Key SQL!"));

    const TFieldType types[] = {ftFixedChar, ftWideString, ftFmtMemo};
    for (TFieldType type : types) {
        t->SetSQLText("x=:p");
        TParam* p = t->GetParams()->ParamByName("p");
        // The type is set after the value, so that it is the one in force when the text is
        // expanded. The expected text shows ab without quotes, and the line break comes from the
        // SQL list's text.
        p->SetAsString("ab");
        p->DataType = type;
        EXPECT_EQ("x=ab\r\n", t->ExpandParams(t->GetSQL()->GetText())) << FieldTypeName(type);
    }
}

// The marker pair in a date key text is dropped before the text is read.
TEST_F(DaoLocateSeededTest, DateKeyTextDropsTheMarkerPair)
{
    // The format settings are shared by the whole program, so they are saved here and put back
    // before the first expectation.
    TFormatSettings old = FormatSettings();
    TFormatSettings dotted = old;
    dotted.DateSeparator = '.';
    dotted.ShortDateFormat = "yyyy.M.d";
    SetFormatSettings(dotted);
    TDaoTable* t = NewTable("", "Kinds");
    t->Open();
    // The two bytes after 2020 are the marker pair. Without them the text is 2020.12.31, which
    // fits the dotted format and becomes the month-first literal #12/31/2020#.
    std::vector<String> values{"2020\xE3\x2E.12.31"};
    // WhatThrew hands back the error as a value, so the settings are restored even when building
    // the text fails. The result replaces the key in the same vector.
    const Thrown thrown = WhatThrew([&] { values.front() = t->BuildKeySQL("Day", values); });
    SetFormatSettings(old);
    EXPECT_EQ(thrown, Thrown{});
    EXPECT_EQ("([Day]  = #12/31/2020#)", values.front());
}
