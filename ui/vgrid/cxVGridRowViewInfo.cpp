// The layout of one drawn row: its header split into indent cells (one per
// tree level), the expand button and the captions, its value cells, and the
// lines the row contributes.

#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace {

// Lays out single rows of the vertical grid. A row view info's Calc takes a row rectangle, lets
// its header split the header area into indents, expand button and captions, then places one value
// cell per record, or per record and editor. Header lines collect in the header's own LinesInfo,
// while value lines go to the list in the shared grid view info. Value cells are kept between
// layouts: GetValueInfo finds or makes a cell and moves it to the front, and a trim at the end of
// the pass drops the ones left behind. The header has to be calculated before the values, because
// multi-editor value cells reuse the separator width found there.
TRect ClippedTo(const TRect& R, const TRect& Bounds)
{
    TRect Result;
    IntersectRects(Result, R, Bounds);
    return Result;
}

// The cast is unchecked, so the styles object of a grid laid out here must be a
// TcxVerticalGridStyles.
TcxVerticalGridStyles* GridStyles(TcxvgCustomViewInfo* ViewInfo)
{
    return static_cast<TcxVerticalGridStyles*>(ViewInfo->GetGrid()->GetStyles());
}

}  // namespace

// ---- value cells --------------------------------------------------------------------------------

void TcxValueInfoList::TrimTo(int N)
{
    while (GetCount() > N) {
        // The pointer leaves the list before the view info is told to remove the cell, so the list
        // holds no reference to it during that call.
        TcxRowValueInfo* Cell = FItems.back();
        FItems.pop_back();
        FViewInfo->RemoveValueCell(Cell);
    }
}

// Index must be valid, as nothing is checked here. Only pointers move, and the other cells keep
// their relative order, on which TrimTo depends.
void TcxValueInfoList::MoveToFront(int Index)
{
    TcxRowValueInfo* Cell = FItems[static_cast<size_t>(Index)];
    FItems.erase(FItems.begin() + Index);
    FItems.insert(FItems.begin(), Cell);
}

void TcxRowValueInfo::Calculate()
{
    TcxEditCellViewInfo::Calculate();
    // FocusRect is copied from DisplayRect, so it has to wait for the base calculation. An
    // unfocused cell gets an empty rectangle, which also wipes the one left from an earlier focus.
    FocusRect = IsFocused() ? DisplayRect : TRect{};
}

// The item's own setting is looked at first, and the grid's setting counts only when the item says
// default. With eisbDefault and ecsbFocused the buttons show at full strength in the focused cell,
// while the other cells get ebtHideInactive.
TcxEditButtonTransparency TcxRowValueInfo::GetButtonTransparency()
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    const TcxEditItemShowEditButtons Own = Item->GetOptions()->GetShowEditButtons();
    const TcxEditingControlEditShowButtons Grid = Item->GetEditingControl()->GetOptions()->GetOptionsView()->GetShowEditButtons();
    if (Own == eisbAlways || (Own == eisbDefault && (Grid == ecsbAlways || (Grid == ecsbFocused && IsFocused()))))
        return ebtNone;
    return ebtHideInactive;
}

void TcxRowValueInfo::GetDisplayValue(Variant& Value)
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    // The record index can lie outside the data, for instance when there are no records. Such a
    // cell shows an empty value, and the item is not asked for a record that does not exist.
    if (RecordIndex < 0 || RecordIndex >= Item->GetDataController()->GetRowCount()) {
        Value = Variant();
        return;
    }
    Item->GetDisplayValue(Properties, RecordIndex, Value);
}

void TcxRowValueInfo::GetViewParams(TcxViewParams& Params)
{
    // Both casts are unchecked: value cells of this grid must belong to a TcxCellEdit, and its
    // control must use the vertical grid styles.
    auto* Item = static_cast<TcxCellEdit*>(GetEditContainer());
    auto* Styles = static_cast<TcxVerticalGridStyles*>(Item->GetEditingControl()->GetStyles());
    Styles->GetContentParams(Item->GetRowProperties(), IsFocused(), RecordIndex, Params);
}

// Three things must agree: the controller names this very cell for the item, the data controller
// stands on this record, and the grid's focused row is this row. A cell without an item,
// controller, row or grid counts as unfocused.
bool TcxRowValueInfo::IsFocused()
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    TcxCustomControlController* C = Item ? Item->GetController() : nullptr;
    auto* Grid = Row ? Row->GetVerticalGrid() : nullptr;
    return C && Grid && C->GetFocusedCellViewInfo(Item) == this &&
           C->GetDataController()->GetFocusedRowIndex() == RecordIndex && Grid->GetFocusedRow() == Row;
}

TColor TcxRowValueInfo::GetSelectedTextColor()
{
    TcxViewParams Params;
    static_cast<TcxVerticalGridStyles*>(GetControl()->GetStyles())->GetIncSearchParams(Params);
    // clDefault means that the incremental search style sets no colour, and then the base class
    // decides. GetSelectedBkColor follows the same rule.
    return Params.TextColor == clDefault ? TcxEditCellViewInfo::GetSelectedTextColor() : Params.TextColor;
}

TColor TcxRowValueInfo::GetSelectedBkColor()
{
    TcxViewParams Params;
    static_cast<TcxVerticalGridStyles*>(GetControl()->GetStyles())->GetIncSearchParams(Params);
    return Params.Color == clDefault ? TcxEditCellViewInfo::GetSelectedBkColor() : Params.Color;
}

