// Loading a dataset's records: a dataset that hands its records over must
// give the controller exactly what a walk over them gives (values, kept
// texts, order, the focused record), and the records' key index must find
// the record a plain search finds, whether the records come in key order or not.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "platform/db/ValueBuffer.h"
#include "ui/data/cxDBData.h"
#include "ui/data/cxVariants.h"
#include "tests/ui/data/cxDBDataTestSupport.h"

namespace {

const std::vector<const char*> LdFieldNames = {"ID", "Name", "Wide", "Amount", "When", "Flag", "Shown", "Twice"};

// Every kind of value a load reads, nulls among them: a text field, a wide
// text, a number, a time stamp, a Boolean, a calculated field, and a field
// whose text comes from a handler (kept as text by the controller).
class LdTable {
public:
    LdTable()
    {
        auto add = [&](TField* AField, const char* AName, TFieldKind AKind, int ASize = 0) {
            AField->SetFieldName(AName);
            AField->FieldKind = AKind;
            if (ASize > 0) AField->SetSize(ASize);
            AField->SetDataSet(&DS);
        };
        add(new TIntegerField(nullptr), "ID", fkData);
        add(new TStringField(nullptr), "Name", fkData, 20);
        add(new TWideStringField(nullptr), "Wide", fkData, 20);
        add(new TFloatField(nullptr), "Amount", fkData);
        add(new TDateTimeField(nullptr), "When", fkData);
        add(new TBooleanField(nullptr), "Flag", fkData);
        add(new TIntegerField(nullptr), "Shown", fkData);
        add(new TFloatField(nullptr), "Twice", fkCalculated);
        DS.OnCalcFields = [](TDataSet* d) {
            TField* amount = d->FieldByName("Amount");
            if (!amount->IsNull()) d->FieldByName("Twice")->SetAsFloat(amount->GetAsFloat() * 2);
        };
        DS.FieldByName("Shown")->OnGetText = [](TField* f, String& Text, bool) {
            Text = f->IsNull() ? "无" : "第" + f->GetAsString() + "层";
        };
        DS.CreateDataSet();
        const Variant null = Null();
        // Record i: every third value missing, a different one each time.
        for (int i = 0; i < 12; ++i) {
            auto nth = [&](int k, Variant v) { return (i + k) % 3 == 0 ? null : v; };
            DS.AppendRecord({Variant(int32_t(100 - i * 7)), nth(0, Variant(String("粉土 " + std::to_string(i)))),
                             nth(1, Variant(String("Wide" + std::to_string(i)))), nth(2, Variant(i * 1.25)),
                             nth(0, Variant(45000.5 + i)), nth(1, Variant(i % 2 == 0)), nth(2, Variant(int32_t(i)))});
        }
        DS.First();
        Source.SetDataSet(&DS);
    }

