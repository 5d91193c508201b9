// The defaults a field gives its editor: with the dataset open and closed,
// the field's own bounds, lookup fields written through their keys, and a
// field freed under the provider.
#include <gtest/gtest.h>

#include "platform/db/ClientDataSet.h"
#include "platform/db/Fields.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/editors/value/cxDBEditDefaultValuesProvider.h"

namespace {

// Puts fields of several classes into one client dataset and compares what one provider answers
// about them with tables of expected values. A test adds its fields to Data, creates the dataset,
// then hands the fields to Provider one after another with SetField and asks its questions. The
// answers depend on three things: the field's class, the field's own settings and whether its
// dataset is open, so several tests repeat the questions after closing Data. Data is declared
// before Provider, so the provider is destroyed first.
class FieldDefaultsTest : public ControlUtilsTest {
protected:
    // F appears nowhere in the arguments, so callers must name the field class. Without a Set the
    // field goes into the fixture's Data. Settings such as size or bounds are then made by the
    // test before CreateDataSet.
    template <typename F>
    F* AddField(const char* Name, TDataSet* Set = nullptr)
    {
        auto* Field = new F(nullptr);
        Field->SetFieldName(Name);
        Field->SetDataSet(Set ? Set : &Data);
        return Field;
    }
    TClientDataSet Data{nullptr};
    TcxCustomDBEditDefaultValuesProvider Provider{nullptr};
};

// One expected answer for each question about a field. The tables fill it by position, so the
// member order matters: {20, 0, 0, 15, 0, false, false, false, true} is a length of 20, no bounds,
// precision 15, no blob kind, and a value that can be set.
struct FieldAnswers {
    int MaxLength;
    double MinValue, MaxValue;
    int Precision;
    uint8_t BlobKind;
    bool IsFloat, Currency, ReadOnly, CanSet;
};

TEST_F(FieldDefaultsTest, AnswersFollowTheFieldWhileItsDatasetIsOpen)
{
    auto* Name = AddField<TStringField>("Name");
    Name->SetSize(20);
    auto* Depth = AddField<TFloatField>("Depth");
    Depth->SetPrecision(4);
    Depth->MaxValue = 12345.678;
    Depth->MinValue = -0.0004;
    auto* Count = AddField<TIntegerField>("Count");
    Count->MinValue = -5;
    // Above 2147483647, the largest signed 32-bit number, so a bound passed through a 32-bit int
    // on its way to the editor would come out wrong. A double holds it exactly.
    Count->MaxValue = 3000000000LL;
    auto* Money = AddField<TCurrencyField>("Money");
    auto* Notes = AddField<TMemoField>("Notes");
    auto* Photo = AddField<TGraphicField>("Photo");
    auto* Fixed = AddField<TStringField>("Fixed");
    Fixed->SetReadOnly(true);
    Data.CreateDataSet();
    // With the dataset closed the fields share these answers. Even Fixed stops being read-only,
    // yet no value can be set. The 15 in here is not compared, since the closed pass reads
    // ClosedPrecision instead.
    const FieldAnswers Closed{0, 0, 0, 15, 0, false, false, false, false};
    const struct {
        TField* Field;
        FieldAnswers Open;
        // Precision is kept apart because it does not fall back with the rest: Depth still answers
        // 4 when its dataset is closed.
        int ClosedPrecision;
    } Cases[] = {
        {Name, {20, 0, 0, 15, 0, false, false, false, true}, 15},
        // The field's bounds as they are: rounded to its precision they
        // would let 12345.9 pass the editor and fail at post.
        {Depth, {0, -0.0004, 12345.678, 4, 0, true, false, false, true}, 4},
        {Count, {0, -5, 3000000000.0, 15, 0, false, false, false, true}, 15},
        {Money, {0, 0, 0, 15, 0, true, true, false, true}, 15},
        {Notes, {0, 0, 0, 15, 3, false, false, false, true}, 15},
        {Photo, {0, 0, 0, 15, 2, false, false, false, true}, 15},
        {Fixed, {20, 0, 0, 15, 0, false, false, true, false}, 15},
    };
    // The open pass comes first, so an answer remembered from it would show up as a failure in the
    // closed pass.
    for (bool Open : {true, false}) {
        if (Open)
            Data.Open();
        else
            Data.Close();
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Field->GetFieldName() + (Open ? " open" : " closed"));
            Provider.SetField(C.Field);
            const FieldAnswers& A = Open ? C.Open : Closed;
            EXPECT_EQ(Provider.IsDataAvailable(), Open);
            EXPECT_EQ(Provider.DefaultMaxLength(), A.MaxLength);
            EXPECT_EQ(Provider.DefaultMinValue(), A.MinValue);
            EXPECT_EQ(Provider.DefaultMaxValue(), A.MaxValue);
            EXPECT_EQ(Provider.DefaultPrecision(), Open ? A.Precision : C.ClosedPrecision);
            EXPECT_EQ(Provider.DefaultBlobKind(), A.BlobKind);
            EXPECT_EQ(Provider.DefaultIsFloatValue(), A.IsFloat);
            EXPECT_EQ(Provider.IsCurrency(), A.Currency);
            EXPECT_EQ(Provider.DefaultReadOnly(), A.ReadOnly);
            EXPECT_EQ(Provider.CanSetEditValue(), A.CanSet);
            // Holding a field is enough to be data bound. IsDataAvailable above is the question
            // that follows the state of the dataset.
            EXPECT_TRUE(Provider.IsDataBound());
        }
    }
}

