/*
 * Builds the table view of the grid out of its columns, options, styles and preview, and ties them
 * to the data controller, the view data and the layout. The view's class getters name the helper
 * classes to create, and its typed accessors rely on those answers when they cast. Setters store a
 * value and report it through Changed with a kind of change, and larger changes are held between
 * BeginUpdate and EndUpdate by a guard. Colours and fonts are resolved from the column to the view
 * and then to the look-and-feel painter. The preview and the columns share state: the column
 * chosen as preview counts as hidden, so both sides must let go of each other before either is
 * destroyed.
 */
#include "ui/grid/cxGridTable.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "platform/classes/ClassRefs.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/grid/cxGridTableViewController.h"
#include "ui/grid/cxGridTableLayout.h"
#include "ui/grid/cxGridTablePainters.h"
#include "ui/grid/cxGridTableSummary.h"

namespace {

// The cast is unchecked, so the options passed in must belong to a TcxGridTableView. The option
// classes here reach their view through it.
TcxGridTableView* TableViewOf(const TcxCustomGridOptions* AOptions)
{
    return static_cast<TcxGridTableView*>(AOptions->GetGridView());
}

}  // namespace

// ---- view options ----------------------------------------------------------------------

TcxGridTableOptionsView::TcxGridTableOptionsView(TcxCustomGridView* AGridView)
    : TcxCustomGridTableOptionsView(AGridView), FNewItemRowInfoText(GetLocalizedString(scxGridNewItemRowInfoText))
{
}

TcxGridTableView* TcxGridTableOptionsView::GetTableView() const { return TableViewOf(this); }

// Copies through the setters rather than the fields, so heights are limited to this view's own
// minimum and the view hears of each change. A source of another class skips the block and goes to
// the base class alone.
void TcxGridTableOptionsView::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxGridTableOptionsView*>(Source)) {
        SetColumnAutoWidth(source->GetColumnAutoWidth());
        SetDataRowHeight(source->GetDataRowHeight());
        SetExpandButtonsForEmptyDetails(source->GetExpandButtonsForEmptyDetails());
        SetFooter(source->GetFooter());
        SetFooterAutoHeight(source->GetFooterAutoHeight());
        SetGridLineColor(source->GetGridLineColor());
        SetGridLines(source->GetGridLines());
        SetGroupByBox(source->GetGroupByBox());
        SetGroupFooters(source->GetGroupFooters());
        SetGroupRowHeight(source->GetGroupRowHeight());
        SetGroupRowStyle(source->GetGroupRowStyle());
        SetHeader(source->GetHeader());
        SetHeaderHeight(source->GetHeaderHeight());
        SetIndicator(source->GetIndicator());
        SetIndicatorWidth(source->GetIndicatorWidth());
        SetNewItemRow(source->GetNewItemRow());
        SetNewItemRowInfoText(source->GetNewItemRowInfoText());
        SetNewItemRowSeparatorColor(source->GetNewItemRowSeparatorColor());
        SetNewItemRowSeparatorWidth(source->GetNewItemRowSeparatorWidth());
        SetRowSeparatorColor(source->GetRowSeparatorColor());
        SetRowSeparatorWidth(source->GetRowSeparatorWidth());
        SetHeaderAutoHeight(source->GetHeaderAutoHeight());
        SetHeaderEndEllipsis(source->GetHeaderEndEllipsis());
    }
    TcxCustomGridTableOptionsView::Assign(Source);
}

// Zero is kept as a value of its own and skips the minimum; GetCellMultiLine tests for it. A
// positive height is raised to what the current layout needs. With a minimum of 18, a value of 5
// becomes 18, 30 stays 30, and -3 becomes 0.
void TcxGridTableOptionsView::SetDataRowHeight(int Value)
{
    if (Value < 0) Value = 0;
    if (Value > 0) {
        // Without a table layout there is no minimum to ask for, and the value is kept as given.
        auto* viewInfo = dynamic_cast<TcxGridTableViewInfo*>(GetTableView()->GetViewInfo());
        if (viewInfo) Value = std::max(Value, viewInfo->GetDataRowMinHeight());
    }
    ChangeGridOption(this, FDataRowHeight, Value, vcSize);
}

// Follows the same rule as the data row height: negative becomes 0, 0 passes as it is, and a
// positive value is raised to the layout's minimum for group rows.
void TcxGridTableOptionsView::SetGroupRowHeight(int Value)
{
    if (Value < 0) Value = 0;
    if (Value > 0) {
        auto* viewInfo = dynamic_cast<TcxGridTableViewInfo*>(GetTableView()->GetViewInfo());
        if (viewInfo) Value = std::max(Value, viewInfo->GetGroupRowMinHeight());
    }
    ChangeGridOption(this, FGroupRowHeight, Value, vcSize);
}

// The order matters: the flag is stored first, then the data controller is switched, then the view
// data checks its own new item record against that state, and only then is the view told to
// measure again.
void TcxGridTableOptionsView::SetNewItemRow(bool Value)
{
    if (FNewItemRow == Value) return;
    FNewItemRow = Value;
    TcxGridTableView* view = GetTableView();
    // The data controller keeps its new item record by the same switch.
    view->GetDataController()->SetUseNewItemRowForEditing(Value);
    view->GetViewData()->CheckNewItemRecord();
    Changed(vcSize);
}

// The constructor put the localized text into the field, so a text that still equals it need not
// be stored. The comparison uses the string the localizer gives now, not the one it gave at
// construction.
bool TcxGridTableOptionsView::IsNewItemRowInfoTextStored() const
{
    return FNewItemRowInfoText != GetLocalizedString(scxGridNewItemRowInfoText);
}

// clDefault stays in the field and is resolved on each call, so the colour follows the painter
// when the look and feel changes. The two separator colours below work the same way.
TColor TcxGridTableOptionsView::GetGridLineColorValue() const
{
    return FGridLineColor == clDefault ? GetTableView()->GetLookAndFeelPainter()->DefaultGridLineColor() : FGridLineColor;
}

TColor TcxGridTableOptionsView::GetNewItemRowSeparatorColorValue() const
{
    // The default separator takes the header's colour, not that of the row separators.
    return FNewItemRowSeparatorColor == clDefault ? GetTableView()->GetLookAndFeelPainter()->DefaultHeaderColor()
                                                  : FNewItemRowSeparatorColor;
}

TColor TcxGridTableOptionsView::GetRowSeparatorColorValue() const
{
    return FRowSeparatorColor == clDefault ? GetTableView()->GetLookAndFeelPainter()->DefaultRowSeparatorColor()
                                           : FRowSeparatorColor;
}

// ---- behaviour, customizing, selection -------------------------------------------------

void TcxGridTableOptionsBehavior::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxGridTableOptionsBehavior*>(Source)) {
        SetColumnHeaderHints(source->GetColumnHeaderHints());
        SetCopyPreviewToClipboard(source->GetCopyPreviewToClipboard());
        SetExpandMasterRowOnDblClick(source->GetExpandMasterRowOnDblClick());
    }
    TcxCustomGridTableOptionsBehavior::Assign(Source);
}

TcxGridTableView* TcxGridTableOptionsCustomize::GetTableView() const { return TableViewOf(this); }

void TcxGridTableOptionsCustomize::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxGridTableOptionsCustomize*>(Source)) {
        SetColumnHidingOnGrouping(source->GetColumnHidingOnGrouping());
        SetColumnHorzSizing(source->GetColumnHorzSizing());
        SetDataRowSizing(source->GetDataRowSizing());
        SetGroupBySorting(source->GetGroupBySorting());
        SetGroupRowSizing(source->GetGroupRowSizing());
    }
    TcxCustomGridTableOptionsCustomize::Assign(Source);
}

