/*
 * Runs the windows a view drops down from its cells: filter values, recent filters and a check
 * list of items. The owner has to be set before InitPopup, which takes the frame, font and anchor
 * from the view and the owner, then fills the list and sizes it to its rows. A pick in a list box
 * closes the popup before ItemClicked gets the row's index, so the index is looked up in the
 * filter values or the recent filters, not in the rows on screen. A tick in the check list is
 * applied at once, and the popup stays open for the next one.
 */
#include "ui/grid/cxGridPopups.h"

#include <algorithm>

#include "platform/classes/Strings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Messages.h"
#include "ui/data/cxFilter.h"
#include "ui/data/cxFilterValueList.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableOptions.h"
#include "ui/grid/cxGridTableView.h"

namespace {

// What a condition for an empty value shows in the filter box.
const char* const scxGridFilterBlankText = "空";

// A list or check list inside a popup: no frame of its own, the view's look.
void PlainInPopup(TcxContainer* AContainer, TcxCustomGridView* AGridView)
{
    // The frame is taken off the normal, focused and hot styles alike; left on one of them, it
    // would come back when the list gets the focus or the mouse.
    AContainer->GetStyle()->SetBorderStyle(cbsNone);
    AContainer->GetStyle()->SetHotTrack(false);
    AContainer->GetStyle()->SetTransparentBorder(false);
    AContainer->GetStyleFocused()->SetBorderStyle(cbsNone);
    AContainer->GetStyleHot()->SetBorderStyle(cbsNone);
    // A view without a grid has no look to pass on, and the container keeps its own.
    if (TcxCustomGrid* grid = AGridView->GetGrid())
        AContainer->GetStyle()->GetLookAndFeel()->SetMasterLookAndFeel(grid->GetLookAndFeel());
    AContainer->SetParentFont(true);
}

}  // namespace

// ---- the popup base ----------------------------------------------------------------------

TcxCustomGridPopup::TcxCustomGridPopup(TcxCustomGridView* AGridView)
    : TcxCustomPopupWindow(AGridView->GetSite()), FGridView(AGridView)
{
    SetTopMost(true);
    SetCaptureFocus(true);
}

TcxCustomGridPopup::~TcxCustomGridPopup() = default;

void TcxCustomGridPopup::GetOwnerBounds(TRect& R)
{
    // Without an owner the bounds stay empty, so the popup has no anchor rectangle and asks for no
    // minimum width.
    R = TRect{};
    if (FOwner) FOwner->GetOwnerBounds(R);
}

int TcxCustomGridPopup::GetMinWidth()
{
    TRect R;
    GetOwnerBounds(R);
    // An owner 120 wide and a frame taking 2 give 118. Without an owner the result is zero or
    // less, which widens nothing in AdjustSize.
    return R.right - R.left - GetNCWidth();
}

void TcxCustomGridPopup::InitPopup()
{
    TcxCustomPopupWindow::InitPopup();
    // The frame has to be set before a derived class sizes its list, since GetMinWidth takes the
    // frame's width off the owner's.
    SetBorderStyle(static_cast<TcxPopupFrameStyle>(FGridView->GetLookAndFeelPainter()->PopupBorderStyle()));
    if (TcxCustomGrid* grid = FGridView->GetGrid()) SetFont(grid->GetFont());
    AnchorParent = FGridView->GetSite();
    GetOwnerBounds(AnchorBounds);
}

void TcxCustomGridPopup::Popup()
{
    SetCaptureControl(nullptr);
    TcxCustomPopupWindow::Popup(FindNextControl(nullptr, true, true, false));
}

void TcxCustomGridPopup::SetOwner(IcxCustomGridPopupOwner* Value)
{
    // Setting the same owner again must not close a popup that is showing.
    if (FOwner == Value) return;
    // Closing comes before FOwner changes: VisibleChanged reports the close through FOwner, and
    // the old owner would not hear of it once the field is nil.
    if (!Value && IsVisible() && FOwner && FOwner->ClosePopupWhenNilOwner()) ClosePopup();
    FOwner = Value;
}

