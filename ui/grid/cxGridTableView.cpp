/*
 * Implements the table-like grid view: it keeps an ordered list of items over a data controller,
 * derives the visible and filterable lists from it, and keeps item indexes and IDs consistent with
 * both. Notices from the data controller enter through DataChanged and leave as repaints, layout
 * requests or calls on the table controller. Group, sort and place positions noted while items are
 * being restored wait in open index lists and are applied together at the end, so each
 * BeginItemsRestoring needs its EndItemsRestoring. The remaining code decides how records and
 * cells are drawn, passes events to optional handlers, builds the clipboard text and copies one
 * view's setup into another.
 */
#include "ui/grid/cxGridTableView.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/classes/TypInfo.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/editors/text/cxNavigator.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridCustomTablePainters.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridRecords.h"
#include "platform/classes/TypInfo.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableStyles.h"
#include "ui/grid/cxGridTableViewInfo.h"

namespace {

// Writes the inherited FConfirmDelete field itself, so giving it a starting value touches nothing
// but the field.
class TcxGridNavigatorButtons : public TcxNavigatorControlButtons {
    LORVANE_CLASS(TcxGridNavigatorButtons, TcxNavigatorControlButtons)
public:
    using TcxNavigatorControlButtons::TcxNavigatorControlButtons;
    void InitConfirmDelete(bool Value) { FConfirmDelete = Value; }
};

}  // namespace

// The default published here has to agree with the value CreateHandlers gives to new buttons. If
// the two differed, a stream would leave out a value that a freshly made view does not have.
void PublishGridNavigatorButtons()
{
    // A view's buttons start without a confirmation of their own, and that
    // is what a view's stream leaves out.
    RedeclareProp<TcxGridNavigatorButtons>(ClassOf<TcxNavigatorControlButtons>(), "ConfirmDelete").OrdDefault = false;
}

namespace {

// Gives null both for a view without a view info and for one whose view info is of another kind,
// so the callers test the result before using it.
TcxCustomGridTableViewInfo* TableViewInfoOf(const TcxCustomGridTableView* AView)
{
    return dynamic_cast<TcxCustomGridTableViewInfo*>(AView->GetViewInfo());
}

}  // namespace

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* AOwner) : TcxCustomGridView(AOwner) {}

// The order matters: focus and editing are given up while the items still exist, then the items
// go, and the base class is destroyed last.
TcxCustomGridTableView::~TcxCustomGridTableView()
{
    Destroying();
    if (IsFocused()) SetFocused(false);
    if (GetController()) GetTableController()->SetEditingItem(nullptr);
    // From here on RemoveItem skips the remembered filters and its closing refreshes, and
    // ItemVisibilityChanged leaves the focus alone. The loop below ends because deleting an item
    // takes it out of FItems; going from the back means no remaining item changes its index.
    FDestroyingItems = true;
    BeginUpdate();
    while (!FItems.empty()) delete FItems.back();
    FNextID = 0;
    CancelUpdate();
}

// ---- options ---------------------------------------------------------------------------

void TcxCustomGridTableView::CreateOptions()
{
    TcxCustomGridView::CreateOptions();
    FFiltering.reset(CreateAs<TcxCustomGridTableFiltering>(GetFilteringClass(), this));
    FOptionsCustomize.reset(CreateAs<TcxCustomGridTableOptionsCustomize>(GetOptionsCustomizeClass(), this));
}

// Releases in the reverse order of CreateOptions, with the base's options last.
void TcxCustomGridTableView::DestroyOptions()
{
    FOptionsCustomize.reset();
    FFiltering.reset();
    TcxCustomGridView::DestroyOptions();
}

void TcxCustomGridTableView::CreateHandlers()
{
    // Made before the base's handlers and released after them, so the notifier is there for the
    // whole time they exist.
    FNavigatorNotifier = std::make_unique<TcxNavigatorControlNotifier>();
    TcxCustomGridView::CreateHandlers();
    auto buttons = std::make_unique<TcxGridNavigatorButtons>(dynamic_cast<IcxNavigatorOwner*>(GetViewInfo()));
    // Deleting asks through the view's own confirmation option instead; a
    // view being made reports no change for it.
    buttons->InitConfirmDelete(false);
    FNavigatorButtons = std::move(buttons);
}

void TcxCustomGridTableView::DestroyHandlers()
{
    // The buttons were given the view info as their owner, so they go before the base takes its
    // handlers down.
    FNavigatorButtons.reset();
    TcxCustomGridView::DestroyHandlers();
    FNavigatorNotifier.reset();
}

// The settings are copied into the view's own buttons object; the pointer passed in is not kept.
void TcxCustomGridTableView::SetNavigatorButtons(TcxNavigatorControlButtons* Value) { FNavigatorButtons->Assign(Value); }

TClass TcxCustomGridTableView::GetNavigatorButtonsClass() { return ClassOf<TcxNavigatorControlButtons>(); }

// Up to three places are refreshed: the view's built-in navigator if its option is on, the
// navigators registered with this view, and those registered with the grid. The last group is told
// just while this view is the grid's focused one.
void TcxCustomGridTableView::RefreshNavigators()
{
    if (GetTableOptionsView() && GetTableOptionsView()->GetNavigator())
        if (auto* viewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(GetViewInfo())) viewInfo->RefreshNavigatorButtons();
    if (FNavigatorNotifier) FNavigatorNotifier->RefreshNavigatorButtons();
    if (TcxCustomGrid* grid = GetGrid())
        if (grid->GetFocusedView() == this && grid->GetNavigatorNotifier())
            grid->GetNavigatorNotifier()->RefreshNavigatorButtons();
}

TClass TcxCustomGridTableView::GetControllerClass() { return ClassOf<TcxCustomGridTableController>(); }
TClass TcxCustomGridTableView::GetPainterClass() { return ClassOf<TcxCustomGridTablePainter>(); }
TClass TcxCustomGridTableView::GetViewDataClass() { return ClassOf<TcxCustomGridTableViewData>(); }
TClass TcxCustomGridTableView::GetViewInfoCacheClass() { return ClassOf<TcxCustomGridTableViewInfoCache>(); }
TClass TcxCustomGridTableView::GetViewInfoClass() { return ClassOf<TcxCustomGridTableViewInfo>(); }
TClass TcxCustomGridTableView::GetBackgroundBitmapsClass() { return ClassOf<TcxCustomGridTableBackgroundBitmaps>(); }
TClass TcxCustomGridTableView::GetStylesClass() { return ClassOf<TcxCustomGridTableViewStyles>(); }

