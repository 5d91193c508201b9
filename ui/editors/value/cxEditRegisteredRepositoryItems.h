#pragma once
// The editors shown for data when nobody chose one: one registry answers by
// the value type of a column, the other by a dataset field. Neither owns its
// items; an item that goes leaves the registries by itself.

#include <cstdint>
#include <vector>

#include "ui/foundation/cxEditRepository.h"

class TField;
class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;

// A key is a class descriptor's address or a field type's ordinal, kept whole.
using TcxRegistryKey = uintptr_t;
// Asks for whichever version is registered: the highest.
constexpr int cxAnyVersion = 2147483647;

struct TcxEditRegisteredRepositoryItemsData {
    TcxRegistryKey Key = 0;
    int Version = 0;
    TcxEditRepositoryItem* Item = nullptr;
};
// Sorted by descending key and, within a key, by descending version.
using TcxEditRegisteredRepositoryItemsDataArray = std::vector<TcxEditRegisteredRepositoryItemsData>;

class TcxEditRegisteredRepositoryItems : public TcxInterfacedPersistent, public IcxEditRepositoryItemListener {
    LORVANE_CLASS(TcxEditRegisteredRepositoryItems, TcxInterfacedPersistent)
public:
    TcxEditRegisteredRepositoryItems() : TcxInterfacedPersistent(nullptr) {}
    ~TcxEditRegisteredRepositoryItems() override;

    void ItemRemoved(TcxEditRepositoryItem* Item) override;
    void PropertiesChanged(TcxEditRepositoryItem*) override { Changed(); }
    // The index of the entry; a pair already registered keeps its first item.
    virtual int AddEntry(TcxEditRegisteredRepositoryItemsDataArray& Entries, TcxRegistryKey Key, int Version,
                         TcxEditRepositoryItem* Item);
    virtual void Changed() {}
    // The item of the highest default version, or nullptr.
    virtual TcxEditRepositoryItem* GetDefaultItem();
    // The item of the key's highest version, else the default item.
    virtual TcxEditRepositoryItem* GetItem(TcxRegistryKey Key);
    virtual void RegisterDefaultItem(int Version, TcxEditRepositoryItem* Item);
    virtual void RegisterItem(TcxRegistryKey Key, int Version, TcxEditRepositoryItem* Item);
    virtual void UnregisterDefaultItem(int Version);
    virtual void UnregisterItem(TcxRegistryKey Key, int Version);
    void Clear();

    const TcxEditRegisteredRepositoryItemsDataArray& GetDefaultEntries() const { return FDefaultItems; }
    const TcxEditRegisteredRepositoryItemsDataArray& GetEntries() const { return FItems; }

    // Three-way: negative when (Key, Version) comes after the entry in the
    // descending order. cxAnyVersion matches every version of the key.
    static int CompareEntries(TcxRegistryKey Key, int Version, const TcxEditRegisteredRepositoryItemsData& Entry);
    // Found: the entry's index; with cxAnyVersion the key's highest version.
    // Not found: the place where the pair would go.
    static bool FindEntry(const TcxEditRegisteredRepositoryItemsDataArray& Entries, TcxRegistryKey Key, int Version,
                          int& Index);

protected:
    void DeleteEntry(TcxEditRegisteredRepositoryItemsDataArray& Entries, int Index);
    void RemoveItemFrom(TcxEditRegisteredRepositoryItemsDataArray& Entries, TcxEditRepositoryItem* Item);
    void ClearEntries(TcxEditRegisteredRepositoryItemsDataArray& Entries);
    // Whether some entry still holds Item: the registry listens to an item
    // as long as one does.
    virtual bool HoldsItem(TcxEditRepositoryItem* Item) const;
    static bool ArrayHolds(const TcxEditRegisteredRepositoryItemsDataArray& Entries, TcxEditRepositoryItem* Item);
    bool IsDestroying() const { return FDestroying; }
    void SetDestroying() { FDestroying = true; }

private:
    bool FDestroying = false;
    TcxEditRegisteredRepositoryItemsDataArray FDefaultItems;
    TcxEditRegisteredRepositoryItemsDataArray FItems;
};

// Answers by a column's value type.
class TcxEditDataRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
    LORVANE_CLASS(TcxEditDataRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
public:
    using TcxEditRegisteredRepositoryItems::GetItem;
    using TcxEditRegisteredRepositoryItems::RegisterItem;
    using TcxEditRegisteredRepositoryItems::UnregisterItem;
    static TcxRegistryKey KeyOf(TcxValueTypeClass ValueTypeClass);
    TcxEditRepositoryItem* GetItem(TcxValueTypeClass ValueTypeClass) { return GetItem(KeyOf(ValueTypeClass)); }
    void RegisterItem(TcxValueTypeClass ValueTypeClass, int Version, TcxEditRepositoryItem* Item)
    {
        RegisterItem(KeyOf(ValueTypeClass), Version, Item);
    }
    void UnregisterItem(TcxValueTypeClass ValueTypeClass, int Version) { UnregisterItem(KeyOf(ValueTypeClass), Version); }
};

// Answers by a dataset field: lookup fields and currency fields first, then by the field's type.
class TcxEditDBRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
    LORVANE_CLASS(TcxEditDBRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
public:
    ~TcxEditDBRegisteredRepositoryItems() override;
    void ItemRemoved(TcxEditRepositoryItem* Item) override;
    TcxEditRepositoryItem* GetItemByField(TField* Field);
    TcxEditRepositoryItem* GetCurrencyItem();
    TcxEditRepositoryItem* GetLookupItem();
    void RegisterCurrencyItem(int Version, TcxEditRepositoryItem* Item);
    void RegisterLookupItem(int Version, TcxEditRepositoryItem* Item);
    const TcxEditRegisteredRepositoryItemsDataArray& GetCurrencyEntries() const { return FCurrencyItems; }
    const TcxEditRegisteredRepositoryItemsDataArray& GetLookupEntries() const { return FLookupItems; }

protected:
    bool HoldsItem(TcxEditRepositoryItem* Item) const override;

private:
    TcxEditRegisteredRepositoryItemsDataArray FCurrencyItems;
    TcxEditRegisteredRepositoryItemsDataArray FLookupItems;
};

// The process's registries, made on first use.
TcxEditDataRegisteredRepositoryItems* GetEditDataRegisteredRepositoryItems();
TcxEditDBRegisteredRepositoryItems* GetEditDBRegisteredRepositoryItems();

// Start-up: the default items of both registries, made in the default
// repository; the end unregisters them and frees the registries.
void RegisterDefaultRepositoryItems();
void UnregisterDefaultRepositoryItems();