void TcxCustomGridPopup::Paint() { PaintFrame(); }

void TcxCustomGridPopup::VisibleChanged()
{
    TcxCustomPopupWindow::VisibleChanged();
    // This runs on showing as well as on hiding, and the owner is told of the hiding alone.
    if (!GetVisible() && FOwner) FOwner->PopupClosed();
}

// ---- the popup's list ----------------------------------------------------------------------

TcxGridPopupListBox::TcxGridPopupListBox(TcxCustomGridPopup* APopup) : TcxListBox(APopup), FPopup(APopup)
{
    // A virtual call made during construction reaches this class's InitListBox, not an override in
    // a derived class.
    InitListBox();
    SetParent(APopup);
}

void TcxGridPopupListBox::InitListBox()
{
    PlainInPopup(this, FPopup->GetGridView());
    // The popup frames the list: rows start at its top edge, so that the
    // rows the list is sized for all show whole.
    GetInnerListBox()->SetBorderStyle(bsNone);
    // Fixed owner drawing gives the rows one common height, which AdjustSize relies on when it
    // multiplies that height by the row count.
    SetListStyle(lbOwnerDrawFixed);
}

int TcxGridPopupListBox::GetItemHeight()
{
    TcxCanvas* canvas = GetInnerListBox()->GetCxCanvas();
    canvas->SetFont(GetFont());
    // Measured on a tall letter and one with a descender, so the height does not depend on the
    // entries. A text height of 13 with a padding of 2 gives 17.
    return canvas->TextHeight("Qq") + 2 * ItemVerticalPadding;
}

bool TcxGridPopupListBox::DoDrawItem(TcxCanvas* ACanvas, int AIndex, const TRect& R, TOwnerDrawState AState)
{
    // The focus rectangle comes after the content, whose background fill would otherwise cover it.
    DrawItemContent(ACanvas, AIndex, AState, R);
    if (AState.Contains(odFocused)) ACanvas->DrawFocusRect(R);
    return true;
}

void TcxGridPopupListBox::DrawItemContent(TcxCanvas* ACanvas, int AIndex, TOwnerDrawState, TRect R)
{
    ACanvas->FillRect(R);
    // R is a copy: the indent moves the text alone, after the background was filled over the full
    // width.
    R.left += TextIndent;
    ACanvas->DrawText(GetItems()->Get(AIndex), R, ctfAlignLeft | ctfAlignVCenter | ctfSingleLine, true);
}

int TcxGridPopupListBox::GetVisibleRowCount(TStrings* AItems)
{
    const int count = AItems->GetCount();
    // A limit of 0 means no limit. With a limit of 8, 5 entries give 5 rows and 20 give 8.
    return MaxDropDownCount != 0 && count >= MaxDropDownCount ? MaxDropDownCount : count;
}

// Width goes through four steps whose order matters. With the default indents a widest text of 100
// gives 104; a DropDownWidth of 80 cuts that to 80; a scroll bar of 17, added when rows are left
// out, makes 97; an owner asking for 118 then raises it to 118. The owner's width thus wins over
// the limit, and the scroll bar takes nothing from the text.
void TcxGridPopupListBox::AdjustSize(TStrings* AItems)
{
    if (!AItems) AItems = GetItems();
    TcxCanvas* canvas = GetInnerListBox()->GetCxCanvas();
    canvas->SetFont(GetFont());
    const int itemHeight = GetItemHeight();
    // The list must use the same row height as the client height below, or the last row would be
    // cut.
    SetItemHeight(itemHeight);
    const int rows = GetVisibleRowCount(AItems);
    int width = 0;
    for (int i = 0; i < AItems->GetCount(); ++i) width = std::max(width, canvas->TextWidth(AItems->Get(i)));
    width += TextIndent + TextRightIndent;
    if (DropDownWidth != 0) width = std::min(width, DropDownWidth);
    if (rows < AItems->GetCount()) width += GetScrollBarSize().cx;
    MinWidth = FPopup->GetMinWidth();
    if (MinWidth != 0 && width < MinWidth) width = MinWidth;
    SetClientWidth(width);
    SetClientHeight(rows * itemHeight);
}