    TClientDataSet DS{nullptr};
    TDataSource Source{nullptr};
};

// Every stored value with its type and text, record by record, then the
// focused record.
std::string LdSnapshot(TcxDBDataController& DC)
{
    std::string s;
    for (int r = 0; r < DC.GetRecordCount(); ++r) {
        for (int item = 0; item < DC.GetItemCount(); ++item) {
            const Variant v = DC.GetValue(r, item);
            s += std::to_string(v.VarType()) + ":" + (VarIsNull(v) ? "null" : VarToStr(v)) + "/" +
                 DC.GetDisplayText(r, item) + " ";
        }
        s += "\n";
    }
    return s + "focused " + std::to_string(DC.GetFocusedRecordIndex());
}

struct LdCase {
    const char* Name;
    const char* Keys;
    bool Filtered;
    // The cursor before the load: a record number, 0 for past the last record.
    int RecNo;
};

TEST(DBDataLoad, HandedOverRecordsLoadAsAWalkLoadsThem)
{
    const LdCase cases[] = {
        {"first record, no keys", "", false, 1},
        {"middle record, keyed", "ID", false, 6},
        {"last record", "ID", false, 12},
        {"past the last record", "", false, 0},
        {"filtered, cursor on an accepted record", "ID", true, 5},
        {"filtered, no keys", "", true, 2},
    };
    for (const LdCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string loaded[2];
        int cursor[2] = {0, 0};
        for (int walked = 0; walked < 2; ++walked) {
            LdTable t;
            if (c.Filtered) {
                t.DS.SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->GetAsInteger() % 2 != 0; });
                t.DS.SetFilteredProp(true);
            }
            if (c.RecNo > 0) {
                t.DS.SetRecNo(c.RecNo);
            } else {
                t.DS.Last();
                t.DS.Next();
            }
            // A handler of the dataset's scrolls must see every record go by:
            // the dataset is then walked instead.
            int scrolls = 0;
            if (walked) t.DS.AfterScroll = [&](TDataSet*) { ++scrolls; };
            cxdbtest::TBound b(&t.Source, c.Keys, LdFieldNames);
            loaded[walked] = LdSnapshot(b.DC);
            cursor[walked] = t.DS.GetRecNo();
            EXPECT_EQ(scrolls > 0, walked == 1);
            EXPECT_GT(b.DC.GetRecordCount(), 0);
        }
        EXPECT_EQ(loaded[0], loaded[1]);
        EXPECT_EQ(cursor[0], cursor[1]);
    }
}

TEST(DBDataLoad, AnEmptyDataSetLoadsNothingEitherWay)
{
    for (int walked = 0; walked < 2; ++walked) {
        LdTable t;
        t.DS.EmptyDataSet();
        if (walked) t.DS.AfterScroll = [](TDataSet*) {};
        cxdbtest::TBound b(&t.Source, "ID", LdFieldNames);
        EXPECT_EQ(b.DC.GetRecordCount(), 0);
        EXPECT_EQ(b.DC.GetFocusedRecordIndex(), -1);
    }
}

// A dataset that marks the texts it hands out, as a code page conversion would change them.
class LdMarkingDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    int Translate(const String& Src, String& Dest, bool ToOem) override
    {
        Dest = ToOem ? Src : "<" + Src + ">";
        return static_cast<int>(Dest.size());
    }
};

// Each stored value against its field's own, record by record: null or
// not, its text, its type (but for a wide text, kept as one whatever the
// field answers), and the number of the real item to the last bit, the sign
// of a zero too.
void LdExpectFieldsOwnValues(TDataSet& ADataSet, TcxDBDataController& ADC, int AWideItem, int ARealItem)
{
    int r = 0;
    for (ADataSet.First(); !ADataSet.GetEOF(); ADataSet.Next(), ++r)
        for (int item = 0; item < ADC.GetItemCount(); ++item) {
            const Variant expected = ADataSet.Fields(item)->GetAsVariant(), stored = ADC.GetValue(r, item);
            EXPECT_EQ(VarIsNull(stored), VarIsNull(expected)) << r << " " << item;
            if (VarIsNull(expected)) continue;
            EXPECT_EQ(VarToStr(stored), VarToStr(expected)) << r << " " << item;
            if (item != AWideItem) { EXPECT_EQ(stored.VarType(), expected.VarType()) << r << " " << item; }
            if (item == ARealItem) {
                const double e = expected.AsDouble(), s = stored.AsDouble();
                EXPECT_EQ(std::memcmp(&e, &s, sizeof e), 0) << r;
            }
        }
}