TcxCustomGridTableViewStyles* TcxCustomGridTableView::GetTableStyles() const
{
    // Asked for every cell laid out: the styles' kind is known once per styles.
    TcxCustomGridViewStyles* styles = GetStyles();
    // The cast is redone when the styles object is a different one from last time. A null result
    // is remembered as well, so styles of another kind are also cast once. Both fields have to be
    // written together, or the cached pointer would belong to other styles.
    if (styles != FTableStylesOf) {
        FTableStylesOf = styles;
        FTableStyles = dynamic_cast<TcxCustomGridTableViewStyles*>(styles);
    }
    return FTableStyles;
}
TClass TcxCustomGridTableView::GetDataControllerClass() { return ClassOf<TcxGridDataController>(); }
TClass TcxCustomGridTableView::GetOptionsBehaviorClass() { return ClassOf<TcxCustomGridTableOptionsBehavior>(); }
TClass TcxCustomGridTableView::GetOptionsDataClass() { return ClassOf<TcxCustomGridTableOptionsData>(); }
TClass TcxCustomGridTableView::GetOptionsSelectionClass() { return ClassOf<TcxCustomGridTableOptionsSelection>(); }
TClass TcxCustomGridTableView::GetOptionsViewClass() { return ClassOf<TcxCustomGridTableOptionsView>(); }
TClass TcxCustomGridTableView::GetFilteringClass() { return ClassOf<TcxCustomGridTableFiltering>(); }
TClass TcxCustomGridTableView::GetOptionsCustomizeClass() { return ClassOf<TcxCustomGridTableOptionsCustomize>(); }

// The cast is unchecked, as in the typed getters for the view data and the behavior, data,
// selection and view options below. The matching class getter must therefore go on returning a
// class derived from the one named here.
TcxCustomGridTableController* TcxCustomGridTableView::GetTableController() const
{
    return static_cast<TcxCustomGridTableController*>(GetController());
}

// Checked, unlike GetTableController: a data controller of another class gives null here, while
// GetDataController still returns it.
TcxGridDataController* TcxCustomGridTableView::GetGridDataController() const
{
    return dynamic_cast<TcxGridDataController*>(GetDataController());
}

TcxCustomGridRecord* TcxCustomGridTableView::GetMasterGridRecord() const
{
    // Null when this view is no detail, and also when its master is not a table view.
    auto* master = dynamic_cast<TcxCustomGridTableView*>(GetMasterGridView());
    if (!master) return nullptr;
    const int index = GetDataController()->GetMasterRecordIndex();
    // The index is tested against the master's record count, not this view's. With 5 master
    // records, 0 to 4 are looked up, while -1 and 5 give null.
    if (index < 0 || index >= master->GetDataController()->GetRecordCount()) return nullptr;
    return master->GetTableViewData()->GetRecordByRecordIndex(index);
}

void TcxCustomGridTableView::MakeMasterGridRecordVisible()
{
    // A press on a cell focuses where the person pointed: the master stays.
    if (!IsDetail() || IsFocusingRecordByMouse()) return;
    TcxCustomGridRecord* record = GetMasterGridRecord();
    if (!record) return;
    // The master's own change (a load, an update bracket) lays it out anew.
    TcxCustomDataController* masterData = record->GetDataController();
    if (masterData->GetLockCount() > 0 || masterData->IsProviderLocked()) return;
    // Scrolling the master may replace this view: nothing of it is touched
    // afterwards.
    record->MakeVisible();
}

TcxCustomGridTableViewData* TcxCustomGridTableView::GetTableViewData() const
{
    return static_cast<TcxCustomGridTableViewData*>(GetViewData());
}

TcxCustomGridTableOptionsBehavior* TcxCustomGridTableView::GetTableOptionsBehavior() const
{
    return static_cast<TcxCustomGridTableOptionsBehavior*>(GetOptionsBehavior());
}

TcxCustomGridTableOptionsData* TcxCustomGridTableView::GetTableOptionsData() const
{
    return static_cast<TcxCustomGridTableOptionsData*>(GetOptionsData());
}

TcxCustomGridTableOptionsSelection* TcxCustomGridTableView::GetTableOptionsSelection() const
{
    return static_cast<TcxCustomGridTableOptionsSelection*>(GetOptionsSelection());
}

TcxCustomGridTableOptionsView* TcxCustomGridTableView::GetTableOptionsView() const
{
    return static_cast<TcxCustomGridTableOptionsView*>(GetOptionsView());
}

// ---- items -----------------------------------------------------------------------------

void TcxCustomGridTableView::EndSharingEditViewData()
{
    // Sharing nests, and the last end releases the data: with a count of 2 the first call leaves 1
    // and returns, the second reaches 0 and goes on to the items. A call without a matching begin
    // finds 0 and returns, so the count cannot go below zero.
    if (FEditViewDataSharing == 0 || --FEditViewDataSharing > 0) return;
    for (TcxCustomGridTableItem* item : FItems) item->ReleaseSharedEditViewData();
}

int TcxCustomGridTableView::IndexOfItem(TcxCustomGridTableItem* AItem) const
{
    // Pointers are compared without being followed, so an item of another view simply gives -1.
    auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// An ID stays with its item when ChangeItemIndex moves it, while the index changes. Anything that
// must find the same item again later should keep the ID.
TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByID(int AID) const
{
    for (TcxCustomGridTableItem* item : FItems)
        if (item->GetID() == AID) return item;
    return nullptr;
}

// True for an empty list. IDs 0, 1, 2 in that order pass, while 0, 2, 1 fail at position 1, as
// they do after an item has been moved.
bool TcxCustomGridTableView::ItemIDsFollowIndexes() const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->GetID() != static_cast<int>(i)) return false;
    return true;
}

