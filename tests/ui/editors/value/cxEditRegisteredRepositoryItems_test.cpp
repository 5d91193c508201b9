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
#include "ui/editors/value/cxDateEdit.h"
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

    TClientDataSet Names(nullptr);
    Names.GetFieldDefs()->Add("Code", ftInteger);
    Names.GetFieldDefs()->Add("Text", ftString, 20);
    TClientDataSet Data(nullptr);
    auto Add = [&Data](TField* Field, const char* Name) {
        Field->SetFieldName(Name);
        Field->SetDataSet(&Data);
        return Field;
    };
    auto* Code = Add(new TIntegerField(nullptr), "Code");
    auto* LookupText = Add(new TStringField(nullptr), "Soil");
    auto* LookupFlag = Add(new TBooleanField(nullptr), "Wet");
    for (TField* F : {static_cast<TField*>(LookupText), static_cast<TField*>(LookupFlag)}) {
        F->FieldKind = fkLookup;
        F->KeyFields = "Code";
        F->SetLookupDataSet(&Names);
        F->LookupKeyFields = "Code";
        F->LookupResultField = "Text";
    }
    auto* Money = static_cast<TFloatField*>(Add(new TFloatField(nullptr), "Money"));
    Money->SetCurrency(true);
    auto* Depth = Add(new TFloatField(nullptr), "Depth");
    auto* Taken = Add(new TTimeField(nullptr), "Taken");
    auto* Logged = Add(new TDateTimeField(nullptr), "Logged");
    auto* Notes = Add(new TMemoField(nullptr), "Notes");
    auto* Photo = Add(new TGraphicField(nullptr), "Photo");
    auto* Wet = Add(new TBooleanField(nullptr), "Dry");
    auto* Name = Add(new TStringField(nullptr), "Name");
    const struct {
        TField* Field;
        TcxEditRepositoryItem* Item;
    } Cases[] = {
        {nullptr, Mask},  {LookupText, Lookup}, {LookupFlag, Lookup}, {Money, Currency}, {Depth, Mask},
        {Taken, Time},    {Logged, Date},       {Notes, Memo},        {Photo, Image},    {Wet, Check},
        {Name, Mask},     {Code, Mask},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Field ? C.Field->GetFieldName() : String("nil"));
        EXPECT_EQ(Registry.GetItemByField(C.Field), C.Item);
    }
    Money->SetCurrency(false);
    EXPECT_EQ(Registry.GetItemByField(Money), Mask);
}

// What the start registers: the editors that exist answer their value types
// and field types; everything else gets the text editor.
TEST_F(RegistryTest, TheStartRegistersTheDefaultItemsOfTheEditorsThatExist)
{
    StartValueEditors();
    TcxEditDataRegisteredRepositoryItems* Data = GetEditDataRegisteredRepositoryItems();
    auto IsA = [](TcxEditRepositoryItem* Item, TClass Class) { return Item && Item->ClassType() == Class; };
    const struct {
        TcxValueTypeClass Type;
        TClass Item;
    } Types[] = {
        {cxValueTypeClass<TcxDateTimeValueType>(), ClassOf<TcxEditRepositoryDateItem>()},
        {cxValueTypeClass<TcxSQLTimeStampValueType>(), ClassOf<TcxEditRepositoryDateItem>()},
        {cxValueTypeClass<TcxStringValueType>(), ClassOf<TcxEditRepositoryTextItem>()},
        {cxValueTypeClass<TcxFloatValueType>(), ClassOf<TcxEditRepositoryTextItem>()},
        {cxValueTypeClass<TcxIntegerValueType>(), ClassOf<TcxEditRepositoryTextItem>()},
        {nullptr, ClassOf<TcxEditRepositoryTextItem>()},
    };
    for (const auto& T : Types) EXPECT_TRUE(IsA(Data->GetItem(T.Type), T.Item)) << (T.Type ? T.Type->ClassName() : "nil");
    EXPECT_TRUE(dynamic_cast<TcxDateEditProperties*>(
        Data->GetItem(cxValueTypeClass<TcxDateTimeValueType>())->GetProperties()));

    TClientDataSet Set(nullptr);
    auto* Logged = new TDateTimeField(nullptr);
    Logged->SetFieldName("Logged");
    Logged->SetDataSet(&Set);
    auto* Name = new TStringField(nullptr);
    Name->SetFieldName("Name");
    Name->SetDataSet(&Set);
    TcxEditDBRegisteredRepositoryItems* DB = GetEditDBRegisteredRepositoryItems();
    EXPECT_TRUE(IsA(DB->GetItemByField(Logged), ClassOf<TcxEditRepositoryDateItem>()));
    EXPECT_TRUE(IsA(DB->GetItemByField(Name), ClassOf<TcxEditRepositoryTextItem>()));
    EXPECT_TRUE(IsA(DB->GetItemByField(nullptr), ClassOf<TcxEditRepositoryTextItem>()));
    EXPECT_EQ(GetClass("TcxEditRepositoryDateItem"), ClassOf<TcxEditRepositoryDateItem>());

    // The end takes back what the start registered; a new start begins afresh.
    StopValueEditors();
    StartValueEditors();
    EXPECT_EQ(GetEditDataRegisteredRepositoryItems()->GetEntries().size(), 2u);
    EXPECT_EQ(GetEditDBRegisteredRepositoryItems()->GetEntries().size(), 3u);
    StopValueEditors();
}

}  // namespace
