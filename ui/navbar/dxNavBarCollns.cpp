/*
 * Implements the groups, items and links of a navigation bar and the panel a group can host in
 * place of links. A group owns its links, a link only points at an item, and an item may take its
 * caption, hint, image, enabled and visible state from an action through its action link. Setters
 * compare, store and then call Changed with the smallest rebuild that covers the change; link
 * changes reach the bar through the link list and its group. Group and panel point at each other,
 * so whichever goes first must clear both pointers. While a form stream is read, side effects such
 * as creating panels wait, and Loaded or ReadLayout settles the state afterwards.
 */
#include "ui/navbar/dxNavBarCollns.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlProperties.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/navbar/dxNavBar.h"
#include "ui/navbar/dxNavBarPainter.h"
#include "ui/navbar/dxNavBarStyleRefs.h"

// The message raised when a panel is given a parent that does not hold its group, or when its
// stream names a group it cannot join.
const TResStringRec sdxInvalideGroupControl("sdxInvalideGroupControl");

// ---- groups and items alike ---------------------------------------------------------------

namespace {

void PublishGroupStyles()
{
    using G = TdxNavBarGroup;
    PublishNavBarStyleRef<G>("StyleBackground", G::sBackground);
    PublishNavBarStyleRef<G>("StyleControl", G::sControl);
    PublishNavBarStyleRef<G>("StyleHeader", G::sHeader);
    PublishNavBarStyleRef<G>("StyleHeaderActive", G::sHeaderActive);
    PublishNavBarStyleRef<G>("StyleHeaderActiveHotTracked", G::sHeaderActiveHotTracked);
    PublishNavBarStyleRef<G>("StyleHeaderActivePressed", G::sHeaderActivePressed);
    PublishNavBarStyleRef<G>("StyleHeaderHotTracked", G::sHeaderHotTracked);
    PublishNavBarStyleRef<G>("StyleHeaderPressed", G::sHeaderPressed);
}

void PublishItemStyles()
{
    using I = TdxNavBarItem;
    PublishNavBarStyleRef<I>("Style", I::sStyle);
    PublishNavBarStyleRef<I>("StyleDisabled", I::sDisabled);
    PublishNavBarStyleRef<I>("StyleHotTracked", I::sHotTracked);
    PublishNavBarStyleRef<I>("StylePressed", I::sPressed);
}

}  // namespace

TdxNavBarCustomItem::TdxNavBarCustomItem(TComponent* AOwner) : TdxNavBarComponentCollectionItem(AOwner)
{
    // What groups, items and links store in a form stream, described once
    // before the first is made.
    static const bool published = [] {
        using C = TdxNavBarCustomItem;
        PublishStr<C>("Caption", &C::GetCaption, &C::SetCaption);
        PublishStr<C>("Hint", &C::GetHint, &C::SetHint);
        PublishOrd<C>("LargeImageIndex", &C::GetLargeImageIndex, &C::SetLargeImageIndex, -1);
        PublishOrd<C>("SmallImageIndex", &C::GetSmallImageIndex, &C::SetSmallImageIndex, -1);
        using G = TdxNavBarGroup;
        PublishBool<G>("Expandable", &G::GetExpandable, &G::SetExpandable, true);
        PublishBool<G>("Expanded", &G::GetExpanded, &G::SetExpanded, true);
        // These are stored whatever they hold.
        PublishOrd<G>("LinksUseSmallImages", &G::GetLinksUseSmallImages, &G::SetLinksUseSmallImages).OrdType =
            TOrdType::Boolean;
        PublishOrd<G>("SelectedLinkIndex", &G::GetSelectedLinkIndex, &G::SetSelectedLinkIndex);
        PublishOrd<G>("ShowAsIconView", &G::GetShowAsIconView, &G::SetShowAsIconView).OrdType = TOrdType::Boolean;
        PublishOrd<G>("ShowControl", &G::GetShowControl, &G::SetShowControl).OrdType = TOrdType::Boolean;
        PublishBool<G>("ShowCaption", &G::GetShowCaption, &G::SetShowCaption, true);
        PublishBool<G>("ShowExpandButton", &G::GetShowExpandButton, &G::SetShowExpandButton, true);
        PublishGroupStyles();
        PublishOrd<G>("TopVisibleLinkIndex", &G::GetTopVisibleLinkIndex, &G::SetTopVisibleLinkIndex);
        PublishOrd<G>("UseControl", &G::GetUseControl, &G::SetUseControl).OrdType = TOrdType::Boolean;
        PublishOrd<G>("UseSmallImages", &G::GetUseSmallImages, &G::SetUseSmallImages).OrdType = TOrdType::Boolean;
        PublishOrd<G>("Visible", &G::GetVisible, &G::SetVisible).OrdType = TOrdType::Boolean;
        using I = TdxNavBarItem;
        // An item shows what its action shows while the two agree; a stream
        // keeps only what is the item's own, and the action gives the rest
        // back once the stream is read.
        PublishReference<I, TBasicAction>("Action", &I::GetAction, &I::SetAction);
        // The caption, hint and image properties are declared on the shared base class.
        // Redeclaring them for items attaches a Stored test to items alone, so groups go on
        // storing these properties by the base rule.
        RedeclareProp<I>(ClassOf<C>(), "Caption").Stored = [](TObject& O) {
            return static_cast<I&>(O).IsCaptionStored();
        };
        RedeclareProp<I>(ClassOf<C>(), "Hint").Stored = [](TObject& O) { return static_cast<I&>(O).IsHintStored(); };
        for (const char* index : {"LargeImageIndex", "SmallImageIndex"})
            RedeclareProp<I>(ClassOf<C>(), index).Stored = [](TObject& O) {
                return static_cast<I&>(O).IsImageIndexStored();
            };
        PublishBool<I>("Enabled", &I::GetEnabled, &I::SetEnabled, true).Stored = [](TObject& O) {
            return static_cast<I&>(O).IsEnabledStored();
        };
        PublishItemStyles();
        PublishBool<I>("Visible", &I::GetVisible, &I::SetVisible, true).Stored = [](TObject& O) {
            return static_cast<I&>(O).IsVisibleStored();
        };
        using L = TdxNavBarItemLink;
        PublishReference<L, TdxNavBarItem>("Item", &L::GetItem, &L::SetItem);
        return true;
    }();
    (void)published;
}