void TcxCustomGridTableView::SetItemID(TcxCustomGridTableItem* AItem, int64_t AID)
{
    // INT_MAX itself is refused because the counter below becomes id + 1, which must still fit in
    // an int. The highest accepted ID, INT_MAX - 1, takes FNextID to INT_MAX. The 64-bit parameter
    // lets an oversized value be seen before it is narrowed.
    if (AID < 0 || AID >= INT_MAX) throw EReadError("列的 ID 无效：" + IntToStr(AID));
    const int id = static_cast<int>(AID);
    TcxCustomGridTableItem* holder = FindItemByID(id);
    // Giving an item the ID it already has is no conflict.
    if (holder && holder != AItem)
        throw EReadError("列的 ID " + IntToStr(AID) + " 已属于另一列 " + holder->GetName());
    AItem->FID = id;
    // The counter is raised but not lowered: with FNextID at 5, ID 9 makes it 10 and ID 3 leaves
    // it at 5. The next item added thus cannot receive an ID that is already taken.
    FNextID = std::max(FNextID, id + 1);
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByName(const String& AName) const
{
    for (TcxCustomGridTableItem* item : FItems)
        if (item->GetName() == AName) return item;
    return nullptr;
}

int TcxCustomGridTableView::GetGroupedItemCount() const { return GetDataController()->GetGroups()->GetLevelCount(); }

// Index is a grouping level, which the data controller translates into an item index. Null comes
// back for a level that does not exist and for an item index outside the view's list.
TcxCustomGridTableItem* TcxCustomGridTableView::GetGroupedItem(int Index) const
{
    if (Index < 0 || Index >= GetGroupedItemCount()) return nullptr;
    const int item = GetDataController()->GetGroups()->GetGroupingItemIndex(Index);
    return item >= 0 && item < GetItemCount() ? GetItem(item) : nullptr;
}

int TcxCustomGridTableView::GetSortedItemCount() const { return GetDataController()->GetSortingItemCount(); }

// Works like GetGroupedItem, with Index counting the places in the sort order.
TcxCustomGridTableItem* TcxCustomGridTableView::GetSortedItem(int Index) const
{
    if (Index < 0 || Index >= GetSortedItemCount()) return nullptr;
    const int item = GetDataController()->GetSortingItemIndex(Index);
    return item >= 0 && item < GetItemCount() ? GetItem(item) : nullptr;
}

TcxCustomGridTableItem* TcxCustomGridTableView::CreateItem()
{
    // The item's owner is the view's own owner, not the view. GetChildren compares this owner with
    // the root being streamed to decide whether the item is reported.
    auto* item = CreateAs<TcxCustomGridTableItem>(GetItemClass(), GetOwner());
    AddItem(item);
    return item;
}

// A data controller that implements IcxGridRecordNavigation chooses the binding class; the
// standard one is used with all other controllers.
TClass TcxCustomGridTableView::GetItemDataBindingClass()
{
    if (auto* navigation = dynamic_cast<IcxGridRecordNavigation*>(GetDataController()))
        return navigation->GetItemDataBindingClass();
    return ClassOf<TcxGridItemDataBinding>();
}

// FIndex repeats the item's position in FItems, so this has to follow each insertion, removal or
// move before anything reads an index.
void TcxCustomGridTableView::RenumberItems()
{
    for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int>(i);
}

void TcxCustomGridTableView::AddItem(TcxCustomGridTableItem* AItem)
{
    AItem->Initialize();
    FItems.push_back(AItem);
    RenumberItems();
    // The number and the index are in place before the data controller sees the item.
    AItem->FID = FNextID++;
    try {
        GetDataController()->AddItem(AItem);
    } catch (...) {
        // Undoes the steps above when the controller refuses the item. It was the last in the
        // list, so the other items keep their indexes and no renumbering is needed.
        FItems.pop_back();
        --FNextID;
        AItem->FIndex = -1;
        throw;
    }
    // The item is given its view after the controller has accepted it, so a failed add has no view
    // to take back. Visibility is set after that, while the item already belongs to the view.
    AItem->SetGridView(this);
    AItem->SetVisible(true);
    RefreshFilterableItemsList();
}

void TcxCustomGridTableView::RemoveItem(TcxCustomGridTableItem* AItem)
{
    // An item that is not in this view's list is ignored, which also makes a second removal
    // harmless.
    if (IndexOfItem(AItem) == -1) return;
    // Shown cells point at their items: none may outlive this one.
    ReleaseRecordViewInfos();
    // The option holds a pointer to the item, which would otherwise outlast it.
    if (GetTableOptionsBehavior() && GetTableOptionsBehavior()->GetIncSearchItem() == AItem)
        GetTableOptionsBehavior()->SetIncSearchItem(nullptr);
    // Hidden while it is still in the list and still has its view; the controller is told next,
    // and after that the item leaves FItems.
    AItem->SetVisible(false);
    GetTableController()->ItemRemoved(AItem);
    FItems.erase(std::find(FItems.begin(), FItems.end(), AItem));
    AItem->FIndex = -1;
    RenumberItems();
    // The waiting positions are plain pointers too. Any left here would be followed by
    // ApplyIndexLists or AfterRestoring once the restoring ends, when the item may no longer
    // exist.
    FGroupIndexList.Remove(AItem);
    FSortIndexList.Remove(AItem);
    std::erase(FUnsortedItems, AItem);
    if (FItemIndexList) FItemIndexList->Remove(AItem);
    AItem->SetGridView(nullptr);
    // The remembered filters find the item's conditions through its field,
    // which goes with the next step.
    if (!FDestroyingItems) GetFiltering()->GetMRUItems()->RemoveItemLink(AItem);
    GetDataController()->RemoveItem(AItem);
    // The newest ID can be used again, an ID from the middle cannot. With IDs 0, 1, 2 and FNextID
    // 3, removing 2 lowers the counter to 2, while removing 1 leaves it at 3, because 2 is still
    // in use.
    if (AItem->FID == FNextID - 1) --FNextID;
    if (FDestroyingItems) return;
    // Comes after the item's links were taken out above, which may have left remembered filters
    // with no condition.
    GetFiltering()->GetMRUItems()->DeleteEmptyItems();
    RefreshVisibleItemsList();
    RefreshFilterableItemsList();
    RefreshCustomizationForm();
}

void TcxCustomGridTableView::ChangeItemIndex(TcxCustomGridTableItem* AItem, int AIndex)
{
    // Between BeforeRestoring and AfterRestoring the place is just noted, since the other items
    // may not have their final places yet. A negative index counts as 0.
    if (FItemIndexList) {
        FItemIndexList->SetItem(std::max(AIndex, 0), AItem);
        return;
    }
    AIndex = std::clamp(AIndex, 0, GetItemCount() - 1);
    const int current = AItem->GetIndex();
    if (current == -1 || AIndex == current) return;
    // AIndex is the place in the finished list, so it needs no correction for the erase. Moving A
    // from 0 to 2 in A B C D first leaves B C D and then gives B C A D.
    FItems.erase(FItems.begin() + current);
    FItems.insert(FItems.begin() + AIndex, AItem);
    RenumberItems();
    // Moving a hidden item does not change the order of the visible ones, so their list can stay.
    if (AItem->GetVisible()) RefreshVisibleItemsList();
    // The controller is told after RenumberItems, when each item reports its new index.
    GetDataController()->UpdateItemIndexes();
    RefreshFilterableItemsList();
    Changed(vcSize);
}

void TcxCustomGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool AVisible)
{
    TcxCustomGridTableController* controller = GetTableController();
    if (AVisible) {
        // The list is rebuilt first, so the item has its FVisibleIndex before it may take the
        // focus. It takes it just when no other item holds it.
        RefreshVisibleItemsList();
        AItem->Changed(vcSize);
        if (!controller->GetFocusedItem()) AItem->SetFocused(true);
    } else {
        // The search and the focus are given up before the visible list is rebuilt below, which is
        // where a hidden item's FVisibleIndex becomes -1.
        if (AItem->IsIncSearching()) controller->CancelIncSearching();
        // A view taking its items down with it moves the focus to no other
        // item: the move would read records through the part of the view
        // already gone. The controller forgets the item as it is removed.
        if (!FDestroyingItems) AItem->SetFocused(false);
        RefreshVisibleItemsList();
        AItem->Changed(vcSize);
    }
    RefreshCustomizationForm();
}

// Rebuilds the list in item order and stores each item's place in it. With A shown, B hidden and C
// shown, their visible indexes become 0, -1 and 1.
void TcxCustomGridTableView::RefreshVisibleItemsList()
{
    FVisibleItems.clear();
    for (TcxCustomGridTableItem* item : FItems) {
        if (item->ActuallyVisible()) {
            item->FVisibleIndex = static_cast<int>(FVisibleItems.size());
            FVisibleItems.push_back(item);
        } else {
            item->FVisibleIndex = -1;
        }
    }
}

// The filter builder's methods take positions in this list, so it has to be rebuilt when items are
// added, moved or removed. An item that has no options object yet is left out.
void TcxCustomGridTableView::RefreshFilterableItemsList()
{
    FFilterableItems.clear();
    for (TcxCustomGridTableItem* item : FItems)
        if (item->GetOptions() && item->IsFilterable()) FFilterableItems.push_back(item);
}

