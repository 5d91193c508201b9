// Field objects: values, texts and formats per type; calculated and lookup
// fields; filtering, searching and bookmarks over them.

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/DbFixtures.h"

using namespace dbtest;

namespace {

// One dataset with a field of every kind the program stores.
struct AllTypes {
    TClientDataSet ds{nullptr};
    // Leaves the dataset in a new, unposted record, so a test can assign values at once and has to
    // Post before it moves or reads back what was stored.
    AllTypes()
    {
        ds.SetName("all");
        TFieldDefs* d = ds.GetFieldDefs();
        // The string field S holds 5 characters, which the text cases and the display width below
        // rely on.
        AddEveryType(d, 5);
        d->Add("BY", ftBytes, 4);
        d->Add("G", ftGuid, 38);
        ds.CreateDataSet();
        ds.Append();
    }
    // Gives the field object, which follows the current record: a pointer taken before Post or a
    // move reads the right record afterwards.
    TField* F(const char* name) { return ds.FieldByName(name); }
};

// The text goes in through SetText and is read back in two forms, the plain value and what a
// control would show.
struct TextCase {
    const char* name;
    const char* field;
    const char* input;          // assigned with SetText
    const char* asString;
    const char* displayText;
};

// The first row counts characters, not bytes: of the seven in its input the first five stay, four
// Chinese ones and the A, though the Chinese ones take three bytes each in UTF-8. The Smallint and
// Word rows use the highest values of their ranges.
const TextCase TextCases[] = {
    {"String cut at its size in characters", "S", "路线起点ABC", "路线起点A", "路线起点A"},
    {"Integer", "I", "-42", "-42", "-42"},
    {"Smallint", "SI", "32767", "32767", "32767"},
    {"Word", "W", "65535", "65535", "65535"},
    {"Boolean from a leading part", "B", "t", "True", "True"},
    {"Boolean false", "B", "FALSE", "False", "False"},
    {"Float", "F", "1.25", "1.25", "1.25"},
    {"Float in general form", "F", "0.1", "0.1", "0.1"},
    {"Currency shows the money format", "C", "2.5", "2.5", "￥2.50"},
    {"Date", "D", "2020-12-31", "2020-12-31", "2020-12-31"},
    {"Time", "T", "13:05:09", "13:05:09", "13:05:09"},
    {"DateTime", "DT", "2020-12-31 13:05:09", "2020-12-31 13:05:09", "2020-12-31 13:05:09"},
    {"Memo shows a placeholder", "M", "line one\r\nline two", "line one\r\nline two", "(MEMO)"},
    {"Empty text clears", "I", "", "", ""},
};

class FieldTextTest : public testing::TestWithParam<TextCase> {};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

// Each row gets its own AllTypes, so the field starts out null and nothing but the row's input can
// set it.
TEST_P(FieldTextTest, TextRoundTrips)
{
    const TextCase& c = GetParam();
    AllTypes t;
    TField* f = t.F(c.field);
    f->SetText(c.input);
    EXPECT_EQ(f->GetAsString(), c.asString);
    EXPECT_EQ(f->GetDisplayText(), c.displayText);
    // Null is expected for the empty input alone: clearing leaves no value, not a zero.
    EXPECT_EQ(f->IsNull(), std::string(c.input).empty());
    t.ds.Post();
    // Moves to the record again after Post, so the text is read from the stored record.
    t.ds.First();
    EXPECT_EQ(f->GetAsString(), c.asString);   // stored, not only shown
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldTextTest, testing::ValuesIn(TextCases), Named());

TEST(FieldValues, RefusedTextsNameValueAndField)
{
    AllTypes t;
    struct {
        const char* field;
        const char* input;
        const char* message;
    } cases[] = {
        {"I", "1.5", "“1.5”不是整数：I只能填写整数"},
        {"SI", "40000", "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
        {"W", "-1", "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535"},
        {"B", "maybe", "'maybe' is not a valid boolean value for field 'B'"},
        {"F", "abc", "“abc”不是数字：F只能填写数字"},
    };
    for (const auto& c : cases) {
        // A valid value goes in first, so that the check after the refusal can tell a kept value
        // from a cleared one. The boolean field gets a word, the number fields a 1.
        t.F(c.field)->SetText(std::string(c.field) == "B" ? "True" : "1");
        EXPECT_EQ(WhatThrew([&] { t.F(c.field)->SetText(c.input); }), DbError(c.message)) << c.field;
        EXPECT_FALSE(t.F(c.field)->IsNull()) << c.field;   // the earlier value stays
    }
    // Unlike the rows above, a text that is no date is refused by the conversion itself, with
    // EConvertError and without the field's name.
    EXPECT_EQ(WhatThrew([&] { t.F("D")->SetText("31/31/2020"); }),
              testsupport::Threw<EConvertError>("'31/31/2020' is not a valid date"));
}

// A grid's text editor hands a number field the typed text as a variant: a
// text that is no number is refused with the field's caption and what it
// takes, as typed text is, and the value before stays.
TEST(FieldValues, ATextVariantThatIsNoNumberIsRefusedByTheField)
{
    AllTypes t;
    t.F("F")->SetDisplayLabel("触探深度（米）");
    struct {
        const char* field;
        Variant value;
        const char* message;
    } const cases[] = {
        {"F", Variant("十二米"), "“十二米”不是数字：触探深度（米）只能填写数字"},
        {"I", Variant("七"), "“七”不是整数：I只能填写整数"},
        {"SI", Variant("x"), "“x”不是整数：SI只能填写整数"},
    };
    for (const auto& c : cases) {
        // The 1 is the value that must still be there after the refusal.
        t.F(c.field)->SetAsVariant(Variant(1));
        EXPECT_EQ(WhatThrew([&] { t.F(c.field)->SetAsVariant(c.value); }), DbError(c.message)) << c.field;
        EXPECT_EQ(t.F(c.field)->GetAsInteger(), 1) << c.field;
    }
    // A text that is a number still goes in.
    t.F("F")->SetAsVariant(Variant("12.5"));
    // The text was converted on assignment, so the field holds the number 12.5.
    EXPECT_EQ(t.F("F")->GetAsFloat(), 12.5);
}

TEST(FieldValues, VariantsKeepTheirTypes)
{
    AllTypes t;
    t.F("I")->SetAsVariant(Variant(7));
    // A text given to a float field is converted, so the value read back is a double and not the
    // string.
    t.F("F")->SetAsVariant(Variant("2.5"));
    t.F("B")->SetAsVariant(Variant(true));
    t.F("DT")->SetAsVariant(VarFromDateTime(EncodeDate(2021, 3, 4) + EncodeTime(5, 6, 7, 8)));
    // Assigning the null variant clears the field; it is not stored as an empty text.
    t.F("S")->SetAsVariant(Null());
    EXPECT_EQ(VarType(t.F("I")->GetValue()), varInteger);
    EXPECT_EQ(VarType(t.F("F")->GetValue()), varDouble);
    EXPECT_EQ(VarType(t.F("B")->GetValue()), varBoolean);
    EXPECT_EQ(VarType(t.F("DT")->GetValue()), varDate);
    EXPECT_TRUE(VarIsNull(t.F("S")->GetValue()));
    EXPECT_DOUBLE_EQ(t.F("F")->GetAsFloat(), 2.5);
    // Milliseconds survive the time stamp form.
    EXPECT_DOUBLE_EQ(t.F("DT")->GetAsDateTime(), EncodeDate(2021, 3, 4) + EncodeTime(5, 6, 7, 8));
    // Nothing was assigned to BY, so null is accepted here as well as an array of bytes.
    EXPECT_TRUE(VarIsArray(t.F("BY")->GetValue()) || t.F("BY")->IsNull());
}

TEST(FieldValues, DatesBeforeTheBaseDateKeepTheirTime)
{
    AllTypes t;
    // Day 0 of TDateTime is 30 December 1899, so 1 December is -29. Below zero the time is still
    // counted forward within the day, so 6:00 is subtracted: -29.25 means 1 December at 06:00.
    // Adding it would give -28.75, which is 2 December at 18:00.
    TDateTime d = EncodeDate(1899, 12, 1) - EncodeTime(6, 0, 0, 0);   // a negative date with a time
    t.F("DT")->SetAsDateTime(d);
    // Compared as text down to the minute, so a tiny rounding of the stored number does not
    // matter.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", t.F("DT")->GetAsDateTime()), FormatDateTime("yyyy-mm-dd hh:nn", d));
}

TEST(FieldValues, FormatsAndTextEvents)
{
    AllTypes t;
    // The format setters belong to the concrete field classes, hence the casts from TField.
    auto* f = dynamic_cast<TFloatField*>(t.F("F"));
    ASSERT_NE(f, nullptr);
    f->SetAsFloat(1234.5678);
    f->SetDisplayFormat("0.00");
    EXPECT_EQ(f->GetDisplayText(), "1234.57");
    EXPECT_EQ(f->GetText(), "1234.57");   // the display format serves editing too
    // Once an edit format is set it rules the editing text: 1234.5678 gives 1234.568 with three
    // places, against 1234.57 from the display format.
    f->SetEditFormat("0.000");
    EXPECT_EQ(f->GetText(), "1234.568");
    auto* b = dynamic_cast<TBooleanField*>(t.F("B"));
    // The text for true stands before the semicolon, the one for false after it. Typed text is
    // matched against the same pair.
    b->SetDisplayValues("是;否");
    b->SetText("否");
    EXPECT_FALSE(b->GetAsBoolean());
    EXPECT_EQ(b->GetDisplayText(), "否");
    auto* dt = dynamic_cast<TDateTimeField*>(t.F("D"));
    dt->SetAsDateTime(EncodeDate(2020, 1, 2));
    // The quotes mark the characters as literal text, and the single m and d write month and day
    // without a leading zero.
    dt->SetDisplayFormat("yyyy'年'm'月'd'日'");
    EXPECT_EQ(dt->GetDisplayText(), "2020年1月2日");
    TField* i = t.F("I");
    // One handler serves both texts, and display tells which is wanted: the value 40 is shown as
    // "#40" and edited as "40".
    i->OnGetText = [](TField* s, String& text, bool display) {
        text = display ? "#" + IntToStr(s->GetAsInteger()) : IntToStr(s->GetAsInteger());
    };
    // Takes the place of the normal conversion of typed text, so "4" is stored as 40. It assigns
    // through SetAsInteger; calling SetText here would come back to this handler.
    i->OnSetText = [](TField* s, const String& text) { s->SetAsInteger(StrToInt(text) * 10); };
    i->SetText("4");
    EXPECT_EQ(i->GetAsInteger(), 40);
    EXPECT_EQ(i->GetDisplayText(), "#40");
    EXPECT_EQ(i->GetText(), "40");
}

TEST(FieldValues, LabelsWidthsAndAlignment)
{
    AllTypes t;
    TField* s = t.F("S");
    EXPECT_EQ(s->GetDisplayName(), "S");
    s->SetDisplayLabel("里程");
    EXPECT_EQ(s->GetDisplayLabel(), "里程");
    EXPECT_EQ(s->GetDisplayName(), "里程");
    // No width was set, so it follows the string size of 5.
    EXPECT_EQ(s->GetDisplayWidth(), 5);
    EXPECT_EQ(s->GetAlignment(), taLeftJustify);
    EXPECT_EQ(t.F("F")->GetAlignment(), taRightJustify);
    EXPECT_EQ(t.F("I")->GetFieldNo(), 2);
    EXPECT_EQ(t.F("I")->GetIndex(), 1);
    EXPECT_TRUE(t.F("M")->IsBlob());
    EXPECT_FALSE(t.F("S")->IsBlob());
}

TEST(FieldValues, BlobAndMemoStoreBytes)
{
    AllTypes t;
    // The length is given because the data starts with a zero byte; without it the string would
    // end there and be empty.
    std::string bytes("\0\1\2\xff", 4);
    t.F("BL")->SetAsString(bytes);
    t.F("M")->SetAsString("备注");
    EXPECT_EQ(t.F("BL")->GetDisplayText(), "(BLOB)");
    t.ds.Post();
    EXPECT_EQ(t.F("BL")->GetAsString(), bytes);
    EXPECT_EQ(dynamic_cast<TBlobField*>(t.F("BL"))->GetBlobSize(), 4);
    EXPECT_EQ(t.F("M")->GetAsString(), "备注");
    // Post went back to browsing, so clearing the memo needs a new edit.
    t.ds.Edit();
    t.F("M")->Clear();
    t.ds.Post();
    EXPECT_TRUE(t.F("M")->IsNull());
    // The placeholder tells the two cases apart by its letters: "(memo)" for a null memo, "(MEMO)"
    // for one that holds text.
    EXPECT_EQ(t.F("M")->GetDisplayText(), "(memo)");
}

TEST(FieldValues, AutoIncrementIsAssignedOnPost)
{
    AllTypes t;
    // Posts the record the AllTypes constructor appended, which takes number 1; the next one gets
    // 2. Neither record has a value typed in.
    t.ds.Post();
    t.ds.Append();
    t.ds.Post();
    EXPECT_EQ(t.F("AI")->GetAsInteger(), 2);
    t.ds.First();
    EXPECT_EQ(t.F("AI")->GetAsInteger(), 1);
}

// ---- calculated and lookup fields -----------------------------------------------------------

TEST(CalculatedFields, PersistentFieldsHideTheOtherDefinitions)
{
    TClientDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("ID", ftInteger, 0, true);
    ds.GetFieldDefs()->Add("Amount", ftFloat);
    // A field object attached before the dataset opens is persistent and changes how the field
    // list is made.
    auto* twice = new TFloatField(nullptr);
    twice->SetFieldName("Twice");
    twice->FieldKind = fkCalculated;
    twice->SetDataSet(&ds);
    ds.CreateDataSet();   // data fields come from the definitions, the calculated one stays
    // One attached field is enough: no objects are made for ID and Amount though both are defined,
    // so Twice stands alone and looking up ID fails. The dataset has no name here, so the message
    // has no prefix.
    ASSERT_EQ(ds.GetFieldCount(), 1);
    EXPECT_EQ(WhatThrew([&] { ds.FieldByName("ID"); }), DbError("Field 'ID' not found"));
}

TEST(CalculatedFields, PersistentFieldsWithACalculatedOne)
{
    TClientDataSet ds(nullptr);
    ds.SetName("calc");
    // Sets name and kind before attaching the field. The order of the calls below is the order of
    // the fields, which AppendRecord relies on.
    auto add = [&](TField* f, const char* name, TFieldKind kind) {
        f->SetFieldName(name);
        f->FieldKind = kind;
        f->SetDataSet(&ds);
        return f;
    };
    add(new TIntegerField(nullptr), "ID", fkData);
    add(new TFloatField(nullptr), "Amount", fkData);
    add(new TFloatField(nullptr), "Twice", fkCalculated);
    add(new TStringField(nullptr), "Label", fkCalculated);
    int calcs = 0;
    // Computes both fields from the values of the record it is called for, so it must not depend
    // on an earlier call. Twice is the amount doubled, and Label is "#" and the ID.
    ds.OnCalcFields = [&](TDataSet* d) {
        ++calcs;
        d->FieldByName("Twice")->SetAsFloat(d->FieldByName("Amount")->GetAsFloat() * 2);
        d->FieldByName("Label")->SetAsString("#" + d->FieldByName("ID")->GetAsString());
    };
    ds.CreateDataSet();   // the definitions come from the data fields
    // Only the two fkData fields become definitions. The calculated ones are not stored, so the
    // records below are given by ID and Amount alone.
    EXPECT_EQ(ds.GetFieldDefs()->Count(), 2);
    ds.AppendRecord({Variant(1), Variant(1.5)});
    ds.AppendRecord({Variant(2), Variant(4.0)});
    ds.First();
    EXPECT_DOUBLE_EQ(ds.FieldByName("Twice")->GetAsFloat(), 3.0);
    ds.Next();
    EXPECT_EQ(ds.FieldByName("Label")->GetAsString(), "#2");
    ds.Edit();
    ds.FieldByName("Amount")->SetAsFloat(10);   // recalculated at once
    EXPECT_DOUBLE_EQ(ds.FieldByName("Twice")->GetAsFloat(), 20.0);
    // While editing, an assignment to a calculated field from outside the handler raises no error,
    // although CanModify answers false.
    EXPECT_EQ(WhatThrew([&] { ds.FieldByName("Twice")->SetAsFloat(1); }), Thrown{});
    ds.Cancel();
    // Cancel brings back the amount 4.0, and the calculated value follows it: 4.0 * 2 = 8.0.
    EXPECT_DOUBLE_EQ(ds.FieldByName("Twice")->GetAsFloat(), 8.0);
    EXPECT_FALSE(ds.FieldByName("Twice")->CanModify());
    // How often the handler runs is left open; the test asks only that it ran.
    EXPECT_GT(calcs, 0);
}

TEST(LookupFields, ShowTheValueOfTheMatchingRecord)
{
    TClientDataSet names(nullptr);
    names.GetFieldDefs()->Add("Code", ftInteger);
    names.GetFieldDefs()->Add("Text", ftString, 20);
    names.CreateDataSet();
    names.AppendRecord({Variant(1), Variant("起点")});
    names.AppendRecord({Variant(2), Variant("终点")});

    // AppendRecord left the table on its last record. Standing on the first gives the check at the
    // end a known position to compare with.
    names.First();
    TClientDataSet points(nullptr);
    auto* code = new TIntegerField(nullptr);
    code->SetFieldName("Code");
    code->SetDataSet(&points);
    auto* text = new TStringField(nullptr);
    text->SetFieldName("Kind");
    text->FieldKind = fkLookup;
    // The value of Code in points is searched in Code of names, and Text of the record found
    // becomes the value of Kind. The lookup table is declared before points and so outlives the
    // dataset whose field refers to it.
    text->KeyFields = "Code";
    text->SetLookupDataSet(&names);
    text->LookupKeyFields = "Code";
    text->LookupResultField = "Text";
    text->SetDataSet(&points);
    points.CreateDataSet();
    points.AppendRecord({Variant(2)});
    points.AppendRecord({Variant(3)});
    points.First();
    EXPECT_EQ(text->GetAsString(), "终点");
    points.Next();
    // Code 3 has no partner in names, so the field is null and no error is raised.
    EXPECT_TRUE(text->IsNull());
    points.Edit();
    // The lookup follows the key as soon as it is assigned; no Post is needed.
    code->SetAsInteger(1);
    EXPECT_EQ(text->GetAsString(), "起点");
    points.Cancel();
    EXPECT_EQ(names.GetRecNo(), 1);   // looking up did not move the lookup table
}

TEST(LookupFields, ACachedLookupAnswersFromThePairsReadOnce)
{
    // Names keyed by two fields; the cache is read on first use and kept
    // until it is refreshed.
    TClientDataSet names(nullptr);
    names.GetFieldDefs()->Add("Line", ftInteger);
    names.GetFieldDefs()->Add("Code", ftInteger);
    names.GetFieldDefs()->Add("Text", ftString, 20);
    names.CreateDataSet();
    names.AppendRecord({Variant(1), Variant(1), Variant("起点")});
    names.AppendRecord({Variant(1), Variant(2), Variant("终点")});
    names.AppendRecord({Variant(2), Variant(1), Variant("转点")});
    names.First();
    // Stands on record 2, so that the later check can tell a restored position from a table left
    // on its first or last record.
    names.Next();

    TClientDataSet points(nullptr);
    for (const char* n : {"Line", "Code"}) {
        auto* f = new TIntegerField(nullptr);
        f->SetFieldName(n);
        f->SetDataSet(&points);
    }
    auto* text = new TStringField(nullptr);
    text->SetFieldName("Kind");
    text->FieldKind = fkLookup;
    text->KeyFields = "Line;Code";
    text->SetLookupDataSet(&names);
    text->LookupKeyFields = "Line;Code";
    text->LookupResultField = "Text";
    text->LookupCache = true;
    text->SetDataSet(&points);
    points.CreateDataSet();
    points.AppendRecord({Variant(2), Variant(1)});
    points.AppendRecord({Variant(1), Variant(2)});
    points.AppendRecord({Variant(2), Variant(2)});

    int scrolls = 0;
    // Scroll events of the lookup table stand in for reads: if a walk through points adds none,
    // the answers came from the cache.
    names.AfterScroll = [&](TDataSet*) { ++scrolls; };
    std::vector<String> shown;
    // Visits the points from the first and notes what Kind shows, with "<null>" marking a key
    // without a match. The list is cleared first, so shown holds the latest walk.
    auto walk = [&] {
        shown.clear();
        for (points.First(); !points.GetEOF(); points.Next()) shown.push_back(text->IsNull() ? "<null>" : text->GetAsString());
    };
    walk();
    EXPECT_EQ(shown, (std::vector<String>{"转点", "终点", "<null>"}));
    EXPECT_EQ(names.GetRecNo(), 2);   // reading the pairs put the lookup table back
    // The first walk may scroll the table while it fills the cache, so its count is the base for
    // the second.
    const int afterFirstWalk = scrolls;
    walk();
    EXPECT_EQ(scrolls, afterFirstWalk);   // no second search of the lookup table

    // A changed name shows only once the pairs are read again.
    names.Edit();
    names.FieldByName("Text")->SetAsString("中点");
    names.Post();
    walk();
    EXPECT_EQ(shown[1], "终点");
    // Throws away the old pairs; until this call the cache goes on answering with the name it read
    // first.
    text->RefreshLookupList();
    walk();
    EXPECT_EQ(shown[1], "中点");
}

TEST(LookupFields, IncompleteInformationIsRefusedAtOpen)
{
    TClientDataSet ds(nullptr);
    ds.SetName("t");
    ds.GetFieldDefs()->Add("Code", ftInteger);
    auto* f = new TStringField(nullptr);
    f->SetFieldName("Kind");
    f->FieldKind = fkLookup;
    f->SetDataSet(&ds);
    // The field is marked as a lookup but has no lookup dataset, keys or result field. This is
    // noticed when the dataset opens, not when the field is attached.
    EXPECT_EQ(WhatThrew([&] { ds.CreateDataSet(); }), DbError("t: Lookup information for field 'Kind' is incomplete"));
    EXPECT_FALSE(ds.GetActive());
}

// ---- filtering, searching, bookmarks -----------------------------------------------------------

TEST(Filtering, OnFilterRecordHidesRecords)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 6);
    // Setting the handler hides nothing by itself; the filter works once it is switched on below.
    ds.SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->GetAsInteger() % 2 == 0; });
    EXPECT_EQ(ds.GetRecordCount(), 6);   // not filtered yet
    ds.SetFilteredProp(true);
    EXPECT_EQ(Ids(ds), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(ds.GetRecordCount(), 3);
    ds.First();
    ds.Next();
    // Record numbers count the visible records: the second one is ID 4, so its number is 2 and not
    // 4.
    EXPECT_EQ(ds.GetRecNo(), 2);
    ds.Last();
    ds.Prior();
    EXPECT_EQ(ds.FieldByName("ID")->GetAsInteger(), 4);
    // A search passes over hidden records: ID 3 exists but is odd.
    EXPECT_FALSE(ds.Locate("ID", Variant(3), {}));
    ds.SetFilteredProp(false);
    EXPECT_EQ(ds.GetRecordCount(), 6);
    // The expression is accepted while filtering is off; the refusal comes on switching it on.
    ds.SetFilter("ID > 2");
    EXPECT_EQ(WhatThrew([&] { ds.SetFilteredProp(true); }),
              DbError("cds: Filter expressions are not supported by this dataset; use OnFilterRecord"));
}

