/*
 * Applies the table view options whose change needs more than a stored value, and maintains the
 * list of recent filters. Such setters reach the view through OptionsTableView, do their work on
 * its site, controller, navigators or data controller, and then report Changed. The Assign methods
 * copy through the setters, so that work also happens when options are copied. A filter applied
 * from a dialog goes through AddFilterToMRUItems into TcxGridFilterMRUItems, which keeps a copy
 * and then works out the visible items by comparing serialized criteria. Only a switch between no
 * visible items and some makes the filtering options ask for a new size.
 */
#include "ui/grid/cxGridTableOptions.h"

#include "platform/classes/Streams.h"
#include "ui/foundation/cxClasses.h"
#include "ui/data/cxCustomData.h"
#include "ui/grid/cxGridViewParts.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/filter/cxFilterControlDialog.h"
#include "ui/grid/filter/cxFilterDialog.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

namespace {

// The downcast is not checked at run time, so the options object must belong to a
// TcxCustomGridTableView.
TcxCustomGridTableView* OptionsTableView(const TcxCustomGridOptions* AOptions)
{
    return static_cast<TcxCustomGridTableView*>(AOptions->GetGridView());
}

}  // namespace

void TcxCustomGridTableOptionsBehavior::Assign(TPersistent* Source)
{
    // A null Source, or one of another options class, fails the cast: nothing is copied here and
    // only the base Assign receives it. Values that already match pass through the setters without
    // a report.
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsBehavior*>(Source)) {
        SetAlwaysShowEditor(source->GetAlwaysShowEditor());
        SetBestFitMaxRecordCount(source->GetBestFitMaxRecordCount());
        SetCellHints(source->GetCellHints());
        SetCopyCaptionsToClipboard(source->GetCopyCaptionsToClipboard());
        SetDragDropText(source->GetDragDropText());
        SetDragFocusing(source->GetDragFocusing());
        SetDragHighlighting(source->GetDragHighlighting());
        SetDragOpening(source->GetDragOpening());
        SetDragScrolling(source->GetDragScrolling());
        SetFocusCellOnCycle(source->GetFocusCellOnCycle());
        SetFocusCellOnTab(source->GetFocusCellOnTab());
        SetFocusFirstCellOnNewRecord(source->GetFocusFirstCellOnNewRecord());
        SetGoToNextCellOnEnter(source->GetGoToNextCellOnEnter());
        SetImmediateEditor(source->GetImmediateEditor());
        SetIncSearch(source->GetIncSearch());
        SetNavigatorHints(source->GetNavigatorHints());
        SetPullFocusing(source->GetPullFocusing());
    }
    TcxCustomGridOptionsBehavior::Assign(Source);
}

void TcxCustomGridTableOptionsBehavior::SetFocusCellOnTab(bool Value)
{
    // The early return also spares the site's key set when the value is unchanged.
    if (!ChangeGridOption(this, FFocusCellOnTab, Value, vcProperty)) return;
    if (TcxGridSite* site = OptionsTableView(this)->GetSite()) {
        // The key set is read into a local, altered and written back through SetKeys; changing the
        // local alone would not reach the site. Without a site only the field changes.
        TcxControlKeys keys = site->GetKeys();
        if (Value) keys.Include(ckTab);
        else keys.Exclude(ckTab);
        site->SetKeys(keys);
    }
}

void TcxCustomGridTableOptionsBehavior::SetIncSearch(bool Value)
{
    if (FIncSearch == Value) return;
    // The running search is cancelled while FIncSearch is still true, so the controller finishes
    // under the old setting; the field is cleared afterwards.
    if (!Value) OptionsTableView(this)->GetTableController()->CancelIncSearching();
    ChangeGridOption(this, FIncSearch, Value, vcProperty);
}

void TcxCustomGridTableOptionsCustomize::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsCustomize*>(Source)) {
        SetItemFiltering(source->GetItemFiltering());
        SetItemGrouping(source->GetItemGrouping());
        SetItemHiding(source->GetItemHiding());
        SetItemMoving(source->GetItemMoving());
        SetItemSorting(source->GetItemSorting());
        SetItemsQuickCustomization(source->GetItemsQuickCustomization());
        SetItemsQuickCustomizationMaxDropDownCount(source->GetItemsQuickCustomizationMaxDropDownCount());
    }
    TcxCustomGridOptions::Assign(Source);
}

void TcxCustomGridTableOptionsData::Assign(TPersistent* Source)
{
    // Copying through SetEditing matters here: a source with editing off also closes the editor
    // open in this view.
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsData*>(Source)) {
        SetAppending(source->GetAppending());
        SetCancelOnExit(source->GetCancelOnExit());
        SetDeleting(source->GetDeleting());
        SetDeletingConfirmation(source->GetDeletingConfirmation());
        SetEditing(source->GetEditing());
        SetInserting(source->GetInserting());
    }
    TcxCustomGridOptionsData::Assign(Source);
}