// The unnamed flag is CopyToClipboard's ACopyAll. It does not affect the choice of items here,
// which are the visible ones in either case.
void TcxCustomGridTableView::GetItemsForClipboard(std::vector<TcxCustomGridTableItem*>& AList, bool)
{
    GetVisibleItemsList(AList);
}

bool TcxCustomGridTableView::FocusItemEditor(int AItemIndex, bool& ADone)
{
    TcxCustomGridTableItem* item = GetItem(AItemIndex);
    // Setting the state is a request that may be turned down, so the outcome is read back from the
    // item. ADone and the return value are the same.
    item->SetEditing(true);
    ADone = item->IsEditing();
    return ADone;
}

// ---- restoring items -------------------------------------------------------------------

// ---- the open item list ----

TcxCustomGridTableItem* TcxGridOpenTableItemList::GetItem(int Index) const
{
    // A place that was never filled and a place beyond the end both read as null, so callers can
    // walk the whole range and skip the gaps.
    return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)] : nullptr;
}

// Notes the item at a place, with null for places still open. In an empty list, placing A at 2
// gives null, null, A; placing A at 0 afterwards gives A, null, null. An item stands at one place
// at most, and one already standing at Index is overwritten. A negative index just takes the item
// out.
void TcxGridOpenTableItemList::SetItem(int Index, TcxCustomGridTableItem* AItem)
{
    Remove(AItem);
    if (Index < 0) return;
    if (Index >= Count()) FItems.resize(static_cast<size_t>(Index) + 1, nullptr);
    FItems[static_cast<size_t>(Index)] = AItem;
}

// Leaves a gap instead of closing up, so the places noted for other items keep their numbers.
void TcxGridOpenTableItemList::Remove(TcxCustomGridTableItem* AItem)
{
    if (AItem) std::replace(FItems.begin(), FItems.end(), AItem, static_cast<TcxCustomGridTableItem*>(nullptr));
}

// Items with another owner are not reported for this root.
void TcxCustomGridTableView::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TcxCustomGridView::GetChildren(Proc, Root);
    for (TcxCustomGridTableItem* item : FItems)
        if (item->GetOwner() == Root) Proc(item);
}

void TcxCustomGridTableView::ReadState(TReader* Reader)
{
    BeginItemsRestoring();
    // When the read succeeds the restoring stays open, and AfterLoaded ends it. When the read
    // throws, it is ended here, so that the view is not left in the restoring state.
    auto failed = guard::on_failure([this] { EndItemsRestoring(); });
    TcxCustomGridView::ReadState(Reader);
    // Tells AfterLoaded that positions from a stream are still waiting to be applied.
    FItemsReadFromStream = true;
}

// Drops anything left from an earlier restoring, so that its positions do not mix with the new
// ones.
void TcxCustomGridTableView::CreateIndexLists()
{
    FGroupIndexList.Clear();
    FSortIndexList.Clear();
    FUnsortedItems.clear();
}

void TcxCustomGridTableView::ApplyIndexLists()
{
    // Dense and ascending, whatever order the positions were read in.
    TcxGridOpenTableItemList groups, sorts;
    std::vector<TcxCustomGridTableItem*> unsorted;
    // The lists are emptied into locals before an item is touched. The calls below can thus add to
    // or remove from the member lists without disturbing the ones being walked.
    std::swap(groups, FGroupIndexList);
    std::swap(sorts, FSortIndexList);
    std::swap(unsorted, FUnsortedItems);
    // The counter advances for filled places and not for gaps: items noted at 1 and 4 get group
    // indexes 0 and 1.
    int position = 0;
    for (int i = 0; i < groups.Count(); ++i)
        if (TcxCustomGridTableItem* item = groups.GetItem(i)) item->ChangeGroupIndex(position++);
    // A grouped item keeps its sort order in its group: the sort order it
    // was given before it was grouped also sorted it, which a layout that
    // stored it unsorted takes back now.
    for (TcxCustomGridTableItem* item : unsorted) item->ChangeSortIndex(-1);
    // Sort positions come last, once grouping is settled and the unsorted items have given up
    // their order.
    position = 0;
    for (int i = 0; i < sorts.Count(); ++i)
        if (TcxCustomGridTableItem* item = sorts.GetItem(i)) item->ChangeSortIndex(position++);
}

void TcxCustomGridTableView::BeforeRestoring()
{
    TcxCustomGridView::BeforeRestoring();
    BeginItemsRestoring();
    // The list's existence is what makes ChangeItemIndex note places instead of moving items.
    FItemIndexList = std::make_unique<TcxGridOpenTableItemList>();
}

void TcxCustomGridTableView::AfterRestoring()
{
    // Each item is moved in place order, so every earlier place is final
    // when the next item comes.
    std::unique_ptr<TcxGridOpenTableItemList> places = std::move(FItemIndexList);
    // FItemIndexList is null since the move above, so ChangeItemIndex now really moves items. With
    // A B C and places C at 0 and A at 2, the list becomes C A B and then C B A; B had no noted
    // place and fills the gap.
    if (places)
        for (int i = 0; i < places->Count(); ++i)
            if (TcxCustomGridTableItem* item = places->GetItem(i)) ChangeItemIndex(item, i);
    // Group and sort positions are applied after the items have their final places.
    EndItemsRestoring();
    TcxCustomGridView::AfterRestoring();
}

void TcxCustomGridTableView::BeginItemsRestoring()
{
    CreateIndexLists();
    FIsRestoringItems = true;
}

void TcxCustomGridTableView::EndItemsRestoring()
{
    FIsRestoringItems = false;
    FIsApplyingIndexLists = true;
    // The mark is cleared even when applying a position throws. FIsRestoringItems is already off
    // by then, so the two states do not overlap.
    auto done = guard::on_exit([&] { FIsApplyingIndexLists = false; });
    ApplyIndexLists();
}

void TcxCustomGridTableView::PutInGroupIndexList(TcxCustomGridTableItem* AItem, int AIndex)
{
    // A negative index leaves the list as it is. In PutInSortIndexList it has a meaning of its
    // own, that the item is to be unsorted.
    if (AIndex >= 0) FGroupIndexList.SetItem(AIndex, AItem);
}

void TcxCustomGridTableView::PutInSortIndexList(TcxCustomGridTableItem* AItem, int AIndex)
{
    // The last position given holds.
    std::erase(FUnsortedItems, AItem);
    // An item is in one of the two lists at a time. Given 2 and then -1 it ends up among the
    // unsorted items alone; given -1 and then 2, it stands at place 2 alone.
    if (AIndex >= 0) {
        FSortIndexList.SetItem(AIndex, AItem);
    } else {
        FSortIndexList.Remove(AItem);
        FUnsortedItems.push_back(AItem);
    }
}

// ---- data controller notices -----------------------------------------------------------