TEST(Searching, LocateAndLookup)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 5);
    ds.Edit();
    // Gives record 1 a name in mixed case, so that "zk1" matches only when case is ignored, and
    // "Zk" only as a leading part.
    ds.FieldByName("Name")->SetAsString("Zk1");
    ds.Post();
    struct {
        const char* fields;
        Variant keys;
        TLocateOptions options;
        int found;   // ID, 0 = none
    } cases[] = {
        {"ID", Variant(3), {}, 3},
        {"ID", Variant("4"), {}, 4},
        {"Name", Variant("r5"), {}, 5},
        {"Name", Variant("zk1"), {}, 0},
        {"Name", Variant("zk1"), {loCaseInsensitive}, 1},
        {"Name", Variant("Zk"), {loPartialKey}, 1},
        {"ID;Name", VarArrayOf({Variant(2), Variant("r2")}), {}, 2},
        {"ID;Name", VarArrayOf({Variant(2), Variant("r3")}), {}, 0},
        {"Amount", Null(), {}, 0},
    };
    for (const auto& c : cases) {
        // Starts each search from ID 5, because a failed one must leave the cursor where it was.
        // For a row with found = 0 the current ID is therefore still 5.
        ds.Last();
        bool found = ds.Locate(c.fields, c.keys, c.options);
        EXPECT_EQ(found, c.found != 0) << c.fields << " " << VarToStr(c.keys);
        EXPECT_EQ(ds.FieldByName("ID")->GetAsInteger(), c.found ? c.found : 5) << c.fields;
    }
    EXPECT_EQ(VarToStr(ds.Lookup("ID", Variant(4), "Name")), "r4");
    EXPECT_TRUE(VarIsNull(ds.Lookup("ID", Variant(40), "Name")));
    // Several result fields come back as one array in the order they were named: ID 3, then its
    // amount 3 * 1.5 = 4.5. A single result field comes back as a plain value.
    Variant both = ds.Lookup("Name", Variant("r3"), "ID;Amount");
    ASSERT_TRUE(VarIsArray(both));
    EXPECT_EQ(both[0].AsInteger(), 3);
    EXPECT_DOUBLE_EQ(both[1].AsDouble(), 4.5);
    EXPECT_EQ(WhatThrew([&] { ds.Locate("Nope", Variant(1), {}); }), DbError("cds: Field 'Nope' not found"));
}