// Texts are moved into the records by their own path: what is stored must
// be each field's value as the field gives it, for short and long texts,
// nulls, texts converted by the dataset or not, and fields of other kinds.
TEST(DBDataLoad, StoredValuesAreTheFieldsOwnValues)
{
    const struct {
        const char* Name;
        bool Marking;
        bool Transliterate;
    } cases[] = {
        {"plain dataset", false, true},
        {"converting dataset", true, true},
        {"converting dataset, field not converted", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LdMarkingDataSet marking(nullptr);
        TClientDataSet plain(nullptr);
        TClientDataSet& ds = c.Marking ? marking : plain;
        ds.GetFieldDefs()->Add("ID", ftInteger);
        ds.GetFieldDefs()->Add("Name", ftString, 40);
        ds.GetFieldDefs()->Add("Wide", ftWideString, 40);
        ds.GetFieldDefs()->Add("Real", ftFloat);
        ds.CreateDataSet();
        static_cast<TStringField*>(ds.FieldByName("Name"))->Transliterate = c.Transliterate;
        const char* const names[] = {"短", "第99990层 粉质黏土 含砾石", "", nullptr, "sixteen bytes ok", "seventeen bytes!!"};
        const double reals[] = {-0.0, 0.1 + 0.2, 1e-310, 0, -1.7976931348623157e308, 3000000.7071};
        int id = 0;
        // The record without a name has no number either.
        for (const char* name : names) {
            ++id;
            ds.AppendRecord({name ? Variant(int32_t(id)) : Null(), name ? Variant(String(name)) : Null(),
                             name ? Variant(String(name)) : Null(), name ? Variant(reals[id - 1]) : Null()});
        }
        ds.First();
        TDataSource source(nullptr);
        source.SetDataSet(&ds);
        cxdbtest::TBound b(&source, "", {"ID", "Name", "Wide", "Real"});
        ASSERT_EQ(b.DC.GetRecordCount(), id);
        LdExpectFieldsOwnValues(ds, b.DC, 2, 3);
    }
}

// A dataset that hands the values of its row over as it holds them, as a
// table over a database does; with Texts it offers texts only, which a
// reader of numbers must not take for its value.
class LdHandingDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    bool PeekFieldValue(TField* Field, TFieldValueRef& Value) override
    {
        ++Peeks;
        TValueBuffer b;
        if (!GetFieldData(Field, &b)) {
            Value.Kind = TFieldValueRef::fvNull;
            return true;
        }
        if (Texts || Field->GetDataType() == ftString) {
            FTexts.push_back(Field->GetDataType() == ftString ? ValueBufferText(b) : String("9"));
            Value.Kind = TFieldValueRef::fvText;
            Value.Text = FTexts.back();
            return true;
        }
        if (Field->GetDataType() == ftInteger) {
            Value.Kind = TFieldValueRef::fvInteger;
            Value.Integer = ValueBufferAs<int32_t>(b);
            return true;
        }
        if (Field->GetDataType() == ftFloat) {
            Value.Kind = TFieldValueRef::fvFloat;
            Value.Float = ValueBufferAs<double>(b);
            return true;
        }
        return false;
    }
    bool Texts = false;
    int Peeks = 0;

private:
    std::deque<String> FTexts;
};