// Separates two questions. A format can be defined without the data formatting the text: Money has
// a display format and still answers false to UsesDataDisplayFormatting, while Logged with its
// date format answers true.
TEST_F(FieldDefaultsTest, DisplayFormatsTellWhetherTheFieldFormatsItsOwnText)
{
    auto* Money = AddField<TCurrencyField>("Money");
    Money->SetDisplayFormat("0.00 元");
    auto* Depth = AddField<TFloatField>("Depth");
    auto* Logged = AddField<TDateTimeField>("Logged");
    Logged->SetDisplayFormat("yyyy年m月d日");
    auto* Named = AddField<TStringField>("Named");
    // A handler alone counts as a display format: Named has no format string, yet it answers true
    // to the three questions.
    Named->OnGetText = [](TField*, String& Text, bool) { Text = "x"; };
    Data.CreateDataSet();
    const struct {
        TField* Field;
        bool DefinedWithCurrency, DefinedWithout, UsesData;
    } Cases[] = {
        {Money, true, true, false},
        {Depth, false, false, false},
        {Logged, true, true, true},
        {Named, true, true, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Field->GetFieldName());
        Provider.SetField(C.Field);
        EXPECT_EQ(Provider.IsDisplayFormatDefined(true), C.DefinedWithCurrency);
        EXPECT_EQ(Provider.IsDisplayFormatDefined(false), C.DefinedWithout);
        EXPECT_EQ(Provider.UsesDataDisplayFormatting(), C.UsesData);
    }
    // The loop left the provider on Named. DefaultDisplayFormat hands its result back through the
    // argument.
    Provider.SetField(Money);
    String Format;
    Provider.DefaultDisplayFormat(Format);
    EXPECT_EQ(Format, "0.00 元");
}

// A lookup field is written through its key fields: a read-only key, or no
// key at all, makes it read-only.
TEST_F(FieldDefaultsTest, ALookupFieldCanBeSetOnlyThroughWritableKeys)
{
    TClientDataSet Names(nullptr);
    Names.GetFieldDefs()->Add("Code", ftInteger);
    Names.GetFieldDefs()->Add("Text", ftString, 20);
    Names.CreateDataSet();
    auto* Code = AddField<TIntegerField>("Code");
    // Keys names a field of Data, while LookupKeyFields and LookupResultField name fields of
    // Names. These settings must be complete before Data is created, which is why Keyless also
    // starts out with a key.
    auto MakeLookup = [&](const char* Name, const char* Keys) {
        auto* F = AddField<TStringField>(Name);
        F->FieldKind = fkLookup;
        F->KeyFields = Keys;
        F->SetLookupDataSet(&Names);
        F->LookupKeyFields = "Code";
        F->LookupResultField = "Text";
        return F;
    };
    auto* Soil = MakeLookup("Soil", "Code");
    auto* Keyless = MakeLookup("Keyless", "Code");
    Data.CreateDataSet();
    // The dataset opens only with complete lookups: the keys go afterwards.
    Keyless->KeyFields = "";
    Provider.SetField(Soil);
    EXPECT_TRUE(Provider.CanSetEditValue());
    // SetField is not called again after this, so the provider has to look at the key field at the
    // time of the question and not when it receives the lookup field.
    Code->SetReadOnly(true);
    EXPECT_FALSE(Provider.CanSetEditValue());
    Provider.SetField(Keyless);
    EXPECT_FALSE(Provider.CanSetEditValue());
}

TEST_F(FieldDefaultsTest, AFreedFieldLeavesTheProviderWithTheBaseAnswers)
{
    auto* Name = AddField<TStringField>("Name");
    Name->SetSize(12);
    Data.CreateDataSet();
    Provider.SetField(Name);
    // Shows that the length really came from the field before it is freed.
    EXPECT_EQ(Provider.DefaultMaxLength(), 12);
    Data.Close();
    delete Name;
    // The provider must notice the deletion by itself, or the questions below would go through a
    // dangling pointer. Closing the dataset already brings the length down to 0, so the null field
    // is what proves that the link was cut.
    EXPECT_EQ(Provider.GetField(), nullptr);
    EXPECT_EQ(Provider.DefaultMaxLength(), 0);
    EXPECT_FALSE(Provider.CanSetEditValue());
    EXPECT_EQ(Provider.DefaultBlobKind(), 0);
}