void TcxCustomGridTableOptionsData::SetDeleting(bool Value)
{
    if (FDeleting == Value) return;
    FDeleting = Value;
    // The navigators are refreshed after the field is written, so that they see the new value, and
    // before the view hears of the change.
    OptionsTableView(this)->RefreshNavigators();
    Changed(vcProperty);
}

void TcxCustomGridTableOptionsData::SetEditing(bool Value)
{
    if (FEditing == Value) return;
    // The open editor closes before editing is refused.
    if (!Value) OptionsTableView(this)->GetTableController()->SetEditingItem(nullptr);
    FEditing = Value;
    OptionsTableView(this)->RefreshNavigators();
    Changed(vcProperty);
}

void TcxCustomGridTableOptionsData::SetInserting(bool Value)
{
    if (FInserting == Value) return;
    FInserting = Value;
    OptionsTableView(this)->RefreshNavigators();
    Changed(vcProperty);
}

void TcxCustomGridTableOptionsSelection::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsSelection*>(Source)) {
        SetCellSelect(source->GetCellSelect());
        SetHideFocusRectOnExit(source->GetHideFocusRectOnExit());
        SetHideSelection(source->GetHideSelection());
        SetInvertSelect(source->GetInvertSelect());
        SetMultiSelect(source->GetMultiSelect());
        SetUnselectFocusedRecordOnExit(source->GetUnselectFocusedRecordOnExit());
    }
    TcxCustomGridOptionsSelection::Assign(Source);
}

void TcxCustomGridTableOptionsSelection::SetCellSelect(bool Value)
{
    if (FCellSelect == Value) return;
    FCellSelect = Value;
    TcxCustomGridTableView* view = OptionsTableView(this);
    TcxCustomGridTableController* controller = view->GetTableController();
    // Without cell selection no item may keep the focus. Turning it on moves the focus to an item
    // only when none has it, so an existing focus is left alone.
    if (!Value) controller->SetFocusedItem(nullptr);
    else if (!controller->GetFocusedItem()) controller->FocusNextItem(-1, true, false, false);
    Changed(vcProperty);
}

bool TcxCustomGridTableOptionsSelection::GetMultiSelect() const
{
    return OptionsTableView(this)->GetDataController()->GetMultiSelect();
}

void TcxCustomGridTableOptionsSelection::SetMultiSelect(bool Value)
{
    // The comparison uses the data controller's state because this class has no field for it; a
    // change made directly on the controller is therefore seen here too.
    if (GetMultiSelect() == Value) return;
    OptionsTableView(this)->GetDataController()->SetMultiSelect(Value);
    Changed(vcProperty);
}

void TcxCustomGridTableOptionsView::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableOptionsView*>(Source)) {
        SetCellAutoHeight(source->GetCellAutoHeight());
        SetCellEndEllipsis(source->GetCellEndEllipsis());
        SetCellTextMaxLineCount(source->GetCellTextMaxLineCount());
        SetFocusRect(source->GetFocusRect());
        SetHeaderAutoHeight(source->GetHeaderAutoHeight());
        SetHeaderEndEllipsis(source->GetHeaderEndEllipsis());
        SetNavigator(source->GetNavigator());
        SetNavigatorOffset(source->GetNavigatorOffset());
        SetShowEditButtons(source->GetShowEditButtons());
    }
    TcxCustomGridOptionsView::Assign(Source);
}

void TcxCustomGridTableOptionsView::SetHeaderAutoHeight(bool Value)
{
    if (FHeaderAutoHeight == Value) return;
    FHeaderAutoHeight = Value;
    // The virtual hook stands in place of a direct Changed call, so a derived class can choose a
    // different reaction.
    HeaderAutoHeightChanged();
}

// ---- recent filters ----------------------------------------------------------------------

namespace {

// Serializing gives a comparison that needs no knowledge of how conditions are nested. Each call
// writes the whole criteria into a new stream, which the caller owns.
std::unique_ptr<TMemoryStream> CriteriaBytes(TcxFilterCriteria* ACriteria)
{
    auto stream = std::make_unique<TMemoryStream>();
    ACriteria->SaveToStream(stream.get());
    return stream;
}

bool CriteriaBytesEqual(TcxFilterCriteria* A, TcxFilterCriteria* B)
{
    return MemoryStreamsEqual(CriteriaBytes(A).get(), CriteriaBytes(B).get());
}

}  // namespace