// Ungrouping, clearing the sorting and the final Changed all happen inside one update. The guard
// ends that update on leaving the method, also when one of the calls throws.
void TcxGridTableOptionsCustomize::SetGroupBySorting(bool Value)
{
    if (FGroupBySorting == Value) return;
    FGroupBySorting = Value;
    TcxGridTableView* view = GetTableView();
    view->BeginUpdate();
    auto done = guard::on_exit([&] { view->EndUpdate(); });
    // Grouping and sorting mean something else now: none of either is kept.
    view->Ungroup();
    // Sorting is cleared after Ungroup, which needs the grouped columns still in place to show the
    // hidden ones again.
    view->GetDataController()->ClearSorting(false);
    Changed(vcProperty);
}

void TcxGridTableOptionsSelection::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxGridTableOptionsSelection*>(Source)) SetCellMultiSelect(source->GetCellMultiSelect());
    TcxCustomGridTableOptionsSelection::Assign(Source);
}

// Couples three base switches to one flag. Turning it on gives cell select on, invert select off,
// multi-select on; turning it off gives cell select on, invert select on, multi-select off. The
// earlier values of the three are not kept.
void TcxGridTableOptionsSelection::SetCellMultiSelect(bool Value)
{
    if (FCellMultiSelect == Value) return;
    // The coupled switches are set before the flag that locks them.
    TcxCustomGridTableOptionsSelection::SetCellSelect(true);
    // The base setters are named explicitly to get past the overrides below. When the mode is
    // being turned off the flag is still true here, and the overrides would refuse both invert
    // select on and multi-select off.
    TcxCustomGridTableOptionsSelection::SetInvertSelect(!Value);
    TcxCustomGridTableOptionsSelection::SetMultiSelect(Value);
    FCellMultiSelect = Value;
    Changed(vcProperty);
}

// While cells are multi-selected, turning cell select off is ignored without an error. Callers
// that need it off must first turn off the cell multi-select.
void TcxGridTableOptionsSelection::SetCellSelect(bool Value)
{
    if (FCellMultiSelect && !Value) return;
    TcxCustomGridTableOptionsSelection::SetCellSelect(Value);
}

// The lock runs the other way round from its two neighbours: here it is turning the switch on that
// is refused.
void TcxGridTableOptionsSelection::SetInvertSelect(bool Value)
{
    if (FCellMultiSelect && Value) return;
    TcxCustomGridTableOptionsSelection::SetInvertSelect(Value);
}

void TcxGridTableOptionsSelection::SetMultiSelect(bool Value)
{
    if (FCellMultiSelect && !Value) return;
    TcxCustomGridTableOptionsSelection::SetMultiSelect(Value);
}

// ---- preview ---------------------------------------------------------------------------

TcxGridTableView* TcxGridPreview::GetTableView() const { return TableViewOf(this); }

// Needs this view's columns to exist already, since the preview column is looked up among them by
// ID. TcxGridTableView::DoAssign therefore calls it after the base class has done its part.
void TcxGridPreview::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxGridPreview*>(Source)) {
        SetAutoHeight(source->GetAutoHeight());
        // The column with the same ID in this view: the source's belongs to another.
        TcxGridColumn* column = source->GetColumn();
        // A source without a preview column, an ID not found here, or an item that is not a column
        // all clear the preview column.
        SetColumn(column ? dynamic_cast<TcxGridColumn*>(GetTableView()->FindItemByID(column->GetID())) : nullptr);
        SetLeftIndent(source->GetLeftIndent());
        SetMaxLineCount(source->GetMaxLineCount());
        SetPlace(source->GetPlace());
        SetRightIndent(source->GetRightIndent());
        SetVisible(source->GetVisible());
    }
    TcxCustomGridOptions::Assign(Source);
}

// Moves the preview role from one column to another. A column of another view is treated as null,
// so passing one clears the present preview column instead of leaving it alone.
void TcxGridPreview::SetColumn(TcxGridColumn* Value)
{
    if (Value && Value->GetGridView() != GetTableView()) Value = nullptr;
    if (FColumn == Value) return;
    TcxGridTableView* view = GetTableView();
    view->BeginUpdate();
    auto done = guard::on_exit([&] { view->EndUpdate(); });
    TcxGridColumn* previous = FColumn;
    // The field must change before the notices go out: TcxGridColumn::GetVisible and GetHidden
    // compare the column with it. Set later, the old column would still report itself hidden when
    // it is put back.
    FColumn = Value;
    // The old preview column takes its place among the columns again, the
    // new one leaves it.
    if (previous) {
        // The old column is no longer the preview, so GetVisible gives its own setting again. If
        // it had been invisible before it became the preview, it stays invisible.
        view->ItemVisibilityChanged(previous, previous->GetVisible());
        previous->HiddenChanged();
    }
    if (FColumn) {
        // Passes false outright, as the preview column counts as invisible whatever its own
        // setting says.
        view->ItemVisibilityChanged(FColumn, false);
        FColumn->HiddenChanged();
    }
    Changed(vcSize);
}

// Only drops the pointer and reports no change, as the column is on its way out. It is reached
// both from the view's RemoveItem and from the column's DestroySubClasses; the second call finds
// no match and does nothing.
void TcxGridPreview::ItemRemoved(TcxCustomGridTableItem* AItem)
{
    if (AItem && AItem == FColumn) FColumn = nullptr;
}

// ---- styles ----------------------------------------------------------------------------

TcxGridTableView* TcxGridTableViewStyles::GetTableView() const { return static_cast<TcxGridTableView*>(GetGridView()); }

// The base class goes first, then the styles this class adds, and last the handlers. Handlers are
// overwritten even with empty ones, so the target ends up with the source's set and not a mixture.
void TcxGridTableViewStyles::Assign(TPersistent* Source)
{
    TcxCustomGridTableViewStyles::Assign(Source);
    if (auto* source = dynamic_cast<TcxGridTableViewStyles*>(Source)) {
        for (int index : {vsFooter, vsGroup, vsGroupByBox, vsHeader, vsIndicator, vsNewItemRowInfoText, vsPreview})
            SetStyleByIndex(index, source->GetStyleByIndex(index));
        OnGetFooterStyle = source->OnGetFooterStyle;
        OnGetFooterStyleEx = source->OnGetFooterStyleEx;
        OnGetGroupStyle = source->OnGetGroupStyle;
        OnGetHeaderStyle = source->OnGetHeaderStyle;
        OnGetPreviewStyle = source->OnGetPreviewStyle;
    }
}

// The base class fills in everything first, and the cases below replace colours only. An index
// without a case, or a styles object without a view, keeps the base result.
void TcxGridTableViewStyles::GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams)
{
    TcxCustomGridTableViewStyles::GetDefaultViewParams(Index, AData, AParams);
    TcxGridTableView* view = GetTableView();
    if (!view) return;
    TcxLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
    switch (Index) {
    case vsFooter:
        AParams.Color = painter->DefaultFooterColor();
        AParams.TextColor = painter->DefaultFooterTextColor();
        break;
    case vsGroup: {
        // AData is the group's record, or null when parameters are asked for without one. In the
        // Office 11 style the two differ: a record gets the window colour behind Office 11 text,
        // while no record gets the Office 11 row colour as its background.
        auto* record = static_cast<TcxCustomGridRecord*>(AData);
        if (view->GetOptionsView()->GetGroupRowStyle() == grsStandard) {
            AParams.Color = painter->DefaultGroupColor();
            AParams.TextColor = painter->DefaultGroupTextColor();
        } else {
            AParams.Color = record ? clWindow : Office11GroupRowColor;
            AParams.TextColor = record ? Office11GroupRowTextColor : painter->DefaultContentTextColor();
        }
        break;
    }
    case vsGroupByBox:
        AParams.Color = painter->DefaultGroupByBoxColor();
        AParams.TextColor = painter->DefaultGroupByBoxTextColor();
        break;
    case vsHeader:
    case vsIndicator:
        AParams.Color = painter->DefaultHeaderColor();
        AParams.TextColor = painter->DefaultHeaderTextColor();
        break;
    case vsNewItemRowInfoText:
        AParams.Color = painter->DefaultHeaderColor();
        AParams.TextColor = clGrayText;
        break;
    case vsPreview: {
        // The preview starts from the content look of its column for this record and then takes
        // the painter's preview text colour. Without a column only the painter's content colour
        // serves as background.
        TcxGridColumn* column = view->GetPreview()->GetColumn();
        if (column) column->GetStyles()->GetContentParams(static_cast<TcxCustomGridRecord*>(AData), AParams);
        else AParams.Color = painter->DefaultContentColor();
        AParams.TextColor = painter->DefaultPreviewTextColor();
        break;
    }
    default: break;
    }
}