void TcxGridPopupListBox::DoAction(int AIndex)
{
    if (AIndex == -1) return;
    // By the time OnAction runs, a filter popup has already emptied this list in its ClosePopup. A
    // handler may use AIndex but must not read the row's text from here.
    FPopup->ClosePopup();
    if (OnAction) OnAction(this, AIndex);
}

void TcxGridPopupListBox::KeyDown(WORD& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_RETURN:
        // With no row selected the index is -1: DoAction ignores it and the popup stays open,
        // though the key still counts as used.
        DoAction(GetItemIndex());
        Key = 0;
        return;
    case VK_ESCAPE:
        FPopup->ClosePopup();
        Key = 0;
        return;
    default: TcxListBox::KeyDown(Key, Shift);
    }
}

void TcxGridPopupListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxListBox::MouseMove(Shift, X, Y);
    const int index = ItemAtPos(TPoint{X, Y}, true);
    // Past the last row the index is -1 and the selection stays where it was. Comparing first
    // avoids selecting the same row again on each small move.
    if (index != -1 && index != GetItemIndex()) SetItemIndex(index);
}

void TcxGridPopupListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxListBox::MouseUp(Button, Shift, X, Y);
    // What counts is the row under the release, not the selected one. A release outside the rows
    // gives -1 and leaves the popup open.
    DoAction(ItemAtPos(TPoint{X, Y}, true));
}

// ---- the filter popup ------------------------------------------------------------------------

bool TcxGridFilterPopupListBox::IsSeparator(int AIndex) const
{
    // The cast holds only for a list made by TcxGridFilterPopup. Row and value share one index
    // because FillValues fills the texts and the values together.
    auto* popup = static_cast<TcxGridFilterPopup*>(GetPopup());
    TcxFilterValueList* values = popup->GetValues();
    return AIndex >= 0 && AIndex < values->GetCount() && values->GetItem(AIndex).Kind == vekMRUSeparator;
}

void TcxGridFilterPopupListBox::DoAction(int AIndex)
{
    // A separator is no choice: the list stays open for one.
    if (IsSeparator(AIndex)) return;
    TcxGridPopupListBox::DoAction(AIndex);
}

void TcxGridFilterPopupListBox::DrawItemContent(TcxCanvas* ACanvas, int AIndex, TOwnerDrawState AState, TRect R)
{
    if (!IsSeparator(AIndex)) {
        TcxGridPopupListBox::DrawItemContent(ACanvas, AIndex, AState, R);
        return;
    }
    ACanvas->FillRect(R);
    // Centres a band of three pixels: for a row from 0 to 17, y is 7, the lines lie at 7 and 9,
    // and seven pixels stay free above and below.
    const int y = (R.top + R.bottom - 3) / 2;
    ACanvas->GetPen()->SetColor(clBtnShadow);
    for (int line : {y, y + 2}) {
        ACanvas->MoveTo(R.left, line);
        ACanvas->LineTo(R.right, line);
    }
}

TcxGridFilterPopup::TcxGridFilterPopup(TcxCustomGridView* AGridView)
    : TcxCustomGridPopup(AGridView), FTexts(std::make_unique<TStringList>())
{
    HorzPlacement = phaRight;
    // The value list is made once by the data controller's filter and filled again on each
    // drop-down; the list box reads it to tell separators from choices.
    FValues.reset(AGridView->GetDataController()->GetFilter()->CreateValueList());
    FListBox = new TcxGridFilterPopupListBox(this);
    FListBox->OnAction = [this](TcxGridPopupListBox*, int AIndex) { ItemClicked(AIndex); };
}