// Values taken straight from a dataset's row are what the fields give: texts
// short and long, numbers to the last bit, nulls of each kind; a value of
// another kind than the field's is read through the field. The record being
// edited shows what was typed, not the row as the dataset still holds it.
TEST(DBDataLoad, ValuesHandedOverFromTheRowAreTheFieldsOwn)
{
    for (const bool texts : {false, true}) {
        SCOPED_TRACE(texts ? "texts only offered" : "values offered");
        LdHandingDataSet ds(nullptr);
        ds.Texts = texts;
        ds.GetFieldDefs()->Add("ID", ftInteger);
        ds.GetFieldDefs()->Add("Name", ftString, 40);
        ds.GetFieldDefs()->Add("Real", ftFloat);
        ds.CreateDataSet();
        const char* const names[] = {"短", "第99990层 粉质黏土 含砾石", "", nullptr, "sixteen bytes ok"};
        const double reals[] = {-0.0, 0.1 + 0.2, 1e-310, 0, -1.7976931348623157e308};
        const int32_t ids[] = {INT32_MIN, -1, 0, 0, INT32_MAX};
        for (int i = 0; i < 5; ++i)
            ds.AppendRecord({names[i] ? Variant(ids[i]) : Null(), names[i] ? Variant(String(names[i])) : Null(),
                             names[i] ? Variant(reals[i]) : Null()});
        ds.First();
        TDataSource source(nullptr);
        source.SetDataSet(&ds);
        // Walked, as a table over a database is.
        ds.AfterScroll = [](TDataSet*) {};
        ds.Peeks = 0;
        cxdbtest::TBound b(&source, "", {"ID", "Name", "Real"});
        ASSERT_EQ(b.DC.GetRecordCount(), 5);
        EXPECT_GE(ds.Peeks, 15);
        LdExpectFieldsOwnValues(ds, b.DC, -1, 2);

        // An edit typed into the second record: the controller's record shows
        // it at once, and after the post.
        ds.First();
        ds.Next();
        ds.Edit();
        ds.FieldByName("Name")->SetAsString("改");
        ds.FieldByName("Real")->SetAsFloat(2.5);
        EXPECT_EQ(b.DC.GetValue(1, 1).AsString(), "改");
        EXPECT_EQ(b.DC.GetValue(1, 2).AsDouble(), 2.5);
        ds.Post();
        EXPECT_EQ(b.DC.GetValue(1, 1).AsString(), "改");
        EXPECT_EQ(b.DC.GetValue(1, 2).AsDouble(), 2.5);
        EXPECT_EQ(b.DC.GetValue(0, 1).AsString(), "短");
    }
}

// Records in the dataset's order with the given keys (Null where the
// element is negative), and a controller keyed by them; the keys are whole
// numbers, or their texts ("k7") with AAsText.
class LdKeyed {
public:
    explicit LdKeyed(const std::vector<int>& AKeys, bool AAsText = false)
    {
        DS.GetFieldDefs()->Add("ID", AAsText ? ftString : ftInteger, AAsText ? 10 : 0);
        DS.GetFieldDefs()->Add("Name", ftString, 10);
        DS.CreateDataSet();
        for (size_t i = 0; i < AKeys.size(); ++i)
            DS.AppendRecord({Key(AKeys[i], AAsText), Variant(String("r" + std::to_string(i)))});
        DS.First();
        Source.SetDataSet(&DS);
        Bound = std::make_unique<cxdbtest::TBound>(&Source, "ID", std::vector<const char*>{"ID", "Name"});
    }

    static Variant Key(int AKey, bool AAsText)
    {
        if (AKey < 0) return Null();
        return AAsText ? Variant(String("k" + std::to_string(AKey))) : Variant(int32_t(AKey));
    }

    // The first record whose key equals AKey, by looking at every record.
    int Reference(const Variant& AKey)
    {
        for (int r = 0; r < Bound->DC.GetRecordCount(); ++r)
            if (CompareVariants(Bound->DC.GetRecordKey(r), AKey) == 0) return r;
        return -1;
    }

    TClientDataSet DS{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<cxdbtest::TBound> Bound;
};

TEST(DBDataLoad, TheKeyIndexFindsTheFirstRecordOfAKeyInAnyOrder)
{
    const struct {
        const char* Name;
        std::vector<int> Keys;
    } cases[] = {
        {"ascending", {1, 2, 3, 5, 8, 13}},
        {"ascending with repeats and nulls first", {-1, -1, 2, 2, 2, 7, 9, 9}},
        {"descending", {13, 8, 5, 3, 2, 1}},
        {"shuffled with repeats", {5, 1, 9, 5, 1, 3, 9, 7}},
        {"nulls among the keys", {4, -1, 2, -1, 4, 1}},
        {"one record", {42}},
    };
    // Whole-number keys are checked for their order as stored, texts value
    // by value: both ways must find the same records.
    for (const bool asText : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (asText ? ", as texts" : ""));
            LdKeyed k(c.Keys, asText);
            ASSERT_EQ(k.Bound->DC.GetRecordCount(), static_cast<int>(c.Keys.size()));
            std::vector<Variant> probes{Null(), LdKeyed::Key(0, asText), LdKeyed::Key(6, asText), LdKeyed::Key(100, asText)};
            if (!asText) probes.insert(probes.end(), {Variant(String("9")), Variant(2.0)});
            for (int key : c.Keys) probes.push_back(LdKeyed::Key(key, asText));
            for (const Variant& key : probes)
                EXPECT_EQ(k.Bound->DC.FindRecordIndexByKey(key), k.Reference(key)) << VarToStr(key);
        }
}