// Sends the preview column's cells to the preview style and its event. Other items, and a null
// item, get the usual content parameters; the null test matters because a view without a preview
// column also answers null.
void TcxGridTableViewStyles::GetDataCellContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                      TcxViewParams& AParams)
{
    TcxGridTableView* view = GetTableView();
    if (AItem && view && AItem == view->GetPreview()->GetColumn()) GetPreviewParams(ARecord, AItem, AParams);
    else TcxCustomGridTableViewStyles::GetDataCellContentParams(ARecord, AItem, AParams);
}

// Both events run in turn on the same style variable, so the extended one sees the first one's
// choice and has the last word. If neither sets a style, null goes on to GetViewParams. ARow goes
// along as the data for the defaults.
void TcxGridTableViewStyles::GetFooterParams(TcxCustomGridRow* ARow, TcxGridColumn* AColumn, int AFooterGroupLevel,
                                             TcxViewParams& AParams)
{
    TcxStyle* style = nullptr;
    if (OnGetFooterStyle) OnGetFooterStyle(GetTableView(), ARow, AColumn, style);
    if (OnGetFooterStyleEx) OnGetFooterStyleEx(GetTableView(), ARow, AColumn, AFooterGroupLevel, style);
    GetViewParams(vsFooter, ARow, style, AParams);
}

void TcxGridTableViewStyles::GetGroupParams(TcxCustomGridRecord* ARecord, int ALevel, TcxViewParams& AParams)
{
    // A record knows its own level, so ALevel counts only when there is no record.
    const int level = ARecord ? ARecord->GetRowLevel() : ALevel;
    TcxStyle* style = nullptr;
    if (OnGetGroupStyle) OnGetGroupStyle(GetTableView(), ARecord, level, style);
    GetViewParams(vsGroup, ARecord, style, AParams);
}

// Headers belong to no record, so null is passed as the data, and the header case of
// GetDefaultViewParams does not look at it.
void TcxGridTableViewStyles::GetHeaderParams(TcxGridColumn* AColumn, TcxViewParams& AParams)
{
    TcxStyle* style = nullptr;
    if (OnGetHeaderStyle) OnGetHeaderStyle(GetTableView(), AColumn, style);
    GetViewParams(vsHeader, nullptr, style, AParams);
}

void TcxGridTableViewStyles::GetPreviewParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                              TcxViewParams& AParams)
{
    TcxStyle* style = nullptr;
    if (OnGetPreviewStyle) OnGetPreviewStyle(GetTableView(), ARecord, AItem, style);
    GetViewParams(vsPreview, ARecord, style, AParams);
}

void TcxGridTableBackgroundBitmaps::Assign(TPersistent* Source)
{
    // The loop relies on the bitmap indexes from bbFooter to bbPreview being consecutive. An index
    // added outside that range would not be copied here.
    if (auto* source = dynamic_cast<TcxGridTableBackgroundBitmaps*>(Source))
        for (int index = bbFooter; index <= bbPreview; ++index) SetValue(index, source->GetValue(index));
    TcxCustomGridTableBackgroundBitmaps::Assign(Source);
}

// Pairs a background bitmap with the style of the same part of the view. A new bitmap index needs
// a case here, or it falls through to the base class.
int TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) const
{
    switch (Index) {
    case bbFooter: return TcxGridTableViewStyles::vsFooter;
    case bbHeader: return TcxGridTableViewStyles::vsHeader;
    case bbGroup: return TcxGridTableViewStyles::vsGroup;
    case bbGroupByBox: return TcxGridTableViewStyles::vsGroupByBox;
    case bbIndicator: return TcxGridTableViewStyles::vsIndicator;
    case bbPreview: return TcxGridTableViewStyles::vsPreview;
    default: return TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(Index);
    }
}

TcxGridTableViewStyleSheet::TcxGridTableViewStyleSheet(TComponent* AOwner) : TcxCustomStyleSheet(AOwner)
{
    CreateStyles();
}

TClass TcxGridTableViewStyleSheet::StylesClassOf() const { return ClassOf<TcxGridTableViewStyles>(); }

TcxGridTableViewStyleSheet* NewGridTableViewStyleSheetQuarnel(TcxStyleRepository* ARepository)
{
    // The cast holds because the class reference passed in is the same class. The count is taken
    // from the style table itself, so it follows the table's length.
    return static_cast<TcxGridTableViewStyleSheet*>(
        NewBuiltInStyleSheet(ARepository, ClassOf<TcxGridTableViewStyleSheet>(), "Quarnel", cxGridTableViewQuarnelStyles,
                             std::size(cxGridTableViewQuarnelStyles)));
}

// ---- column options and styles ---------------------------------------------------------

void TcxGridColumnOptions::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxGridColumnOptions*>(Source)) {
        SetCellMerging(source->GetCellMerging());
        SetHorzSizing(source->GetHorzSizing());
    }
    TcxCustomGridTableItemOptions::Assign(Source);
}

void TcxGridColumnOptions::SetCellMerging(bool Value)
{
    if (FCellMerging == Value) return;
    FCellMerging = Value;
    Changed(vcLayout);
}

void TcxGridColumnOptions::SetHorzSizing(bool Value)
{
    if (FHorzSizing == Value) return;
    FHorzSizing = Value;
    Changed(vcLayout);
}

TcxGridColumn* TcxGridColumnStyles::GetColumn() const { return static_cast<TcxGridColumn*>(GetItem()); }

// As in the view's styles, the base part is copied first and the handlers are replaced even by
// empty ones.
void TcxGridColumnStyles::Assign(TPersistent* Source)
{
    TcxCustomGridTableItemStyles::Assign(Source);
    if (auto* source = dynamic_cast<TcxGridColumnStyles*>(Source)) {
        SetFooter(source->GetFooter());
        SetHeader(source->GetHeader());
        OnGetFooterStyle = source->OnGetFooterStyle;
        OnGetFooterStyleEx = source->OnGetFooterStyleEx;
        OnGetHeaderStyle = source->OnGetHeaderStyle;
    }
}

