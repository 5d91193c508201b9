#pragma once
// The lowest layer of the user-interface library: an owner-aware persistent
// with a virtual constructor, a component base, a list that owns its objects,
// two class registries, weak object links cleared when their target goes, a
// component that forwards free notifications, and small value routines.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Lists.h"
#include "platform/win/WinTypes.h"

class TMemoryStream;

enum TcxAlignmentVert { vaTop = 0, vaBottom = 1, vaCenter = 2 };

// A persistent that knows its owner and is made through its class reference
// with that owner: CreateAs<TcxInterfacedPersistent>(AClass, AOwner).
class TcxInterfacedPersistent : public TInterfacedPersistent {
    LORVANE_CLASS(TcxInterfacedPersistent, TInterfacedPersistent)
public:
    using TCreateArg = TPersistent*;
    explicit TcxInterfacedPersistent(TPersistent* AOwner) : FOwner(AOwner) {}
    TPersistent* GetOwner() override { return FOwner; }

private:
    TPersistent* FOwner;
};

// A component with three links a designer shows; at run time they stay as set.
class TcxComponent : public TComponent {
    LORVANE_CLASS(TcxComponent, TComponent)
public:
    explicit TcxComponent(TComponent* AOwner) : TComponent(AOwner) {}
    // Object links to the component are cleared first, so their holders never
    // see a component that is going.
    ~TcxComponent() override;

    TComponent* FakeComponentLink1 = nullptr;
    TComponent* FakeComponentLink2 = nullptr;
    TComponent* FakeComponentLink3 = nullptr;

    void Loaded() override;
    void BeforeDestruction() override;
    bool IsDesigningNow() const { return GetComponentState().Contains(csDesigning); }
    bool IsBeingDestroyed() const { return GetComponentState().Contains(csDestroying); }

protected:
    // Fills List with the components to show as links; none in the base.
    virtual void CollectFakeComponentLinks(std::vector<TComponent*>& List);
    // Only while designing: links 1..3 become the collected components 0..2.
    void RefreshFakeLinks();
};

// A list of objects it owns: Clear frees every object, first to last.
class TcxObjectList : public TList {
public:
    ~TcxObjectList() override;
    void Clear() override;
    TObject* GetItem(int Index) const { return static_cast<TObject*>(Get(Index)); }
};

struct TcxRegisteredClassListItemData {
    TClass ItemClass;
    TClass RegisteredClass;
};

// Registrations keyed by item class; a lookup answers the registration of the
// nearest registered ancestor of the class asked for.
class TcxRegisteredClassList : public TObject {
public:
    TcxRegisteredClassList() = default;
    ~TcxRegisteredClassList() override = default;

    int GetCount() const { return static_cast<int>(FItems.size()); }
    const TcxRegisteredClassListItemData& GetItem(int Index) const;
    void Clear() { FItems.clear(); }

    // Scans from the last entry: the first entry whose item class is AItemClass
    // or an ancestor answers True. Entries of descendants met on the way leave
    // Index at the lowest of them.
    virtual bool Find(TClass AItemClass, int& Index) const;
    TClass LookupClass(TClass AItemClass) const;
    virtual void Register(TClass AItemClass, TClass ARegisteredClass) { RegisterEntry(AItemClass, ARegisteredClass); }
    virtual void Unregister(TClass AItemClass, TClass ARegisteredClass)
    {
        UnregisterEntry(AItemClass, ARegisteredClass);
    }
    // Keeps every class after its registered ancestors.
    void RegisterEntry(TClass AItemClass, TClass ARegisteredClass);
    // Removes the entries of exactly this pair.
    void UnregisterEntry(TClass AItemClass, TClass ARegisteredClass);

private:
    std::vector<TcxRegisteredClassListItemData> FItems;
};

// A described list of classes, sortable by description.
class TcxRegisteredClasses : public TObject {
public:
    // ARegisterClasses: registered classes are also known by name (FindClass).
    explicit TcxRegisteredClasses(bool ARegisterClasses = false) : FRegisterClasses(ARegisterClasses) {}
    ~TcxRegisteredClasses() override = default;

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TClass GetItem(int Index) const;
    // The text before the first '|' of the stored description.
    String GetDescription(int Index) const;
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    int GetIndexByClass(TClass AClass) const;
    // A class already present keeps its place and first description.
    void Register(TClass AClass, const String& ADescription);
    void Unregister(TClass AClass);
    void Clear() { FItems.clear(); }
    // The first class, in list order, of exactly that name (letter case counts).
    TClass FindByClassName(const String& AClassName) const;

    // Compares two entries by description, without regard to case.
    virtual int CompareEntries(int Index1, int Index2) const;
    virtual void Sort();

private:
    struct Entry {
        String Description;
        TClass Class;
    };
    std::vector<Entry> FItems;
    bool FRegisterClasses;
    bool FSorted = false;
};

// A weak reference: Ref becomes nullptr when the component it names goes.
struct TcxObjectLink {
    TObject* Ref = nullptr;
};
TcxObjectLink* AddObjectLink(TObject* AObject);
void RemoveObjectLink(TcxObjectLink* ALink);
void ClearObjectLinks(TObject* AComponent);
// For tests: whether the list of live links exists (it lives with the links).
bool ObjectLinkControllerExists();

using TcxFreeNotificationEvent = std::function<void(TComponent* Sender)>;

// Tells OnFreeNotification of every component it was asked to watch that goes.
class TcxFreeNotificator : public TComponent {
    LORVANE_CLASS(TcxFreeNotificator, TComponent)
public:
    explicit TcxFreeNotificator(TComponent* AOwner) : TComponent(AOwner) {}
    void AddSender(TComponent* AComponent);
    void RemoveSender(TComponent* AComponent);
    TcxFreeNotificationEvent OnFreeNotification;

    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
};

TPersistent* GetPersistentOwner(TPersistent* APersistent);
SIZE MakeSize(int cx, int cy);
// Same size and the same bytes.
bool MemoryStreamsEqual(TMemoryStream* AStream1, TMemoryStream* AStream2);
uint8_t GetByteAt(const void* Buffer, int Index);
void SetByteAt(void* Buffer, int Index, uint8_t Value);