// Null while the component is in no collection, or when the collection's owner is not a navigation
// bar, so callers test the result before using it.
TdxCustomNavBar* TdxNavBarCustomItem::GetNavBar() const
{
    return GetCollection() ? dynamic_cast<TdxCustomNavBar*>(GetCollection()->GetOwnerBar()) : nullptr;
}

void TdxNavBarCustomItem::SetCaption(const String& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    Changed(doRecalc);
}

// Unlike the other setters here, this one calls no Changed: a new hint asks for neither layout nor
// redraw.
void TdxNavBarCustomItem::SetHint(const String& Value)
{
    FHint = Value;
}

void TdxNavBarCustomItem::SetLargeImageIndex(int Value)
{
    if (FLargeImageIndex == Value) return;
    FLargeImageIndex = Value;
    Changed(doRedraw);
}

void TdxNavBarCustomItem::SetSmallImageIndex(int Value)
{
    if (FSmallImageIndex == Value) return;
    FSmallImageIndex = Value;
    Changed(doRedraw);
}

// Keeps the caption in step with the name for as long as the two are equal. Renaming "Group1" to
// "Mail" turns a caption of "Group1" into "Mail" but leaves "Inbox" alone. An empty caption on a
// component without a name also counts as equal, so the first name becomes the caption.
void TdxNavBarCustomItem::SetName(const String& NewName)
{
    // Compared before the inherited call, which replaces the old name. During loading the caption
    // belongs to the stream and must not follow.
    const bool captionFollows = !IsLoading() && GetName() == FCaption;
    TdxNavBarComponentCollectionItem::SetName(NewName);
    if (captionFollows) SetCaption(NewName);
}

// Goes through the setters so that each real difference triggers its own Changed. A source of
// another class is handed to the inherited Assign, and nothing is copied here.
void TdxNavBarCustomItem::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TdxNavBarCustomItem*>(Source);
    if (!source) {
        TdxNavBarComponentCollectionItem::Assign(Source);
        return;
    }
    SetCaption(source->FCaption);
    SetHint(source->FHint);
    SetLargeImageIndex(source->FLargeImageIndex);
    SetSmallImageIndex(source->FSmallImageIndex);
    OnClick = source->OnClick;
}

// Shared by groups and items: AField is a reference to the caller's own style slot, so the
// assignment lands in its FStyles array.
void TdxNavBarCustomItem::SetStyleRef(TdxNavBarStyleItem*& AField, TdxNavBarStyleItem* Value,
                                      TdxNavBarChangeType AType)
{
    if (AField == Value) return;
    AField = Value;
    // The slot does not own the style. This request brings the opRemove notice on which
    // Notification empties the slot; without it the pointer could outlive the style.
    if (Value) Value->FreeNotification(this);
    Changed(AType);
}

// ---- links -------------------------------------------------------------------------------

TdxNavBarItemLink::TdxNavBarItemLink(TCollection* Collection) : TCollectionItem(Collection)
{
    // The inherited constructor has already put the link into its collection, so the group and the
    // bar can be found from here. The link still has no item at this point.
    NotifyBar();
}

TdxNavBarItemLink::~TdxNavBarItemLink()
{
    // A link that goes shows nothing any more: whoever hears of it finds no item.
    FItem = nullptr;
    // Must run in this destructor, before the inherited one takes the link out of its collection,
    // or GetGroup would find nothing to notify.
    NotifyBar();
}

// Walks from link to list to group to bar and stops quietly where a step is missing. A bar being
// destroyed is not told, since its group list may be going too.
void TdxNavBarItemLink::NotifyBar()
{
    TdxNavBarGroup* group = GetGroup();
    TdxCustomNavBar* bar = group ? group->GetNavBar() : nullptr;
    if (bar && !bar->IsDestroying()) bar->GetGroups()->LinkChanged(this);
}

TdxNavBarGroup* TdxNavBarItemLink::GetGroup() const
{
    auto* links = dynamic_cast<TdxNavBarItemLinks*>(GetCollection());
    return links ? links->GetGroup() : nullptr;
}

