/*
 * Keeps sorted tables that say which editor item to show for a value type or a dataset field, and
 * fills them with the built-in choices. An entry ties a key and a version to an item; lookups take
 * the key's highest version and fall back to the default item. Insertions go through AddEntry and
 * removals through DeleteEntry, which keep the order and the listener link to the items. Start-up
 * creates both registries with their default entries, and the matching shutdown function removes
 * those and frees the registries.
 */
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"

#include <algorithm>
#include <memory>

#include "platform/db/Fields.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/value/cxEditRepositoryItems.h"

// ---- the registry base ------------------------------------------------------------------------

TcxEditRegisteredRepositoryItems::~TcxEditRegisteredRepositoryItems()
{
    SetDestroying();
    Clear();
}

int TcxEditRegisteredRepositoryItems::CompareEntries(TcxRegistryKey Key, int Version,
                                                     const TcxEditRegisteredRepositoryItemsData& Entry)
{
    // Keys are whole addresses and versions any integers: compared, never subtracted.
    if (Key != Entry.Key) return Key < Entry.Key ? -1 : 1;
    // The wildcard equals every entry of the key, so FindEntry has to settle on the first match to
    // get the highest version.
    if (Version == cxAnyVersion || Version == Entry.Version) return 0;
    return Version < Entry.Version ? -1 : 1;
}

bool TcxEditRegisteredRepositoryItems::FindEntry(const TcxEditRegisteredRepositoryItemsDataArray& Entries,
                                                 TcxRegistryKey Key, int Version, int& Index)
{
    // The first entry that does not come before the pair: with any version,
    // the first (highest) version of the key.
    int Low = 0, High = static_cast<int>(Entries.size());
    // Entries before Low sort ahead of the pair; those from High on do not. A match moves High
    // instead of ending the search, so the leftmost one wins. With (9,-1), (5,2), (5,-1) and key 5
    // in any version, Middle 1 matches and High becomes 1, then entry 0 sorts ahead and Low
    // becomes 1: version 2. For version 0, Low ends at 2, the place between versions 2 and -1.
    while (Low < High) {
        const int Middle = Low + (High - Low) / 2;
        if (CompareEntries(Key, Version, Entries[Middle]) < 0)
            Low = Middle + 1;
        else
            High = Middle;
    }
    Index = Low;
    return Low < static_cast<int>(Entries.size()) && CompareEntries(Key, Version, Entries[Low]) == 0;
}

int TcxEditRegisteredRepositoryItems::AddEntry(TcxEditRegisteredRepositoryItemsDataArray& Entries, TcxRegistryKey Key,
                                               int Version, TcxEditRepositoryItem* Item)
{
    int Index = 0;
    // A duplicate pair changes nothing and the item passed in is ignored. To replace an item,
    // unregister its pair first.
    if (FindEntry(Entries, Key, Version, Index)) return Index;
    Entries.insert(Entries.begin() + Index, TcxEditRegisteredRepositoryItemsData{Key, Version, Item});
    // A null item is stored all the same, and a lookup that hits it returns nullptr, not the
    // default item.
    if (Item) Item->AddListener(this);
    Changed();
    return Index;
}

bool TcxEditRegisteredRepositoryItems::ArrayHolds(const TcxEditRegisteredRepositoryItemsDataArray& Entries,
                                                  TcxEditRepositoryItem* Item)
{
    return std::any_of(Entries.begin(), Entries.end(), [Item](const auto& E) { return E.Item == Item; });
}

// Virtual so that DeleteEntry sees every list of the registry. A subclass with more lists must
// cover them here, in ItemRemoved and in its destructor, or an item could lose its listener while
// an entry still points to it.
bool TcxEditRegisteredRepositoryItems::HoldsItem(TcxEditRepositoryItem* Item) const
{
    return ArrayHolds(FDefaultItems, Item) || ArrayHolds(FItems, Item);
}

void TcxEditRegisteredRepositoryItems::DeleteEntry(TcxEditRegisteredRepositoryItemsDataArray& Entries, int Index)
{
    TcxEditRepositoryItem* Item = Entries[Index].Item;
    Entries.erase(Entries.begin() + Index);
    // The entry is erased first so that it does not count as a holder itself. One item may serve
    // several keys, as the blob item does for seven field types, so listening ends with the last
    // entry.
    if (Item && !HoldsItem(Item)) Item->RemoveListener(this);
    Changed();
}

void TcxEditRegisteredRepositoryItems::ClearEntries(TcxEditRegisteredRepositoryItemsDataArray& Entries)
{
    while (!Entries.empty()) DeleteEntry(Entries, static_cast<int>(Entries.size()) - 1);
}

void TcxEditRegisteredRepositoryItems::Clear()
{
    ClearEntries(FDefaultItems);
    ClearEntries(FItems);
}