// The cell grows with its content only if the editor supports it and the grid view info allows it
// for this row. Without Properties, a row or a laid-out grid the answer is no.
bool TcxRowValueInfo::IsAutoHeight()
{
    auto* Grid = Row ? Row->GetVerticalGrid() : nullptr;
    return Properties && TcxEditCellViewInfo::IsAutoHeight() && Grid && Grid->GetVgViewInfo() &&
           Grid->GetVgViewInfo()->IsRowAutoHeight(Row);
}

// ---- captions ---------------------------------------------------------------------------------

TcxRowCaptionInfo::~TcxRowCaptionInfo()
{
    TcxCustomVerticalGrid* Grid = FViewInfo ? FViewInfo->GetGrid() : nullptr;
    // While the grid itself is being destroyed its controllers may already be gone, so nothing is
    // reported then.
    if (!Grid || Grid->IsBeingDestroyed() || !Grid->GetController()) return;
    TcxCustomControlController* C = Grid->GetController();
    TcxHotTrackController* HotTrack = C->GetHotTrackController();
    if (HotTrack->GetHintElement() == this || HotTrack->GetHotElement() == this) HotTrack->ItemDestroying(this);
    C->GetHitTestController()->ViewInfoItemDestroying(this);
}

// In a multi-editor row the hint belongs to the editor whose caption lies under P. Other rows have
// one hint, and P plays no part.
String TcxRowCaptionInfo::GetHintText(const TPoint& P)
{
    if (auto* Multi = dynamic_cast<TcxCustomMultiEditorRow*>(Row)) {
        if (!Row->GetViewInfoIfAny()) return String();
        for (auto& Caption : Row->GetViewInfoIfAny()->HeaderInfo->CaptionsInfo)
            if (RectContainsPoint(Caption->CaptionRect, P))
                if (auto* Editor = Multi->GetProperties()->GetEditors()->GetItem(Caption->RowCellIndex))
                    return Editor->Hint;
        return String();
    }
    auto* Properties = dynamic_cast<TcxCaptionRowProperties*>(Row->GetPropertiesObject());
    return Properties ? Properties->Hint : String();
}

// Decides whether to show a hint and where. An explicit hint text is shown whenever there is one;
// otherwise the caption serves as its own hint, provided part of it is hidden.
bool TcxRowCaptionInfo::NeedShowHint(TcxCanvas* Canvas, const TPoint& P, bool& PlaceBelowCursor, TRect& HintRect,
                                     bool& IsMultiLine, String& HintText)
{
    PlaceBelowCursor = false;
    IsMultiLine = false;
    HintText = GetHintText(P);
    // The font has to be selected before TextExtent, since both the hint size and the test for a
    // cut caption rest on that measurement.
    Canvas->SetFont(ViewParams.Font ? ViewParams.Font : FViewInfo->GetGrid()->GetFont());
    if (!HintText.empty()) {
        const TSize Size = Canvas->TextExtent(HintText);
        HintRect = TRect{CaptionRect.left, CaptionRect.top, CaptionRect.left + Size.cx, CaptionRect.top + Size.cy};
        return true;
    }
    // Without a hint the caption shows itself, only where it is cut.
    HintText = Caption;
    if (HintText.empty()) return false;
    const TSize Size = Canvas->TextExtent(HintText);
    // The visible part of the text is its rectangle cut first by the row header and then by the
    // grid's client area, so a caption scrolled partly out of view counts as cut too.
    TRect Visible = CaptionTextRect;
    if (Row->GetViewInfoIfAny()) Visible = ClippedTo(Visible, Row->GetViewInfoIfAny()->HeaderInfo->HeaderRect);
    TRect Client;
    FViewInfo->GetGrid()->GetClientBounds(Client);
    Visible = ClippedTo(Visible, Client);
    HintRect = TRect{CaptionTextRect.left, CaptionTextRect.top, CaptionTextRect.left + Size.cx,
                     CaptionTextRect.top + Size.cy};
    // One missing pixel is tolerated in each direction. For a text 80 wide, 79 visible pixels give
    // no hint and 78 do.
    return RectWidth(Visible) < Size.cx - 1 || RectHeight(Visible) < Size.cy - 1;
}

// ---- headers -----------------------------------------------------------------------------------

TcxCustomRowHeaderInfo::~TcxCustomRowHeaderInfo() = default;

// Empties what Calc fills in conditionally. ButtonRect matters most: an empty one means that the
// row has no button, and the category header tests for that. HeaderRect must stay untouched here,
// because CalcRowHeaderInfo passes that same field by reference to Calc, which clears before it
// reads the argument.
void TcxCustomRowHeaderInfo::Clear()
{
    CaptionsInfo.clear();
    LinesInfo.Clear();
    RowIndents.Clear();
    CategoryIndents.Clear();
    ButtonRect = TRect{};
    FocusRect = TRect{};
}

// Children that are all hidden give no button, as expanding the row would show nothing.
bool TcxCustomRowHeaderInfo::HasExpandButton()
{
    return Row->HasVisibleChildren();
}