// Selection is held by the group as an index, not by the link, so the answer changes when links
// are moved, inserted or removed.
bool TdxNavBarItemLink::IsSelected() const
{
    TdxNavBarGroup* group = GetGroup();
    return group && group->GetSelectedLinkIndex() == GetIndex();
}

void TdxNavBarItemLink::SetItem(TdxNavBarItem* Value)
{
    if (FItem == Value) return;
    FItem = Value;
    // An item of another window may go without this group hearing of it
    // through their common owner: ask the item itself.
    if (Value)
        if (TdxNavBarGroup* group = GetGroup()) group->FreeNotification(Value);
    // False means that only this item changed. The collection answers by calling Update, which
    // asks the group for a full recreate.
    Changed(false);
}

// Copies the item pointer, not the item: afterwards both links show the same one.
void TdxNavBarItemLink::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TdxNavBarItemLink*>(Source)) {
        SetItem(source->FItem);
        return;
    }
    TCollectionItem::Assign(Source);
}

TdxNavBarItemLinks::TdxNavBarItemLinks(TdxNavBarGroup* AGroup)
    : TCollection(ItemClassOf<TdxNavBarItemLink>()), FGroup(AGroup)
{
}

TdxNavBarItemLinks::~TdxNavBarItemLinks()
{
    // The bar must hear of each link that goes, while this list still answers.
    Clear();
}

TPersistent* TdxNavBarItemLinks::GetOwner()
{
    return FGroup;
}

// The argument is ignored: whether one link or the whole list changed, the layout objects of the
// group are rebuilt.
void TdxNavBarItemLinks::Update(TCollectionItem*)
{
    FGroup->Changed(doRecreate);
}


// ---- groups ------------------------------------------------------------------------------

TdxNavBarGroup::TdxNavBarGroup(TComponent* AOwner)
    : TdxNavBarCustomItem(AOwner), FLinks(std::make_unique<TdxNavBarItemLinks>(this))
{
}

TdxNavBarComponentCollection* TdxNavBarGroup::CollectionOf(TComponent* ABar)
{
    auto* bar = dynamic_cast<TdxCustomNavBar*>(ABar);
    return bar ? bar->GetGroups() : nullptr;
}

// The links are a collection rather than a plain property, so they are streamed under their own
// name. The final true writes the list even when it is empty.
void TdxNavBarGroup::DefineProperties(TFiler* Filer)
{
    TdxNavBarCustomItem::DefineProperties(Filer);
    Filer->DefineProperty(
        "Links", [this](TReader* Reader) { Reader->ReadCollection(FLinks.get()); },
        [this](TWriter* Writer) { Writer->WriteCollection(FLinks.get()); }, true);
}

// The order matters. The bar is told first, while the collection still leads to it. The panel goes
// next, and the links last but still inside this body, because each link that is destroyed calls
// back into the group to find the bar.
TdxNavBarGroup::~TdxNavBarGroup()
{
    if (TdxCustomNavBar* bar = GetNavBar()) dxNavBarForgetObject(bar, this);
    DestroyControl();
    FLinks.reset();
}

// The new state is stored and the layout asked for before the event fires, so a handler of
// OnExpanded or OnCollapsed sees the group as it now is.
void TdxNavBarGroup::SetExpanded(bool Value)
{
    if (FExpanded == Value) return;
    FExpanded = Value;
    Changed(doRecreate);
    if (FExpanded)
        DoExpanded();
    else
        DoCollapsed();
}

void TdxNavBarGroup::SetLinksUseSmallImages(bool Value)
{
    if (FLinksUseSmallImages == Value) return;
    FLinksUseSmallImages = Value;
    Changed(doRecalc);
}

void TdxNavBarGroup::SetSelectedLinkIndex(int Value)
{
    if (FSelectedLinkIndex == Value) return;
    // Keeps the index between -1, no selection, and the last link. With 3 links a Value of 7
    // becomes 2 and -5 becomes -1; with no links the upper bound is -1 too, so every value ends as
    // -1.
    FSelectedLinkIndex = std::clamp(Value, -1, LinkCount() - 1);
    Changed(doRedraw);
    DoSelectedLinkChanged();
}

void TdxNavBarGroup::SetShowAsIconView(bool Value)
{
    if (FShowAsIconView == Value) return;
    FShowAsIconView = Value;
    Changed(doRecalc);
}

void TdxNavBarGroup::SetShowCaption(bool Value)
{
    if (FShowCaption == Value) return;
    FShowCaption = Value;
    Changed(doRecalc);
}

// Showing the control implies using one, so outside loading this also sets FUseControl and makes
// the panel. The reverse does not hold: hiding leaves FUseControl and the panel as they are, ready
// to be shown again.
void TdxNavBarGroup::SetShowControl(bool Value)
{
    if (FShowControl == Value) return;
    FShowControl = Value;
    if (Value && !FUseControl && !IsLoading()) {
        // Set directly rather than through SetUseControl, so that a single Changed at the end
        // covers both flags.
        FUseControl = true;
        CreateControl();
    }
    Changed(doRecreate);
}

void TdxNavBarGroup::SetShowExpandButton(bool Value)
{
    if (FShowExpandButton == Value) return;
    FShowExpandButton = Value;
    Changed(doRedraw);
}