// Links a column's look to the view's: what the column does not set is answered by the view's
// styles, events included. For a footer cell the path is the column's events, the view's events,
// and then the painter's colours as the view's own default.
void TcxGridColumnStyles::GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams)
{
    TcxGridTableView* view = GetColumn()->GetTableView();
    if (!view) {
        TcxCustomGridTableItemStyles::GetDefaultViewParams(Index, AData, AParams);
        return;
    }
    switch (Index) {
    case csFooter: {
        // For the footer, AData must be a TcxGridRowFooterPos and not a row, since it is cast
        // without a check. Null is accepted and stands for no row and a group level of -1.
        auto* pos = static_cast<TcxGridRowFooterPos*>(AData);
        view->GetStyles()->GetFooterParams(pos ? pos->Row : nullptr, GetColumn(), pos ? pos->FooterGroupLevel : -1, AParams);
        break;
    }
    case csHeader: view->GetStyles()->GetHeaderParams(GetColumn(), AParams); break;
    case isContent:
        // A column's cells look like the view's content unless styled.
        view->GetStyles()->GetContentParams(static_cast<TcxCustomGridRecord*>(AData), GetColumn(), AParams);
        break;
    default: TcxCustomGridTableItemStyles::GetDefaultViewParams(Index, AData, AParams);
    }
}

// Asks the column's two events in turn, the extended one last, so its choice stands.
void TcxGridColumnStyles::GetFooterParams(TcxCustomGridRow* ARow, int AFooterGroupLevel, TcxViewParams& AParams)
{
    TcxStyle* style = nullptr;
    TcxGridTableView* view = GetColumn()->GetTableView();
    if (OnGetFooterStyle) OnGetFooterStyle(view, ARow, GetColumn(), style);
    if (OnGetFooterStyleEx) OnGetFooterStyleEx(view, ARow, GetColumn(), AFooterGroupLevel, style);
    // Row and level travel together through the single data pointer, because the view's extended
    // footer event needs both. The structure lives on the stack, so its address is good only
    // during the GetViewParams call.
    TcxGridRowFooterPos pos{ARow, AFooterGroupLevel};
    GetViewParams(csFooter, &pos, style, AParams);
}

void TcxGridColumnStyles::GetHeaderParams(TcxViewParams& AParams)
{
    TcxStyle* style = nullptr;
    if (OnGetHeaderStyle) OnGetHeaderStyle(GetColumn()->GetTableView(), GetColumn(), style);
    GetViewParams(csHeader, nullptr, style, AParams);
}

// ---- column summary --------------------------------------------------------------------

namespace {

// The position each of the three summaries is found at: footer items always
// answer the footer position.
constexpr TcxSummaryPosition ColumnSummaryPosition[3] = {spFooter, spFooter, spGroup};

}  // namespace

// Index 0 is the view's footer; 1 and 2 both use the default group summary items and are told
// apart by position, spFooter for 1 and spGroup for 2. An item without a data controller gives
// null, which the callers test. The range is checked by an assertion only, so callers must keep to
// 0 to 2.
TcxDataSummaryItems* TcxGridColumnSummary::GetSummaryItems(int AIndex) const
{
    assert(AIndex >= 0 && AIndex < 3);
    TcxCustomDataController* data = GetItem()->GetDataController();
    if (!data) return nullptr;
    TcxDataSummary* summary = data->GetSummary();
    if (AIndex == 0) return summary->GetFooterSummaryItems();
    return summary->GetDefaultGroupSummaryItems();
}

// An entry is found by the column's index together with the position. Without a data controller
// the answer is skNone.
TcxSummaryKind TcxGridColumnSummary::GetKind(int AIndex) const
{
    TcxDataSummaryItems* items = GetSummaryItems(AIndex);
    return items ? items->GetDataItemKind(GetItem()->GetIndex(), ColumnSummaryPosition[AIndex]) : skNone;
}

String TcxGridColumnSummary::GetFormat(int AIndex) const
{
    TcxDataSummaryItems* items = GetSummaryItems(AIndex);
    return items ? items->GetDataItemFormat(GetItem()->GetIndex(), ColumnSummaryPosition[AIndex]) : String();
}

// Without a data controller there is nowhere to keep the kind, and the value is dropped. The same
// goes for SetFormat.
void TcxGridColumnSummary::SetKind(int AIndex, TcxSummaryKind Value)
{
    if (TcxDataSummaryItems* items = GetSummaryItems(AIndex))
        items->SetDataItemKind(GetItem()->GetIndex(), ColumnSummaryPosition[AIndex], Value);
}

void TcxGridColumnSummary::SetFormat(int AIndex, const String& Value)
{
    if (TcxDataSummaryItems* items = GetSummaryItems(AIndex))
        items->SetDataItemFormat(GetItem()->GetIndex(), ColumnSummaryPosition[AIndex], Value);
}

// Values are read under the source column's index and written under this column's. The base class
// is called only for sources of another class, unlike the Assign methods above, which call it in
// either case.
void TcxGridColumnSummary::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxGridColumnSummary*>(Source))
        for (int i = 0; i < 3; ++i) {
            SetKind(i, source->GetKind(i));
            SetFormat(i, source->GetFormat(i));
        }
    else TcxCustomGridTableItemCustomOptions::Assign(Source);
}

// ---- column ----------------------------------------------------------------------------

TcxGridColumn::TcxGridColumn(TComponent* AOwner) : TcxCustomGridTableItem(AOwner)
{
    // The view's constructor makes the same call, so it has been made whichever of the two is
    // created first.
    PublishGridTableViewProperties();
}

// The view lets go of the column while it is still one: on the way the
// focus moves on and the preview forgets it, and both ask for columns.
TcxGridColumn::~TcxGridColumn() { LeaveView(); }

// Null both for a column outside a view and for one in a view that is not a table view. Callers
// must test the result.
TcxGridTableView* TcxGridColumn::GetTableView() const
{
    TcxCustomGridTableView* view = GetGridView();
    return view ? view->AsGridTableView() : nullptr;
}
// This cast and the next hold only as long as GetOptionsClass and GetStylesClass name these
// classes or descendants of them.
TcxGridColumnOptions* TcxGridColumn::GetColumnOptions() const { return static_cast<TcxGridColumnOptions*>(GetOptions()); }
TcxGridColumnStyles* TcxGridColumn::GetColumnStyles() const { return static_cast<TcxGridColumnStyles*>(GetStyles()); }

TClass TcxGridColumn::GetOptionsClass() { return ClassOf<TcxGridColumnOptions>(); }
TClass TcxGridColumn::GetStylesClass() { return ClassOf<TcxGridColumnStyles>(); }
TClass TcxGridColumn::GetSummaryClass() { return ClassOf<TcxGridColumnSummary>(); }

void TcxGridColumn::CreateSubClasses()
{
    TcxCustomGridTableItem::CreateSubClasses();
    FHeaderGlyph = std::make_unique<TBitmap>();
    // Any change to the bitmap, whether from SetHeaderGlyph or from drawing on it directly, asks
    // for a new layout through this handler.
    FHeaderGlyph->OnChange = [this](TObject*) { Changed(vcLayout); };
    FSummary.reset(CreateAs<TcxGridColumnSummary>(GetSummaryClass(), this));
}

// Breaks the ties to the view before the parts go away: deselecting takes the column off the
// controller's list, and the preview drops its pointer. Both find the view through GetTableView,
// so the column must still be attached to it.
void TcxGridColumn::DestroySubClasses()
{
    SetSelected(false);
    if (TcxGridTableView* view = GetTableView()) view->GetPreview()->ItemRemoved(this);
    FSummary.reset();
    FHeaderGlyph.reset();
    TcxCustomGridTableItem::DestroySubClasses();
}

void TcxGridColumn::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TcxGridColumn*>(Source)) {
        // Copied only if the source had it set. Otherwise the setter would mark the alignment as
        // assigned here, and the footer would stop following the edit properties.
        if (source->FIsFooterAlignmentHorzAssigned) SetFooterAlignmentHorz(source->GetFooterAlignmentHorz());
        SetHeaderGlyph(source->GetHeaderGlyph());
        SetHeaderGlyphAlignmentHorz(source->GetHeaderGlyphAlignmentHorz());
        SetHeaderGlyphAlignmentVert(source->GetHeaderGlyphAlignmentVert());
        if (FSummary && source->FSummary) FSummary->Assign(source->FSummary.get());
        OnCompareRowValuesForCellMerging = source->OnCompareRowValuesForCellMerging;
        OnCompareValuesForCellMerging = source->OnCompareValuesForCellMerging;
        OnCustomDrawFooterCell = source->OnCustomDrawFooterCell;
        OnCustomDrawHeader = source->OnCustomDrawHeader;
        OnHeaderClick = source->OnHeaderClick;
    }
    TcxCustomGridTableItem::Assign(Source);
}