// The order of the steps matters. Focused is read by CalcViewParams, the indents need
// IndentViewParams and HeaderRect, the button is placed from IndentBounds, and the captions take
// what remains to the right of the indents. Flag set to false leaves out the indent cells and the
// selected header style.
void TcxCustomRowHeaderInfo::Calc(const TRect& AHeaderRect, TcxvgCustomViewInfo* AViewInfo, bool Flag,
                                  TcxCustomRow* NextRow)
{
    ViewInfo = AViewInfo;
    Clear();
    Transparent = false;
    HeaderRect = AHeaderRect;
    Focused = ViewInfo->GetGrid()->GetFocusedRow() == Row;
    CalcViewParams(Flag);
    CalcIndents(NextRow, Flag);
    TcxvgOptionsView* O = ViewInfo->GetGrid()->GetOptionsView();
    if (O->GetShowButtons() && ViewInfo->ShowHeaders && Row->GetOptions()->GetShowExpandButton() && HasExpandButton()) {
        CalcExpandButtonRect();
        ButtonColor = GetButtonColor();
    }
    AddBottomLines();
    HeaderCellsRect = HeaderRect;
    HeaderCellsRect.left = IndentBounds.right;
    // Deep nesting or a narrow header can leave no room beside the indents. Then there is no right
    // line and no caption, and FocusRect stays empty from Clear.
    if (RectIsEmpty(HeaderCellsRect)) {
        HeaderCellsRect = TRect{};
        return;
    }
    AddRightLine(HeaderRect);
    CalcCaptionsInfo();
    FocusRect = GetFocusRect();
}

// Indents keep the plain header style even when the row is focused. Only the caption area switches
// to the selected style, and only in the psdotNet paint style.
void TcxCustomRowHeaderInfo::CalcViewParams(bool Flag)
{
    TcxVerticalGridStyles* Styles = GridStyles(ViewInfo);
    Styles->GetHeaderParams(Row, IndentViewParams);
    if (Flag && Focused && ViewInfo->GetGrid()->GetOptionsView()->GetPaintStyle() == psdotNet)
        Styles->GetSelectedHeaderParams(Row, ViewParams);
    else
        ViewParams = IndentViewParams;
}

// Files the cell under category or row indents and adds its lines when headers are shown. NotLast
// tells that further cells follow to the right, and NextNotDeeper that the next row does not
// continue this level below.
void TcxCustomRowHeaderInfo::AddIndent(const TRect& R, bool IsCategoryIndent, bool NotLast, bool NextNotDeeper,
                                       const TcxViewParams& Params)
{
    (IsCategoryIndent ? CategoryIndents : RowIndents).Add(R, Params);
    if (ViewInfo->ShowHeaders)
        ViewInfo->CalcHelper->AddIndentLines(this, R, NotLast, NextNotDeeper, IsCategoryIndent, Params);
}

// Walks the levels from the outermost to the row itself. Neighbouring non-category levels are
// merged into one cell, Pending, while a category level first closes Pending and then gets a cell
// of its own. X runs along as the width used so far and ends as the right edge of IndentBounds.
void TcxCustomRowHeaderInfo::CalcIndents(TcxCustomRow* NextRow, bool Flag)
{
    const TRect& H = HeaderRect;
    if (!Flag) {
        IndentBounds = TRect{H.left, H.top, H.left, H.bottom};
        return;
    }
    // One level per ancestor below the root, and the row's own, outermost first.
    const int N = ViewInfo->ShowHeaders ? Row->Level() : -1;
    std::vector<TcxCustomRow*> Levels;
    for (TcxCustomRow* R = Row; R && static_cast<int>(Levels.size()) < N + 1; R = R->GetParent()) Levels.push_back(R);
    std::reverse(Levels.begin(), Levels.end());
    const int V = ViewInfo->VertLineWidth;
    const int W = ViewInfo->RowIndentWidth;
    // Without a next row the level is -1, below every real level, so each comparison with it comes
    // out as not deeper.
    const int NextLevel = NextRow ? NextRow->Level() : -1;
    int X = 0;
    TRect Pending{H.left, H.top, H.left, H.bottom};
    TcxViewParams PendingParams = IndentViewParams;
    int PendingLevel = 0;
    for (size_t I = 0; I < Levels.size(); ++I) {
        TcxCustomRow* LevelRow = Levels[I];
        const bool Own = LevelRow == Row;
        TcxViewParams Params;
        ViewInfo->CalcHelper->GetIndentViewParams(Row, LevelRow, Params);
        if (!LevelRow->IsCategory()) {
            // Only the right edge grows. With an indent of 16, three nested editor levels make a
            // single cell from 0 to 48, drawn in the style of the last level.
            Pending.right += W;
            PendingParams = Params;
            PendingLevel = static_cast<int>(I);
        } else {
            if (RectWidth(Pending) > 0) {
                // The merged cell takes in the vertical line that parts it from the category cell,
                // and X moves on by the same width so that the next cell starts after the line.
                Pending.right += V;
                const TRect R = ClippedTo(Pending, H);
                if (!RectIsEmpty(R)) AddIndent(R, false, true, NextLevel <= PendingLevel, PendingParams);
                X += V;
            }
            // A level is left open at the bottom if the next row lies deeper. With a next row at
            // level 2, the category cells of levels 0 and 1 get false and one at level 2 gets
            // true.
            const bool BottomLine = !(NextRow && static_cast<int>(I) < NextLevel);
            const TRect Cell = ClippedTo(TRect{H.left + X, H.top, H.left + X + W + V, H.bottom}, H);
            AddIndent(Cell, true, !Own, BottomLine, Params);
            X += !Own ? V : (IsCategory() ? V : 0);
            // The next merged cell starts empty, just after the category cell. With indent 16 and
            // line width 1, an editor row inside a top category has a category cell from 0 to 17
            // and its own from 17 to 33.
            Pending = TRect{H.left + X + W, H.top, H.left + X + W, H.bottom};
        }
        X += W;
    }
    const TRect R = ClippedTo(Pending, H);
    // Closes the last run of non-category levels. When the row itself is a category, Pending was
    // just reset to zero width and no cell is added.
    if (!RectIsEmpty(R)) AddIndent(R, false, false, NextLevel <= static_cast<int>(Levels.size()) - 1, PendingParams);
    IndentBounds = TRect{H.left, H.top, H.left + X, H.bottom};
}