TEST(Bookmarks, SurviveEditsOfOtherRecords)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 5);
    // Three steps on from the first record, so the bookmark marks ID 4.
    ds.MoveBy(3);
    TBookmark mark = ds.GetBookmark();
    ASSERT_EQ(mark.size(), 4u);
    TBookmarkStr text = ds.GetBookmarkStr();
    ds.First();
    TBookmark first = ds.GetBookmark();
    ds.Delete();
    // Delete moved the cursor to ID 2, so the new record goes before it and the order becomes 99,
    // 2, 3, 4, 5. ID 4 keeps its place in fourth position.
    ds.Insert();
    ds.FieldByName("ID")->SetAsInteger(99);
    ds.Post();
    // The mark belongs to the deleted record and not to its position, where ID 99 now stands.
    EXPECT_FALSE(ds.BookmarkValid(first));
    EXPECT_TRUE(ds.BookmarkValid(mark));
    ds.GotoBookmark(mark);
    EXPECT_EQ(ds.FieldByName("ID")->GetAsInteger(), 4);
    EXPECT_EQ(ds.GetRecNo(), 4);
    ds.First();
    ds.SetBookmarkStr(text);
    EXPECT_EQ(ds.FieldByName("ID")->GetAsInteger(), 4);
    TBookmark second = ds.GetBookmark();
    ds.First();
    // The order is that of the records in the dataset: 99 was added last but stands before ID 4,
    // which gives -1.
    EXPECT_EQ(ds.CompareBookmarks(ds.GetBookmark(), second), -1);
    EXPECT_EQ(ds.CompareBookmarks(second, second), 0);
    // An empty bookmark is accepted and compares as greater than a set one.
    EXPECT_EQ(ds.CompareBookmarks(TBookmark(), second), 1);
    EXPECT_EQ(WhatThrew([&] { ds.GotoBookmark(first); }), DbError("cds: Record not found"));
    ds.SetRecNo(5);
    EXPECT_EQ(ds.FieldByName("ID")->GetAsInteger(), 5);
}