// Writes the widths the layout worked out back into the visible columns, so that they become the
// columns' own widths. It does nothing unless automatic column width is on and a table layout
// exists.
void TcxGridColumn::StoreAutoWidths()
{
    TcxGridTableView* view = GetTableView();
    if (!view || !view->GetOptionsView()->GetColumnAutoWidth()) return;
    auto* viewInfo = dynamic_cast<TcxGridTableViewInfo*>(view->GetViewInfo());
    if (!viewInfo) return;
    // The loop reads widths from the very layout that its SetWidth calls affect. Holding the
    // update keeps the view from laying itself out again between two columns.
    view->BeginUpdate();
    auto done = guard::on_exit([&] { view->EndUpdate(); });
    for (int i = 0; i < view->GetVisibleColumnCount(); ++i) {
        TcxGridColumn* column = view->GetVisibleColumn(i);
        column->SetWidth(viewInfo->GetColumnWidth(column));
    }
}

// The column's option alone is not enough: the view also refuses merging while a preview is active
// or rows have a separator. CanEdit uses the answer to keep merged cells from being edited.
bool TcxGridColumn::CanCellMerging()
{
    TcxGridTableView* view = GetTableView();
    return GetColumnOptions()->GetCellMerging() && view && view->IsCellMergingAllowed();
}

bool TcxGridColumn::IsLast()
{
    TcxGridTableView* view = GetTableView();
    return view && GetVisibleIndex() == view->GetVisibleColumnCount() - 1;
}

bool TcxGridColumn::GetHideOnGrouping()
{
    TcxGridTableView* view = GetTableView();
    return view && view->GetOptionsCustomize()->GetColumnHidingOnGrouping();
}

// Returns true when the handler says it has drawn the cell itself. With no handler the answer is
// false.
bool TcxGridColumn::DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo)
{
    bool done = false;
    if (OnCustomDrawFooterCell) OnCustomDrawFooterCell(GetTableView(), ACanvas, AViewInfo, done);
    return done;
}

bool TcxGridColumn::DoCustomDrawHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo)
{
    bool done = false;
    if (OnCustomDrawHeader) OnCustomDrawHeader(GetTableView(), ACanvas, AViewInfo, done);
    return done;
}

// The column's own handler runs before the view's event, and neither can stop the other.
void TcxGridColumn::DoHeaderClick()
{
    if (OnHeaderClick) OnHeaderClick(this);
    if (TcxGridTableView* view = GetTableView()) view->DoColumnHeaderClick(this);
}

bool TcxGridColumn::IsPreview() const
{
    TcxGridTableView* view = GetTableView();
    // The preview itself is tested too: the view creates it in CreateOptions and frees it in
    // DestroyOptions, and a column may be asked outside that span.
    return view && view->GetPreview() && view->GetPreview()->GetColumn() == this;
}

// The preview column answers invisible and hidden without its own settings being touched, so they
// count again once it gives up the role.
bool TcxGridColumn::GetVisible() const { return TcxCustomGridTableItem::GetVisible() && !IsPreview(); }
bool TcxGridColumn::GetHidden() const { return TcxCustomGridTableItem::GetHidden() || IsPreview(); }
// While the column is the preview its visibility is forced, and storing the forced value would
// pass it off as the column's own setting.
bool TcxGridColumn::IsVisibleStored() { return !IsPreview() && TcxCustomGridTableItem::IsVisibleStored(); }
bool TcxGridColumn::IsHiddenStored() { return !IsPreview() && TcxCustomGridTableItem::IsHiddenStored(); }

bool TcxGridColumn::CanEdit() { return TcxCustomGridTableItem::CanEdit() && !CanCellMerging(); }

bool TcxGridColumn::GetCellMultiLine()
{
    if (TcxCustomGridTableItem::GetCellMultiLine()) return true;
    TcxGridTableView* view = GetTableView();
    // A data row height other than 0 makes the cells multi-line, whatever the item itself says.
    return view && view->GetOptionsView()->GetDataRowHeight() != 0;
}

bool TcxGridColumn::HasFixedWidth() { return !GetColumnOptions()->GetHorzSizing(); }

// Needs both switches: the column's HorzSizing, through HasFixedWidth, and the view's
// ColumnHorzSizing.
bool TcxGridColumn::CanHorzSize()
{
    TcxGridTableView* view = GetTableView();
    return !HasFixedWidth() && view && view->GetOptionsCustomize()->GetColumnHorzSizing();
}

// Decides which columns keep their width while the rest share the room. With five columns and the
// one at index 2 being sized, 0 and 1 are fixed here, while 2, 3 and 4 are not.
bool TcxGridColumn::HasFixedWidthForAutoWidth()
{
    if (TcxCustomGridTableItem::HasFixedWidthForAutoWidth()) return true;
    TcxGridTableView* view = GetTableView();
    if (!view) return false;
    // Sizing one column in auto-width mode moves only the columns to its right.
    auto* sizing = dynamic_cast<TcxGridColumn*>(view->GetTableController()->ForcingWidthItem);
    // The last column has nothing to its right to take up the difference, so sizing it does not
    // fix the ones before it.
    return sizing && GetVisibleIndex() < sizing->GetVisibleIndex() && !sizing->IsLast();
}

// With automatic widths the first call turns the widths on screen into stored ones, so the new
// width is worked out against what the user sees. The second stores the widths the layout gives
// afterwards.
void TcxGridColumn::ForceWidth(int Value)
{
    StoreAutoWidths();
    TcxCustomGridTableItem::ForceWidth(Value);
    StoreAutoWidths();
    Changed(vcSize);
}

// Adds the grid lines to the width the cells need, then takes the larger of that and the layout's
// own best fit. With 80 for the cells, 1 for lines and 95 from the layout the result is 95.
int TcxGridColumn::CalculateBestFitWidth()
{
    int width = TcxCustomGridTableItem::CalculateBestFitWidth();
    TcxGridTableView* view = GetTableView();
    auto* viewInfo = view ? dynamic_cast<TcxGridTableViewInfo*>(view->GetViewInfo()) : nullptr;
    if (!viewInfo) return width;
    width += viewInfo->GetColumnGridLinesWidth(this);
    // An invisible column is not put to the layout's measure and gets the cell width with its
    // lines.
    if (!GetVisible()) return width;
    return std::max(width, viewInfo->GetColumnBestFitWidth(this));
}

// Moving the focus to another column reduces the selection to that column and makes it the anchor.
// Focusing the column that already has the focus leaves a selection of several columns as it is.
void TcxGridColumn::Focus()
{
    TcxGridTableView* view = GetTableView();
    if (view && !Focused()) {
        view->BeginUpdate();
        auto done = guard::on_exit([&] { view->EndUpdate(); });
        // Goes through all columns, not just the visible ones, so a hidden column does not stay
        // selected.
        for (int i = 0; i < view->GetColumnCount(); ++i) view->GetColumn(i)->SetSelected(false);
        SetSelected(true);
        if (auto* controller = dynamic_cast<TcxGridTableController*>(view->GetController()))
            controller->ColumnSelectionAnchor = this;
    }
    TcxCustomGridTableItem::Focus();
}