void TdxNavBarGroup::SetTopVisibleLinkIndex(int Value)
{
    if (FTopVisibleLinkIndex == Value) return;
    int index = std::max(Value, 0);
    // With 3 links, -4 gives 0 and 9 gives 2. With no links the limit is -1, which overrides the 0
    // from the line before.
    if (index >= LinkCount() - 1) index = LinkCount() - 1;
    FTopVisibleLinkIndex = index;
    Changed(doRecalc);
    DoTopVisibleLinkChanged();
}

// Switches use and display together: true also shows and creates the panel, false also hides and
// deletes it. While loading only the flag is kept, because the panel comes from the stream and
// joins in ReadLayout.
void TdxNavBarGroup::SetUseControl(bool Value)
{
    if (FUseControl == Value) return;
    FUseControl = Value;
    if (!IsLoading()) {
        if (Value) {
            FShowControl = true;
            CreateControl();
        } else {
            FShowControl = false;
            DestroyControl();
        }
    }
    Changed(doRecreate);
}

void TdxNavBarGroup::SetUseSmallImages(bool Value)
{
    if (FUseSmallImages == Value) return;
    FUseSmallImages = Value;
    Changed(doRecalc);
}

// Besides the redraw this keeps the bar's active group in step: a group that appears while none is
// active becomes active, and the active group gives up that place when it is hidden.
void TdxNavBarGroup::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    TdxCustomNavBar* bar = GetNavBar();
    // Read before FVisible changes, since the bar's answer may depend on which groups are visible.
    // It stays null while loading, when the active group is left alone.
    TdxNavBarGroup* activeBefore = !IsLoading() && bar ? bar->GetActiveGroup() : nullptr;
    FVisible = Value;
    if (FControl) FControl->SetVisible(Value);
    Changed(doRecreate);
    if (IsLoading() || !bar) return;
    if (Value && !activeBefore)
        bar->SetActiveGroup(this);
    else if (!Value && activeBefore == this)
        bar->SetActiveGroup(nullptr);
}

void TdxNavBarGroup::SetStyle(TStyleIndex AIndex, TdxNavBarStyleItem* Value)
{
    // The control style concerns only the hosted panel, so that panel is repainted and the bar is
    // not recalculated. The other styles may change text sizes and take the doRecalc path below.
    if (AIndex == sControl) {
        if (FStyles[sControl] == Value) return;
        FStyles[sControl] = Value;
        if (Value) Value->FreeNotification(this);
        if (FControl) FControl->Invalidate();
        return;
    }
    SetStyleRef(FStyles[AIndex], Value, doRecalc);
}

// The link is added empty and given its item afterwards, so the bar's notice from the link's
// constructor comes before the item is set.
TdxNavBarItemLink* TdxNavBarGroup::CreateLink(TdxNavBarItem* AItem)
{
    auto* link = static_cast<TdxNavBarItemLink*>(FLinks->Add());
    link->SetItem(AItem);
    return link;
}

void TdxNavBarGroup::RemoveLink(int AIndex)
{
    FLinks->Delete(AIndex);
}

// Removes every link to the item, duplicates included. The index advances only when nothing was
// removed, because the next link slides into the freed place: removing link 1 of 4 puts the old
// link 2 at 1.
void TdxNavBarGroup::RemoveLinks(TdxNavBarItem* AItem)
{
    for (int i = 0; i < LinkCount();)
        if (Links(i)->GetItem() == AItem)
            RemoveLink(i);
        else
            ++i;
}

void TdxNavBarGroup::ClearLinks()
{
    FLinks->Clear();
}

// Does nothing while loading, when a panel exists already, or when the group is in no collection.
// The panel is owned by the group's owner, not by the group, so it can be destroyed without the
// group, and FreeNotification covers that case.
void TdxNavBarGroup::CreateControl()
{
    if (IsLoading() || FControl || !GetCollection()) return;
    auto* control = new TdxNavBarGroupControl(GetOwner());
    FControl = control;
    // Must be set before SetParent below, which refuses a bar that does not hold the panel's
    // group.
    control->FGroup = this;
    FreeNotification(control);
    if (!GetName().empty()) control->SetName(GetName() + "Control");
    if (TdxCustomNavBar* bar = GetNavBar()) control->SetParent(bar);
}

void TdxNavBarGroup::DestroyControl()
{
    TdxNavBarGroupControl* control = FControl;
    if (!control) return;
    // Both pointers are cleared before the delete. The panel's destructor then finds no group and
    // does not call back into SetUseControl.
    FControl = nullptr;
    control->FGroup = nullptr;
    // A panel already in destruction is only let go; deleting it here would destroy it twice.
    if (!control->GetComponentState().Contains(csDestroying)) delete control;
}

// Takes on an existing panel, provided it already sits on this group's bar; otherwise the call has
// no effect. The use and show flags are left to the caller.
void TdxNavBarGroup::AcceptControl(TdxNavBarGroupControl* AControl)
{
    if (!AControl || !GetNavBar() || AControl->GetParent() != GetNavBar()) return;
    FControl = AControl;
    AControl->FGroup = this;
    FreeNotification(AControl);
}