void TcxCustomGridTableView::DataChanged(TcxUpdateControlInfo* AInfo)
{
    // Parts that the handlers below rely on may already be gone while the view is being destroyed.
    if (IsBeingDestroyedNow()) return;
    // The first matching type decides, so a notice type derived from another one listed here has
    // to be tested before its base. A notice that matches none still refreshes the navigators and
    // reaches the base class.
    if (dynamic_cast<TcxDataChangedInfo*>(AInfo)) DataValuesChanged();
    else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo)) DataLayoutChanged();
    else if (auto* focus = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo))
        FocusedRecordChanged(focus->OldRow, focus->NewRow, focus->NewItemRowChanged);
    else if (auto* selection = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) SelectionChanged(selection);
    else if (dynamic_cast<TcxSearchChangedInfo*>(AInfo)) SearchChanged();
    else if (auto* record = dynamic_cast<TcxUpdateRecordInfo*>(AInfo)) RecordChanged(record->UpdatedRecord);
    RefreshNavigators();
    TcxCustomGridView::DataChanged(AInfo);
}

// The search text grew or shrank while the focus stayed on its record: the
// searched cell repaints to show the new extent of the match.
void TcxCustomGridTableView::SearchChanged()
{
    TcxCustomGridTableController* controller = GetTableController();
    // Without a running search there is no match to repaint.
    if (!controller->IsIncSearching()) return;
    if (TcxCustomGridRecord* record = controller->GetFocusedRecord()) record->Invalidate(controller->IncSearchingItem());
}

void TcxCustomGridTableView::AfterLoaded()
{
    // Read from a stream, the records are in by now: items are grouped and
    // sorted over them, not over an empty controller that then takes them.
    // The positions are still the read's, and a read tells the application
    // of no grouping or sorting change.
    if (FItemsReadFromStream) {
        FItemsReadFromStream = false;
        TcxCustomDataController* data = GetDataController();
        TNotifyEvent grouping = std::exchange(data->OnGroupingChanged, nullptr);
        TNotifyEvent sorting = std::exchange(data->OnSortingChanged, nullptr);
        auto told = guard::on_exit([&] {
            data->OnGroupingChanged = std::move(grouping);
            data->OnSortingChanged = std::move(sorting);
        });
        // Ends the restoring that ReadState left open, while the two handlers are set aside.
        EndItemsRestoring();
    }
    TcxCustomGridView::AfterLoaded();
    TcxCustomGridTableController* controller = GetTableController();
    // A view that already has a focused item keeps it; the first item is focused just when there
    // is none.
    if (!controller->GetFocusedItem()) controller->FocusFirstItem();
}

void TcxCustomGridTableView::DataValuesChanged()
{
    // The highlighted record is a plain pointer and the records may be replaced, so it is dropped
    // before anything can compare against it.
    GetTableController()->DragHighlightedRecord = nullptr;
    // The bindings are initialized again before the change is queued, so that the repaint works
    // with their new state.
    for (TcxCustomGridTableItem* item : FItems)
        if (TcxGridItemDataBinding* binding = item->GetDataBinding()) binding->Init();
    AddViewChange(new TcxGridDataChange(this));
}

void TcxCustomGridTableView::DataLayoutChanged()
{
    // The records are brought up to date before the size change is requested, so the layout is
    // made from the new ones.
    if (TcxCustomGridTableViewData* viewData = GetTableViewData()) viewData->RefreshRecords();
    RequestSizeChange(false, false);
}

void TcxCustomGridTableView::FocusedRecordChanged(int APrevRecordIndex, int ARecordIndex,
                                                  bool ANewItemRecordFocusingChanged)
{
    // An editor stays with its record: it closes when the focus moves on,
    // or, kept open (always shown, and nothing asks for it to be made
    // anew), shows the new record's value, not the one it was opened with.
    // Left open over the next record, its text went into that record.
    TcxGridEditingController* editing = GetTableController()->GetEditingController();
    if (editing->IsEditing()) {
        if (editing->NeedsHideOnRecordChange()) editing->HideEdit(true);
        else editing->InitEditValue();
    }
    // The controller learns of the move after the editor has been closed or reloaded.
    GetTableController()->FocusedRecordChanged(APrevRecordIndex, ARecordIndex);
    AddViewChange(new TcxGridFocusedRecordChange(this, APrevRecordIndex, ARecordIndex, ANewItemRecordFocusingChanged));
}

void TcxCustomGridTableView::RecordChanged(int ARecordIndex)
{
    TcxCustomGridTableViewData* viewData = GetTableViewData();
    // Done before the height test, so the record under edit is refreshed on both paths.
    viewData->RefreshEditingRecord();
    // A changed value can alter the height of its record and so shift the records after it, which
    // a repaint of one record would not show.
    if (IsRecordHeightDependsOnData()) {
        RequestSizeChange(false, false);
        return;
    }
    // With heights fixed, repainting the one record is enough. If the index leads to no record,
    // the change cannot be pinned to a place and the layout is requested instead.
    if (TcxCustomGridRecord* record = viewData->GetRecordByRecordIndex(ARecordIndex)) record->Invalidate();
    else RequestLayoutChange(true);
}

void TcxCustomGridTableView::RecordCountChanged()
{
    // The cache and the view data are both sized by the controller's row count, not by its record
    // count, so their indexes stand for the same rows.
    if (TcxCustomGridViewInfoCache* cache = GetViewInfoCache()) cache->SetCount(GetDataController()->GetRowCount());
    if (TcxCustomGridTableViewData* viewData = GetTableViewData()) viewData->Refresh(GetDataController()->GetRowCount());
    if (TcxCustomGrid* grid = GetGrid()) grid->NotifyListeners(2, this);
}

void TcxCustomGridTableView::SelectionChanged(TcxSelectionChangedInfo* AInfo)
{
    // When the notice names rows, just those are repainted, and a row for which no record has been
    // created is passed over. An empty list does not say what changed, so the whole layout is
    // asked for.
    if (!AInfo->ChangedRows.empty()) {
        TcxCustomGridTableViewData* viewData = GetTableViewData();
        for (int row : AInfo->ChangedRows)
            if (TcxCustomGridRecord* record = viewData->GetCreatedRecord(row)) record->Invalidate();
    } else {
        RequestLayoutChange(true);
    }
    DoSelectionChanged();
}

void TcxCustomGridTableView::ValueTypeClassChanged(int AItemIndex)
{
    // An index without an item in the view is ignored.
    if (AItemIndex >= 0 && AItemIndex < GetItemCount()) GetItem(AItemIndex)->ValueTypeClassChanged();
}

void TcxCustomGridTableView::SizeChanged()
{
    // The bracket joins the base's size change and the refresh of the values into one update, and
    // the guard closes it even if one of them throws.
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    TcxCustomGridView::SizeChanged();
    DataValuesChanged();
}

void TcxCustomGridTableView::RestoreDefaults()
{
    TcxCustomGridView::RestoreDefaults();
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    for (TcxCustomGridTableItem* item : FItems) item->RestoreDefaults();
}

// The styles of the items are collected along with the view's own; an item without styles adds
// nothing.
void TcxCustomGridTableView::CollectFakeComponentLinks(std::vector<TComponent*>& List)
{
    TcxCustomGridView::CollectFakeComponentLinks(List);
    for (TcxCustomGridTableItem* item : FItems)
        if (item->GetStyles()) item->GetStyles()->CollectFakeComponentLinks(List);
}

// ---- drawing rules ---------------------------------------------------------------------