// Keeps the flag and the controller's list together. The early return means a column is not added
// twice or removed twice. Without a view or a table controller only the flag changes.
void TcxGridColumn::SetSelected(bool Value)
{
    if (FSelected == Value) return;
    FSelected = Value;
    // The controller's list of selected columns changes with the flag.
    TcxGridTableView* view = GetTableView();
    auto* controller = view ? dynamic_cast<TcxGridTableController*>(view->GetController()) : nullptr;
    if (controller) {
        if (Value) controller->AddSelectedColumn(this);
        else controller->RemoveSelectedColumn(this);
    }
    Changed(vcProperty);
}

// Until it is set, the alignment follows the edit properties, so the footer lines up with the
// cells. Without properties it is left.
TAlignment TcxGridColumn::GetFooterAlignmentHorz()
{
    if (FIsFooterAlignmentHorzAssigned) return FFooterAlignmentHorz;
    TcxCustomEditProperties* properties = GetPropertiesValue();
    return properties ? properties->GetAlignment()->GetHorz() : taLeftJustify;
}

// A value equal to the present answer is ignored, so the footer goes on following the properties:
// with right-aligned properties, setting right assigns nothing, and a later change to centre moves
// the footer too. While loading the value is always taken, since the properties it would be
// compared with may be read later.
void TcxGridColumn::SetFooterAlignmentHorz(TAlignment Value)
{
    const bool loading = GetComponentState().Contains(csLoading);
    if (Value == GetFooterAlignmentHorz() && !loading) return;
    FFooterAlignmentHorz = Value;
    FIsFooterAlignmentHorzAssigned = true;
    Changed(vcLayout);
}

// An assigned alignment that matches the edit properties is not stored either, as the fallback
// would give the same answer.
bool TcxGridColumn::IsFooterAlignmentHorzStored()
{
    if (!FIsFooterAlignmentHorzAssigned) return false;
    TcxCustomEditProperties* properties = GetPropertiesValue();
    return !properties || FFooterAlignmentHorz != properties->GetAlignment()->GetHorz();
}

// Copies the picture into the column's own bitmap and does not take over the one passed in. The
// layout change comes from the bitmap's OnChange handler.
void TcxGridColumn::SetHeaderGlyph(TBitmap* Value) { FHeaderGlyph->Assign(Value); }

void TcxGridColumn::SetHeaderGlyphAlignmentHorz(TAlignment Value)
{
    if (FHeaderGlyphAlignmentHorz == Value) return;
    FHeaderGlyphAlignmentHorz = Value;
    Changed(vcLayout);
}

void TcxGridColumn::SetHeaderGlyphAlignmentVert(TcxAlignmentVert Value)
{
    if (FHeaderGlyphAlignmentVert == Value) return;
    FHeaderGlyphAlignmentVert = Value;
    Changed(vcLayout);
}

// Grouping needs a view, edit properties whose operations include sorting, and permission from
// both the view's options and the column's. A column without properties cannot be grouped through
// GroupBy.
bool TcxGridColumn::CanGroupNow()
{
    TcxGridTableView* view = GetTableView();
    TcxCustomEditProperties* properties = GetPropertiesValue();
    const bool sortable = properties && (properties->GetSupportedOperations() & cxEditSupportsSorting);
    return view && sortable && view->GetOptionsCustomize()->GetColumnGrouping() && GetOptions()->GetGrouping();
}

// An index of -1 takes the column out of the grouping, any other sets its group level. The column
// comes back into view only if the caller allows it and it was visible before it was grouped.
void TcxGridColumn::GroupBy(int AGroupIndex, bool AMayBecomeVisible)
{
    if (!CanGroupNow()) return;
    TcxGridTableView* view = GetTableView();
    SetGroupIndex(AGroupIndex);
    if (AGroupIndex == -1) {
        if (AMayBecomeVisible && GetWasVisibleBeforeGrouping()) SetVisible(true);
        return;
    }
    // The column is hidden only if it could also be moved, and not when it is the last visible
    // one, which would leave the view without columns. With three visible columns a movable one is
    // hidden; with one it stays beside its group.
    const bool movable = view->GetOptionsCustomize()->GetColumnMoving() && GetOptions()->GetMoving();
    const bool onlyVisible = GetVisible() && view->GetVisibleColumnCount() == 1;
    if (GetHideOnGrouping() && movable && !onlyVisible) SetVisible(false);
}

// The names here must match those in GetStoredPropertyValue and SetStoredPropertyValue below; a
// name missing there would go to the base class.
bool TcxGridColumn::GetStoredProperties(TStrings* AProperties)
{
    AProperties->Add("GroupIndex");
    AProperties->Add("Width");
    return TcxCustomGridTableItem::GetStoredProperties(AProperties);
}

void TcxGridColumn::GetStoredPropertyValue(const String& AName, Variant& AValue)
{
    if (AName == "GroupIndex") AValue = GetGroupIndex();
    else if (AName == "Width") AValue = GetWidth();
    else TcxCustomGridTableItem::GetStoredPropertyValue(AName, AValue);
}

void TcxGridColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue)
{
    // The lower bound is -1 because that is the index of a column that is not grouped, while a
    // width starts at 0.
    if (AName == "GroupIndex") SetGroupIndex(StoredValueToInteger(AValue, AName, -1, cxGridMaxStoredItemPosition));
    else if (AName == "Width") SetWidth(StoredValueToInteger(AValue, AName, 0, cxGridMaxStoredColumnWidth));
    else TcxCustomGridTableItem::SetStoredPropertyValue(AName, AValue);
}

// ---- the view --------------------------------------------------------------------------

TcxGridTableView::TcxGridTableView(TComponent* AOwner) : TcxCustomGridTableView(AOwner)
{
    PublishGridTableViewProperties();
}

// Done in this destructor and not left to the base class, because once this body has ended virtual
// calls no longer reach the table view's overrides.
TcxGridTableView::~TcxGridTableView()
{
    // A focused view hands the focus on while its controller can still see a
    // whole table view: a detail freed with its master's data is often the
    // focused one.
    if (IsFocused()) SetFocused(false);
}

// The preview is an options object of the view and is created after the base options.
// DestroyOptions frees it in the reverse order.
void TcxGridTableView::CreateOptions()
{
    TcxCustomGridTableView::CreateOptions();
    FPreview.reset(CreateAs<TcxGridPreview>(GetPreviewClass(), this));
}

void TcxGridTableView::DestroyOptions()
{
    FPreview.reset();
    TcxCustomGridTableView::DestroyOptions();
}

// These answers decide which classes the view is assembled from. A descendant may name its own,
// but they must derive from the ones given here, or the unchecked casts in the accessors below
// would be wrong.
TClass TcxGridTableView::GetControllerClass() { return ClassOf<TcxGridTableController>(); }
TClass TcxGridTableView::GetDataControllerClass() { return ClassOf<TcxGridDataController>(); }
TClass TcxGridTableView::GetPainterClass() { return ClassOf<TcxGridTablePainter>(); }
TClass TcxGridTableView::GetViewDataClass() { return ClassOf<TcxGridViewData>(); }
TClass TcxGridTableView::GetViewInfoCacheClass() { return ClassOf<TcxGridTableViewInfoCache>(); }
TClass TcxGridTableView::GetViewInfoClass() { return ClassOf<TcxGridTableViewInfo>(); }
TClass TcxGridTableView::GetSummaryGroupItemLinkClass() { return ClassOf<TcxGridTableSummaryGroupItemLink>(); }
TClass TcxGridTableView::GetSummaryItemClass() { return ClassOf<TcxGridTableSummaryItem>(); }
TClass TcxGridTableView::GetBackgroundBitmapsClass() { return ClassOf<TcxGridTableBackgroundBitmaps>(); }
TClass TcxGridTableView::GetFilteringClass() { return ClassOf<TcxGridTableFiltering>(); }
TClass TcxGridTableView::GetOptionsBehaviorClass() { return ClassOf<TcxGridTableOptionsBehavior>(); }
TClass TcxGridTableView::GetOptionsCustomizeClass() { return ClassOf<TcxGridTableOptionsCustomize>(); }
TClass TcxGridTableView::GetOptionsDataClass() { return ClassOf<TcxGridTableOptionsData>(); }
TClass TcxGridTableView::GetOptionsSelectionClass() { return ClassOf<TcxGridTableOptionsSelection>(); }
TClass TcxGridTableView::GetOptionsViewClass() { return ClassOf<TcxGridTableOptionsView>(); }
TClass TcxGridTableView::GetStylesClass() { return ClassOf<TcxGridTableViewStyles>(); }
TClass TcxGridTableView::GetPreviewClass() { return ClassOf<TcxGridPreview>(); }
TClass TcxGridTableView::GetItemClass() { return ClassOf<TcxGridColumn>(); }

