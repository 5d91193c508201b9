#pragma once
// Named, shared editor settings: a repository item owns one properties object
// that editors, grid columns and rows use instead of their own, and tells
// them when the settings change or when the item goes. A repository holds the
// items of a form or data module.

#include <memory>
#include <vector>

#include "ui/foundation/cxEditProperties.h"

class TcxEditRepository;
class TcxEditRepositoryItem;

class IcxEditRepositoryItemListener {
public:
    virtual void ItemRemoved(TcxEditRepositoryItem* Sender) = 0;
    virtual void PropertiesChanged(TcxEditRepositoryItem* Sender) = 0;

protected:
    ~IcxEditRepositoryItemListener() = default;
};

class TcxEditRepositoryItem : public TComponent {
    LORVANE_CLASS(TcxEditRepositoryItem, TComponent)
public:
    using TCreateArg = TComponent*;
    explicit TcxEditRepositoryItem(TComponent* AOwner);
    // Tells every listener, last first, while the properties still exist.
    ~TcxEditRepositoryItem() override;

    virtual void PropertiesChanged();
    virtual void AddListener(IcxEditRepositoryItemListener* Listener);
    virtual TClass GetEditPropertiesClass() const { return ClassOf<TcxCustomEditProperties>(); }
    virtual void RemoveListener(IcxEditRepositoryItemListener* Listener);

    TcxCustomEditProperties* GetProperties();
    void SetProperties(TcxCustomEditProperties* Value) { GetProperties()->Assign(Value); }
    TcxEditRepository* GetRepository() const { return FRepository; }
    void SetRepository(TcxEditRepository* Value);
    int GetListenerCount() const { return static_cast<int>(FListeners.size()); }
    TComponent* GetParentComponent() override;
    bool HasParent() override;
    void SetParentComponent(TComponent* Value) override;
    // Read as a child of its repository: it joins the reader's parent.
    void ReadState(TReader* Reader) override;
    TNotifyEvent PropertiesEvents;   // kept for designers; never fired

private:
    std::vector<IcxEditRepositoryItemListener*> FListeners;
    // Made on first use: a descendant names its class through a virtual call.
    std::unique_ptr<TcxCustomEditProperties> FProperties;
    TcxEditRepository* FRepository = nullptr;
};

// A repository item of properties class P.
template <typename P>
class TcxEditRepositoryItemOf : public TcxEditRepositoryItem {
    LORVANE_CLASS(TcxEditRepositoryItemOf, TcxEditRepositoryItem)
public:
    explicit TcxEditRepositoryItemOf(TComponent* AOwner) : TcxEditRepositoryItem(AOwner) {}
    TClass GetEditPropertiesClass() const override { return ClassOf<P>(); }
};

class TcxEditRepository : public TComponent {
    LORVANE_CLASS(TcxEditRepository, TComponent)
public:
    explicit TcxEditRepository(TComponent* AOwner);
    // Frees its items, last first, whoever owns them.
    ~TcxEditRepository() override;

    virtual TcxEditRepositoryItem* AddNewItem(TClass ItemClass);
    virtual TcxEditRepositoryItem* CreateItemEx(TClass ItemClass, TComponent* Owner);
    void Clear();
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TcxEditRepositoryItem* GetItem(int Index) const { return FItems.at(Index); }

private:
    friend class TcxEditRepositoryItem;
    std::vector<TcxEditRepositoryItem*> FItems;
};

// The program's repository for items other folders make by default; made on
// first use, freed at the editor unit's end.
TcxEditRepository* GetDefaultEditRepository();
void FreeDefaultEditRepository();
