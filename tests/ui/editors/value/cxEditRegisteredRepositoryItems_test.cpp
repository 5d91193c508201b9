// The registries of default editors: the order of their entries over whole
// keys and any versions, items that go, the answers for dataset fields and
// value types, and what the start registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>

#include "platform/db/ClientDataSet.h"
#include "platform/db/Fields.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxCurrencyEdit.h"
#include "ui/editors/value/cxDBEditDefaultValuesProvider.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxTimeEdit.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"
#include "ui/editors/value/cxEditRepositoryItems.h"

namespace {

class RegistryTest : public FoundationControlTest {
protected:
    void SetUp() override
    {
        FoundationControlTest::SetUp();
        Repository = new TcxEditRepository(nullptr);
    }
    void TearDown() override
    {
        delete Repository;
        FoundationControlTest::TearDown();
    }
    TcxEditRepositoryItem* NewItem() { return Repository->AddNewItem(ClassOf<TcxEditRepositoryTextItem>()); }

    TcxEditRepository* Repository = nullptr;
};

// One field of each kind the registries tell apart, on one dataset; two
// of them look up their text in another.
struct RegistryFields {
    RegistryFields()
    {
        Names.GetFieldDefs()->Add("Code", ftInteger);
        Names.GetFieldDefs()->Add("Text", ftString, 20);
        for (TField* Field : {LookupText, LookupFlag}) {
            Field->FieldKind = fkLookup;
            Field->KeyFields = "Code";
            Field->SetLookupDataSet(&Names);
            Field->LookupKeyFields = "Code";
            Field->LookupResultField = "Text";
        }
        Money->SetCurrency(true);
    }
    template <typename T>
    T* Add(const char* Name)
    {
        auto* Field = new T(nullptr);
        Field->SetFieldName(Name);
        Field->SetDataSet(&Data);
        return Field;
    }

