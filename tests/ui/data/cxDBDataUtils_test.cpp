/*
 * Checks the helpers that link data controllers to dataset fields, in three groups. The field
 * tests work on one unposted record of a client dataset and cover names, values, editing and key
 * fields. The null operator tests pass a filter operator class by reference and see whether the
 * dataset makes the helper swap it for its SQL form. The adapter tests build a local list and look
 * classes up in it, then reach the same operator swap through the adapter found for a dataset.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dao/DaoTable.h"
#include "platform/classes/Strings.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "ui/data/cxDBDataUtils.h"

namespace {

// GoogleTest builds a new fixture for each test, so an Origin, KeyFields, handler or format set on
// a field in one test can't reach another.
class cxDBDataUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDataSet.GetFieldDefs()->Add("ID", ftInteger);
        FDataSet.GetFieldDefs()->Add("Order Date", ftDateTime);
        FDataSet.GetFieldDefs()->Add("Qty", ftFloat);
        FDataSet.GetFieldDefs()->Add("Name", ftString, 20);
        FDataSet.GetFieldDefs()->Add("Notes", ftMemo);
        FDataSet.GetFieldDefs()->Add("Wide", ftWideString, 20);
        FDataSet.CreateDataSet();
        // Opens a new record and leaves it unposted, so the tests can assign fields at once. A
        // field not yet assigned reads as Null, which FieldVariants relies on for Name.
        FDataSet.Append();
    }
    TField* F(const char* Name) { return FDataSet.FieldByName(Name); }
    TClientDataSet FDataSet{nullptr};
};

TEST_F(cxDBDataUtilsTest, FilterFieldNames)
{
    TField* qty = F("Qty");
    // Origin wins over the field name only while the flag is false. Order Date has no origin and
    // gets brackets around its blank.
    qty->Origin = "T.QTY";
    EXPECT_EQ(GetFilterFieldName(F("Order Date"), false), "[Order Date]");
    EXPECT_EQ(GetFilterFieldName(qty, false), "T.QTY");
    EXPECT_EQ(GetFilterFieldName(qty, true), "Qty");
    EXPECT_EQ(GetFilterFieldName(nullptr, false), "");
    EXPECT_TRUE(SameFieldName("zkNumber", "ZKNUMBER"));
}

TEST_F(cxDBDataUtilsTest, FieldNameLists)
{
    struct Case {
        const char* Names;
        int Count;
        bool Multiple;
    } cases[] = {{"A;B;;C", 4, true}, {"A;", 1, false}, {"A", 1, false}, {"A;B", 2, true}, {"", 0, false},
                 {" A ; B ", 2, true}};
    // An empty name between semicolons counts, but a trailing semicolon adds none: "A;B;;C" gives
    // 4, while "A;" gives 1 and is not multiple.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Names);
        EXPECT_EQ(FieldNameCount(c.Names), c.Count);
        EXPECT_EQ(IsMultipleFieldNames(c.Names), c.Multiple);
    }
    TStringList list;
    // The old entry shows that splitting replaces the list's content: if it were kept, the count
    // would be 5 and not 4.
    list.Add("old");
    SplitFieldNames(" A ; B;;C", &list);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.Get(0), "A");
    EXPECT_EQ(list.Get(1), "B");
    EXPECT_EQ(list.Get(2), "");
}

TEST_F(cxDBDataUtilsTest, ValuesOverSeveralFields)
{
    // The shape of the value follows the number of fields: Null for none, the bare value for one,
    // an array in field order for several.
    std::vector<TField*> none, one{F("ID")}, two{F("ID"), F("Name")};
    SetFieldListValue(&FDataSet, two, VarArrayOf({Variant(7), Variant("x")}));
    Variant v;
    GetFieldListValue(&FDataSet, none, v);
    EXPECT_TRUE(VarIsNull(v));
    GetFieldListValue(&FDataSet, one, v);
    EXPECT_EQ(v.AsInteger(), 7);
    GetFieldListValue(&FDataSet, two, v);
    ASSERT_TRUE(VarIsArray(v));
    EXPECT_EQ(v[1].AsString(), "x");
    // Two fields need an array, so a single value is refused. ID must still be 7 afterwards: the 1
    // may not reach the first field before the exception.
    EXPECT_THROW(SetFieldListValue(&FDataSet, two, Variant(1)), EVariantError);
    EXPECT_EQ(F("ID")->GetAsInteger(), 7);
}

TEST_F(cxDBDataUtilsTest, FieldVariants)
{
    Variant v;
    GetFieldVariant(F("Name"), v);
    EXPECT_TRUE(VarIsNull(v));
    // The text goes in through the ordinary string setter, yet the variant read back must have the
    // wide string type, because the field's type decides it.
    F("Wide")->SetAsString("中");
    GetFieldVariant(F("Wide"), v);
    EXPECT_EQ(v.VarType(), varOleStr);
    // The half in 45000.5 is noon, so the time of day must survive as well as the date.
    SetFieldVariant(F("Order Date"), Variant(45000.5));
    EXPECT_EQ(F("Order Date")->GetAsDateTime(), 45000.5);
}

TEST_F(cxDBDataUtilsTest, EditingAndStoredTexts)
{
    EXPECT_TRUE(CanEditField(F("Name"), false));
    EXPECT_FALSE(CanEditField(F("Notes"), false));
    EXPECT_TRUE(CanEditField(F("Notes"), true));
    // Even a handler that does nothing makes the memo editable without the flag; only its presence
    // counts.
    F("Notes")->OnSetText = [](TField*, const String&) {};
    EXPECT_TRUE(CanEditField(F("Notes"), false));

    EXPECT_FALSE(FieldNeedsStoredText(F("Name"), true));
    EXPECT_TRUE(FieldNeedsStoredText(F("Notes"), true));
    EXPECT_FALSE(FieldNeedsStoredText(F("Qty"), true));
    auto* qty = static_cast<TFloatField*>(F("Qty"));
    // The steps on this field build on each other. As a plain float it needs no stored text even
    // with the flag true; currency makes it need one even with the flag false. The display format
    // then ends its being a plain currency field.
    qty->SetCurrency(true);
    EXPECT_TRUE(FieldNeedsStoredText(qty, false));
    EXPECT_TRUE(IsPlainCurrencyField(qty));
    qty->SetDisplayFormat("0.00");
    EXPECT_FALSE(IsPlainCurrencyField(qty));
    EXPECT_FALSE(FieldNeedsStoredText(F("Order Date"), true));
    static_cast<TDateTimeField*>(F("Order Date"))->SetDisplayFormat("yyyy");
    EXPECT_TRUE(FieldNeedsStoredText(F("Order Date"), false));
    F("ID")->SetEditMask("999");
    EXPECT_TRUE(FieldNeedsStoredText(F("ID"), false));
}

TEST_F(cxDBDataUtilsTest, KeyFieldsMustAllBeModifiable)
{
    F("Name")->KeyFields = "ID;Qty";
    EXPECT_TRUE(KeyFieldsCanModify(F("Name")));
    // An empty key list answers false, not true for want of a field that refuses. An unknown name
    // further on raises an exception instead of counting as not modifiable.
    F("Name")->KeyFields = "";
    EXPECT_FALSE(KeyFieldsCanModify(F("Name")));
    F("Name")->KeyFields = "ID;Missing";
    EXPECT_THROW(KeyFieldsCanModify(F("Name")), EDatabaseError);
}

}  // namespace

namespace {

// A dataset named as a query, and one that says its filter is SQL.
class TTestQuery : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
};
class TSqlFiltered : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    bool PSIsSQLBased() override { return true; }
};

// Only the two null tests change their keyword on an SQL dataset. Equality on a query keeps "=",
// and without a dataset the null test keeps "=" too.
TEST(cxDBNullOperatorTest, SqlDatasetsReadNullTestsWithIs)
{
    TClientDataSet plain(nullptr);
    TTestQuery query(nullptr);
    TSqlFiltered sql(nullptr);
    struct Case {
        const char* Name;
        TDataSet* DataSet;
        TcxFilterOperatorClass In;
        const char* Keyword;
    } cases[] = {
        {"null on a query", &query, cxCreateFilterOperator<TcxFilterNullOperator>, "IS"},
        {"not null on a query", &query, cxCreateFilterOperator<TcxFilterNotNullOperator>, "IS NOT"},
        {"null on an SQL-filtered dataset", &sql, cxCreateFilterOperator<TcxFilterNullOperator>, "IS"},
        {"not null on an SQL-filtered dataset", &sql, cxCreateFilterOperator<TcxFilterNotNullOperator>, "IS NOT"},
        {"null on a client dataset", &plain, cxCreateFilterOperator<TcxFilterNullOperator>, "="},
        {"not null on a client dataset", &plain, cxCreateFilterOperator<TcxFilterNotNullOperator>, "<>"},
        {"equal on a query", &query, cxCreateFilterOperator<TcxFilterEqualOperator>, "="},
        {"no dataset", nullptr, cxCreateFilterOperator<TcxFilterNullOperator>, "="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The helper may replace the class it is given, so it works on a copy of the case's input.
        TcxFilterOperatorClass cls = c.In;
        cxPrepareSQLNullOperatorClass(c.DataSet, cls);
        // The class is a factory function: calling it makes the operator, which the pointer then
        // owns and frees.
        std::unique_ptr<TcxFilterOperator> op(cls(nullptr));
        String keyword;
        op->GetKeyword(keyword);
        EXPECT_EQ(keyword, c.Keyword);
    }
}

}  // namespace

namespace {

TEST(cxDBNullOperatorTest, TheDaoTableFiltersBySql)
{
    TDaoTable table(nullptr);
    EXPECT_TRUE(cxDataSetFiltersBySQL(&table));
    TcxFilterOperatorClass cls = cxCreateFilterOperator<TcxFilterNotNullOperator>;
    cxPrepareSQLNullOperatorClass(&table, cls);
    // Compares the factories themselves, so no operator has to be built to see which class was
    // chosen.
    EXPECT_EQ(cls, cxCreateFilterOperator<TcxFilterSQLNotNullOperator>);
}

}  // namespace

namespace {

// A dataset class with a class reference of its own, below the client dataset.
class TSiteTable : public TClientDataSet {
    LORVANE_CLASS(TSiteTable, TClientDataSet)
public:
    using TClientDataSet::TClientDataSet;
};

// The two adapter types add nothing; they differ only so that a lookup can show which factory made
// the adapter.
struct TGeneralAdapter : TcxDBAdapterItem {
    using TcxDBAdapterItem::TcxDBAdapterItem;
};
struct TClientAdapter : TcxDBAdapterItem {
    using TcxDBAdapterItem::TcxDBAdapterItem;
};

// Adapters of descendant classes follow those of their ancestors, whatever
// the order they were registered in, so the most specific one is found.
TEST(cxDBAdapterListTest, FindsTheAdapterOfTheNearestRegisteredClass)
{
    TcxDBAdapterList list;
    // Registered before its ancestor TDataSet on purpose: a list that merely appended would put
    // TClientDataSet first.
    list.RegisterAdapter(ClassOf<TClientDataSet>(), cxCreateDBAdapter<TClientAdapter>);
    list.RegisterAdapter(ClassOf<TDataSet>(), cxCreateDBAdapter<TGeneralAdapter>);
    list.RegisterAdapter(ClassOf<TSiteTable>(), cxCreateDBAdapter<TGeneralAdapter>);
    auto order = [&] {
        std::string s;
        for (int i = 0; i < list.Count(); ++i) s += (s.empty() ? "" : " ") + list.Items(i)->DataSetClass->ClassName();
        return s;
    };
    EXPECT_EQ(order(), "TDataSet TClientDataSet TSiteTable");
    struct TCase {
        TClass Class;
        bool Found;
        int Index;
    };
    // TDaoTable has no entry of its own and falls back to the one for TDataSet at 0.
    const TCase cases[] = {
        {ClassOf<TDataSet>(), true, 0},   {ClassOf<TClientDataSet>(), true, 1}, {ClassOf<TSiteTable>(), true, 2},
        {ClassOf<TDaoTable>(), true, 0},  {ClassOf<TComponent>(), false, 0},   {nullptr, false, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class ? c.Class->ClassName() : "none");
        // Starts at a value no case expects, which proves that a failed search writes the index
        // too: 0 for TComponent and -1 for no class.
        int index = 99;
        EXPECT_EQ(list.FindAdapter(c.Class, index), c.Found);
        EXPECT_EQ(index, c.Index);
    }
    // Only the adapter of exactly that class and adapter class goes.
    list.UnregisterAdapter(ClassOf<TClientDataSet>(), cxCreateDBAdapter<TGeneralAdapter>);
    list.UnregisterAdapter(ClassOf<TDataSet>(), cxCreateDBAdapter<TClientAdapter>);
    EXPECT_EQ(order(), "TDataSet TClientDataSet TSiteTable");
    // With this entry gone TSiteTable moves from 2 to 1, and a client dataset falls back to the
    // general adapter of TDataSet.
    list.UnregisterAdapter(ClassOf<TClientDataSet>(), cxCreateDBAdapter<TClientAdapter>);
    EXPECT_EQ(order(), "TDataSet TSiteTable");
    TClientDataSet client(nullptr);
    TSiteTable site(nullptr);
    TTestQuery undeclared(nullptr);
    EXPECT_TRUE(dynamic_cast<TGeneralAdapter*>(list.FindDataSetAdapter(&client)));
    EXPECT_EQ(list.FindDataSetAdapter(&site), list.Items(1));
    // A class without a reference of its own is served as any dataset.
    EXPECT_EQ(list.FindDataSetAdapter(&undeclared), list.Items(0));
    EXPECT_EQ(list.FindDataSetAdapter(nullptr), nullptr);
}

// Nothing is registered here, so the lookup depends on adapters registered outside the test.
TEST(cxDBAdapterListTest, EveryDatasetFindsTheFilterOperatorAdapter)
{
    TClientDataSet plain(nullptr);
    TDaoTable table(nullptr);
    TTestQuery query(nullptr);
    EXPECT_EQ(GetFilterOperatorAdapter(nullptr), nullptr);
    for (TDataSet* ds : std::initializer_list<TDataSet*>{&plain, &table, &query}) {
        TcxDBFilterOperatorAdapter* adapter = GetFilterOperatorAdapter(ds);
        ASSERT_NE(adapter, nullptr);
        // Set anew for each dataset: a class already swapped for the table would let the query
        // pass without being tested.
        TcxFilterOperatorClass cls = cxCreateFilterOperator<TcxFilterNullOperator>;
        adapter->PrepareOperatorClass(nullptr, ds, cls);
        // Both sides must agree: the plain dataset keeps the ordinary operator, the other two get
        // the SQL one.
        EXPECT_EQ(cls == cxCreateFilterOperator<TcxFilterSQLNullOperator>, ds != &plain);
    }
}

}  // namespace