bool TcxCustomGridTableView::DrawSelectedRecordActive(TcxCustomGridRecord* ARecord)
{
    TcxGridSite* site = GetSite();
    // A record highlighted as a drag target looks active even when the site does not have the
    // keyboard focus.
    return (site && site->Focused()) || ARecord == GetTableController()->DragHighlightedRecord;
}

bool TcxCustomGridTableView::DrawRecordFocused(TcxCustomGridRecord* ARecord)
{
    return ARecord == GetTableController()->GetFocusedRecord() && IsFocused();
}

bool TcxCustomGridTableView::DrawRecordSelected(TcxCustomGridRecord* ARecord)
{
    // With single selection the mark disappears when the view loses the focus, while with multiple
    // selection it stays. The drag target is drawn as selected whether or not it is.
    return (ARecord->GetSelected() && (IsFocused() || GetTableOptionsSelection()->GetMultiSelect())) ||
           ARecord == GetTableController()->DragHighlightedRecord;
}

bool TcxCustomGridTableView::DrawRecordCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                    TcxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo)
{
    TcxCustomGridTableOptionsSelection* selection = GetTableOptionsSelection();
    // Without cell selection the whole record is the unit, so each of its cells answers true.
    if (!selection->GetCellSelect()) return true;
    TcxCustomGridRecordViewInfo* recordViewInfo = ARecord ? ARecord->GetViewInfo() : nullptr;
    // With AUseViewInfo the focus state comes from the record's view info, if it has one, and
    // otherwise from the record. A null record counts as not focused.
    const bool recordFocused =
        AUseViewInfo && recordViewInfo ? recordViewInfo->GetFocused() : ARecord && ARecord->GetFocused();
    const bool focusedCell = recordFocused && AItem && AItem == GetTableController()->GetFocusedItem();
    // The focused cell keeps the normal look, so that the focus shows.
    if (selection->GetInvertSelect()) return !focusedCell;
    // From here the selection is not inverted. Single selection marks the focused cell alone;
    // multiple selection marks each cell of the record, except a cell whose editor is open.
    if (!selection->GetMultiSelect() && !focusedCell) return false;
    if (auto* dataCell = dynamic_cast<TcxGridTableDataCellViewInfo*>(ACellViewInfo); dataCell && dataCell->IsEditing())
        return false;
    return true;
}

bool TcxCustomGridTableView::DrawDataCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                  TcxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo)
{
    TcxGridTableCellViewInfo* tableCell = ACellViewInfo ? ACellViewInfo->AsTableCell() : nullptr;
    if (!ARecord) return false;
    // A table cell brings its own record view info, which is preferred to the one the record
    // currently has.
    TcxCustomGridRecordViewInfo* recordViewInfo = tableCell ? tableCell->RecordViewInfo : ARecord->GetViewInfo();
    const bool recordSelected = AUseViewInfo && recordViewInfo ? recordViewInfo->GetSelected() : ARecord->GetSelected();
    // This test has to come before DrawRecordCellSelected, which does not look at whether the
    // record is selected and answers true for any record when cell selection is off.
    if (!recordSelected) return false;
    if (!DrawRecordCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfo)) return false;
    TcxGridSite* site = GetSite();
    // HideSelection takes effect just while the site is without the keyboard focus.
    return (site && site->Focused()) || !GetTableOptionsSelection()->GetHideSelection();
}

// ---- events ----------------------------------------------------------------------------

bool TcxCustomGridTableView::DoCellClick(TcxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                         TShiftState AShift)
{
    // Without a handler the answer stays false, which leaves the click unhandled. The other events
    // below that return a flag start from false in the same way.
    bool handled = false;
    if (OnCellClick) OnCellClick(this, ACellViewInfo, AButton, AShift, handled);
    return handled;
}

bool TcxCustomGridTableView::DoCellDblClick(TcxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                            TShiftState AShift)
{
    bool handled = false;
    if (OnCellDblClick) OnCellDblClick(this, ACellViewInfo, AButton, AShift, handled);
    return handled;
}

bool TcxCustomGridTableView::DoCustomDrawCell(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo)
{
    bool done = false;
    if (OnCustomDrawCell) OnCustomDrawCell(this, ACanvas, AViewInfo, done);
    return done;
}

bool TcxCustomGridTableView::DoCustomDrawPartBackground(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo)
{
    bool done = false;
    if (OnCustomDrawPartBackground) OnCustomDrawPartBackground(this, ACanvas, AViewInfo, done);
    return done;
}

bool TcxCustomGridTableView::DoFilterCustomization()
{
    bool done = false;
    if (OnFilterCustomization) OnFilterCustomization(this, done);
    return done;
}

bool TcxCustomGridTableView::DoFilterDialogShow(TcxCustomGridTableItem* AItem)
{
    bool done = false;
    if (OnFilterDialogShow) OnFilterDialogShow(this, AItem, done);
    return done;
}

void TcxCustomGridTableView::DoGetCellHeight(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                             TcxGridTableDataCellViewInfo* ACellViewInfo, int& AHeight)
{
    // Without a handler AHeight keeps the value the caller put in.
    if (OnGetCellHeight) OnGetCellHeight(this, ARecord, AItem, ACellViewInfo, AHeight);
}

void TcxCustomGridTableView::GetDragDropText(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, String& AText)
{
    // The record's display text is the starting value, which a handler may replace. The handler is
    // called even when the record or the item is missing, and then starts from an empty text.
    AText = ARecord && AItem ? ARecord->GetDisplayText(AItem->GetIndex()) : String();
    if (OnGetDragDropText) OnGetDragDropText(this, ARecord, AItem, AText);
}

void TcxCustomGridTableView::DoTopRecordIndexChanged()
{
    if (OnTopRecordIndexChanged) OnTopRecordIndexChanged(this);
}

void TcxCustomGridTableView::FilterChanged() { GetFiltering()->FilterChanged(); }

void TcxCustomGridTableView::UpdateData()
{
    if (TcxCustomGridTableController* controller = GetTableController())
        controller->GetEditingController()->UpdateEditValue();
}

void TcxCustomGridTableView::ApplyBestFit(TcxCustomGridTableItem* AItem, bool ACheckSizingAbility)
{
    // A given item is fitted on its own, visible or not; null stands for all visible items, fitted
    // within one update.
    if (AItem) {
        AItem->ApplyBestFit(ACheckSizingAbility);
        return;
    }
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    // The loop runs over a copy, because fitting an item may lead to RefreshVisibleItemsList,
    // which clears and refills FVisibleItems.
    for (TcxCustomGridTableItem* item : std::vector<TcxCustomGridTableItem*>(FVisibleItems))
        item->ApplyBestFit(ACheckSizingAbility);
}

// Gives the position of the first visible child level: hidden, shown, shown gives 1. The result is
// -1 when the view has no level, or the level has no visible child.
int TcxCustomGridTableView::GetDefaultActiveDetailIndex()
{
    TcxGridLevel* level = GetLevel();
    if (!level) return -1;
    for (int i = 0; i < level->GetCount(); ++i)
        if (level->GetItem(i)->GetVisible()) return i;
    return -1;
}

// ---- the filter builder's side ----------------------------------------------------------