// Parts group and panel without deleting the panel or touching the flags, unlike DestroyControl.
void TdxNavBarGroup::ReleaseControl()
{
    if (!FControl) return;
    FControl->FGroup = nullptr;
    FControl = nullptr;
}

void TdxNavBarGroup::UpdateActionLinks()
{
    for (int i = 0; i < LinkCount(); ++i)
        if (TdxNavBarItem* item = Links(i)->GetItem())
            if (item->GetActionLink()) item->GetActionLink()->Update();
}

void TdxNavBarGroup::Loaded()
{
    TdxNavBarCustomItem::Loaded();
    // The flags may have been read as true with no panel in the stream. Clearing them restores the
    // rule that a group using a control has one.
    if (!FControl) FUseControl = FShowControl = false;
}

void TdxNavBarGroup::Notification(TComponent* AComponent, TOperation Operation)
{
    TdxNavBarCustomItem::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Told from the component's last destructor: only its address is left to compare.
    for (int i = 0; i < LinkCount();)
        if (static_cast<TComponent*>(Links(i)->GetItem()) == AComponent && Links(i)->GetItem())
            RemoveLink(i);
        else
            ++i;
    // These pointers are not owned and would dangle once the style is gone.
    for (auto*& style : FStyles)
        if (style == AComponent) style = nullptr;
    if (FControl && FControl == AComponent) {
        // The pointers are cleared first so that SetUseControl, which calls DestroyControl, finds
        // no panel and does not delete one that is already going.
        FControl->FGroup = nullptr;
        FControl = nullptr;
        SetUseControl(false);
    }
}

void TdxNavBarGroup::DoExpanded()
{
    if (OnExpanded) OnExpanded(this);
}

void TdxNavBarGroup::DoCollapsed()
{
    if (OnCollapsed) OnCollapsed(this);
}

void TdxNavBarGroup::DoSelectedLinkChanged()
{
    if (OnSelectedLinkChanged) OnSelectedLinkChanged(this);
}

void TdxNavBarGroup::DoTopVisibleLinkChanged()
{
    if (OnTopVisibleLinkChanged) OnTopVisibleLinkChanged(this);
}

// ---- items -------------------------------------------------------------------------------

TdxNavBarItem::TdxNavBarItem(TComponent* AOwner) : TdxNavBarCustomItem(AOwner) {}

TdxNavBarComponentCollection* TdxNavBarItem::CollectionOf(TComponent* ABar)
{
    auto* bar = dynamic_cast<TdxCustomNavBar*>(ABar);
    return bar ? bar->GetItems() : nullptr;
}

TdxNavBarItem::~TdxNavBarItem()
{
    // Called while the item is still in its collection, which GetNavBar needs to find the bar.
    if (TdxCustomNavBar* bar = GetNavBar()) dxNavBarForgetObject(bar, this);
    FActionLink.reset();
}

TBasicAction* TdxNavBarItem::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

// A null Value drops the link, and the item keeps the values it last showed. Otherwise one link
// object is reused for successive actions, and the item takes the new action's values at once.
void TdxNavBarItem::SetAction(TBasicAction* Value)
{
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) FActionLink = std::make_unique<TdxNavBarItemActionLink>(this);
    FActionLink->SetAction(Value);
    FActionLink->OnChange = [this](TObject* Sender) {
        // The sender is compared with the current action so that a notice from anything else
        // leaves the item alone. A real change overwrites all the linked properties, without the
        // check for defaults.
        if (Sender && Sender == GetAction()) ActionChange(Sender, false);
        FActionLink->Remember();
    };
    // An item being read keeps the values its stream gave it, as it does
    // when the action is read with it: only those it stored no value for
    // come from an action the form already has.
    ActionChange(Value, Value->GetComponentState().Contains(csLoading) || IsLoading());
    // Comes after ActionChange so that the link starts from the values the action shows now; later
    // changes are compared with these.
    FActionLink->Remember();
    Value->FreeNotification(this);
}

// Copies the action's values into the item. With ACheckDefaults a value is taken only where the
// item still has its default: empty text, enabled, visible, or both image indexes at -1. An item
// read with caption "Mail" keeps it, and one read as disabled stays disabled whatever the action
// says.
void TdxNavBarItem::ActionChange(TObject* Sender, bool ACheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action) return;
    if (!ACheckDefaults || GetCaption().empty()) SetCaption(action->GetCaption());
    if (!ACheckDefaults || FEnabled) SetEnabled(action->GetEnabled());
    if (!ACheckDefaults || GetHint().empty()) SetHint(action->GetHint());
    // The action has one image index for both sizes, so the pair is treated as one: an item with
    // only a small image set keeps -1 for the large one.
    if (!ACheckDefaults || (GetLargeImageIndex() == -1 && GetSmallImageIndex() == -1)) {
        SetLargeImageIndex(action->GetImageIndex());
        SetSmallImageIndex(action->GetImageIndex());
    }
    if (!ACheckDefaults || FVisible) SetVisible(action->GetVisible());
}

void TdxNavBarItem::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Changed(doRedraw);
}

void TdxNavBarItem::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    Changed(doRecreate);
}

void TdxNavBarItem::SetStyle(TStyleIndex AIndex, TdxNavBarStyleItem* Value)
{
    SetStyleRef(FStyles[AIndex], Value, doRecalc);
}