int TcxCustomRowHeaderInfo::GetButtonAreaWidth()
{
    return ViewInfo->RowIndentWidth;
}

// Centres the button in the innermost indent step and over the header height. With
// IndentBounds.right at 48, an area of 16 and a size of 9, the left edge is 48 - 16 + 3 = 35.
void TcxCustomRowHeaderInfo::CalcExpandButtonRect()
{
    const int Size = ViewInfo->ExpandButtonSize;
    const int Area = GetButtonAreaWidth();
    const int Left = IndentBounds.right - Area + (Area - Size) / 2;
    const int Top = IndentBounds.top + (RectHeight(IndentBounds) - Size) / 2;
    ButtonRect = TRect{Left, Top, Left + Size, Top + Size};
}

// The line lies directly below R, outside of it, so the layout must leave HorzLineWidth between
// rows. A width of zero means no line.
void TcxCustomRowHeaderInfo::AddBottomLine(const TRect& R)
{
    if (ViewInfo->HorzLineWidth > 0)
        LinesInfo.AddBrushLine(TRect{R.left, R.bottom, R.right, R.bottom + ViewInfo->HorzLineWidth},
                               ViewInfo->HorzLineBrush.get());
}

void TcxCustomRowHeaderInfo::AddBottomLines()
{
    ViewInfo->CalcHelper->AddHeaderBottomLines(this);
}

void TcxCustomRowHeaderInfo::AddRightLine(const TRect& R)
{
    if (ViewInfo->ShowHeaders) ViewInfo->CalcHelper->AddDividerLine(LinesInfo, R, false, ViewParams.Color);
}

// Builds one caption inside R, with the image at the left and the text after it, and appends it to
// CaptionsInfo. The header owns the caption; the returned pointer is good until the next Clear.
TcxRowCaptionInfo* TcxCustomRowHeaderInfo::CreateCaptionInfo(TcxCaptionRowProperties* Properties, const TRect& R)
{
    auto Caption = std::make_unique<TcxRowCaptionInfo>(ViewInfo);
    TcxCustomVerticalGrid* Grid = ViewInfo->GetGrid();
    TCustomImageList* Images = Grid->GetImages();
    Caption->CaptionRect = R;
    Caption->Images = Images;
    int ImageWidth = 0;
    if (Images && Properties->GetImageIndex() >= 0 && Properties->GetImageIndex() < Images->GetCount()) {
        Caption->ImageIndex = Properties->GetImageIndex();
        ImageWidth = ViewInfo->ImageSize.cx;
    } else if (Images && Grid->GetOptionsView()->GetShowEmptyRowImage()) {
        // The row has no image of its own, but the space is reserved so that its text lines up
        // with rows that have one. ImageIndex is left unset.
        ImageWidth = ViewInfo->ImageSize.cx;
    }
    const int ImageHeight = ImageWidth > 0 ? static_cast<int>(ViewInfo->ImageSize.cy) : 0;
    const int ImageTop = R.top + (RectHeight(R) - ImageHeight) / 2;
    Caption->ImageRect = TRect{R.left, ImageTop, R.left + ImageWidth, ImageTop + ImageHeight};
    const int ImageRight = Caption->ImageRect.right;
    // The text starts one pixel after the image and ends one before the edge of R. For R from 0 to
    // 100 with a 16 pixel image this gives 17 to 99, before the editor offsets are taken off. The
    // max keeps the width from going negative when the image fills R.
    TRect Text{ImageRight + 1, R.top, ImageRight + 1 + std::max(0, static_cast<int>(R.right - ImageRight - 2)), R.bottom};
    TRect Offsets;
    // The caption is inset like the text of a text editor, plus one pixel on each side.
    GetTextEditContentOffsets(true, Offsets);
    Text.left += Offsets.left + 1;
    Text.top += Offsets.top + 1;
    Text.right -= Offsets.right + 1;
    Text.bottom -= Offsets.bottom + 1;
    Caption->CaptionTextRect = Text;
    Caption->TextFlags = Properties->GetTextFlags() | (Grid->GetOptionsView()->GetCellEndEllipsis() ? 0x800u : 0u);
    Caption->ViewParams = GetCaptionViewParams();
    Caption->Caption = Properties->GetCaption();
    Caption->Focused = Focused;
    Caption->Row = Row;
    CaptionsInfo.push_back(std::move(Caption));
    return CaptionsInfo.back().get();
}

void TcxCustomRowHeaderInfo::CalcCaptionsInfo()
{
    // Rows whose properties carry no caption get an empty list.
    if (auto* Properties = dynamic_cast<TcxCaptionRowProperties*>(Row->GetPropertiesObject()))
        CreateCaptionInfo(Properties, HeaderCellsRect);
}