// Defined here because the header merely declares TStringList and TcxFilterValueList, and the
// unique_ptr members need the full types to delete them.
TcxGridFilterPopup::~TcxGridFilterPopup() = default;

TcxCustomGridTableView* TcxGridFilterPopup::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GetGridView());
}

void TcxGridFilterPopup::InitPopup()
{
    auto* owner = dynamic_cast<IcxGridFilterPopupOwner*>(GetPopupOwner());
    // An owner that is no filter popup owner leaves the item nil: the list then comes up empty and
    // ItemClicked does nothing.
    FItem = owner ? owner->GetItem() : nullptr;
    ShowHourglassCursor();
    // The guard puts the cursor back even when gathering the values throws.
    auto hourglass = guard::on_exit([] { HideHourglassCursor(); });
    TcxCustomGridPopup::InitPopup();
    FillValues();
    SetupListBox();
    FListBox->SetItems(FTexts.get());
    // The index is set last, since it has to point at a row already loaded.
    FListBox->SetItemIndex(GetFocusedIndex());
}

void TcxGridFilterPopup::FillValues()
{
    FTexts->Clear();
    // One call fills both lists, so text i belongs to value i. IsSeparator, GetFocusedIndex and
    // ItemClicked all count on that.
    if (FItem) FItem->GetDataBinding()->GetFilterValues(FTexts.get(), FValues.get());
}

void TcxGridFilterPopup::SetupListBox()
{
    TcxCustomGridTableFiltering* filtering = GetTableView()->GetFiltering();
    FListBox->MaxDropDownCount = filtering->GetMaxDropDownCount();
    FListBox->DropDownWidth = filtering->GetDropDownWidth();
    // AdjustSize reads the two limits above, so they go first. The texts are passed in because the
    // list box does not hold them yet.
    FListBox->AdjustSize(FTexts.get());
}

int TcxGridFilterPopup::GetFocusedIndex()
{
    if (!FItem) return -1;
    TcxFilterCriteria* filter = GetGridView()->GetDataController()->GetFilter();
    // No condition on the item: everything shows.
    TcxFilterCriteriaItem* condition = filter->FindItemByItemLink(FItem);
    return condition ? FValues->GetItemIndexByCriteriaItem(condition) : FValues->IndexOfKind(vekAll);
}

void TcxGridFilterPopup::ItemClicked(int AIndex)
{
    if (!FItem || AIndex < 0 || AIndex >= FValues->GetCount()) return;
    // Held as a copy, so it stays good whatever the dialog or the filter change does to FValues.
    const TcxFilterValueItem entry = FValues->GetItem(AIndex);
    TcxDataFilterCriteria* filter = GetGridView()->GetDataController()->GetFilter();
    TcxGridItemDataBinding* binding = FItem->GetDataBinding();
    {
        // The changes made in this block reach the filter as one update. The block ends before the
        // recent filters are touched below, so they get the finished filter.
        filter->BeginUpdate();
        auto done = guard::on_exit([&] { filter->EndUpdate(); });
        // Relies on the order in which the kinds are declared: those after vekCustom switch the
        // filter on, while opening the dialog by itself does not.
        if (entry.Kind > vekCustom) filter->SetActive(true);
        switch (entry.Kind) {
        case vekAll: filter->RemoveItemByItemLink(FItem); break;
        case vekCustom: GetTableView()->GetFiltering()->RunCustomizeDialog(FItem); break;
        case vekBlanks:
        case vekNonBlanks:
            // Blanks and non-blanks are one condition with opposite operators, shown with the
            // localized blank text in place of a value.
            binding->AddToFilter(nullptr, entry.Kind == vekBlanks ? ckEqual : ckNotEqual, entry.Value,
                                 GetLocalizedString(scxGridFilterBlankText), true);
            break;
        case vekOther: FItem->DoUserFiltering(entry.Value, entry.DisplayText); break;
        case vekValue:
        case vekMRU:
            binding->AddToFilter(nullptr, ckEqual, entry.Value, entry.DisplayText, true);
            // The picked value is also remembered with the column's binding. A pick from the
            // recent values takes the same path.
            binding->GetFilterMRUValueItems()->Add(new TcxGridFilterMRUValueItem(entry.Value, entry.DisplayText));
            break;
        default: break;
        }
    }
    // For a custom or other entry the dialog or the item's own filtering decides the outcome, so
    // nothing is added to the recent filters here.
    if (entry.Kind != vekCustom && entry.Kind != vekOther) GetTableView()->GetFiltering()->AddFilterToMRUItems(nullptr);
}