// The typed accessors hide the base versions and only narrow the type. Inside them the base class
// is named explicitly, since a plain call would lead back to the same method.
TcxGridTableOptionsView* TcxGridTableView::GetOptionsView() const
{
    return static_cast<TcxGridTableOptionsView*>(TcxCustomGridTableView::GetOptionsView());
}
TcxGridTableOptionsBehavior* TcxGridTableView::GetOptionsBehavior() const
{
    return static_cast<TcxGridTableOptionsBehavior*>(TcxCustomGridTableView::GetOptionsBehavior());
}
TcxGridTableOptionsCustomize* TcxGridTableView::GetOptionsCustomize() const
{
    return static_cast<TcxGridTableOptionsCustomize*>(TcxCustomGridTableView::GetOptionsCustomize());
}
TcxGridTableOptionsData* TcxGridTableView::GetOptionsData() const
{
    return static_cast<TcxGridTableOptionsData*>(TcxCustomGridTableView::GetOptionsData());
}
TcxGridTableOptionsSelection* TcxGridTableView::GetOptionsSelection() const
{
    return static_cast<TcxGridTableOptionsSelection*>(TcxCustomGridTableView::GetOptionsSelection());
}
TcxGridTableFiltering* TcxGridTableView::GetFiltering() const
{
    return static_cast<TcxGridTableFiltering*>(TcxCustomGridTableView::GetFiltering());
}
TcxGridTableViewStyles* TcxGridTableView::GetStyles() const
{
    return static_cast<TcxGridTableViewStyles*>(TcxCustomGridTableView::GetStyles());
}
TcxGridTableBackgroundBitmaps* TcxGridTableView::GetBackgroundBitmaps() const
{
    return static_cast<TcxGridTableBackgroundBitmaps*>(TcxCustomGridTableView::GetBackgroundBitmaps());
}
TcxGridViewData* TcxGridTableView::GetViewData() const
{
    return static_cast<TcxGridViewData*>(TcxCustomGridTableView::GetViewData());
}

// Items can be taken for columns because GetItemClass names TcxGridColumn. The cast is not
// checked.
TcxGridColumn* TcxGridTableView::GetColumn(int Index) const { return static_cast<TcxGridColumn*>(GetItem(Index)); }
TcxGridColumn* TcxGridTableView::GetVisibleColumn(int Index) const
{
    return static_cast<TcxGridColumn*>(GetVisibleItem(Index));
}
TcxGridColumn* TcxGridTableView::CreateColumn() { return static_cast<TcxGridColumn*>(CreateItem()); }

// The list comes in order of group level, outermost first. Levels without a column are skipped, so
// it can be shorter than GetGroupedColumnCount.
void TcxGridTableView::GetGroupedColumns(std::vector<TcxGridColumn*>& AList) const
{
    AList.clear();
    for (int level = 0; level < GetGroupedColumnCount(); ++level)
        if (TcxGridColumn* column = GetGroupedColumn(level)) AList.push_back(column);
}

int TcxGridTableView::GetGroupedColumnCount() const { return GetGroupedItemCount(); }

TcxGridColumn* TcxGridTableView::GetGroupedColumn(int ALevel) const
{
    return static_cast<TcxGridColumn*>(GetGroupedItem(ALevel));
}

bool TcxGridTableView::IsMaster() const { return GetLevel() && GetLevel()->IsMaster(); }

// Tells whether all rows, group rows included, take the same height. An active preview or visible
// group footers rule it out; without grouping nothing more needs comparing.
bool TcxGridTableView::IsEqualHeightRecords()
{
    if (!TcxCustomGridTableView::IsEqualHeightRecords() || FPreview->GetActive()) return false;
    if (GetGroupedColumnCount() == 0) return true;
    if (GetOptionsView()->GetGroupFooters() != gfInvisible) return false;
    auto* viewInfo = dynamic_cast<TcxGridTableViewInfo*>(GetViewInfo());
    TcxGridRowsViewInfo* rows = viewInfo ? viewInfo->GetRowsViewInfo() : nullptr;
    // Before there is a rows layout no heights are known, and the answer is yes.
    if (!rows) return true;
    TcxGridTableOptionsView* options = GetOptionsView();
    const int separator = options->GetRowSeparatorWidth();
    // Office 2003 group rows carry no row separator.
    const int groupSeparator = options->GetGroupRowStyle() == grsOffice11 ? 0 : separator;
    // Compares heights with their separators. With data rows of 20, a separator of 2 and group
    // rows of 20, the standard style gives 22 on both sides, while Office 11 gives 20 against 22;
    // there the group rows would have to be 22 high.
    return rows->GroupRowHeight + groupSeparator == rows->RowHeight + separator;
}

// The grouped columns are listed before anything changes, because clearing the grouping empties
// the list they come from. Columns that were hidden before grouping stay hidden.
void TcxGridTableView::Ungroup()
{
    std::vector<TcxGridColumn*> grouped;
    GetGroupedColumns(grouped);
    BeginUpdate();
    auto done = guard::on_exit([&] { EndUpdate(); });
    for (TcxGridColumn* column : grouped)
        if (column->GetWasVisibleBeforeGrouping()) column->SetVisible(true);
    GetDataController()->GetGroups()->ClearGrouping();
}

// Merged cells run across neighbouring rows, so nothing may lie between the rows: neither a
// preview nor a separator.
bool TcxGridTableView::IsCellMergingAllowed()
{
    return !FPreview->GetActive() && GetOptionsView()->GetRowSeparatorWidth() == 0;
}

// Refused while the grid is locked, and for a master view with grouped columns. A master without
// groups, or groups without details, can scroll by pixels.
bool TcxGridTableView::CanScrollByPixels()
{
    TcxCustomGrid* grid = GetGrid();
    if (grid && grid->IsLocked()) return false;
    return !(IsMaster() && GetGroupedColumnCount() > 0);
}

void TcxGridTableView::DoColumnHeaderClick(TcxGridColumn* AColumn)
{
    if (OnColumnHeaderClick) OnColumnHeaderClick(this, AColumn);
}

void TcxGridTableView::DoColumnPosChanged(TcxGridColumn* AColumn)
{
    if (OnColumnPosChanged) OnColumnPosChanged(this, AColumn);
}

void TcxGridTableView::DoColumnSizeChanged(TcxGridColumn* AColumn)
{
    if (OnColumnSizeChanged) OnColumnSizeChanged(this, AColumn);
}

// Starts from not done, so without a handler the caller is told that nothing was drawn. The other
// custom draw events of the view follow the same pattern.
bool TcxGridTableView::DoCustomDrawColumnHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo)
{
    bool done = false;
    if (OnCustomDrawColumnHeader) OnCustomDrawColumnHeader(this, ACanvas, AViewInfo, done);
    return done;
}