// In these five tests an item without an action link stores everything. With one, a property is
// left out of the stream while item and action agree, and Loaded fetches it again from the action.
bool TdxNavBarItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TdxNavBarItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TdxNavBarItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TdxNavBarItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
bool TdxNavBarItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }

void TdxNavBarItem::Loaded()
{
    TdxNavBarCustomItem::Loaded();
    // By now the stream has filled both item and action, so the properties left out on saving can
    // be taken from the action, while the stored ones survive the default check.
    if (TBasicAction* action = GetAction()) ActionChange(action, true);
}

// The action is not copied, only the values shown. Styles pass through SetStyle, so this item
// registers for notice of each style itself.
void TdxNavBarItem::Assign(TPersistent* Source)
{
    TdxNavBarCustomItem::Assign(Source);
    if (auto* source = dynamic_cast<TdxNavBarItem*>(Source)) {
        SetEnabled(source->FEnabled);
        SetVisible(source->FVisible);
        for (int i = 0; i < StyleCount; ++i) SetStyle(TStyleIndex(i), source->FStyles[i]);
    }
}

void TdxNavBarItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TdxNavBarCustomItem::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The link must go with its action, or GetAction would go on returning a destroyed object.
    if (FActionLink && FActionLink->GetAction() == AComponent) FActionLink.reset();
    for (auto*& style : FStyles)
        if (style == AComponent) style = nullptr;
}

// ---- the action link ---------------------------------------------------------------------
// The action has its new value by the time it tells its clients, so the link
// keeps what the action showed before and passes a change on only where the
// item showed the same.

TCustomAction* TdxNavBarItemActionLink::CustomAction() const
{
    return dynamic_cast<TCustomAction*>(GetAction());
}

// Compares the item with the action as it is now, which suits the question of what to store. The
// setters below compare with the remembered value instead.
bool TdxNavBarItemActionLink::IsCaptionLinked() const
{
    TCustomAction* a = CustomAction();
    return a && a->GetCaption() == FClient->GetCaption();
}

bool TdxNavBarItemActionLink::IsEnabledLinked() const
{
    TCustomAction* a = CustomAction();
    return a && a->GetEnabled() == FClient->GetEnabled();
}

bool TdxNavBarItemActionLink::IsHintLinked() const
{
    TCustomAction* a = CustomAction();
    return a && a->GetHint() == FClient->GetHint();
}

bool TdxNavBarItemActionLink::IsImageIndexLinked() const
{
    // Both sizes must match. An action with image 3 and an item with large 3 and small 5 count as
    // not linked.
    TCustomAction* a = CustomAction();
    return a && a->GetImageIndex() == FClient->GetLargeImageIndex() &&
           a->GetImageIndex() == FClient->GetSmallImageIndex();
}

bool TdxNavBarItemActionLink::IsVisibleLinked() const
{
    TCustomAction* a = CustomAction();
    return a && a->GetVisible() == FClient->GetVisible();
}

// The action has its new value by the time it tells its clients: the link
// compares the item with what the action showed before.
void TdxNavBarItemActionLink::Remember()
{
    TCustomAction* a = CustomAction();
    if (!a) return;
    FShownCaption = a->GetCaption();
    FShownHint = a->GetHint();
    FShownEnabled = a->GetEnabled();
    FShownVisible = a->GetVisible();
    FShownImageIndex = a->GetImageIndex();
}

// If the action goes from "Open" to "Open file", an item showing "Open" follows, while one showing
// "Mail" keeps its text. The new value is remembered in both cases, as the base for the next
// change.
void TdxNavBarItemActionLink::SetCaption(const String& Value)
{
    // Must be worked out before FShownCaption is overwritten, or the item would be compared with
    // the new caption and stop following.
    const bool linked = CustomAction() && FShownCaption == FClient->GetCaption();
    FShownCaption = Value;
    if (linked) FClient->SetCaption(Value);
}

void TdxNavBarItemActionLink::SetEnabled(bool Value)
{
    const bool linked = CustomAction() && FShownEnabled == FClient->GetEnabled();
    FShownEnabled = Value;
    if (linked) FClient->SetEnabled(Value);
}

void TdxNavBarItemActionLink::SetHint(const String& Value)
{
    const bool linked = CustomAction() && FShownHint == FClient->GetHint();
    FShownHint = Value;
    if (linked) FClient->SetHint(Value);
}

void TdxNavBarItemActionLink::SetImageIndex(int Value)
{
    // One differing size unlinks both, so an item that has its own small image also keeps its
    // large one.
    const bool linked = CustomAction() && FShownImageIndex == FClient->GetLargeImageIndex() &&
                        FShownImageIndex == FClient->GetSmallImageIndex();
    FShownImageIndex = Value;
    if (!linked) return;
    FClient->SetLargeImageIndex(Value);
    FClient->SetSmallImageIndex(Value);
}

void TdxNavBarItemActionLink::SetVisible(bool Value)
{
    const bool linked = CustomAction() && FShownVisible == FClient->GetVisible();
    FShownVisible = Value;
    if (linked) FClient->SetVisible(Value);
}

// ---- the lists ---------------------------------------------------------------------------