// Returns the left edge of the innermost row indent, which is the last in the list because indents
// are added from the outside in. The psDelphi style, and a header without row indents, give the
// left edge of the header.
int TcxCustomRowHeaderInfo::GetIndentsRight()
{
    if (ViewInfo->GetGrid()->GetOptionsView()->GetPaintStyle() == psDelphi) return HeaderRect.left;
    if (RowIndents.GetCount() == 0) return HeaderRect.left;
    return RowIndents.GetItem(RowIndents.GetCount() - 1).Rect.left;
}

// ---- category headers --------------------------------------------------------------------------

void TcxCategoryRowHeaderInfo::CalcViewParams(bool)
{
    GridStyles(ViewInfo)->GetCategoryParams(Row, IndentViewParams);
    ViewParams = IndentViewParams;
}

// The line reaches over the vertical lines on both sides, so that no gap stays at the corners.
void TcxCategoryRowHeaderInfo::AddBottomLine(const TRect& R)
{
    TRect Wider = R;
    Wider.left -= ViewInfo->VertLineWidth;
    Wider.right += ViewInfo->VertLineWidth;
    TcxCustomRowHeaderInfo::AddBottomLine(Wider);
}

// Ignores the given rectangle and draws along the right side of the whole row, since a category
// has no value area. The line also covers the horizontal line below the row.
void TcxCategoryRowHeaderInfo::AddRightLine(const TRect&)
{
    if (ViewInfo->VertLineWidth <= 0) return;
    const TRect& R = Row->GetViewInfo()->RowRect;
    LinesInfo.AddColorLine(TRect{R.right, R.top, R.right + ViewInfo->VertLineWidth, R.bottom + ViewInfo->HorzLineWidth},
                           ViewInfo->BandBorderColor);
}

void TcxCategoryRowHeaderInfo::CalcExpandButtonRect()
{
    if (!ViewInfo->UseCategoryExplorerStyle) {
        TcxCustomRowHeaderInfo::CalcExpandButtonRect();
        return;
    }
    const TSize Size = ViewInfo->ExplorerButtonSize;
    const int Right = HeaderRect.right;
    // The button keeps one pixel free on either side. With the header ending at 200 and a button
    // 16 wide it runs from 183 to 199.
    const int Left = Right - Size.cx - 2 + (Size.cx + 2 - Size.cx) / 2;
    const int Top = HeaderRect.top + (RectHeight(HeaderRect) - Size.cy) / 2;
    ButtonRect = TRect{Left, Top, Left + Size.cx, Top + Size.cy};
}

void TcxCategoryRowHeaderInfo::CalcCaptionsInfo()
{
    // In explorer style the button sits at the right end, so the caption area stops at it. This
    // relies on Calc having placed the button already, and it must come before the base call,
    // which uses HeaderCellsRect for the caption.
    if (ViewInfo->UseCategoryExplorerStyle && !RectIsEmpty(ButtonRect)) HeaderCellsRect.right = ButtonRect.left;
    TcxCustomRowHeaderInfo::CalcCaptionsInfo();
}

TColor TcxCategoryRowHeaderInfo::GetButtonColor()
{
    return ViewInfo->GetGrid()->GetOptionsView()->GetPaintStyle() == psDelphi ? clWindow : ViewParams.Color;
}

TRect TcxCategoryRowHeaderInfo::GetFocusRect()
{
    return ViewInfo->CalcHelper->GetCategoryFocusRect(this);
}

int TcxCategoryRowHeaderInfo::GetIndentsRight()
{
    if (ViewInfo->GetGrid()->GetOptionsView()->GetPaintStyle() == psdotNet) return IndentBounds.right;
    return TcxCustomRowHeaderInfo::GetIndentsRight();
}

// ---- multi-editor headers ------------------------------------------------------------------------

void TcxMultiEditorRowHeaderInfo::Clear()
{
    TcxCustomRowHeaderInfo::Clear();
    SeparatorRects.Clear();
}

// A string separator is as wide as its text plus one "0", which leaves some air around it. Other
// kinds take the divider width. The value cells read this width too, so it has to be set before
// they are laid out.
void TcxMultiEditorRowHeaderInfo::CalcSeparatorWidth()
{
    TcxMultiEditorRowProperties* P = static_cast<TcxCustomMultiEditorRow*>(Row)->GetProperties();
    SeparatorInfo.Kind = P->GetSeparatorKind();
    SeparatorInfo.Caption = P->GetSeparatorString();
    if (SeparatorInfo.Kind == skString)
        SeparatorInfo.Width = TextWidthWithFont(ViewParams.Font ? ViewParams.Font : ViewInfo->GetGrid()->GetFont(),
                                                SeparatorInfo.Caption + "0");
    else
        SeparatorInfo.Width = ViewInfo->DividerWidth;
}

void TcxMultiEditorRowHeaderInfo::CalcSeparatorViewParams()
{
    static const unsigned Vert[] = {0, 0x20, 0x10};   // vaTop, vaBottom, vaCenter
    SeparatorInfo.ViewParams = ViewParams;
    // The table is indexed by the alignment value, so its entries must stay in the order of that
    // enumeration.
    SeparatorInfo.TextFlags = 1u | Vert[static_cast<TcxCustomMultiEditorRow*>(Row)->GetProperties()->GetSeparatorAlignmentVert()];
}

