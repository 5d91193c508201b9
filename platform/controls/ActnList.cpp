/*
 * Carries state from an action to its clients and clicks from a client back to the action. A
 * setter goes through PushToClients, which stores the value, hands it to the registered links and
 * then calls Change. In the other direction a link's Execute names the client in ActionComponent
 * and runs the action, which updates itself before it decides whether to run. Action and link
 * point at each other, so SetAction and both destructors keep the two sides in step.
 */
#include "platform/controls/ActnList.h"

#include <algorithm>
#include <cassert>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"

// ---- TBasicAction ---------------------------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction()
{
    // A client outliving its action keeps what it shows; only the link goes.
    for (TBasicActionLink* link : FClients) link->FAction = nullptr;
    FClients.clear();
}

bool TBasicAction::Execute()
{
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::Change()
{
    if (OnChange) OnChange(this);
    // A link may drop itself while told; walk a copy.
    const std::vector<TBasicActionLink*> clients = FClients;
    for (TBasicActionLink* link : clients)
        if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value)
{
    // A link listed twice would be told twice; SetAction keeps to this by returning early when the
    // action stays the same.
    assert(std::find(FClients.begin(), FClients.end(), Value) == FClients.end());
    FClients.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value)
{
    std::erase(FClients, Value);
}

// ---- TBasicActionLink -------------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink()
{
    if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value)
{
    if (Value == FAction) return;
    // The old action must drop the link while FAction still names it. Only the registration moves
    // here: the client is not given the new action's state.
    if (FAction) FAction->UnRegisterChanges(this);
    FAction = Value;
    if (FAction) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent)
{
    if (!FAction) return false;
    // The guard and the call below use this local because FAction is gone once a handler has freed
    // the link.
    TBasicAction* action = FAction;
    action->ActionComponent = AComponent;
    // The handler may free the client (and this link) but not the action.
    auto forget = guard::on_exit([action] { action->ActionComponent = nullptr; });
    return action->Execute();
}

bool TBasicActionLink::Update()
{
    return FAction && FAction->Update();
}

void TBasicActionLink::Change()
{
    if (OnChange) OnChange(FAction);
}

// ---- TCustomAction ----------------------------------------------------------------------------

template <typename Value, typename EachClient>
void TCustomAction::PushToClients(Value& Field, const Value& NewValue, EachClient Each)
{
    if (Field == NewValue) return;
    // Stored before the clients are told, so a client that sets the same value again in response
    // finds it equal and the push ends there.
    Field = NewValue;
    const std::vector<TBasicActionLink*> clients = FClients;
    // A link that is no TActionLink has no setters to call; it hears of the new value only through
    // Change below.
    for (TBasicActionLink* link : clients)
        if (auto* l = dynamic_cast<TActionLink*>(link)) Each(l);
    Change();
}

void TCustomAction::SetCaption(const String& Value)
{
    PushToClients(FCaption, Value, [&](TActionLink* l) { l->SetCaption(Value); });
}

void TCustomAction::SetEnabled(bool Value)
{
    PushToClients(FEnabled, Value, [&](TActionLink* l) { l->SetEnabled(Value); });
}

void TCustomAction::SetVisible(bool Value)
{
    PushToClients(FVisible, Value, [&](TActionLink* l) { l->SetVisible(Value); });
}

void TCustomAction::SetChecked(bool Value)
{
    if (Value == FChecked) return;
    if (Value && FGroupIndex > 0 && GetOwner())
        for (int i = 0; i < static_cast<TComponent*>(GetOwner())->GetComponentCount(); ++i) {
            auto* other = dynamic_cast<TCustomAction*>(static_cast<TComponent*>(GetOwner())->GetComponent(i));
            // The others are cleared before this one is set, so the group never shows two checks
            // through this path. The nested call passes false and thus skips the group walk, which
            // keeps the recursion one level deep.
            if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
        }
    PushToClients(FChecked, Value, [&](TActionLink* l) { l->SetChecked(Value); });
}

void TCustomAction::SetHint(const String& Value)
{
    PushToClients(FHint, Value, [&](TActionLink* l) { l->SetHint(Value); });
}

void TCustomAction::SetImageIndex(int Value)
{
    PushToClients(FImageIndex, Value, [&](TActionLink* l) { l->SetImageIndex(Value); });
}

void TCustomAction::SetShortCut(TShortCut Value)
{
    PushToClients(FShortCut, Value, [&](TActionLink* l) { l->SetShortCut(Value); });
}

void TCustomAction::SetGroupIndex(int Value)
{
    // No link setter exists for the group, so nothing is pushed, and present checks stay until the
    // next SetChecked.
    FGroupIndex = Value;
}

bool TCustomAction::Execute()
{
    // OnUpdate may disable the action, so FEnabled is read only afterwards.
    Update();
    if (!FEnabled) return false;
    // The command reads what the active window shows, a pending edit too.
    PostPendingEdits();
    // With group 0 each run flips the check. In a group a checked action stays checked: running B
    // while A is checked moves the check to B, and running B again changes nothing. OnExecute then
    // sees the new state.
    if (AutoCheck && (!FChecked || FGroupIndex == 0)) SetChecked(!FChecked);
    return TBasicAction::Execute();
}

// ---- client links -----------------------------------------------------------------------------

void TControlActionLink::SetCaption(const String& Value) { FControl->SetCaption(Value); }
void TControlActionLink::SetEnabled(bool Value) { FControl->SetEnabled(Value); }
void TControlActionLink::SetVisible(bool Value) { FControl->SetVisible(Value); }
// Check, image and shortcut have no override for a control, so those pushes end in the empty
// bodies of TActionLink.
void TControlActionLink::SetHint(const String& Value) { FControl->Hint = Value; }

void TMenuActionLink::SetCaption(const String& Value) { FItem->SetCaption(Value); }
void TMenuActionLink::SetEnabled(bool Value) { FItem->SetEnabled(Value); }
void TMenuActionLink::SetVisible(bool Value) { FItem->SetVisible(Value); }
void TMenuActionLink::SetChecked(bool Value) { FItem->SetChecked(Value); }
void TMenuActionLink::SetHint(const String& Value) { FItem->Hint = Value; }
void TMenuActionLink::SetImageIndex(int Value) { FItem->ImageIndex = Value; }
// Hint, ImageIndex and ShortCut are assigned as members, while the other values go through the
// item's setters.
void TMenuActionLink::SetShortCut(TShortCut Value) { FItem->ShortCut = Value; }