    TClientDataSet Names{nullptr};
    TClientDataSet Data{nullptr};
    TField* Code = Add<TIntegerField>("Code");
    TField* LookupText = Add<TStringField>("Soil");
    TField* LookupFlag = Add<TBooleanField>("Wet");
    TFloatField* Money = Add<TFloatField>("Money");
    TField* Price = Add<TCurrencyField>("Price");
    TField* Depth = Add<TFloatField>("Depth");
    TField* Taken = Add<TTimeField>("Taken");
    TField* Logged = Add<TDateTimeField>("Logged");
    TField* Day = Add<TDateField>("Day");
    TField* Notes = Add<TMemoField>("Notes");
    TField* Photo = Add<TGraphicField>("Photo");
    TField* Raw = Add<TBlobField>("Raw");
    TField* Bytes = Add<TBytesField>("Bytes");
    TField* Dry = Add<TBooleanField>("Dry");
    TField* Name = Add<TStringField>("Name");
};

// Keys are whole addresses: keys far apart, at both ends of the range, keep
// their order and are all found again, in whatever order they came.
TEST_F(RegistryTest, KeysAndVersionsAtTheEndsOfTheirRangesAreAllFound)
{
    const TcxRegistryKey Keys[] = {1, 2, 0x7FFFFFFF, 0x80000000u, 0x80000001u, 0xFFFFFFFFu,
                                   static_cast<TcxRegistryKey>(0x100000005ull), UINTPTR_MAX - 1, UINTPTR_MAX};
    const int Versions[] = {INT_MIN, -1, 0, 1, INT_MAX - 1};
    struct Entry {
        TcxRegistryKey Key;
        int Version;
        TcxEditRepositoryItem* Item;
    };
    std::vector<Entry> Entries;
    for (TcxRegistryKey Key : Keys)
        for (int Version : Versions) Entries.push_back({Key, Version, NewItem()});
    for (unsigned Seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(Seed);
        TcxEditRegisteredRepositoryItems Registry;
        std::shuffle(Entries.begin(), Entries.end(), std::mt19937(Seed));
        for (const Entry& E : Entries) Registry.RegisterItem(E.Key, E.Version, E.Item);
        ASSERT_EQ(Registry.GetEntries().size(), Entries.size());
        // Descending by key, then by version.
        const auto& Sorted = Registry.GetEntries();
        for (size_t I = 1; I < Sorted.size(); ++I)
            ASSERT_TRUE(Sorted[I - 1].Key > Sorted[I].Key ||
                        (Sorted[I - 1].Key == Sorted[I].Key && Sorted[I - 1].Version > Sorted[I].Version))
                << I;
        for (const Entry& E : Entries) {
            int Index = -1;
            ASSERT_TRUE(TcxEditRegisteredRepositoryItems::FindEntry(Sorted, E.Key, E.Version, Index));
            EXPECT_EQ(Sorted[Index].Item, E.Item);
        }
        // Any version: the highest.
        for (TcxRegistryKey Key : Keys) {
            const auto Highest = std::find_if(Entries.begin(), Entries.end(),
                                              [Key](const Entry& E) { return E.Key == Key && E.Version == INT_MAX - 1; });
            EXPECT_EQ(Registry.GetItem(Key), Highest->Item);
        }
    }
}

// Asked for any version, the registry answers the highest version of the
// key, wherever the search meets the key first.
TEST_F(RegistryTest, AnyVersionAnswersTheHighestVersion)
{
    for (int Around : {0, 1, 3, 8}) {
        SCOPED_TRACE(Around);
        TcxEditRegisteredRepositoryItems Registry;
        for (int K = 0; K < Around; ++K) {
            Registry.RegisterItem(100 + K, 0, NewItem());
            Registry.RegisterItem(10 - K, 0, NewItem());
        }
        TcxEditRepositoryItem* Highest = NewItem();
        for (int Version : {3, 1, 7, 5, 2, 6, 4}) Registry.RegisterItem(50, Version, Version == 7 ? Highest : NewItem());
        EXPECT_EQ(Registry.GetItem(50), Highest);
    }
    TcxEditRegisteredRepositoryItems Defaults;
    TcxEditRepositoryItem* Top = NewItem();
    Defaults.RegisterDefaultItem(-5, NewItem());
    Defaults.RegisterDefaultItem(9, Top);
    Defaults.RegisterDefaultItem(0, NewItem());
    EXPECT_EQ(Defaults.GetDefaultItem(), Top);
    EXPECT_EQ(Defaults.GetItem(12345), Top);
    EXPECT_EQ(Defaults.GetItem(0), Top);
}

TEST_F(RegistryTest, TheFirstItemOfAPairStaysAndAbsentPairsUnregisterQuietly)
{
    TcxEditRegisteredRepositoryItems Registry;
    TcxEditRepositoryItem* First = NewItem();
    TcxEditRepositoryItem* Second = NewItem();
    Registry.RegisterItem(7, -1, First);
    Registry.RegisterItem(7, -1, Second);
    EXPECT_EQ(Registry.GetEntries().size(), 1u);
    EXPECT_EQ(Registry.GetItem(7), First);
    Registry.RegisterItem(7, 0, Second);
    EXPECT_EQ(Registry.GetItem(7), Second);
    Registry.UnregisterItem(7, 5);
    Registry.UnregisterItem(8, 0);
    Registry.UnregisterItem(7, cxAnyVersion);
    EXPECT_EQ(Registry.GetEntries().size(), 2u);
    Registry.UnregisterItem(7, 0);
    EXPECT_EQ(Registry.GetItem(7), First);
    // No default: nil for what is not registered.
    EXPECT_EQ(Registry.GetItem(8), nullptr);
}

// A freed item leaves every entry that held it, in every list; the
// registry stops listening to items it no longer holds.
TEST_F(RegistryTest, AFreedItemLeavesNoEntry)
{
    TcxEditDBRegisteredRepositoryItems Registry;
    TcxEditRepositoryItem* Default = NewItem();
    TcxEditRepositoryItem* Shared = NewItem();
    Registry.RegisterDefaultItem(-1, Default);
    Registry.RegisterDefaultItem(0, Shared);
    for (TFieldType Type : {ftDate, ftDateTime, ftTimeStamp}) Registry.RegisterItem(Type, -1, Shared);
    Registry.RegisterLookupItem(-1, Shared);
    Registry.RegisterCurrencyItem(-1, Shared);
    // Taking one entry back keeps the registry listening for the others.
    Registry.UnregisterItem(ftTimeStamp, -1);
    EXPECT_EQ(Shared->GetListenerCount(), 1);
    delete Shared;
    EXPECT_EQ(Registry.GetEntries().size(), 0u);
    EXPECT_EQ(Registry.GetDefaultEntries().size(), 1u);
    EXPECT_TRUE(Registry.GetLookupEntries().empty());
    EXPECT_TRUE(Registry.GetCurrencyEntries().empty());
    EXPECT_EQ(Registry.GetItem(ftDate), Default);
    EXPECT_EQ(Registry.GetLookupItem(), Default);
    delete Default;
    EXPECT_EQ(Registry.GetItem(ftDate), nullptr);
    // Freed with the registry, an item is no longer told to it.
    TcxEditRepositoryItem* Kept = NewItem();
    {
        TcxEditDataRegisteredRepositoryItems Data;
        Data.RegisterItem(cxValueTypeClass<TcxDateTimeValueType>(), -1, Kept);
        EXPECT_EQ(Kept->GetListenerCount(), 1);
    }
    EXPECT_EQ(Kept->GetListenerCount(), 0);
}

// Lookup fields first, then currency, then the field's type.
TEST_F(RegistryTest, FieldsFindTheirEditorsByKindCurrencyAndType)
{
    TcxEditDBRegisteredRepositoryItems Registry;
    TcxEditRepositoryItem* Mask = NewItem();
    TcxEditRepositoryItem* Lookup = NewItem();
    TcxEditRepositoryItem* Currency = NewItem();
    TcxEditRepositoryItem* Time = NewItem();
    TcxEditRepositoryItem* Date = NewItem();
    TcxEditRepositoryItem* Memo = NewItem();
    TcxEditRepositoryItem* Image = NewItem();
    TcxEditRepositoryItem* Check = NewItem();
    Registry.RegisterDefaultItem(-1, Mask);
    Registry.RegisterLookupItem(-1, Lookup);
    Registry.RegisterCurrencyItem(-1, Currency);
    Registry.RegisterItem(ftBoolean, -1, Check);
    Registry.RegisterItem(ftTime, -1, Time);
    for (TFieldType Type : {ftDate, ftDateTime, ftTimeStamp}) Registry.RegisterItem(Type, -1, Date);
    Registry.RegisterItem(ftMemo, -1, Memo);
    Registry.RegisterItem(ftGraphic, -1, Image);

    RegistryFields F;
    const struct {
        TField* Field;
        TcxEditRepositoryItem* Item;
    } Cases[] = {
        {nullptr, Mask},   {F.LookupText, Lookup}, {F.LookupFlag, Lookup}, {F.Money, Currency}, {F.Depth, Mask},
        {F.Taken, Time},   {F.Logged, Date},       {F.Notes, Memo},        {F.Photo, Image},    {F.Dry, Check},
        {F.Name, Mask},    {F.Code, Mask},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Field ? C.Field->GetFieldName() : String("nil"));
        EXPECT_EQ(Registry.GetItemByField(C.Field), C.Item);
    }
    F.Money->SetCurrency(false);
    EXPECT_EQ(Registry.GetItemByField(F.Money), Mask);
}