void TcxMultiEditorRowHeaderInfo::CalcCaptionsInfo()
{
    CalcSeparatorWidth();
    CalcSeparatorViewParams();
    auto* Multi = static_cast<TcxCustomMultiEditorRow*>(Row);
    std::vector<TRect> Rects;
    TcxMultiEditorRowViewInfo::GetEditorRects(Multi, HeaderCellsRect, SeparatorInfo.Width, Rects);
    TcxEditorPropertiesCollection* Editors = Multi->GetProperties()->GetEditors();
    for (size_t I = 0; I < Rects.size(); ++I) {
        TcxCollectionItemEditorRowProperties* Editor = Editors->GetItem(static_cast<int>(I));
        if (!Editor || Rects[I].left >= HeaderCellsRect.right) continue;
        CreateCaptionInfo(Editor, Rects[I])->RowCellIndex = static_cast<int>(I);
    }
    TcxMultiEditorRowViewInfo::CalcSeparators(ViewInfo, this, true, SeparatorRects, HeaderCellsRect, Rects,
                                              SeparatorInfo.Kind);
}

// ---- row view infos ------------------------------------------------------------------------------

TcxCustomRowViewInfo::TcxCustomRowViewInfo(TcxCustomRow* ARow) : Row(ARow)
{
    HeaderInfo.reset(Row->CreateHeaderInfo());
}

// The row must still exist here. Its reference is cleared only if it points to this object, and
// FreeViewInfo asserts that this has happened.
TcxCustomRowViewInfo::~TcxCustomRowViewInfo()
{
    if (Row->GetViewInfoIfAny() == this) Row->FViewInfo = nullptr;
    ValuesInfo.reset();
    HeaderInfo.reset();
}

void TcxCustomRowViewInfo::EnsureValueList(TcxvgCustomViewInfo* AViewInfo)
{
    // The list stays bound to the view info of the first call; later calls leave it as it is.
    if (!ValuesInfo) ValuesInfo = std::make_unique<TcxValueInfoList>(AViewInfo);
}

void TcxCustomRowViewInfo::ClearValues()
{
    if (ValuesInfo) ValuesInfo->TrimTo(0);
}

// RowRect has to be in place before CalcRowRects, which receives nothing but this object. The
// header follows, then the values, which may read from the header, and the focus lines come last,
// when the parts of the row are known.
void TcxCustomRowViewInfo::Calc(const TRect& ARowRect, TcxvgCustomViewInfo* AViewInfo, TcxCustomRow* NextRow)
{
    ViewInfo = AViewInfo;
    EnsureValueList(AViewInfo);
    RowRect = ARowRect;
    ViewInfo->CalcRowRects(this);
    CalcRowHeaderInfo(NextRow);
    CalcValuesInfo();
    AddFocusLines(NextRow);
}

void TcxCustomRowViewInfo::CalcRowHeaderInfo(TcxCustomRow* NextRow)
{
    HeaderInfo->Calc(HeaderInfo->HeaderRect, ViewInfo, true, NextRow);
}

void TcxCustomRowViewInfo::AddFocusLines(TcxCustomRow* NextRow)
{
    ViewInfo->CalcHelper->AddRowFocusLines(this, NextRow);
}

// Lays out one row again without a full layout. A row that has not been laid out yet has no
// ViewInfo and is skipped.
void TcxCustomRowViewInfo::Recalculate()
{
    if (!ViewInfo) return;
    ClearValues();
    TcxCustomVerticalGrid* Grid = ViewInfo->GetGrid();
    // The focused row is not recalculated in place: it is invalidated together with the visible
    // row above it.
    if (Grid->GetFocusedRow() == Row) {
        ViewInfo->InvalidateRows(Row, Grid->PrevVisibleRow(Row));
        return;
    }
    const bool Was = ViewInfo->LinesInfo.Locked, WasFocus = ViewInfo->FocusLinesInfo.Locked;
    // Calc would add this row's value and focus lines to the shared lists once more, so both lists
    // are locked while it runs. The guard puts back the former state, even on an exception, so a
    // lock taken by a caller survives.
    ViewInfo->LinesInfo.Locked = ViewInfo->FocusLinesInfo.Locked = true;
    auto Unlock = guard::on_exit([&] {
        ViewInfo->LinesInfo.Locked = Was;
        ViewInfo->FocusLinesInfo.Locked = WasFocus;
    });
    Calc(RowRect, ViewInfo, ViewInfo->GetVisibleRow(Row->VisibleIndex + 1));
    Grid->InvalidateRect(RowRect, false);
}

// Places the cells of the whole row again, but redraws only those of the given record. A
// multi-editor row can have several.
void TcxCustomRowViewInfo::RecordChanged(int RecordIndex)
{
    if (!ViewInfo) return;
    CalcValuesInfo();
    for (int I = 0; I < ValuesInfo->GetCount(); ++I)
        if (ValuesInfo->GetItem(I)->RecordIndex == RecordIndex) ValuesInfo->GetItem(I)->InvalidateCell(true);
}

// A cell is known by its editor index and record index together. The value list must exist, which
// GetValueInfo makes sure of before the call.
int TcxCustomRowViewInfo::FindValueInfo(int CellIndex, int RecordIndex) const
{
    for (int I = 0; I < ValuesInfo->GetCount(); ++I) {
        TcxRowValueInfo* Cell = ValuesInfo->GetItem(I);
        if (Cell->CellIndex == CellIndex && Cell->RecordIndex == RecordIndex) return I;
    }
    return -1;
}

