#include "platform/classes/Classes.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "platform/classes/Lists.h"

namespace {

// Components mostly leave their lists in the reverse order of their coming,
// so the search starts at the end.
bool EraseLast(std::vector<TComponent*>& List, TComponent* Item)
{
    auto it = std::find(List.rbegin(), List.rend(), Item);
    if (it == List.rend()) return false;
    List.erase(std::next(it).base());
    return true;
}

#if !defined(NDEBUG) && defined(__GNUC__) && defined(__x86_64__)
// A class that overrides Notification but forgets to say so would silently
// miss its owner's news and keep pointers to freed components. Debug builds
// compare the answer with the virtual table; release builds trust it.
// g++ and clang lay out a pointer to a virtual member alike on this system:
// one plus the function's byte offset in the virtual table, then a this
// adjustment. Notification is declared in TComponent, so a component's own
// table holds, at that offset, the function its class ends up calling.
using TNotificationFn = const void*;
TNotificationFn NotificationOf(TComponent* C)
{
    struct TMemberPointer {
        std::uintptr_t Ptr;
        std::ptrdiff_t Adj;
    };
    auto Member = &TComponent::Notification;
    static_assert(sizeof(Member) == sizeof(TMemberPointer));
    TMemberPointer Raw;
    std::memcpy(&Raw, &Member, sizeof Raw);
    assert((Raw.Ptr & 1) != 0 && Raw.Adj == 0);   // a virtual member of TComponent itself
    const void* const* Table;
    std::memcpy(&Table, static_cast<const void*>(C), sizeof Table);
    return Table[(Raw.Ptr - 1) / sizeof(void*)];
}

void CheckOverrideAnswer(TComponent* C, bool Answer)
{
    static const TNotificationFn Base = [] {
        TComponent Plain(nullptr);
        return NotificationOf(&Plain);
    }();
    if (Answer || NotificationOf(C) == Base) return;
    std::fprintf(stderr, "%s overrides Notification without OverridesNotification\n", typeid(*C).name());
    std::abort();
}
#else
void CheckOverrideAnswer(TComponent*, bool) {}
#endif

// Component names are ASCII identifiers, so comparing their ASCII letters
// without case is the whole comparison.
bool SameName(const String& A, const String& B)
{
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(A[i]);
        unsigned char b = static_cast<unsigned char>(B[i]);
        if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

bool IsIdentStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

bool IsValidIdent(const String& S)
{
    if (S.empty() || !IsIdentStart(static_cast<unsigned char>(S[0]))) return false;
    return std::all_of(S.begin() + 1, S.end(), [](char ch) {
        unsigned char c = static_cast<unsigned char>(ch);
        return IsIdentStart(c) || (c >= '0' && c <= '9');
    });
}

// ---- TPersistent ------------------------------------------------------------

void TPersistent::Assign(TPersistent* Source)
{
    if (Source)
        Source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source)
{
    String sourceName = Source ? Source->ClassName() : String("nil");
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

String TPersistent::GetNamePath()
{
    return ClassName();
}

TPersistent* TPersistent::GetOwner()
{
    return nullptr;
}

// ---- TComponent -------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    Destroying();
    // Everyone that watches this component hears that it goes, while it is
    // still in its owner's list and its name is still readable.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->DropFreeNotify(this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::GetComponent(int Index) const
{
    if (Index < 0 || Index >= GetComponentCount()) TList::Error("List index out of bounds (%d)", Index);
    return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::GetComponentIndex() const
{
    if (!FOwner) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int Value)
{
    if (!FOwner) return;
    auto& list = FOwner->FComponents;
    int current = GetComponentIndex();
    if (current < 0) return;
    int count = static_cast<int>(list.size());
    if (Value < 0) Value = 0;
    if (Value >= count) Value = count - 1;
    if (Value == current) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + Value, this);
    auto& listeners = FOwner->FListeners;
    listeners.clear();
    for (TComponent* c : list)
        if (c->FHearing != THearing::Deaf) listeners.push_back(c);
}

void TComponent::SetName(const String& NewName)
{
    if (FName == NewName) return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName)
{
    // Also checked for a component about to be inserted, so that no owner
    // ever holds two components of one name.
    if (AComponent && !NewName.empty() && !SameName(CurName, NewName)) {
        TComponent* other = FindComponent(NewName);
        if (other && other != AComponent)
            throw EComponentError("A component named " + NewName + " already exists");
    }
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this) return;
    // Both sides keep the other: whichever goes first tells the other one.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        if (FFreeNotifies.size() == 1) HearingMayChange();
        AComponent->FreeNotification(this);
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    if (!AComponent) return;
    DropFreeNotify(AComponent);
    AComponent->DropFreeNotify(this);
}

void TComponent::DropFreeNotify(TComponent* AComponent)
{
    if (EraseLast(FFreeNotifies, AComponent) && FFreeNotifies.empty()) HearingMayChange();
    if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    SettleHearing(AComponent);
    // Owned components may go or come while they hear the news: walk from the
    // end and keep the index inside the list as it is now. The ones left out
    // would do nothing with it.
    int i = static_cast<int>(FListeners.size()) - 1;
    while (i >= 0) {
        FListeners[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
        --i;
        if (i >= static_cast<int>(FListeners.size())) i = static_cast<int>(FListeners.size()) - 1;
    }
}

bool TComponent::HearsOwnerNews()
{
    // The base passes the news on to those it owns that can use it, and
    // drops a mutual watch. Every owned component would hear of every insert
    // and removal in its owner's list: a form holding thousands of components
    // would spend its time telling ones that do nothing with the news.
    const bool Overrides = OverridesNotification();
    CheckOverrideAnswer(this, Overrides);
    return !FListeners.empty() || !FFreeNotifies.empty() || Overrides;
}

void TComponent::SettleHearing(TComponent* Except)
{
    // A component is judged at the first news after its own: while its own
    // insertion is told it is still being made, and its class is not yet the
    // one it will answer with.
    if (FUnsettled.empty()) return;
    std::vector<TComponent*> pending;
    pending.swap(FUnsettled);
    for (TComponent* c : pending) {
        if (c == Except) {
            FUnsettled.push_back(c);
            continue;
        }
        if (c->HearsOwnerNews()) {
            c->FHearing = THearing::Hears;
        } else {
            c->FHearing = THearing::Deaf;
            EraseLast(FListeners, c);
            if (FListeners.empty()) HearingMayChange();
        }
    }
}

void TComponent::HearingMayChange()
{
    if (FOwner) FOwner->HearingMayChange(this);
}

void TComponent::HearingMayChange(TComponent* AComponent)
{
    assert(AComponent->FOwner == this);
    if (AComponent->FHearing == THearing::Unsettled) return;
    if (AComponent->FHearing == THearing::Deaf) {
        // Back among the listeners at its place in the list.
        std::size_t at = 0;
        for (TComponent* c : FComponents) {
            if (c == AComponent) break;
            if (c->FHearing != THearing::Deaf) ++at;
        }
        FListeners.insert(FListeners.begin() + static_cast<std::ptrdiff_t>(at), AComponent);
        if (FListeners.size() == 1) HearingMayChange();
    }
    AComponent->FHearing = THearing::Unsettled;
    FUnsettled.push_back(AComponent);
}

void TComponent::Loading()
{
    FComponentState.Include(csLoading).Include(csReading);
}

void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading).Exclude(csReading);
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    SetComponentStateItem(csDesigning, Value);
    if (SetChildren)
        for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetComponentStateItem(TComponentStateItem Item, bool On)
{
    if (On)
        FComponentState.Include(Item);
    else
        FComponentState.Exclude(Item);
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner == this) return;
    ValidateRename(AComponent, String(), AComponent->FName);
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner != this) return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    AComponent->FHearing = THearing::Unsettled;
    FListeners.push_back(AComponent);
    FUnsettled.push_back(AComponent);
    if (FListeners.size() == 1) HearingMayChange();
}

void TComponent::Remove(TComponent* AComponent)
{
    EraseLast(FComponents, AComponent);
    const bool Listened = AComponent->FHearing != THearing::Deaf;
    if (Listened) EraseLast(FListeners, AComponent);
    if (AComponent->FHearing == THearing::Unsettled) EraseLast(FUnsettled, AComponent);
    AComponent->FOwner = nullptr;
    if (Listened && FListeners.empty()) HearingMayChange();
    assert(FListeners.size() <= FComponents.size() && FUnsettled.size() <= FListeners.size());
}

TComponent* TComponent::FindComponent(const String& AName) const
{
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameName(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* instance = FComponents.back();
        // A child that others watch leaves with the usual news to its siblings;
        // the others just leave the list.
        if (instance->FComponentState.Contains(csFreeNotification))
            RemoveComponent(instance);
        else
            Remove(instance);
        instance->BeforeDestruction();
        delete instance;
    }
}

void TComponent::Destroying()
{
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::BeforeDestruction()
{
    Destroying();
}