void TcxGridFilterPopup::ClosePopup()
{
    TcxCustomGridPopup::ClosePopup();
    // Clears the rows alone. FValues keeps its entries, which ItemClicked still needs after the
    // close.
    FListBox->Clear();
}

// ---- the recent filters popup -------------------------------------------------------------

TcxGridFilterMRUItemsPopup::TcxGridFilterMRUItemsPopup(TcxCustomGridView* AGridView) : TcxCustomGridPopup(AGridView)
{
    FListBox = new TcxGridPopupListBox(this);
    FListBox->OnAction = [this](TcxGridPopupListBox*, int AIndex) { ItemClicked(AIndex); };
}

TcxCustomGridTableView* TcxGridFilterMRUItemsPopup::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GetGridView());
}

void TcxGridFilterMRUItemsPopup::InitPopup()
{
    TcxCustomGridPopup::InitPopup();
    FListBox->ItemVerticalPadding = 2;
    // Read again on each drop-down, so a changed option takes effect the next time. It has to be
    // set before AdjustSize counts the rows.
    FListBox->MaxDropDownCount = GetTableView()->GetFiltering()->GetMRUItemsListDropDownCount();
    FillItems(FListBox->GetItems());
    FListBox->AdjustSize();
}

void TcxGridFilterMRUItemsPopup::FillItems(TStrings* AStrings)
{
    AStrings->BeginUpdate();
    auto done = guard::on_exit([&] { AStrings->EndUpdate(); });
    AStrings->Clear();
    TcxGridFilterMRUItems* items = GetTableView()->GetFiltering()->GetMRUItems();
    // Row i is visible item i, and ItemClicked looks the filter up by the same index; both must go
    // on using the visible items.
    for (int i = 0; i < items->VisibleCount(); ++i) {
        TcxGridFilterMRUItem* entry = items->GetVisibleItem(i);
        String caption;
        entry->GetFilter()->GetFilterCaption(caption);
        AStrings->AddObject(caption, entry);
    }
}

void TcxGridFilterMRUItemsPopup::ItemClicked(int AIndex)
{
    TcxGridFilterMRUItems* items = GetTableView()->GetFiltering()->GetMRUItems();
    if (AIndex < 0 || AIndex >= items->VisibleCount()) return;
    GetGridView()->GetDataController()->GetFilter()->AssignItems(items->GetVisibleItem(AIndex)->GetFilter());
    GetTableView()->GetFiltering()->AddFilterToMRUItems(nullptr);
}

// ---- the items popup -------------------------------------------------------------------------

TcxCustomGridCustomizationPopup::TcxCustomGridCustomizationPopup(TcxCustomGridView* AGridView)
    : TcxCustomGridPopup(AGridView)
{
}