// What the start registers: each value type with an editor of its own
// answers that editor's item; every other type gets the text editor.
TEST_F(RegistryTest, TheStartAnswersEachValueTypeWithItsEditor)
{
    StartValueEditors();
    TcxEditDataRegisteredRepositoryItems* Data = GetEditDataRegisteredRepositoryItems();
    const struct {
        TcxValueTypeClass Type;
        TClass Item;
        TClass Properties;
    } Types[] = {
        {cxValueTypeClass<TcxBooleanValueType>(), ClassOf<TcxEditRepositoryCheckBoxItem>(),
         ClassOf<TcxCheckBoxProperties>()},
        {cxValueTypeClass<TcxCurrencyValueType>(), ClassOf<TcxEditRepositoryCurrencyItem>(),
         ClassOf<TcxCurrencyEditProperties>()},
        {cxValueTypeClass<TcxDateTimeValueType>(), ClassOf<TcxEditRepositoryDateItem>(),
         ClassOf<TcxDateEditProperties>()},
        {cxValueTypeClass<TcxFMTBcdValueType>(), ClassOf<TcxEditRepositoryCurrencyItem>(),
         ClassOf<TcxCurrencyEditProperties>()},
        {cxValueTypeClass<TcxSQLTimeStampValueType>(), ClassOf<TcxEditRepositoryDateItem>(),
         ClassOf<TcxDateEditProperties>()},
        {cxValueTypeClass<TcxStringValueType>(), ClassOf<TcxEditRepositoryTextItem>(), ClassOf<TcxTextEditProperties>()},
        {cxValueTypeClass<TcxWideStringValueType>(), ClassOf<TcxEditRepositoryTextItem>(),
         ClassOf<TcxTextEditProperties>()},
        {cxValueTypeClass<TcxFloatValueType>(), ClassOf<TcxEditRepositoryTextItem>(), ClassOf<TcxTextEditProperties>()},
        {cxValueTypeClass<TcxIntegerValueType>(), ClassOf<TcxEditRepositoryTextItem>(), ClassOf<TcxTextEditProperties>()},
        {cxValueTypeClass<TcxLargeIntValueType>(), ClassOf<TcxEditRepositoryTextItem>(),
         ClassOf<TcxTextEditProperties>()},
        {cxValueTypeClass<TcxVariantValueType>(), ClassOf<TcxEditRepositoryTextItem>(), ClassOf<TcxTextEditProperties>()},
        {nullptr, ClassOf<TcxEditRepositoryTextItem>(), ClassOf<TcxTextEditProperties>()},
    };
    for (const auto& T : Types) {
        SCOPED_TRACE(T.Type ? T.Type->Caption() : String("nil"));
        TcxEditRepositoryItem* Item = Data->GetItem(T.Type);
        ASSERT_NE(Item, nullptr);
        EXPECT_EQ(Item->ClassType(), T.Item);
        EXPECT_EQ(Item->GetProperties()->ClassType(), T.Properties);
    }
    // The two currency types and the two date types have items of their own.
    EXPECT_NE(Data->GetItem(cxValueTypeClass<TcxCurrencyValueType>()),
              Data->GetItem(cxValueTypeClass<TcxFMTBcdValueType>()));
    EXPECT_NE(Data->GetItem(cxValueTypeClass<TcxDateTimeValueType>()),
              Data->GetItem(cxValueTypeClass<TcxSQLTimeStampValueType>()));
    StopValueEditors();
}

