/*
 * Settles the colours and font of table cells by passing a request through a chain of fallbacks.
 * GetDataCellParams first decides whether the cell is drawn as selected. An unselected cell gets
 * its content parameters, from its column's styles if there is an item or from the record
 * otherwise; a selected one asks for the selection or inactive slot, whose defaults start from the
 * same content parameters and then replace the colours. The cell travels through the style lookup
 * as an untyped data pointer, which GetDefaultViewParams turns back into a record and item. The
 * background bitmaps at the end are tied to the style slots by index.
 */
#include "ui/grid/cxGridTableStyles.h"

#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/grid/cxGridRecordViewInfo.h"
#include "ui/grid/cxGridRecords.h"
#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableView.h"

// The cast is unchecked, so these styles must belong to a table view. Without a view the result is
// null, which GetDefaultViewParams and SetOnGetContentStyle allow for.
TcxCustomGridTableView* TcxCustomGridTableViewStyles::GetTableView() const
{
    return static_cast<TcxCustomGridTableView*>(GetGridView());
}

void TcxCustomGridTableViewStyles::Assign(TPersistent* Source)
{
    TcxCustomGridViewStyles::Assign(Source);
    if (auto* source = dynamic_cast<TcxCustomGridTableViewStyles*>(Source)) {
        // Runs over slots 1 to 7 and relies on their numbers being contiguous. A slot added after
        // vsSelection would not be copied until this bound is moved. A source of another styles
        // class skips this block and gives only what the base copies.
        for (int i = vsContent; i <= vsSelection; ++i) SetStyle(i, source->GetStyle(i));
        SetOnGetContentStyle(source->GetOnGetContentStyle());
    }
}

void TcxCustomGridTableViewStyles::GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams)
{
    TcxCustomGridViewStyles::GetDefaultViewParams(Index, AData, AParams);
    TcxCustomGridTableView* view = GetTableView();
    // Without a view there is no painter to ask, so the values set by the base stand.
    if (!view) return;
    TcxLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
    switch (Index) {
    case vsContent:
        AParams.Color = painter->DefaultContentColor();
        AParams.TextColor = painter->DefaultContentTextColor();
        break;
    case vsContentEven:
    case vsContentOdd:
        // The parity slots have no colours of their own by default: they resolve the content slot
        // in full, including a style assigned to it.
        GetViewParams(vsContent, AData, nullptr, AParams);
        break;
    case vsFilterBox:
        AParams.Color = painter->DefaultFilterBoxColor();
        AParams.TextColor = painter->DefaultFilterBoxTextColor();
        break;
    case vsInactive:
    case vsSelection:
        // A selected cell keeps its column's font. What AData is gets asked
        // here only: every content cell comes through this function.
        if (auto* cellPos = AData ? dynamic_cast<TcxGridDataCellPos*>(static_cast<TObject*>(AData)) : nullptr)
            GetDataCellContentParams(cellPos->GridRecord, cellPos->Item, AParams);
        // The colours are set after the content parameters on purpose: that call fills in colours
        // as well as the font, and this order keeps the font while replacing the colours.
        AParams.Color = Index == vsInactive ? painter->DefaultInactiveColor() : painter->DefaultSelectionColor();
        AParams.TextColor = Index == vsInactive ? painter->DefaultInactiveTextColor() : painter->DefaultSelectionTextColor();
        break;
    case vsIncSearch:
        AParams.Color = clDefault;
        AParams.TextColor = clDefault;
        break;
    default:
        break;
    }
}

void TcxCustomGridTableViewStyles::SetOnGetContentStyle(TcxGridGetViewCellStyleEvent Value)
{
    FOnGetContentStyle = std::move(Value);
    // Styles that have no view yet just keep the handler; otherwise the view is told, since any
    // cell may now look different.
    if (TcxCustomGridTableView* view = GetTableView()) view->Changed(vcProperty);
}

void TcxCustomGridTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                    TcxViewParams& AParams)
{
    TcxStyle* style = nullptr;
    // The handler runs only for a real record and may leave style null, which means no override.
    // Its choice is passed on to whichever slot is picked below.
    if (ARecord && FOnGetContentStyle) FOnGetContentStyle(GetTableView(), ARecord, AItem, style);
    if (ARecord) {
        // Parity counts from zero, so record 0 uses the even slot and record 3 the odd one. A
        // parity slot without a style is passed over in favour of vsContent.
        const int paritySlot = ARecord->GetIndex() % 2 == 0 ? vsContentEven : vsContentOdd;
        if (GetStyle(paritySlot)) {
            TcxGridDataCellPos pos(ARecord, AItem);
            GetViewParams(paritySlot, &pos, style, AParams);
            return;
        }
    }
    GetViewParams(vsContent, ARecord, style, AParams);
}

void TcxCustomGridTableViewStyles::GetDataCellContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                            TcxViewParams& AParams)
{
    if (AItem) AItem->GetStyles()->GetContentParams(ARecord, AParams);
    else GetRecordContentParams(ARecord, AItem, AParams);
}

void TcxCustomGridTableViewStyles::GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                     TcxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo,
                                                     TcxViewParams& AParams)
{
    TcxCustomGridTableView* view = GetTableView();
    TcxGridTableCellViewInfo* tableCell = ACellViewInfo ? ACellViewInfo->AsTableCell() : nullptr;
    // With AUseViewInfo the answer is the cell's own selected state, and a missing or non-table
    // cell counts as unselected. Without it the view works out the state from record and item.
    const bool selected = AUseViewInfo ? tableCell && tableCell->GetSelected()
                                       : view->DrawDataCellSelected(ARecord, AItem, nullptr, false);
    if (!selected) {
        GetDataCellContentParams(ARecord, AItem, AParams);
        return;
    }
    // Lives on the stack, so the style lookup may use it only during the call below.
    TcxGridDataCellPos pos(ARecord, AItem);
    GetViewParams(view->DrawSelectedRecordActive(ARecord) ? vsSelection : vsInactive, &pos, nullptr, AParams);
}

void TcxCustomGridTableViewStyles::GetRecordContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                          TcxViewParams& AParams)
{
    GetContentParams(ARecord, AItem, AParams);
}

// ---- background bitmaps ----------------------------------------------------------------

void TcxCustomGridTableBackgroundBitmaps::Assign(TPersistent* Source)
{
    // The two pictures of this level are copied first and the base copies its own afterwards,
    // whether or not the source is of this class.
    if (auto* source = dynamic_cast<TcxCustomGridTableBackgroundBitmaps*>(Source)) {
        SetContent(source->GetContent());
        SetFilterBox(source->GetFilterBox());
    }
    TcxCustomGridBackgroundBitmaps::Assign(Source);
}

int TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) const
{
    // Bitmap and style indexes are numbered separately: the filter box is bitmap 2 but style slot
    // 4, so an index must be translated before it is used as a slot. Other indexes go to the base.
    switch (Index) {
    case bbContent: return TcxCustomGridTableViewStyles::vsContent;
    case bbFilterBox: return TcxCustomGridTableViewStyles::vsFilterBox;
    default: return TcxCustomGridBackgroundBitmaps::GetBitmapStyleIndex(Index);
    }
}