void TcxCustomGridCustomizationPopup::CreateCheckListBox()
{
    FCheckListBox = new TcxCheckListBox(this);
    PlainInPopup(FCheckListBox, GetGridView());
    FCheckListBox->SetParent(this);
    FCheckListBox->OnClickCheck() = [this](TObject*, int AIndex, TcxCheckBoxState, TcxCheckBoxState ANewState) {
        // The box's state is reduced to yes or no: anything but cbsChecked, a grayed box included,
        // counts as unchecked.
        CheckListBoxCheckChanged(AIndex, ANewState == cbsChecked);
    };
    FCheckListBox->OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
        if (Key == VK_ESCAPE) ClosePopup();
    };
}

void TcxCustomGridCustomizationPopup::InitPopup()
{
    // Made on the first drop-down and kept. At this point, unlike in the constructor, the virtual
    // call reaches a derived CreateCheckListBox.
    if (!FCheckListBox) CreateCheckListBox();
    TcxCustomGridPopup::InitPopup();
    // The width and row heights are measured later on this canvas, so it needs the popup's font
    // first.
    FCheckListBox->GetInnerCheckListBox()->GetCxCanvas()->SetFont(GetFont());
    AddCheckListBoxItems();
    SetCheckListBoxSize();
}

void TcxCustomGridCustomizationPopup::SetCheckListBoxSize()
{
    const int count = FCheckListBox->GetItems()->GetCount();
    const int wanted = GetDropDownCount();
    // 0 asks for every entry. A wish for 8 gives 5 rows for 5 entries, and 8 rows plus a scroll
    // bar for 20.
    const int rows = wanted == 0 ? count : std::min(wanted, count);
    int width = FCheckListBox->GetMaxItemWidth();
    if (rows < count) width += GetScrollBarSize().cx;
    FCheckListBox->SetClientWidth(width);
    FCheckListBox->SetClientHeight(FCheckListBox->GetRowsHeight(rows));
}

void TcxCustomGridCustomizationPopup::CheckListBoxCheckChanged(int AIndex, bool AChecked)
{
    SetItemChecked(FCheckListBox->GetItems()->GetItem(AIndex)->GetItemObject(), AChecked);
}

void TcxCustomGridCustomizationPopup::ClosePopup()
{
    TcxCustomGridPopup::ClosePopup();
    // The list does not exist until the first drop-down, and a close may come earlier. Clearing
    // the rows also drops their pointers to the view's items.
    if (FCheckListBox) FCheckListBox->GetItems()->Clear();
}

TcxCustomGridItemsCustomizationPopup::TcxCustomGridItemsCustomizationPopup(TcxCustomGridView* AGridView)
    : TcxCustomGridCustomizationPopup(AGridView)
{
}

void TcxCustomGridItemsCustomizationPopup::AddCheckListBoxItems()
{
    auto* view = static_cast<TcxCustomGridTableView*>(GetGridView());
    TcxCheckListBoxItems* items = GetCheckListBox()->GetItems();
    items->BeginUpdate();
    auto done = guard::on_exit([&] { items->EndUpdate(); });
    items->Clear();
    for (int i = 0; i < view->GetItemCount(); ++i) {
        TcxCustomGridTableItem* item = view->GetItem(i);
        // Skipped items make the row numbers differ from the item numbers, so each row carries its
        // item as an object for CheckListBoxCheckChanged.
        if (!item->IsVisibleForCustomization()) continue;
        TcxCheckListBoxItem* entry = items->Add();
        entry->SetChecked(item->GetVisible());
        entry->SetItemObject(item);
        entry->SetText(item->GetCaption());
    }
}

int TcxCustomGridItemsCustomizationPopup::GetDropDownCount()
{
    auto* view = static_cast<TcxCustomGridTableView*>(GetGridView());
    return view->GetOptionsCustomize()->GetItemsQuickCustomizationMaxDropDownCount();
}

void TcxCustomGridItemsCustomizationPopup::SetItemChecked(TObject* AItem, bool AChecked)
{
    // Takes effect at once on the view; an object that is no table item is ignored.
    if (auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItem)) item->SetVisible(AChecked);
}