TdxNavBarGroup* TdxNavBarGroups::ItemByCaption(const String& ACaption) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GetCaption() == ACaption) return Items(i);
    return nullptr;
}

// Notices are dropped, not queued, while the list is updating, so handlers cannot count on hearing
// of every single link.
void TdxNavBarGroups::LinkChanged(TdxNavBarItemLink* ALink)
{
    if (!IsUpdating() && OnLinkChanged) OnLinkChanged(this, ALink);
}

TdxNavBarItem* TdxNavBarItems::ItemByCaption(const String& ACaption) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GetCaption() == ACaption) return Items(i);
    return nullptr;
}

// ---- group control -----------------------------------------------------------------------

TdxNavBarGroupControl::TdxNavBarGroupControl(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetColor(clBtnFace);
    DoubleBuffered = true;
    ParentBackground = false;
    ControlStyle += csNoDesignVisible;
    // The group's controls are placed by the group, never tiled as dock clients.
    SetUseDockManager(false);
    static const bool published = [] {
        using P = TdxNavBarGroupControl;
        // The group places, shows and enables its panel: no alignment,
        // anchors, limits, visibility or docking of the panel's own.
        UnpublishControlProps<P>({"Align", "Anchors", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter",
                                  "BevelWidth", "Constraints", "DockSite", "DragKind", "DragMode", "Enabled", "Hint",
                                  "UseDockManager", "Visible"});
        static const TEnumNames alignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
        PublishEnum<P>("Alignment", &P::GetAlignment, &P::SetAlignment, taCenter, alignmentNames);
        PublishTabStop<P>(false);
        PublishBool<P>("UseStyle", &P::GetUseStyle, &P::SetUseStyle, false);
        return true;
    }();
    (void)published;
}

TdxNavBarGroupControl::~TdxNavBarGroupControl()
{
    // The group no longer uses a control; it is told here, while it can still
    // tell this panel from another.
    TdxNavBarGroup* group = FGroup;
    FGroup = nullptr;
    if (group && group->FControl == this) {
        // With this pointer gone, SetUseControl finds nothing to delete; otherwise it would delete
        // the panel from inside its own destructor.
        group->FControl = nullptr;
        group->SetUseControl(false);
    }
}

void TdxNavBarGroupControl::SetAlignment(TAlignment Value)
{
    if (Alignment == Value) return;
    Alignment = Value;
    Invalidate();
}

void TdxNavBarGroupControl::DefineProperties(TFiler* Filer)
{
    TCustomPanel::DefineProperties(Filer);
    auto* reader = dynamic_cast<TReader*>(Filer);
    auto readInteger = [](TReader* Reader) {
        const int64_t value = Reader->ReadInteger();
        // The stream can hold 64-bit integers but the fields are int: 5000000000 is refused here
        // instead of being cut down to some other group or height.
        if (value < INT32_MIN || value > INT32_MAX) throw EReadError("整数 " + IntToStr(value) + " 超出范围");
        return static_cast<int>(value);
    };
    Filer->DefineProperty(
        "GroupIndex",
        [this, reader, readInteger](TReader* Reader) {
            const int value = readInteger(Reader);
            // The old value is captured before the assignment, so a read that is refused later can
            // put it back. The same pattern serves the height below.
            if (reader) reader->OnRefused([this, was = GroupIndex] { GroupIndex = was; });
            GroupIndex = value;
        },
        [this](TWriter* Writer) { Writer->WriteInteger(FGroup->GetIndex()); }, FGroup != nullptr);
    Filer->DefineProperty(
        "OriginalHeight",
        [this, reader, readInteger](TReader* Reader) {
            const int value = readInteger(Reader);
            if (reader) reader->OnRefused([this, was = FOriginalHeight] { FOriginalHeight = was; });
            FOriginalHeight = value;
        },
        [this](TWriter* Writer) { Writer->WriteInteger(FOriginalHeight); }, true);
}

// Reads the panel and then joins it to its group, in a way that can be undone if the whole read is
// refused.
void TdxNavBarGroupControl::ReadState(TReader* Reader)
{
    TCustomPanel::ReadState(Reader);
    // A panel written by itself, outside its bar's layout, names no group.
    if (Reader->GetRoot() == this) return;
    // The panel joins the group its stream names once all of it is read;
    // the groups are as they were should the read be refused later.
    auto* bar = dynamic_cast<TdxCustomNavBar*>(Reader->GetParent());
    TdxNavBarGroup* was = FGroup;
    TdxNavBarGroup* next =
        bar && GroupIndex >= 0 && GroupIndex < bar->GetGroups()->Count() ? bar->GetGroups()->Items(GroupIndex) : nullptr;
    if (next && next != was) {
        // Registered before ReadLayout changes anything, with the group's panel and both flags
        // captured by value. Registering it afterwards would record the new state and undo
        // nothing.
        Reader->OnRefused([this, was, next, control = next->FControl, useControl = next->FUseControl,
                           showControl = next->FShowControl] {
            next->FControl = control;
            next->FUseControl = useControl;
            next->FShowControl = showControl;
            FGroup = was;
            if (was) was->FControl = this;
        });
    }
    try {
        ReadLayout(bar);
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& E) {
        // A stream that places the panel wrongly is damage like any other.
        throw EReadError(E.Message);
    }
    // After a move to another group the former one must let go of the panel, but only if it still
    // points at this one.
    if (was && was != FGroup && was->FControl == this) was->FControl = nullptr;
}