TcxGridFilterMRUItem::TcxGridFilterMRUItem(TcxCustomGridTableView* AGridView, TcxDataFilterCriteria* ACriteria)
    : FFilter(AGridView->GetDataController()->CreateFilterCriteria())
{
    // The item fills a criteria object of its own, created by the view's data controller, so later
    // edits of ACriteria's own settings are not edits of this object.
    FFilter->Assign(ACriteria);
}

// Defined here because the header only forward-declares TcxDataFilterCriteria, and the unique_ptr
// needs the complete type to delete it.
TcxGridFilterMRUItem::~TcxGridFilterMRUItem() = default;

bool TcxGridFilterMRUItem::Equals(TcxMRUItem* AItem)
{
    auto* other = dynamic_cast<TcxGridFilterMRUItem*>(AItem);
    // An item of another class, or a null one, compares as unequal.
    return other && EqualsCriteria(other->GetFilter());
}

bool TcxGridFilterMRUItem::EqualsCriteria(TcxDataFilterCriteria* ACriteria)
{
    return CriteriaBytesEqual(FFilter.get(), ACriteria);
}

void TcxGridFilterMRUItems::Add(TcxDataFilterCriteria* ACriteria)
{
    TcxCustomGridTableView* view = Filtering->GetTableView();
    // The default is resolved before the empty test, so an empty current filter is turned away
    // just like an empty argument.
    if (!ACriteria) ACriteria = view->GetDataController()->GetFilter();
    if (ACriteria->IsEmpty()) return;
    TcxMRUItems::Add(new TcxGridFilterMRUItem(view, ACriteria));
    // The filter just added is often the one applied now; the refresh then keeps it out of the
    // visible items.
    RefreshVisibleItems();
}

void TcxGridFilterMRUItems::DeleteEmptyItems()
{
    const int oldCount = GetCount();
    // Counting down keeps the indices still to be visited valid after a deletion: with items 1 and
    // 2 of four empty, removing 2 does not move 1.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetItem(i)->GetFilter()->IsEmpty()) Delete(i);
    if (GetCount() != oldCount) RefreshVisibleItems();
}

void TcxGridFilterMRUItems::RemoveItemLink(TObject* AItemLink)
{
    // This only strips conditions. A filter may be left empty by it, and DeleteEmptyItems is the
    // step that drops such entries and refreshes the visible ones.
    for (int i = 0; i < GetCount(); ++i) GetItem(i)->GetFilter()->RemoveItemByItemLink(AItemLink);
}

void TcxGridFilterMRUItems::RefreshVisibleItems()
{
    // The old count must be taken before the vector is cleared, since it is compared with the new
    // one at the end.
    const int oldCount = VisibleCount();
    VisibleItems.clear();
    TcxDataFilterCriteria* current = Filtering->GetTableView()->GetDataController()->GetFilter();
    // The current filter is serialized once, outside the loop, and compared with each remembered
    // one.
    std::unique_ptr<TMemoryStream> currentBytes = CriteriaBytes(current);
    for (int i = 0; i < GetCount(); ++i) {
        TcxGridFilterMRUItem* item = GetItem(i);
        if (!MemoryStreamsEqual(CriteriaBytes(item->GetFilter()).get(), currentBytes.get()))
            VisibleItems.push_back(item);
    }
    // Only the count is compared. With A, B and C remembered, a move from filter A to B changes
    // the visible items from B, C to A, C; both counts are 2 and nothing is reported.
    if (VisibleCount() != oldCount) Filtering->MRUItemsVisibleCountChanged(oldCount, VisibleCount());
}

// ---- filtering -------------------------------------------------------------------------

TcxCustomGridTableFiltering::TcxCustomGridTableFiltering(TcxCustomGridView* AGridView) : TcxCustomGridOptions(AGridView)
{
    FMRUItems.reset(CreateAs<TcxGridFilterMRUItems>(GetMRUItemsClass(), this));
    // The list must exist before this call, which dereferences it. The field initializers have
    // already run, so the starting count of 10 gives a capacity of 11.
    UpdateMRUItemsMaxCount();
}

TcxCustomGridTableFiltering::~TcxCustomGridTableFiltering() = default;

TcxCustomGridTableView* TcxCustomGridTableFiltering::GetTableView() const { return OptionsTableView(this); }