TEST(FieldDefinitions, DefinitionsAndIndexes)
{
    TClientDataSet ds(nullptr);
    ds.SetName("d");
    TFieldDefs* defs = ds.GetFieldDefs();
    defs->Add("A", ftString, 10, true);
    // Names that differ only in case count as the same, both when adding and in Find below.
    EXPECT_EQ(WhatThrew([&] { defs->Add("a", ftInteger); }), DbError("d: Duplicate field name 'a'"));
    EXPECT_EQ(WhatThrew([&] { defs->Find("B"); }), DbError("d: Field 'B' not found"));
    EXPECT_EQ(defs->Find("a")->GetFieldNo(), 1);
    EXPECT_TRUE(defs->Items(0)->GetRequired());

    TIndexDefs* idx = ds.GetIndexDefs();
    // The fields named here are not checked against the definitions, which hold only A.
    idx->Add("PK", "ID", {ixPrimary, ixUnique});
    idx->Add("ByName", "Name;Date", {});
    idx->Add("ByNameCI", "Name", {ixCaseInsensitive});
    EXPECT_EQ(idx->Find("pk")->Fields, "ID");
    EXPECT_EQ(WhatThrew([&] { idx->Find("X"); }), DbError("d: Index 'X' not found"));
    // An index serves the fields it begins with, whatever their case: "name" is the first part of
    // "Name;Date", so ByName is found.
    EXPECT_EQ(idx->FindIndexForFields("name")->Name, "ByName");
    // Asking for an index that ignores case passes over ByName, though it comes first, and gives
    // ByNameCI.
    EXPECT_EQ(idx->GetIndexForFields("Name", true)->Name, "ByNameCI");
    // Date is only the second field of ByName, so no index begins with it. GetIndexForFields
    // answers with null, while FindIndexForFields throws.
    EXPECT_EQ(idx->GetIndexForFields("Date", false), nullptr);
    EXPECT_EQ(WhatThrew([&] { idx->FindIndexForFields("Date"); }), DbError("d: No index for fields 'Date'"));
    EXPECT_EQ(WhatThrew([&] { idx->Add("pk", "X", {}); }), DbError("d: Duplicate index name 'pk'"));
}