TEST(DBDataLoad, TheKeyIndexFollowsAChangeOfTheRecords)
{
    LdKeyed k({1, 2, 3});
    EXPECT_EQ(k.Bound->DC.FindRecordIndexByKey(Variant(int32_t(3))), 2);
    // A record that breaks the order arrives: the index is no longer the
    // records themselves.
    k.DS.AppendRecord({Variant(int32_t(0)), Variant(String("new"))});
    EXPECT_EQ(k.Bound->DC.GetRecordCount(), 4);
    EXPECT_EQ(k.Bound->DC.FindRecordIndexByKey(Variant(int32_t(0))), k.Reference(Variant(int32_t(0))));
    EXPECT_GE(k.Bound->DC.FindRecordIndexByKey(Variant(int32_t(0))), 0);
    EXPECT_EQ(k.Bound->DC.FindRecordIndexByKey(Variant(int32_t(3))), k.Reference(Variant(int32_t(3))));
    k.DS.First();
    k.DS.Delete();
    EXPECT_EQ(k.Bound->DC.FindRecordIndexByKey(Variant(int32_t(1))), -1);
    EXPECT_EQ(k.Bound->DC.FindRecordIndexByKey(Variant(int32_t(2))), k.Reference(Variant(int32_t(2))));
}

// Numbers shown in display formats, whose texts are made only when a record
// is shown, beside fields whose texts are stored as read: a text asked for at
// any time, in any order, must be the one the field itself shows at that
// record, through edits of the record and changes of the format.
class LdFormats {
public:
    LdFormats()
    {
        auto add = [&](TField* AField, const char* AName, const char* AFormat) {
            AField->SetFieldName(AName);
            if (auto* n = dynamic_cast<TNumericField*>(AField)) n->SetDisplayFormat(AFormat);
            AField->SetDataSet(&DS);
        };
        add(new TIntegerField(nullptr), "ID", "");
        add(new TFloatField(nullptr), "Whole", "0");
        add(new TFloatField(nullptr), "Two", "0.00");
        add(new TFloatField(nullptr), "Bare", "");
        add(new TIntegerField(nullptr), "Count", "#,##0");
        add(new TStringField(nullptr), "Memo", "");
        DS.FieldByName("Memo")->SetSize(40);
        add(new TFloatField(nullptr), "Told", "0.00");
        DS.FieldByName("Told")->OnGetText = [](TField* f, String& Text, bool) {
            Text = f->IsNull() ? "无" : "约" + f->GetAsString() + "米";
        };
        DS.CreateDataSet();
        const Variant null = Null();
        for (int i = 1; i <= Count; ++i) {
            auto nth = [&](int k, Variant v) { return (i + k) % 5 == 0 ? null : v; };
            const double x = (i % 2 ? -1 : 1) * (i * 103.0625 + 0.5);
            DS.AppendRecord({Variant(int32_t(i)), nth(0, Variant(x)), nth(1, Variant(x / 7)), nth(2, Variant(x)),
                             nth(3, Variant(int32_t(i * 1999))), nth(4, Variant(String("钻孔ZK" + std::to_string(i) + " 粉土"))),
                             nth(1, Variant(x))});
        }
        DS.First();
        Source.SetDataSet(&DS);
        Bound = std::make_unique<cxdbtest::TBound>(&Source, "ID", Names);
        Bound->DC.GetDataModeController()->SetSmartRefresh(true);
    }