String TcxCustomGridTableView::GetCaption(int Index) { return FFilterableItems.at(static_cast<size_t>(Index))->GetCaption(); }

TcxFilterCriteria* TcxCustomGridTableView::GetCriteria() { return GetDataController()->GetFilter(); }

// Index counts the filterable items, not all items, and an index outside that list throws. The
// link is the item's ID, so it still fits after the item has been moved.
int TcxCustomGridTableView::GetItemLink(int Index) { return FFilterableItems.at(static_cast<size_t>(Index))->GetID(); }

String TcxCustomGridTableView::GetItemLinkName(int Index)
{
    // Stays empty when the item has no data binding.
    String name;
    if (TcxGridItemDataBinding* binding = FFilterableItems.at(static_cast<size_t>(Index))->GetDataBinding())
        binding->GetFilterFieldName(name);
    return name;
}

TcxCustomEditProperties* TcxCustomGridTableView::GetProperties(int Index)
{
    return FFilterableItems.at(static_cast<size_t>(Index))->GetPropertiesValue();
}

TcxValueTypeClass TcxCustomGridTableView::GetValueType(int Index)
{
    TcxGridItemDataBinding* binding = FFilterableItems.at(static_cast<size_t>(Index))->GetDataBinding();
    return binding ? binding->GetValueTypeClass() : nullptr;
}

// ---- clipboard ---------------------------------------------------------------------------

namespace {

// A spreadsheet splits cells at tabs and rows at line breaks, and takes a
// leading quote as the start of a quoted cell: such cells go quoted, their
// own quotes doubled. Every other cell goes as it is.
String ClipboardCell(const String& AText)
{
    // A quote inside the text does not call for quoting: 5" pipe goes out unchanged. A leading
    // quote does: the text "a becomes """a", with the opening quote, the doubled quote, the letter
    // and the closing quote.
    const bool needsQuotes = AText.find_first_of("\t\r\n") != String::npos || (!AText.empty() && AText[0] == '"');
    if (!needsQuotes) return AText;
    String result = "\"";
    for (char c : AText) {
        if (c == '"') result += '"';
        result += c;
    }
    result += '"';
    return result;
}

void AppendClipboardLine(String& AText, const std::vector<String>& ACells)
{
    // Tabs stand between cells and not after the last one. Without any cells the line is just the
    // line break, so the row still takes up a line.
    for (size_t i = 0; i < ACells.size(); ++i) {
        if (i > 0) AText += '\t';
        AText += ClipboardCell(ACells[i]);
    }
    AText += "\r\n";
}

}  // namespace

void TcxCustomGridTableView::CopyToClipboard(bool ACopyAll)
{
    std::vector<TcxCustomGridTableItem*> items;
    GetItemsForClipboard(items, ACopyAll);
    String text;
    std::vector<String> cells;
    // The captions pass through the same quoting as the values, so a caption with a line break
    // stays in one cell.
    if (GetTableOptionsBehavior()->GetCopyCaptionsToClipboard()) {
        for (TcxCustomGridTableItem* item : items) cells.push_back(item->GetCaption());
        AppendClipboardLine(text, cells);
    }
    TcxCustomDataController* data = GetDataController();
    const int groupLevels = data->GetGroups()->GetLevelCount();
    data->ForEachRow(!ACopyAll, [&](int, const TcxRowInfo& AInfo) {
        // The vector is shared by all rows and still holds the captions at the first one.
        cells.clear();
        // A group row shows its group text once.
        const size_t count = AInfo.Level < groupLevels ? std::min<size_t>(items.size(), 1) : items.size();
        // The data controller expects the item's index in the view, not its position in this list.
        // With the middle one of three items hidden, the second cell uses index 2.
        for (size_t i = 0; i < count; ++i) cells.push_back(data->GetRowDisplayText(AInfo, items[i]->GetIndex()));
        AppendClipboardLine(text, cells);
    });
    Clipboard()->SetAsText(text);
}

// ---- layout ----------------------------------------------------------------------------

void TcxCustomGridTableView::DoAssign(TcxCustomGridView* Source)
{
    // A source of another kind skips this block and gets just the base's assignment.
    if (auto* source = dynamic_cast<TcxCustomGridTableView*>(Source)) {
        BeginUpdate();
        auto updated = guard::on_exit([this] { EndUpdate(); });
        BeginItemsRestoring();
        // The guards run in reverse order, so the waiting positions are applied while the update
        // is still open.
        auto restored = guard::on_exit([this] { EndItemsRestoring(); });
        // An item made here first takes an ID nobody has, then the source's.
        FNextID = std::max(FNextID, source->FNextID);
        // Items are matched by ID and put at the source's place. Say the source has IDs 4 and 7
        // and this view has 7 and 1: an item is created for 4 and moved to 0, 7 moves to 1, and 1
        // ends up last, where the loop below deletes it.
        for (int i = 0; i < source->GetItemCount(); ++i) {
            TcxCustomGridTableItem* from = source->GetItem(i);
            TcxCustomGridTableItem* item = FindItemByID(from->GetID());
            if (!item) {
                item = CreateItem();
                item->FID = from->GetID();
            }
            item->SetIndex(i);
            item->Assign(from);
        }
        while (GetItemCount() > source->GetItemCount()) delete GetItem(GetItemCount() - 1);
        // Set after the surplus items are gone. The items created above drew numbers from the
        // raised counter, which the source's value now replaces.
        FNextID = source->FNextID;
        FFiltering->Assign(source->FFiltering.get());
        FNavigatorButtons->Assign(source->FNavigatorButtons.get());
        FOptionsCustomize->Assign(source->FOptionsCustomize.get());
        // The handlers are replaced one by one, so an event the source does not handle is also
        // cleared here.
        OnCanFocusRecord = source->OnCanFocusRecord;
        OnCanSelectRecord = source->OnCanSelectRecord;
        OnCellClick = source->OnCellClick;
        OnCellDblClick = source->OnCellDblClick;
        OnCustomDrawCell = source->OnCustomDrawCell;
        OnCustomDrawPartBackground = source->OnCustomDrawPartBackground;
        OnFilterControlDialogShow = source->OnFilterControlDialogShow;
        OnFilterCustomization = source->OnFilterCustomization;
        OnFilterDialogShow = source->OnFilterDialogShow;
        OnGetCellHeight = source->OnGetCellHeight;
        OnGetDragDropText = source->OnGetDragDropText;
        OnInitStoredObject = source->OnInitStoredObject;
        OnTopRecordIndexChanged = source->OnTopRecordIndexChanged;
        OnEditChanged = source->OnEditChanged;
        OnEditing = source->OnEditing;
        OnEditKeyDown = source->OnEditKeyDown;
        OnEditKeyPress = source->OnEditKeyPress;
        OnEditKeyUp = source->OnEditKeyUp;
        OnEditValueChanged = source->OnEditValueChanged;
        OnFocusedItemChanged = source->OnFocusedItemChanged;
        OnFocusedRecordChanged = source->OnFocusedRecordChanged;
        OnInitEdit = source->OnInitEdit;
        OnSelectionChanged = source->OnSelectionChanged;
    }
    // Runs for any kind of source, after the update bracket above has been closed.
    TcxCustomGridView::DoAssign(Source);
}