// Decimal, 64-bit, time-stamp and aggregate fields: their money flag,
// precision, range and own formatting, open and closed.
TEST_F(FieldDefaultsTest, ExactAndAggregateFieldsAnswerByTheirClass)
{
    auto* Amount = AddField<TBCDField>("Amount");
    Amount->SetCurrency(true);
    Amount->SetPrecision(10);
    // FromScaled counts in ten-thousandths: -55000 / 10000 is -5.5.
    Amount->MinValue = Currency::FromScaled(-55000);   // -5.5
    Amount->MaxValue = Currency::FromScaled(999999);   // 99.9999
    auto* Exact = AddField<TFMTBCDField>("Exact");
    Exact->SetCurrency(true);
    Exact->SetPrecision(20);
    auto* Large = AddField<TLargeintField>("Large");
    // Bounds other than zero, so that the zeros expected below can't come from a field whose
    // bounds were left unset.
    Large->MinValue = -3;
    Large->MaxValue = 3;
    auto* Stamp = AddField<TSQLTimeStampField>("Stamp");
    Stamp->SetDisplayFormat("yyyy-mm-dd");
    auto* Total = AddField<TAggregateField>("Total");
    Total->SetCurrency(true);
    Total->SetPrecision(6);
    Total->SetDisplayFormat("0.0");
    Data.CreateDataSet();
    struct {
        TField* Field;
        double MinValue, MaxValue;
        int Precision;
        // The argument of IsDisplayFormatDefined tells whether a currency flag counts as a format.
        // Amount has the flag and no format string, so it gives true with it and false without;
        // Total has its own "0.0" and gives true both times. Exact shows that a currency field
        // need not be a float one.
        bool IsFloat, Currency, DefinedWithCurrency, DefinedWithout, UsesData;
    } Cases[] = {
        {Amount, -5.5, 99.9999, 10, true, true, true, false, false},
        // Neither a 64-bit nor an exact decimal field has a range here.
        {Exact, 0, 0, 20, false, true, true, false, false},
        {Large, 0, 0, 15, false, false, false, false, false},
        {Stamp, 0, 0, 15, false, false, true, true, true},
        {Total, 0, 0, 6, false, true, true, true, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Field->GetFieldName());
        Provider.SetField(C.Field);
        EXPECT_EQ(Provider.DefaultMinValue(), C.MinValue);
        EXPECT_EQ(Provider.DefaultMaxValue(), C.MaxValue);
        EXPECT_EQ(Provider.DefaultPrecision(), C.Precision);
        EXPECT_EQ(Provider.DefaultIsFloatValue(), C.IsFloat);
        EXPECT_EQ(Provider.IsCurrency(), C.Currency);
        EXPECT_EQ(Provider.IsDisplayFormatDefined(true), C.DefinedWithCurrency);
        EXPECT_EQ(Provider.IsDisplayFormatDefined(false), C.DefinedWithout);
        EXPECT_EQ(Provider.UsesDataDisplayFormatting(), C.UsesData);
    }
    // The precision is the field's also while the dataset is closed.
    Data.Close();
    Provider.SetField(Amount);
    EXPECT_EQ(Provider.DefaultPrecision(), 10);
    // Unlike the precision, the currency flag is not passed on while the dataset is closed,
    // although Amount still has it set.
    EXPECT_FALSE(Provider.IsCurrency());
}

// A typed character is the field's to accept while its dataset is open;
// with the dataset closed every character passes, as without a field.
TEST_F(FieldDefaultsTest, TypedCharactersAreTheFieldsToAccept)
{
    auto* Name = AddField<TStringField>("Name");
    auto* Count = AddField<TIntegerField>("Count");
    auto* Amount = AddField<TBCDField>("Amount");
    Data.CreateDataSet();
    const struct {
        TField* Field;
        // One letter for each entry of Chars at the same index. "yynn" for Amount lets '5' and '.'
        // through and refuses 'e' and '中'; Count refuses the point as well.
        const char* Accepted;   // for '5', '.', 'e', '中'
    } Cases[] = {{Name, "yyyy"}, {Count, "ynnn"}, {Amount, "yynn"}};
    // As char32_t, '中' is a single element and reaches the provider as one character.
    const char32_t Chars[] = {U'5', U'.', U'e', U'中'};
    for (bool Open : {true, false}) {
        if (Open)
            Data.Open();
        else
            Data.Close();
        for (const auto& C : Cases) {
            Provider.SetField(C.Field);
            for (size_t i = 0; i < std::size(Chars); ++i) {
                SCOPED_TRACE(testing::Message() << C.Field->GetFieldName() << (Open ? " open " : " closed ") << i);
                // When closed, the expectation is true whatever the letter says.
                EXPECT_EQ(Provider.AcceptsChar(Chars[i]), !Open || C.Accepted[i] == 'y');
            }
        }
    }
}

}  // namespace