// What the start registers for dataset fields: lookup fields first, then
// currency, then the field's type; a field of no listed type gets the masked
// editor.
TEST_F(RegistryTest, TheStartAnswersEachFieldWithItsEditor)
{
    StartValueEditors();
    RegistryFields F;
    TcxEditDBRegisteredRepositoryItems* DB = GetEditDBRegisteredRepositoryItems();
    ASSERT_NE(DB->GetDefaultItem(), nullptr);
    const struct {
        TField* Field;
        TClass Item;   // nullptr: the lookup item, whichever is registered
    } Cases[] = {
        {nullptr, ClassOf<TcxEditRepositoryMaskItem>()},
        {F.LookupText, nullptr},
        {F.LookupFlag, nullptr},
        {F.Money, ClassOf<TcxEditRepositoryCurrencyItem>()},
        {F.Price, ClassOf<TcxEditRepositoryCurrencyItem>()},
        {F.Depth, ClassOf<TcxEditRepositoryMaskItem>()},
        {F.Taken, ClassOf<TcxEditRepositoryTimeItem>()},
        {F.Logged, ClassOf<TcxEditRepositoryDateItem>()},
        {F.Day, ClassOf<TcxEditRepositoryDateItem>()},
        {F.Notes, ClassOf<TcxEditRepositoryMemoItem>()},
        {F.Photo, ClassOf<TcxEditRepositoryImageItem>()},
        {F.Raw, ClassOf<TcxEditRepositoryBlobItem>()},
        {F.Bytes, ClassOf<TcxEditRepositoryBlobItem>()},
        {F.Dry, ClassOf<TcxEditRepositoryCheckBoxItem>()},
        {F.Name, ClassOf<TcxEditRepositoryMaskItem>()},
        {F.Code, ClassOf<TcxEditRepositoryMaskItem>()},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Field ? C.Field->GetFieldName() : String("nil"));
        TcxEditRepositoryItem* Item = DB->GetItemByField(C.Field);
        ASSERT_NE(Item, nullptr);
        if (C.Item)
            EXPECT_EQ(Item->ClassType(), C.Item);
        else
            EXPECT_EQ(Item, DB->GetLookupItem());
    }
    // The same float field without currency is a plain number again.
    F.Money->SetCurrency(false);
    EXPECT_EQ(DB->GetItemByField(F.Money)->ClassType(), ClassOf<TcxEditRepositoryMaskItem>());
    // The time editor's item carries the time editor's settings.
    EXPECT_NE(dynamic_cast<TcxEditRepositoryTimeItem*>(DB->GetItemByField(F.Taken))->GetProperties(), nullptr);
    EXPECT_EQ(GetClass("TcxEditRepositoryTimeItem"), ClassOf<TcxEditRepositoryTimeItem>());
    EXPECT_EQ(GetClass("TcxEditRepositoryMaskItem"), ClassOf<TcxEditRepositoryMaskItem>());

    // An item freed with the repository leaves the registry: the field
    // falls back to the default editor, never to a freed one.
    delete DB->GetItemByField(F.Taken);
    EXPECT_EQ(DB->GetItemByField(F.Taken)->ClassType(), ClassOf<TcxEditRepositoryMaskItem>());
    delete GetEditDataRegisteredRepositoryItems()->GetItem(cxValueTypeClass<TcxBooleanValueType>());
    EXPECT_EQ(GetEditDataRegisteredRepositoryItems()->GetItem(cxValueTypeClass<TcxBooleanValueType>())->ClassType(),
              ClassOf<TcxEditRepositoryTextItem>());
    // The blob item serves seven field types: freed, it leaves all of them.
    delete DB->GetItemByField(F.Raw);
    for (TFieldType Type : {ftBytes, ftVarBytes, ftBlob, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary})
        EXPECT_EQ(DB->GetItem(Type)->ClassType(), ClassOf<TcxEditRepositoryMaskItem>()) << FieldTypeName(Type);

    // The end takes back what the start registered; a new start begins afresh.
    StopValueEditors();
    StartValueEditors();
    EXPECT_EQ(GetEditDataRegisteredRepositoryItems()->GetEntries().size(), 5u);
    EXPECT_EQ(GetEditDBRegisteredRepositoryItems()->GetEntries().size(), 14u);
    EXPECT_EQ(GetEditDBRegisteredRepositoryItems()->GetItemByField(F.Taken)->ClassType(),
              ClassOf<TcxEditRepositoryTimeItem>());
    StopValueEditors();
}