bool TcxCustomGridTableView::IsDetailVisible(TcxCustomGridView* ADetail)
{
    TcxCustomGridTableViewData* viewData = GetTableViewData();
    if (!viewData) return false;
    // The detail knows its master record by index, which is looked up among this view's records. A
    // record without a view info is not laid out, so its detail counts as not visible.
    TcxCustomGridRecord* record = viewData->GetRecordByRecordIndex(ADetail->GetDataController()->GetMasterRecordIndex());
    return record && record->GetViewInfo() && record->GetViewInfo()->IsDetailVisible(ADetail);
}

void TcxCustomGridTableView::ReleaseRecordViewInfos()
{
    TcxCustomGridTableViewInfo* viewInfo = TableViewInfoOf(this);
    if (!viewInfo || !viewInfo->GetRecordsViewInfo()) return;
    // Rows kept to be laid out again hold cells of the items too.
    viewInfo->FreeSpareRecordViewInfos();
    // While the items are being destroyed, new view infos would be made for items about to go, so
    // the old ones are just released. Otherwise they are built anew for the items that remain.
    if (FDestroyingItems) viewInfo->DestroyViewInfos(false);
    else viewInfo->RecreateViewInfos();
}

bool TcxCustomGridTableView::IsEqualHeightRecords()
{
    TcxCustomGridTableViewInfo* viewInfo = TableViewInfoOf(this);
    // Heights count as equal as long as no records view info says they vary, so a view without a
    // layout answers true.
    return !(viewInfo && viewInfo->GetRecordsViewInfo() && viewInfo->GetRecordsViewInfo()->HasVariableRecordHeight());
}

bool TcxCustomGridTableView::IsRecordHeightDependsOnData()
{
    TcxCustomGridTableViewInfo* viewInfo = TableViewInfoOf(this);
    TcxCustomGridRecordsViewInfo* records = viewInfo ? viewInfo->GetRecordsViewInfo() : nullptr;
    // Variable heights count as depending on the data too. Without a records view info the answer
    // is false, and RecordChanged then keeps to its smaller repaint.
    return records && (records->HasVariableRecordHeight() || records->IsRecordHeightDependsOnData());
}

bool TcxCustomGridTableView::CanOffsetRecords(int ADelta)
{
    TcxCustomGridTableViewInfo* viewInfo = TableViewInfoOf(this);
    TcxCustomGrid* grid = GetGrid();
    // The view info is asked last, when the grid is known to exist, is not being destroyed and the
    // view is visible.
    return grid && !grid->IsBeingDestroyed() && IsVisible() && viewInfo && viewInfo->CanOffsetRecords(ADelta);
}

void TcxCustomGridTableView::Offset(int ARecordCountDelta, int DX, int DY)
{
    TcxCustomGridTableViewInfo* viewInfo = TableViewInfoOf(this);
    if (!viewInfo) return;
    // The layout is moved first, and that happens even when there is no table painter to scroll
    // the picture.
    viewInfo->DoOffset(ARecordCountDelta, DX, DY);
    auto* painter = dynamic_cast<TcxCustomGridTablePainter*>(GetPainter());
    if (!painter) return;
    // Scrolling by records uses the distance held by the records' view info, read after DoOffset.
    // With a record delta of 0 the caller's DX and DY are passed on unchanged.
    if (ARecordCountDelta != 0) painter->ScrollData(viewInfo->GetRecordsViewInfo()->ShiftDistance, 0, 0);
    else painter->ScrollData(0, DX, DY);
}

bool TcxCustomGridTableView::DoCanSelectRecord(int ARecordIndex)
{
    // Selection is allowed unless a handler refuses it. The record is looked up just when there is
    // a handler, so the check costs little without one.
    bool allow = true;
    if (OnCanSelectRecord) OnCanSelectRecord(this, GetTableViewData()->GetRecordByRecordIndex(ARecordIndex), allow);
    return allow;
}

bool TcxCustomGridTableView::DoCanFocusRecord(int ARecordIndex)
{
    bool allow = true;
    if (OnCanFocusRecord) OnCanFocusRecord(this, GetTableViewData()->GetRecordByRecordIndex(ARecordIndex), allow);
    return allow;
}

bool TcxCustomGridTableView::DoEditing(TcxCustomGridTableItem* AItem)
{
    // Editing is allowed unless the handler refuses it.
    bool allow = true;
    if (OnEditing) OnEditing(this, AItem, allow);
    return allow;
}

void TcxCustomGridTableView::DoEditChanged(TcxCustomGridTableItem* AItem)
{
    if (OnEditChanged) OnEditChanged(this, AItem);
}

void TcxCustomGridTableView::DoEditKeyDown(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit, WORD& Key,
                                           TShiftState Shift)
{
    if (OnEditKeyDown) OnEditKeyDown(this, AItem, AEdit, Key, Shift);
}

void TcxCustomGridTableView::DoEditKeyPress(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit, char32_t& Key)
{
    if (OnEditKeyPress) OnEditKeyPress(this, AItem, AEdit, Key);
}

void TcxCustomGridTableView::DoEditKeyUp(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit, WORD& Key,
                                         TShiftState Shift)
{
    if (OnEditKeyUp) OnEditKeyUp(this, AItem, AEdit, Key, Shift);
}

void TcxCustomGridTableView::DoInitEdit(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit)
{
    if (OnInitEdit) OnInitEdit(this, AItem, AEdit);
}

bool TcxCustomGridTableView::GetTabStop()
{
    TcxCustomGridTableController* controller = GetTableController();
    // While an editor exists the view is no tab stop itself. A view without a controller follows
    // the base's answer.
    return TcxCustomGridView::GetTabStop() && !(controller && controller->GetEditingController()->GetEdit());
}

void TcxCustomGridTableView::DoEditValueChanged(TcxCustomGridTableItem* AItem)
{
    if (OnEditValueChanged) OnEditValueChanged(this, AItem);
}

void TcxCustomGridTableView::DoFocusedItemChanged(TcxCustomGridTableItem* APrevItem, TcxCustomGridTableItem* AItem)
{
    if (OnFocusedItemChanged) OnFocusedItemChanged(this, APrevItem, AItem);
}

void TcxCustomGridTableView::DoFocusedRecordChanged(int APrevRecordIndex, int ARecordIndex,
                                                    bool ANewItemRecordFocusingChanged)
{
    // The grid's listeners are told even when the view has no handler of its own, so this stands
    // before the early return.
    if (TcxCustomGrid* grid = GetGrid()) grid->NotifyListeners(1, this);
    if (!OnFocusedRecordChanged) return;
    TcxCustomGridTableViewData* viewData = GetTableViewData();
    // The two indexes are turned into records at the time of the call, so the handler gets what
    // the view data holds now under the previous index.
    OnFocusedRecordChanged(this, viewData->GetRecordAt(APrevRecordIndex), viewData->GetRecordAt(ARecordIndex),
                           ANewItemRecordFocusingChanged);
}

void TcxCustomGridTableView::DoSelectionChanged()
{
    if (OnSelectionChanged) OnSelectionChanged(this);
}