void TdxNavBarGroupControl::SetUseStyle(bool Value)
{
    if (FUseStyle == Value) return;
    FUseStyle = Value;
    Invalidate();
}

// The way for the layout to place the panel. The raised lock lets SetBounds work on a hidden panel
// and keeps RequestLayout silent, so placing the panel does not ask for the layout that is placing
// it.
void TdxNavBarGroupControl::SetControlBounds(const TRect& R, bool AVisible)
{
    ++FUpdateLock;
    try {
        const int height = FOriginalHeight;
        SetVisible(AVisible);
        SetBounds(R.left, R.top, R.Width(), R.Height());
        // SetBounds has just overwritten FOriginalHeight with the height of R. Putting it back
        // keeps the panel's own wish: asked for 200 and squeezed into 120, it still remembers 200.
        FOriginalHeight = height;
    } catch (...) {
        --FUpdateLock;
        throw;
    }
    --FUpdateLock;
}

void TdxNavBarGroupControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // A hidden panel ignores bounds from outside the layout, so neither its size nor its
    // remembered height changes.
    if (!GetVisible() && FUpdateLock == 0) return;
    FOriginalHeight = AHeight;
    TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    RequestLayout();
}

// Silent while the lock is held or before the panel has a group.
void TdxNavBarGroupControl::RequestLayout()
{
    if (FUpdateLock == 0 && FGroup) FGroup->Changed(doRecreate);
}

void TdxNavBarGroupControl::CMVisibleChanged(TMessage& Message)
{
    TCustomPanel::CMVisibleChanged(Message);
    RequestLayout();
}

void TdxNavBarGroupControl::ChangeScale(int M, int D)
{
    // A height read from the stream is kept as read, so it is not scaled while loading.
    const bool keepHeight = GetComponentState().Contains(csLoading);
    // Saved first because the inherited scaling may call SetBounds, which replaces it. The new
    // value is worked out from this one: 100 scaled by 144 over 96 gives 150.
    const int height = FOriginalHeight;
    TCustomPanel::ChangeScale(M, D);
    FOriginalHeight = keepHeight ? height : MulDiv(height, M, D);
}

// Outside loading a panel may only be placed on the bar that holds its group. While loading, a bar
// is accepted unchecked because the group is not known until ReadLayout. Clearing the parent, or
// setting the same one again, passes without a check.
void TdxNavBarGroupControl::SetParent(TWinControl* AParent)
{
    if (AParent && AParent != GetParent()) {
        auto* bar = dynamic_cast<TdxCustomNavBar*>(AParent);
        const bool loading = GetComponentState().Contains(csLoading);
        if (!bar || !loading) {
            const bool belongs = FGroup && FGroup->GetCollection() &&
                                 FGroup->GetCollection()->GetOwnerBar() == AParent;
            if (!belongs) throw Exception(GetLocalizedResString(&sdxInvalideGroupControl));
        }
    }
    TCustomPanel::SetParent(AParent);
}

// Ties the panel to the group numbered GroupIndex, with 0 to 2 valid for 3 groups, and throws
// before changing anything if the index is out of range or the group has another panel. ReadState
// turns the exception into a read error.
void TdxNavBarGroupControl::ReadLayout(TdxCustomNavBar* AParent)
{
    if (!AParent || GroupIndex < 0 || GroupIndex >= AParent->GetGroups()->Count())
        throw Exception(GetLocalizedResString(&sdxInvalideGroupControl));
    TdxNavBarGroup* group = AParent->GetGroups()->Items(GroupIndex);
    if (group->GetControl() && group->GetControl() != this)
        throw Exception(GetLocalizedResString(&sdxInvalideGroupControl));
    FGroup = group;
    group->FControl = this;
    group->FreeNotification(this);
    // A group that did not ask for a control gets both flags. One that already uses a control
    // keeps its own show flag, which may be false.
    if (!group->FUseControl) group->FUseControl = group->FShowControl = true;
}

// Paints as a plain panel unless UseStyle is on and the panel has a group on a bar; then the bar's
// painter draws it in the group's style.
void TdxNavBarGroupControl::Paint()
{
    if (!FUseStyle || !FGroup || !FGroup->GetNavBar()) {
        TCustomPanel::Paint();
        return;
    }
    TdxCustomNavBar* bar = FGroup->GetNavBar();
    TdxNavBarViewInfo* viewInfo = bar->GetViewInfo();
    TdxNavBarGroupViewInfo* groupViewInfo = viewInfo->GetGroupViewInfoByGroup(FGroup);
    // The panel can be painted before the bar has laid out this group, so the layout is built here
    // and looked up again. If the group still has no layout object, nothing is drawn.
    if (!groupViewInfo) {
        viewInfo->CreateInfo();
        viewInfo->CalculateBounds();
        groupViewInfo = viewInfo->GetGroupViewInfoByGroup(FGroup);
    }
    if (groupViewInfo) bar->GetPainter()->DrawGroupControl(GetCanvas(), GetClientRect(), groupViewInfo);
}