// Returns the cell for an editor and record, reusing an existing one so that its state survives
// scrolling. Either way it ends at the front of the list, as TrimTo requires. The result is null
// if the row has no such editor or has no view info yet. The properties argument is not used.
TcxRowValueInfo* TcxCustomRowViewInfo::GetValueInfo(TcxCustomEditorRowProperties*, int CellIndex, int RecordIndex)
{
    TcxCustomInplaceEditContainer* Item = Row->GetEditContainer(CellIndex);
    if (!Item || !ViewInfo) return nullptr;
    EnsureValueList(ViewInfo);
    const int Found = FindValueInfo(CellIndex, RecordIndex);
    if (Found >= 0) {
        ValuesInfo->MoveToFront(Found);
        return ValuesInfo->GetItem(0);
    }
    TcxRowValueInfo* Cell = ViewInfo->MakeValueCell(Item);
    Cell->Row = Row;
    Cell->RecordIndex = RecordIndex;
    Cell->CellIndex = CellIndex;
    ValuesInfo->InsertFront(Cell);
    return Cell;
}

// R is taken by value because the last cell is cut at the clip edge. With the clip ending at 300,
// a last cell from 250 to 350 gets lines up to 300, and one starting at 310 gets none.
void TcxCustomRowViewInfo::AddValueLines(TRect R, bool IsLast)
{
    if (IsLast) {
        if (ViewInfo->ClipRect.right < R.left) return;
        R.right = std::min(R.right, ViewInfo->ClipRect.right);
    }
    if (ViewInfo->HorzLineWidth > 0)
        ViewInfo->LinesInfo.AddBrushLine(TRect{R.left, R.bottom, R.right, R.bottom + ViewInfo->HorzLineWidth},
                                         ViewInfo->HorzLineBrush.get());
    ViewInfo->AddValueRightLine(R, IsLast);
}

int TcxCustomRowViewInfo::CalculateAutoHeight(int, int, TcxvgCustomViewInfo*)
{
    // -1 reports that the row has no automatic height.
    return -1;
}

void TcxCategoryRowViewInfo::CalcRowHeaderInfo(TcxCustomRow* NextRow)
{
    // A category has no values, so its header takes the whole row. This must come before the base
    // call, which lays out whatever HeaderRect holds.
    HeaderInfo->HeaderRect = RowRect;
    ValuesRect = TRect{};
    TcxCustomRowViewInfo::CalcRowHeaderInfo(NextRow);
}

void TcxEditorRowViewInfo::CalcValuesInfo()
{
    const int Count = ViewInfo->GetRecordCount();
    const int First = ViewInfo->GetFirstRecordIndex();
    auto* Properties = static_cast<TcxCustomEditorRow*>(Row)->GetProperties();
    for (int I = 0; I < Count; ++I) {
        const TRect R = ViewInfo->GetRecordValueRect(I, this);
        // A cell that reaches the clip edge counts as last too, even if more records follow. The
        // loop still goes on, so later records keep their cells although their lines may fall
        // away.
        const bool IsLast = I == Count - 1 || R.right >= ViewInfo->ClipRect.right;
        AddValueLines(R, IsLast);
        ViewInfo->CalcValueInfo(R, GetValueInfo(Properties, 0, First + I));
    }
    // Each of the Count records has just been moved to the front, so the trim hits cells of
    // records that have scrolled away.
    ValuesInfo->TrimTo(Count);
}

int TcxEditorRowViewInfo::CalculateAutoHeight(int RecordIndex, int Width, TcxvgCustomViewInfo* AViewInfo)
{
    // Measuring can happen before the first Calc, and GetValueInfo returns null without a view
    // info.
    ViewInfo = AViewInfo;
    TcxRowValueInfo* Cell = GetValueInfo(static_cast<TcxCustomEditorRow*>(Row)->GetProperties(), 0, RecordIndex);
    if (!Cell) return -1;
    // The cell is measured at the real width with zero height, and these bounds are only
    // provisional.
    Cell->SetBounds(TRect{0, 0, Width, 0}, AViewInfo->ClipRect);
    const int H = Cell->CalculateCellHeight();
    // Heights may be asked for many records in turn. Without the trim each of them would leave a
    // cell behind.
    ValuesInfo->TrimTo(AViewInfo->GetRecordCount());
    return H;
}

// ---- multi-editor rows ---------------------------------------------------------------------------

void TcxMultiEditorRowViewInfo::GetEditorRects(TcxCustomMultiEditorRow* ARow, const TRect& R, int SeparatorWidth,
                                               std::vector<TRect>& Rects, TcxRowValueInfo*)
{
    Rects.clear();
    TcxMultiEditorRowProperties* P = ARow->GetProperties();
    TcxEditorPropertiesCollection* Editors = P->GetEditors();
    const int Count = Editors->GetCount();
    if (Count == 0) return;
    TcxCustomVerticalGrid* Grid = ARow->GetVerticalGrid();
    const int MinWidth = Grid ? Grid->GetOptionsView()->GetRowHeaderMinWidth() : 24;
    TRectScaler Scaler;
    for (int I = 0; I < Count; ++I) {
        TcxCollectionItemEditorRowProperties* Editor = Editors->GetItem(I);
        // A separator follows every editor but the last. Missing editors count as 50 wide.
        Scaler.AddEntryEx(Editor ? Editor->GetWidth() : 50, MinWidth, I + 1 < Count ? SeparatorWidth : 0);
    }
    if (P->GetFixed())
        Scaler.CalculateFixed(R);
    else
        Scaler.CalculateScaled(R);
    const TcxRectList& Scaled = Scaler.GetScaledRects();
    for (int I = 0; I < Scaled.GetCount(); ++I) Rects.push_back(Scaled.GetRect(I));
}