bool TcxGridTableView::DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo)
{
    bool done = false;
    if (OnCustomDrawFooterCell) OnCustomDrawFooterCell(this, ACanvas, AViewInfo, done);
    return done;
}

bool TcxGridTableView::DoCustomDrawGroupCell(TcxCanvas* ACanvas, TcxGridTableCellViewInfo* AViewInfo)
{
    bool done = false;
    if (OnCustomDrawGroupCell) OnCustomDrawGroupCell(this, ACanvas, AViewInfo, done);
    return done;
}

bool TcxGridTableView::DoCustomDrawIndicatorCell(TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo)
{
    bool done = false;
    if (OnCustomDrawIndicatorCell) OnCustomDrawIndicatorCell(this, ACanvas, AViewInfo, done);
    return done;
}

void TcxGridTableView::DoLeftPosChanged()
{
    if (OnLeftPosChanged) OnLeftPosChanged(this);
}

// Without cell multi-select, or when everything is asked for, the visible columns are copied.
// Otherwise the base class's list is cut down to the selected columns.
void TcxGridTableView::GetItemsForClipboard(std::vector<TcxCustomGridTableItem*>& AList, bool ACopyAll)
{
    if (ACopyAll || !GetOptionsSelection()->GetCellMultiSelect()) {
        GetVisibleItemsList(AList);
    } else {
        TcxCustomGridTableView::GetItemsForClipboard(AList, ACopyAll);
        std::erase_if(AList, [](TcxCustomGridTableItem* item) { return !static_cast<TcxGridColumn*>(item)->GetSelected(); });
    }
    // The preview column counts as invisible and so is not among the visible ones; it is added
    // separately and comes last.
    if (GetOptionsBehavior()->GetCopyPreviewToClipboard() && FPreview->GetActive()) AList.push_back(FPreview->GetColumn());
}

bool TcxGridTableView::DrawRecordCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                              TcxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo)
{
    if (!GetOptionsSelection()->GetCellMultiSelect())
        return TcxCustomGridTableView::DrawRecordCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfo);
    // Only the cells of selected records come here; of those, the columns
    // picked say which show selected. A cell of no column never does.
    auto* column = dynamic_cast<TcxGridColumn*>(AItem);
    // The cell being edited is left out, so the column's other cells in selected records show as
    // selected but not while that column is in editing.
    return column && column->GetSelected() && !column->IsEditing();
}

void TcxGridTableView::RemoveItem(TcxCustomGridTableItem* AItem)
{
    // The preview must forget the item before the base class removes it, or it would keep a
    // pointer to a column the view no longer has. The test covers the time when the view has no
    // preview.
    if (FPreview) FPreview->ItemRemoved(AItem);
    TcxCustomGridTableView::RemoveItem(AItem);
}

// Names the cases in which a new size concerns more than the base class knows of: automatic widths
// share out the new width, and previews and master rows need laying out too.
bool TcxGridTableView::SizeChangeWanted()
{
    return TcxCustomGridTableView::SizeChangeWanted() || GetOptionsView()->GetColumnAutoWidth() || FPreview->GetActive() ||
           IsMaster();
}

void TcxGridTableView::DetailDataChanged(TcxCustomGridView* ADetail)
{
    TcxCustomGridTableView::DetailDataChanged(ADetail);
    // Master rows gain or lose their expand buttons with their details' data.
    if (HideExpandButtonsForEmptyDetails()) Changed(vcLayout);
}

// The handlers are copied only from another table view, while the base class gets a source of any
// kind.
void TcxGridTableView::DoAssign(TcxCustomGridView* Source)
{
    auto* source = dynamic_cast<TcxGridTableView*>(Source);
    if (source) {
        OnColumnHeaderClick = source->OnColumnHeaderClick;
        OnColumnPosChanged = source->OnColumnPosChanged;
        OnColumnSizeChanged = source->OnColumnSizeChanged;
        OnCustomDrawColumnHeader = source->OnCustomDrawColumnHeader;
        OnCustomDrawFooterCell = source->OnCustomDrawFooterCell;
        OnCustomDrawGroupCell = source->OnCustomDrawGroupCell;
        OnCustomDrawIndicatorCell = source->OnCustomDrawIndicatorCell;
        OnLeftPosChanged = source->OnLeftPosChanged;
    }
    TcxCustomGridTableView::DoAssign(Source);
    // Must follow the base class, because the preview looks up its column by ID among this view's
    // columns.
    if (source) FPreview->Assign(source->FPreview.get());
}

// These names are the keys of the stored layout and must agree with GetPropertyValue and
// SetPropertyValue. Renaming one would leave values in existing layouts unmatched here.
bool TcxGridTableView::GetProperties(TStrings* AProperties)
{
    for (const char* name : {"Footer", "GroupByBox", "GroupFooters", "NewItemRow"}) AProperties->Add(name);
    return TcxCustomGridTableView::GetProperties(AProperties);
}

void TcxGridTableView::GetPropertyValue(const String& AName, Variant& AValue)
{
    TcxGridTableOptionsView* options = GetOptionsView();
    if (AName == "Footer") AValue = options->GetFooter();
    else if (AName == "GroupByBox") AValue = options->GetGroupByBox();
    else if (AName == "GroupFooters") AValue = static_cast<int>(options->GetGroupFooters());
    else if (AName == "NewItemRow") AValue = options->GetNewItemRow();
    else TcxCustomGridTableView::GetPropertyValue(AName, AValue);
}

void TcxGridTableView::SetPropertyValue(const String& AName, const Variant& AValue)
{
    TcxGridTableOptionsView* options = GetOptionsView();
    if (AName == "Footer") {
        options->SetFooter(StoredValueToBoolean(AValue, AName));
    } else if (AName == "GroupByBox") {
        options->SetGroupByBox(StoredValueToBoolean(AValue, AName));
    } else if (AName == "GroupFooters") {
        // Layouts stored before the mode had three values keep a Boolean.
        const bool text = AValue.VarType() == varString || AValue.VarType() == varOleStr;
        // Text is read as a Boolean: true becomes gfVisibleWhenExpanded and false gfInvisible, so
        // gfAlwaysVisible can only come from a number. A number is read with gfInvisible and
        // gfAlwaysVisible as its bounds before it is cast to the mode.
        if (text)
            options->SetGroupFooters(StoredValueToBoolean(AValue, AName) ? gfVisibleWhenExpanded : gfInvisible);
        else
            options->SetGroupFooters(
                static_cast<TcxGridGroupFootersMode>(StoredValueToInteger(AValue, AName, gfInvisible, gfAlwaysVisible)));
    } else if (AName == "NewItemRow") {
        options->SetNewItemRow(StoredValueToBoolean(AValue, AName));
    } else {
        TcxCustomGridTableView::SetPropertyValue(AName, AValue);
    }
}

// ---- start and stop --------------------------------------------------------------------

void StartGridTableView()
{
    // Makes the view known to the grid under the name "Table". StopGridTableView takes this entry
    // back by the class.
    cxGridRegisteredViews()->Register(ClassOf<TcxGridTableView>(), "Table");
    // Registered classes can be found by name, which reading components from a stream depends on.
    RegisterClasses({ClassOf<TcxGridColumn>(), ClassOf<TcxGridTableViewStyleSheet>(), ClassOf<TcxGridLevel>(),
                     ClassOf<TcxGrid>(), ClassOf<TcxGridItemDataBinding>()});
}

void StopGridTableView() { cxGridRegisteredViews()->Unregister(ClassOf<TcxGridTableView>()); }
