#pragma once
// The persistent and component bases: assignment between
// objects, ownership trees of components, component names and free notification.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/classes/ClassRefs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

class TFiler;
class TReader;
class TWriter;

// An object that can take the state of another one (Assign) and that may know
// the object it belongs to (GetOwner).
class TPersistent : public TObject {
    LORVANE_CLASS(TPersistent, TObject)
public:
    TPersistent() = default;
    ~TPersistent() override = default;

    // Copies Source into this object. A class that cannot take Source asks Source
    // to assign itself (AssignTo); when neither knows the other, EConvertError
    // "Cannot assign a <source class> to a <this class>" is raised.
    virtual void Assign(TPersistent* Source);
    // The name under which this object is shown (the class name by default).
    virtual String GetNamePath();
    // The object this one belongs to; nullptr when it belongs to nothing.
    virtual TPersistent* GetOwner();

    // Names the stream properties of the object that are not published ones
    // (Filer.h): each DefineProperty or DefineBinaryProperty call offers one,
    // with what reads it, what writes it and whether it has data to write.
    // Overrides call the inherited one and may not change the object.
    virtual void DefineProperties(TFiler* Filer);

protected:
    virtual void AssignTo(TPersistent* Dest);
    // Raises the impossible-assignment error for Source (nullptr is shown as "nil").
    [[noreturn]] void AssignError(TPersistent* Source);
};

// A persistent object that carries an interface reference count in the class
// library; here it is an ordinary persistent that descendants can build on.
class TInterfacedPersistent : public TPersistent {
    LORVANE_CLASS(TInterfacedPersistent, TPersistent)
public:
    TInterfacedPersistent() = default;
};

enum TOperation { opInsert, opRemove };

// How text sits in its box; fields and labels share it.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance,
};
using TComponentState = Set<TComponentStateItem>;

class TComponent;
using TGetChildProc = std::function<void(TComponent* Child)>;

// A named object in an ownership tree. An owner frees the components it owns
// when it goes; a component that was asked for free notification tells the
// asking components when it goes, so that they can drop their references.
//
// Destruction: `delete` works on any component. A component freed by its owner
// (DestroyComponents) gets BeforeDestruction first, so csDestroying is already
// set while its own destructors run. A class whose destructor needs its owned
// components gone while its own members still live calls Destroying() and
// DestroyComponents() at the top of its destructor.
class TComponent : public TPersistent {
    LORVANE_CLASS(TComponent, TPersistent)
public:
    // Components are made through a class reference with their owner.
    using TCreateArg = TComponent*;

    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* GetOwner() override { return FOwner; }

    int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
    // The owned component at Index; EListError when Index is outside the list.
    TComponent* GetComponent(int Index) const;
    // The place of this component in its owner's list, -1 without owner.
    int GetComponentIndex() const;
    void SetComponentIndex(int Value);

    const String& GetName() const { return FName; }
    // A name is empty or an identifier (ASCII letter or '_', then letters,
    // digits or '_'), unique among the owner's components without regard to
    // case; otherwise EComponentError is raised and the old name stays.
    virtual void SetName(const String& NewName);

    intptr_t Tag = 0;

    TComponentState GetComponentState() const { return FComponentState; }

    // Asks AComponent to call Notification(AComponent, opRemove) on this
    // component when it goes, and the other way round.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);
    // Told when a component is inserted into or removed from this component's
    // owned list or one it watches; the base forwards the news to every owned
    // component. Overrides call the inherited one and clear their references
    // to AComponent on opRemove.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

    // Reading a component: Loading marks it (csLoading, csReading); Loaded ends
    // the reading (both flags go) and is where overrides finish their set-up.
    virtual void Loading();
    virtual void Loaded();
    void SetDesigning(bool Value, bool SetChildren = true);

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // The owned component of that name (without regard to case), or nullptr.
    TComponent* FindComponent(const String& AName) const;
    // Frees every owned component, the last one first.
    void DestroyComponents();
    // Marks the component and everything it owns as going (csDestroying).
    void Destroying();
    virtual void BeforeDestruction();

    String GetNamePath() override { return FName; }

    // ---- component streams (Filer.h) ------------------------------------
    // Reads the component's properties and children from Reader; overrides
    // prepare for what the stream holds and call the inherited one. While it
    // runs the component is csReading and csLoading.
    virtual void ReadState(TReader* Reader);
    // Run by a reader on each component it makes, right after the
    // constructor and before anything is read into it: what the code that
    // makes such a component calls once it is made (an Initialize that a
    // constructor cannot reach through a virtual call).
    virtual void AfterCreate() {}
    // Writes the component's properties and children; csWriting meanwhile.
    virtual void WriteState(TWriter* Writer);
    // Calls Proc with each child that is stored with this component, in the
    // order they are read back. Root is the component the stream starts with.
    virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
    // The owner of the children read into this component (nullptr: the
    // stream's root) and the component they are added to.
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }
    // A component that belongs to a parent component besides its owner (a
    // grid's view, a view's column) answers it; reading adds a child to its
    // parent through SetParentComponent.
    virtual bool HasParent() { return false; }
    virtual TComponent* GetParentComponent() { return nullptr; }
    virtual void SetParentComponent(TComponent* Value);
    // Puts a child that was read at the place Order among its parent's.
    virtual void SetChildOrder(TComponent* Child, int Order);

protected:
    // A class whose Notification does more than the base's answers true (its
    // descendants inherit the answer); the owner leaves the others out of the
    // news of its list.
    virtual bool OverridesNotification() const { return false; }
    // Refuses NewName for AComponent when another owned component has it.
    virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
    void SetComponentStateItem(TComponentStateItem Item, bool On);

private:
    friend class TReader;
    friend class TWriter;
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void DropFreeNotify(TComponent* AComponent);
    // Whether the news of the owner's list can change anything here.
    bool HearsOwnerNews();
    void SettleHearing(TComponent* Except);
    void HearingMayChange(TComponent* AComponent);
    void HearingMayChange();

    // Owned components that may care about the owner's news: settled or
    // not yet judged; the others are left out of every broadcast.
    enum class THearing : unsigned char { Unsettled, Hears, Deaf };

    TComponent* FOwner = nullptr;
    String FName;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FListeners;   // in FComponents' order
    std::vector<TComponent*> FUnsettled;   // listeners not judged yet
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState;
    THearing FHearing = THearing::Unsettled;
};

// True when S is a valid component name: an ASCII letter or '_' followed by
// letters, digits or '_'.
bool IsValidIdent(const String& S);