    // Each field's display text at each record, as the dataset shows them,
    // in the controller's record order (the dataset's).
    std::vector<std::vector<String>> Shown()
    {
        std::vector<std::vector<String>> texts;
        for (DS.First(); !DS.GetEOF(); DS.Next()) {
            texts.emplace_back();
            for (const char* name : Names) texts.back().push_back(DS.FieldByName(name)->GetDisplayText());
        }
        return texts;
    }

    // The controller's texts, the records taken from the last to the first
    // (as after a jump to the far end of a grid), then again from the first.
    void ExpectTexts(const char* AWhen)
    {
        SCOPED_TRACE(AWhen);
        const std::vector<std::vector<String>> shown = Shown();
        ASSERT_EQ(Bound->DC.GetRecordCount(), static_cast<int>(shown.size()));
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < static_cast<int>(shown.size()); ++k) {
                const int r = pass == 0 ? static_cast<int>(shown.size()) - 1 - k : k;
                for (size_t item = 0; item < Names.size(); ++item)
                    ASSERT_EQ(Bound->DC.GetDisplayText(r, static_cast<int>(item)), shown[static_cast<size_t>(r)][item])
                        << "record " << r << " " << Names[item] << " pass " << pass;
            }
    }

    static constexpr int Count = 60;
    const std::vector<const char*> Names{"ID", "Whole", "Two", "Bare", "Count", "Memo", "Told"};
    TClientDataSet DS{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<cxdbtest::TBound> Bound;
};

TEST(DBDataLoad, FormattedNumbersShowTheFieldsOwnTexts)
{
    LdFormats t;
    t.ExpectTexts("loaded");
    // A few by hand: the second record holds 2 * 103.0625 + 0.5 = 206.625,
    // a seventh of it 29.517857..., and no count; the third -309.6875 and
    // the count 3 * 1999 in thousands.
    TcxDBDataController& dc = t.Bound->DC;
    EXPECT_EQ(dc.GetDisplayText(1, 1), "207");
    EXPECT_EQ(dc.GetDisplayText(1, 2), "29.52");
    EXPECT_EQ(dc.GetDisplayText(1, 4), "");
    EXPECT_EQ(dc.GetDisplayText(1, 5), "钻孔ZK2 粉土");
    EXPECT_EQ(dc.GetDisplayText(2, 1), "-310");
    EXPECT_EQ(dc.GetDisplayText(2, 4), "5,997");
    EXPECT_EQ(dc.GetDisplayText(2, 6), "约-309.6875米");

    // A record edited after its text was shown shows its new number.
    t.DS.Locate("ID", Variant(int32_t(2)), {});
    t.DS.Edit();
    t.DS.FieldByName("Whole")->SetAsFloat(1234.5);
    t.DS.FieldByName("Two")->SetAsFloat(0.125);
    t.DS.FieldByName("Count")->SetAsInteger(1234567);
    t.DS.Post();
    EXPECT_EQ(dc.GetDisplayText(1, 1), "1235");
    EXPECT_EQ(dc.GetDisplayText(1, 2), "0.13");
    EXPECT_EQ(dc.GetDisplayText(1, 4), "1,234,567");
    t.ExpectTexts("after an edit");

    // Another format: every record shows it, those shown before too.
    static_cast<TFloatField*>(t.DS.FieldByName("Two"))->SetDisplayFormat("0.000");
    EXPECT_EQ(dc.GetDisplayText(1, 2), "0.125");
    t.ExpectTexts("after the format changed");
    // No format at all: the number as the stored value shows it.
    static_cast<TFloatField*>(t.DS.FieldByName("Two"))->SetDisplayFormat("");
    EXPECT_EQ(dc.GetDisplayText(1, 2), "0.125");
    EXPECT_EQ(dc.GetDisplayText(2, 1), "-310");
}

}  // namespace