void TcxCustomGridTableFiltering::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxCustomGridTableFiltering*>(Source)) {
        SetCustomizeDialog(source->GetCustomizeDialog());
        SetDropDownWidth(source->GetDropDownWidth());
        SetItemMRUItemsList(source->GetItemMRUItemsList());
        SetItemMRUItemsListCount(source->GetItemMRUItemsListCount());
        SetMaxDropDownCount(source->GetMaxDropDownCount());
        SetMRUItemsList(source->GetMRUItemsList());
        SetMRUItemsListCount(source->GetMRUItemsListCount());
        SetMRUItemsListDropDownCount(source->GetMRUItemsListDropDownCount());
        SetPosition(source->GetPosition());
        SetVisible(source->GetVisible());
    }
    TcxCustomGridOptions::Assign(Source);
}

// The applied filter is the one hidden from the list, so a new filter means a new choice of
// visible items.
void TcxCustomGridTableFiltering::FilterChanged() { FMRUItems->RefreshVisibleItems(); }

bool TcxCustomGridTableFiltering::IsMRUItemsListAvailable() { return FMRUItemsList && FMRUItems->VisibleCount() > 0; }

void TcxCustomGridTableFiltering::MRUItemsVisibleCountChanged(int AOldCount, int ANewCount)
{
    // Going from 1 to 0 or from 0 to 1 changes whether there is a list to offer; going from 3 to 2
    // does not, so no new size is asked for.
    if (FMRUItemsList && (AOldCount == 0 || ANewCount == 0)) Changed(vcSize);
}

void TcxCustomGridTableFiltering::SetMRUItemsListCount(int Value)
{
    // Clamping comes before the comparison, so -3 on a count of 0 is no change.
    if (Value < 0) Value = 0;
    if (FMRUItemsListCount == Value) return;
    FMRUItemsListCount = Value;
    UpdateMRUItemsMaxCount();
    Changed(vcProperty);
}

void TcxCustomGridTableFiltering::UpdateMRUItemsMaxCount()
{
    // A count of 10 keeps 11 filters: one may be the current filter, which leaves 10 to offer.
    // Zero stays zero, so that the extra place does not keep a filter when none are wanted.
    FMRUItems->SetMaxCount(FMRUItemsListCount > 0 ? FMRUItemsListCount + 1 : 0);
}

void TcxCustomGridTableFiltering::AddFilterToMRUItems(TcxDataFilterCriteria* ACriteria)
{
    // With the list switched off nothing new is remembered; entries already there stay.
    if (!FMRUItemsList) return;
    FMRUItems->Add(ACriteria);
}

void TcxCustomGridTableFiltering::FilterControlDialogApply(TObject*)
{
    // Activation comes first, then the null default makes Add pick up this same filter.
    GetTableView()->GetDataController()->GetFilter()->SetActive(true);
    AddFilterToMRUItems();
}

void TcxCustomGridTableFiltering::SetItemMRUItemsListCount(int Value)
{
    if (Value < 0) Value = 0;
    if (FItemMRUItemsListCount == Value) return;
    FItemMRUItemsListCount = Value;
    TcxCustomGridTableView* view = OptionsTableView(this);
    // Items without a data binding have no list of values and are passed over.
    for (int i = 0; i < view->GetItemCount(); ++i)
        if (TcxGridItemDataBinding* binding = view->GetItem(i)->GetDataBinding())
            binding->GetFilterMRUValueItems()->SetMaxCount(Value);
    Changed(vcProperty);
}

void TcxCustomGridTableFiltering::RunCustomizeDialog(TcxCustomGridTableItem* AItem)
{
    TcxCustomGridTableView* view = GetTableView();
    // A true result from the view's handler means that it has dealt with the request, so no dialog
    // opens here.
    if (view->DoFilterDialogShow(AItem)) return;
    TcxDataFilterCriteria* filter = view->GetDataController()->GetFilter();
    TcxCustomGrid* grid = view->GetGrid();
    // A view may have no grid; the dialogs then receive null for look and font.
    TcxLookAndFeel* lookAndFeel = grid ? grid->GetLookAndFeel() : nullptr;
    TFont* font = grid ? grid->GetFont() : nullptr;
    // Without an item there is no column for the small dialog, and a filter that is too complex
    // for it would not fit either, so both cases go to the builder.
    if (!AItem || IsFilterTooComplex(filter)) {
        if (view->DoFilterCustomization()) return;
        ShowFilterControlDialog(view, lookAndFeel, clDefault, font, String(), view->OnFilterControlDialogShow,
                                [this](TObject* Sender) { FilterControlDialogApply(Sender); });
        return;
    }
    String caption;
    AItem->GetCustomizationCaption(caption);
    if (ShowFilterDialog(filter, AItem, AItem->GetPropertiesValue(), font, lookAndFeel,
                         AItem->GetDataBinding()->GetValueTypeClass(), caption)) {
        // Reached only when the dialog returns true; otherwise the filter is neither activated nor
        // remembered from here.
        filter->SetActive(true);
        AddFilterToMRUItems();
    }
}