void TcxEditRegisteredRepositoryItems::RemoveItemFrom(TcxEditRegisteredRepositoryItemsDataArray& Entries,
                                                      TcxEditRepositoryItem* Item)
{
    // Runs backwards because a deletion moves later entries down by one, and goes on after a hit
    // because an item may sit under several keys.
    for (int I = static_cast<int>(Entries.size()) - 1; I >= 0; --I)
        if (Entries[I].Item == Item) DeleteEntry(Entries, I);
}

// The item must still accept calls here: DeleteEntry calls RemoveListener on it when its last
// entry goes.
void TcxEditRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* Item)
{
    RemoveItemFrom(FDefaultItems, Item);
    RemoveItemFrom(FItems, Item);
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetDefaultItem()
{
    return FDefaultItems.empty() ? nullptr : FDefaultItems.front().Item;
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetItem(TcxRegistryKey Key)
{
    int Index = 0;
    // Key 0 stands for no key, as with a null value type, and goes straight to the default item.
    if (Key != 0 && FindEntry(FItems, Key, cxAnyVersion, Index)) return FItems[Index].Item;
    return GetDefaultItem();
}

void TcxEditRegisteredRepositoryItems::RegisterDefaultItem(int Version, TcxEditRepositoryItem* Item)
{
    AddEntry(FDefaultItems, 0, Version, Item);
}

void TcxEditRegisteredRepositoryItems::RegisterItem(TcxRegistryKey Key, int Version, TcxEditRepositoryItem* Item)
{
    AddEntry(FItems, Key, Version, Item);
}

void TcxEditRegisteredRepositoryItems::UnregisterDefaultItem(int Version)
{
    int Index = 0;
    // cxAnyVersion would match the highest version, whoever registered it, so it is refused and
    // the caller names the exact version. The next lower version, if there is one, then answers
    // again.
    if (Version != cxAnyVersion && FindEntry(FDefaultItems, 0, Version, Index)) DeleteEntry(FDefaultItems, Index);
}

void TcxEditRegisteredRepositoryItems::UnregisterItem(TcxRegistryKey Key, int Version)
{
    int Index = 0;
    if (Version != cxAnyVersion && FindEntry(FItems, Key, Version, Index)) DeleteEntry(FItems, Index);
}

// ---- the value-type registry ------------------------------------------------------------------

TcxRegistryKey TcxEditDataRegisteredRepositoryItems::KeyOf(TcxValueTypeClass ValueTypeClass)
{
    return reinterpret_cast<TcxRegistryKey>(ValueTypeClass);
}

// ---- the dataset registry ---------------------------------------------------------------------

TcxEditDBRegisteredRepositoryItems::~TcxEditDBRegisteredRepositoryItems()
{
    SetDestroying();
    // All four lists are emptied while this class's HoldsItem is still the one called; the base
    // destructor then finds its own lists empty.
    Clear();
    ClearEntries(FLookupItems);
    ClearEntries(FCurrencyItems);
}

bool TcxEditDBRegisteredRepositoryItems::HoldsItem(TcxEditRepositoryItem* Item) const
{
    return TcxEditRegisteredRepositoryItems::HoldsItem(Item) || ArrayHolds(FLookupItems, Item) ||
           ArrayHolds(FCurrencyItems, Item);
}

void TcxEditDBRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* Item)
{
    TcxEditRegisteredRepositoryItems::ItemRemoved(Item);
    RemoveItemFrom(FLookupItems, Item);
    RemoveItemFrom(FCurrencyItems, Item);
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetCurrencyItem()
{
    return FCurrencyItems.empty() ? GetDefaultItem() : FCurrencyItems.front().Item;
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetLookupItem()
{
    return FLookupItems.empty() ? GetDefaultItem() : FLookupItems.front().Item;
}

void TcxEditDBRegisteredRepositoryItems::RegisterCurrencyItem(int Version, TcxEditRepositoryItem* Item)
{
    AddEntry(FCurrencyItems, 0, Version, Item);
}

void TcxEditDBRegisteredRepositoryItems::RegisterLookupItem(int Version, TcxEditRepositoryItem* Item)
{
    AddEntry(FLookupItems, 0, Version, Item);
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetItemByField(TField* Field)
{
    if (!Field) return GetDefaultItem();
    // The order decides: a currency field that is also a lookup gets the lookup item.
    // RegisterDefaultRepositoryItems adds no lookup item, so these fields get the default item
    // until someone registers one.
    if (Field->GetLookup()) return GetLookupItem();
    if (auto* Float = dynamic_cast<TFloatField*>(Field); Float && Float->GetCurrency()) return GetCurrencyItem();
    return GetItem(static_cast<TcxRegistryKey>(Field->GetDataType()));
}

// ---- the process's registries -----------------------------------------------------------------

namespace {

// Empty until the first Get call and again after UnregisterDefaultRepositoryItems, which ends the
// life of the pointers handed out before.
std::unique_ptr<TcxEditDataRegisteredRepositoryItems> gDataItems;
std::unique_ptr<TcxEditDBRegisteredRepositoryItems> gDBItems;

// Below 0, so an item registered with version 0 or more outranks the built-in one, and
// unregistering it brings the built-in one back.
constexpr int DefaultVersion = -1;

template <typename Item>
TcxEditRepositoryItem* NewDefaultItem()
{
    return GetDefaultEditRepository()->AddNewItem(ClassOf<Item>());
}

// The value types with an editor of their own; every other type gets the text editor.
struct TDataDefault {
    TcxValueTypeClass Type;
    // A function, not an item, so that shutdown can walk the table for its types without creating
    // items.
    TcxEditRepositoryItem* (*NewItem)();
};
std::vector<TDataDefault> DataDefaults()
{
    return {{cxValueTypeClass<TcxBooleanValueType>(), &NewDefaultItem<TcxEditRepositoryCheckBoxItem>},
            {cxValueTypeClass<TcxCurrencyValueType>(), &NewDefaultItem<TcxEditRepositoryCurrencyItem>},
            {cxValueTypeClass<TcxDateTimeValueType>(), &NewDefaultItem<TcxEditRepositoryDateItem>},
            {cxValueTypeClass<TcxFMTBcdValueType>(), &NewDefaultItem<TcxEditRepositoryCurrencyItem>},
            {cxValueTypeClass<TcxSQLTimeStampValueType>(), &NewDefaultItem<TcxEditRepositoryDateItem>}};
}

// The field types with an editor of their own, a row per editor, in field
// type order; every other type gets the masked editor.
struct TDBDefaultRow {
    std::vector<TFieldType> Types;
    TcxEditRepositoryItem* (*NewItem)();
};
const std::vector<TDBDefaultRow>& DBDefaultRows()
{
    static const std::vector<TDBDefaultRow> Rows{
        {{ftBoolean}, &NewDefaultItem<TcxEditRepositoryCheckBoxItem>},
        {{ftDate, ftDateTime, ftTimeStamp}, &NewDefaultItem<TcxEditRepositoryDateItem>},
        {{ftTime}, &NewDefaultItem<TcxEditRepositoryTimeItem>},
        {{ftBytes, ftVarBytes, ftBlob, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary},
         &NewDefaultItem<TcxEditRepositoryBlobItem>},
        {{ftMemo}, &NewDefaultItem<TcxEditRepositoryMemoItem>},
        {{ftGraphic}, &NewDefaultItem<TcxEditRepositoryImageItem>},
    };
    return Rows;
}

}  // namespace

TcxEditDataRegisteredRepositoryItems* GetEditDataRegisteredRepositoryItems()
{
    if (!gDataItems) gDataItems = std::make_unique<TcxEditDataRegisteredRepositoryItems>();
    return gDataItems.get();
}

TcxEditDBRegisteredRepositoryItems* GetEditDBRegisteredRepositoryItems()
{
    if (!gDBItems) gDBItems = std::make_unique<TcxEditDBRegisteredRepositoryItems>();
    return gDBItems.get();
}

// Call it once per start-up: items are made before AddEntry looks for duplicates, so a repeat
// leaves the entries alone but adds another set of items to the default repository.
void RegisterDefaultRepositoryItems()
{
    TcxEditDataRegisteredRepositoryItems* Data = GetEditDataRegisteredRepositoryItems();
    Data->RegisterDefaultItem(DefaultVersion, NewDefaultItem<TcxEditRepositoryTextItem>());
    for (const TDataDefault& D : DataDefaults()) Data->RegisterItem(D.Type, DefaultVersion, D.NewItem());

    TcxEditDBRegisteredRepositoryItems* DB = GetEditDBRegisteredRepositoryItems();
    DB->RegisterDefaultItem(DefaultVersion, NewDefaultItem<TcxEditRepositoryMaskItem>());
    DB->RegisterCurrencyItem(DefaultVersion, NewDefaultItem<TcxEditRepositoryCurrencyItem>());
    for (const TDBDefaultRow& Row : DBDefaultRows()) {
        // Made once per row and shared by its types, so ftDate, ftDateTime and ftTimeStamp answer
        // with the same item. The value-type loop above makes one per type instead.
        TcxEditRepositoryItem* Item = Row.NewItem();
        for (TFieldType Type : Row.Types) DB->RegisterItem(static_cast<TcxRegistryKey>(Type), DefaultVersion, Item);
    }
}

void UnregisterDefaultRepositoryItems()
{
    // Tests the pointer because the Get function would create a registry just to empty it.
    if (gDataItems) {
        gDataItems->UnregisterDefaultItem(DefaultVersion);
        for (const TDataDefault& D : DataDefaults()) gDataItems->UnregisterItem(D.Type, DefaultVersion);
    }
    if (gDBItems) {
        gDBItems->UnregisterDefaultItem(DefaultVersion);
        for (const TDBDefaultRow& Row : DBDefaultRows())
            for (TFieldType Type : Row.Types) gDBItems->UnregisterItem(static_cast<TcxRegistryKey>(Type), DefaultVersion);
    }
    // What others registered (the currency and lookup items among them)
    // leaves with the registries.
    gDataItems.reset();
    gDBItems.reset();
}