void TcxMultiEditorRowViewInfo::CalcSeparators(TcxvgCustomViewInfo* AViewInfo, TcxCustomRowHeaderInfo* Header,
                                               bool IsHeader, TcxRectList& Target, const TRect& Bounds,
                                               const std::vector<TRect>& EditorRects, TSeparatorKind Kind)
{
    // Separators stand between neighbours, so three editors have two. Writing I + 1 < size avoids
    // the unsigned wrap that size - 1 would give for an empty list.
    for (size_t I = 0; I + 1 < EditorRects.size(); ++I) {
        const TRect& Left = EditorRects[I];
        const TRect& Right = EditorRects[I + 1];
        if (Kind == skString) {
            // A string separator fills the gap between two editors: 0 to 50 and 60 to 100 leave 50
            // to 60, which is stored for drawing the text later.
            const TRect Gap = ClippedTo(TRect{Left.right, Left.top, Right.left, Left.bottom}, Bounds);
            if (!RectIsEmpty(Gap)) Target.Add(Gap);
            continue;
        }
        const int D = AViewInfo->DividerWidth;
        // A line separator lies inside the right end of the left editor. An editor from 0 to 60
        // with a divider of 2 has its line from 58 to 60.
        const TRect Line{Left.right - D, Left.top, Left.right, Left.bottom};
        if (D <= 0 || !RectIntersects(Line, Bounds)) continue;
        TLineInfoList& Lines = IsHeader ? Header->LinesInfo : AViewInfo->LinesInfo;
        AViewInfo->CalcHelper->AddDividerLine(Lines, Line, true, Header->ViewParams.Color);
    }
}

void TcxMultiEditorRowViewInfo::CalcValuesInfo()
{
    SeparatorRects.Clear();
    auto* Multi = static_cast<TcxCustomMultiEditorRow*>(Row);
    auto* Header = static_cast<TcxMultiEditorRowHeaderInfo*>(HeaderInfo.get());
    const int Count = ViewInfo->GetRecordCount();
    const int First = ViewInfo->GetFirstRecordIndex();
    const int Editors = Multi->GetEditContainerCount();
    int Placed = 0;
    for (int I = 0; I < Count; ++I) {
        const TRect R = ViewInfo->GetRecordValueRect(I, this);
        std::vector<TRect> Rects;
        GetEditorRects(Multi, R, Header->SeparatorInfo.Width, Rects);
        const int N = std::min(static_cast<int>(Rects.size()), Editors);
        for (int J = 0; J < N; ++J) {
            if (RectIsEmpty(Rects[static_cast<size_t>(J)])) continue;
            ViewInfo->CalcValueInfo(Rects[static_cast<size_t>(J)], GetValueInfo(nullptr, J, First + I));
            // Editors squeezed to nothing are skipped, so the number of cells in use has to be
            // counted and cannot be taken as records times editors.
            ++Placed;
        }
        CalcSeparators(ViewInfo, Header, false, SeparatorRects, R, Rects, Multi->GetProperties()->GetSeparatorKind());
        AddValueLines(R, I == Count - 1);
    }
    ValuesInfo->TrimTo(Placed);
    AddEmptyRowLines();
}

// A row without editors is filled with the header colour, and its value area gets the lines of a
// single last cell.
void TcxMultiEditorRowViewInfo::AddEmptyRowLines()
{
    if (Row->GetEditContainerCount() > 0) return;
    ViewInfo->LinesInfo.AddColorLine(RowRect, HeaderInfo->ViewParams.Color);
    AddValueLines(ValuesRect, true);
}

// The row needs the height of its tallest editor for this record. Each editor is measured at the
// width it will get, and -1 comes back if none could be measured.
int TcxMultiEditorRowViewInfo::CalculateAutoHeight(int RecordIndex, int Width, TcxvgCustomViewInfo* AViewInfo)
{
    ViewInfo = AViewInfo;
    auto* Multi = static_cast<TcxCustomMultiEditorRow*>(Row);
    std::vector<TRect> Rects;
    GetEditorRects(Multi, TRect{0, 0, Width, 0}, static_cast<TcxMultiEditorRowHeaderInfo*>(HeaderInfo.get())->SeparatorInfo.Width,
                   Rects);
    int Result = -1;
    const int N = std::min(static_cast<int>(Rects.size()), Multi->GetEditContainerCount());
    for (int J = 0; J < N; ++J) {
        TcxRowValueInfo* Cell = GetValueInfo(nullptr, J, RecordIndex);
        if (!Cell) continue;
        Cell->SetBounds(TRect{0, 0, RectWidth(Rects[static_cast<size_t>(J)]), 0}, AViewInfo->ClipRect);
        Result = std::max(Result, Cell->CalculateCellHeight());
    }
    // A row without editors has made no value list.
    if (ValuesInfo) ValuesInfo->TrimTo(AViewInfo->GetRecordCount() * N);
    return Result;
}