// A field with an edit mask gets the masked editor, and the editor bound to
// the field takes the field's mask while the dataset is open.
TEST_F(RegistryTest, AFieldWithAnEditMaskGetsTheMaskedEditorWithThatMask)
{
    StartValueEditors();
    TClientDataSet Set(nullptr);
    auto* Hole = new TStringField(nullptr);
    Hole->SetFieldName("Hole");
    Hole->SetSize(10);
    Hole->SetDataSet(&Set);
    Hole->SetEditMask("LL-000;1;_");
    auto* Depth = new TIntegerField(nullptr);
    Depth->SetFieldName("Depth");
    Depth->SetDataSet(&Set);
    Set.CreateDataSet();
    auto* Item = dynamic_cast<TcxEditRepositoryMaskItem*>(GetEditDBRegisteredRepositoryItems()->GetItemByField(Hole));
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(GetEditDBRegisteredRepositoryItems()->GetItemByField(Depth), Item);

    TcxMaskEditProperties Properties(nullptr);
    Properties.Assign(Item->GetProperties());
    TcxCustomDBEditDefaultValuesProvider Provider(nullptr);
    Properties.SetDefaultValuesProvider(&Provider);
    const struct {
        TField* Field;
        bool Open;
        const char* Mask;
    } Cases[] = {
        {Hole, true, "LL-000;1;_"},
        {Depth, true, ""},
        {Hole, false, ""},   // a closed dataset gives no mask
        {nullptr, true, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(String(C.Field ? C.Field->GetFieldName() : String("nil")) + (C.Open ? " open" : " closed"));
        if (!C.Open) Set.Close();
        if (C.Open && Set.GetState() == dsInactive) Set.CreateDataSet();
        Provider.SetField(C.Field);
        EXPECT_EQ(Properties.GetEditMask(), C.Mask);
        EXPECT_EQ(Properties.IsMasked(), String(C.Mask) != "");
    }
    // A mask of the editor's own stays in force over the field's.
    Provider.SetField(Hole);
    ASSERT_EQ(Properties.GetEditMask(), "LL-000;1;_");
    Properties.SetEditMask("000");
    EXPECT_EQ(Properties.GetEditMask(), "000");
    Properties.SetDefaultValuesProvider(nullptr);
    StopValueEditors();
}

}  // namespace
