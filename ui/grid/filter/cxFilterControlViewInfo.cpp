// The filter control's layout and painting: rows one row height high,
// indented by level, each a button and its parts; values drawn by the value
// editors' own view infos; the add-condition button below the last row.
#include <algorithm>

#include "platform/classes/ClassRefs.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Kernel.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/grid/filter/cxFilterControl.h"

using namespace cxFilterControlRows;

namespace {

// The brush and its bitmap are shared by all filter controls. They exist from StartFilterControl
// until StopFilterControl; PaintLevelLines fills with the brush without checking it.
HBITMAP LevelLineBitmap = nullptr;
HBRUSH LevelLineBrush = nullptr;

// Moves R so that it is centred vertically in AContainer.
void CentreVertically(TRect& R, const TRect& AContainer)
{
    // The height is kept and the spare space is halved. A 21 high rectangle in a container from 0
    // to 30 gets top 4 and bottom 25; one taller than its container sticks out at both ends.
    const int Height = R.bottom - R.top;
    R.top = AContainer.top + (AContainer.bottom - AContainer.top - Height) / 2;
    R.bottom = R.top + Height;
}

// Leaves AFont assigned to the canvas, so a caller that measures or draws in another font
// afterwards has to assign that font again.
TSize TextSizeIn(TcxCanvas* ACanvas, TFont* AFont, const String& AText)
{
    ACanvas->GetFont()->Assign(AFont);
    return ACanvas->TextExtent(AText);
}

// A rectangle of AWidth x AHeight at ALeft, centred vertically in ARow.
TRect PartBounds(int ALeft, int AWidth, int AHeight, const TRect& ARow)
{
    TRect R{ALeft, 0, ALeft + AWidth, AHeight};
    CentreVertically(R, ARow);
    return R;
}

// PtInRect leaves out the right and bottom edges, so an empty rectangle contains no point. Parts
// that are not shown are given an empty rectangle and so can't be hit.
bool Contains(const TRect& R, const TPoint& P) { return PtInRect(&R, P) != 0; }

bool IsInOperator(TcxConditionOperator Op) { return Op == coInList || Op == coNotInList; }
bool IsBetweenOperator(TcxConditionOperator Op) { return Op == coBetween || Op == coNotBetween; }

}  // namespace

void StartFilterControl()
{
    // Black where x and y are both even or both odd (a 0 bit takes the text colour).
    static const WORD Rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    // Scan lines of a CreateBitmap bitmap are word aligned, hence a WORD for each row of eight
    // pixels. At one bit per pixel the brush has no colours of its own; PaintLevelLines sets them
    // on the device context.
    LevelLineBitmap = CreateBitmap(8, 8, 1, 1, Rows);
    LevelLineBrush = CreatePatternBrush(LevelLineBitmap);
    RegisterClass(ClassOf<TcxFilterControl>());
}

void StopFilterControl()
{
    UnRegisterClass(ClassOf<TcxFilterControl>());
    // Deleting a pattern brush does not delete the bitmap it was made from, so each handle is
    // freed separately. Clearing them makes a second call skip the deletes.
    if (LevelLineBrush) DeleteObject(LevelLineBrush);
    if (LevelLineBitmap) DeleteObject(LevelLineBitmap);
    LevelLineBrush = nullptr;
    LevelLineBitmap = nullptr;
}

// ---- rows ---------------------------------------------------------------------------------

namespace cxFilterControlRows {

// Measured from the row's left edge, so horizontal scrolling does not change it. The 5 covers the
// 4 pixel gap before the button and one spare pixel: a 24 wide button at indent 30 gives 59.
int TcxCustomRowViewInfo::GetWidth() { return ButtonBounds.right - ButtonBounds.left + Indent + 5; }

// Relies on RowHeight and PartsEnabled, which the view info sets before it lays out any row. The
// derived classes call this first because their parts are placed to the right of ButtonBounds.
void TcxCustomRowViewInfo::Calculate(const TRect& ABounds)
{
    TcxFilterControlViewInfo* ViewInfo = FControl->GetViewInfo();
    TcxCanvas* Canvas = ViewInfo->GetCanvas();
    RowBounds = ABounds;
    Level = GetLevel();
    // The root, which has no parent, carries a text caption; rows below it show dots.
    ButtonText = FParent ? String("...") : GetLocalizedString("过滤条件");
    Indent = ViewInfo->RowHeight * Level;
    Canvas->GetFont()->Assign(FControl->GetFont());
    // The root's button is as wide as its caption plus two digits. The others are three digits
    // wide whatever their text, so they are all alike, and PaintLevelLines uses that width to find
    // the parent's line.
    const int Width = FParent ? Canvas->TextWidth("0") * 3 : Canvas->TextWidth(ButtonText + "00");
    // Four pixels less than the row height leaves two pixels free above and below the button.
    ButtonBounds = PartBounds(ABounds.left + Indent + 4, Width, ViewInfo->RowHeight - 4, ABounds);
    const TcxFilterControlPartInfo& Focused = FControl->GetFocusedInfo();
    const TcxFilterControlPartInfo& Hot = FControl->GetHotInfo();
    // The order sets the priority: disabled beats focused, and focused beats hot, so a focused
    // button under the mouse is still drawn as cxbsDefault.
    if (!ViewInfo->PartsEnabled)
        ButtonState = cxbsDisabled;
    else if (Focused.Row == this && Focused.Part == fcpRowButton)
        ButtonState = cxbsDefault;
    else if (FControl->IsHotTrackActive() && Hot.Row == this && Hot.Part == fcpRowButton)
        ButtonState = cxbsHot;
    else
        ButtonState = cxbsNormal;
}

// On a miss APart keeps the caller's value. The overrides depend on this: they go on to their own
// parts only while it is still fcpNone.
void TcxCustomRowViewInfo::GetHitTestInfo(const TPoint& P, TcxFilterControlPart& APart, int&)
{
    if (Contains(ButtonBounds, P)) APart = fcpRowButton;
}

// The 16 is the two gaps of 8 pixels, before the operator and before the caption.
int TcxGroupViewInfo::GetWidth()
{
    return TcxCustomRowViewInfo::GetWidth() + (BoolOperatorBounds.right - BoolOperatorBounds.left) +
           (CaptionBounds.right - CaptionBounds.left) + 16;
}

void TcxGroupViewInfo::Calculate(const TRect& ABounds)
{
    TcxCustomRowViewInfo::Calculate(ABounds);
    TcxCanvas* Canvas = FControl->GetViewInfo()->GetCanvas();
    GetBoolOperatorCaption(BoolOperator, BoolOperatorText);
    const TSize Op = TextSizeIn(Canvas, FControl->GetFontBoolOperator(), BoolOperatorText);
    // The 2 extra pixels each way leave a one pixel margin round the text; PaintRow draws the
    // operator one pixel in from the left and top.
    BoolOperatorBounds = PartBounds(ButtonBounds.right + 8, Op.cx + 2, Op.cy + 2, ABounds);
    const TSize Text = TextSizeIn(Canvas, FControl->GetFont(), Caption);
    CaptionBounds = PartBounds(BoolOperatorBounds.right + 8, Text.cx + 2, Text.cy + 2, ABounds);
}

// The caption is not a part of its own: a point on it leaves APart at fcpNone.
void TcxGroupViewInfo::GetHitTestInfo(const TPoint& P, TcxFilterControlPart& APart, int& AValueIndex)
{
    TcxCustomRowViewInfo::GetHitTestInfo(P, APart, AValueIndex);
    if (APart == fcpNone && Contains(BoolOperatorBounds, P)) APart = fcpBoolOperator;
}

// The 16 is the gaps before the item and before the operator. The gap before the values is already
// in FValues->GetWidth, which measures from the operator's right edge.
int TcxConditionViewInfo::GetWidth()
{
    return TcxCustomRowViewInfo::GetWidth() + (ItemBounds.right - ItemBounds.left) +
           (OperatorBounds.right - OperatorBounds.left) + FValues->GetWidth() + 16;
}

// The parts are laid out from left to right, each starting at the right edge of the one before.
// FValues->Calculate reads OperatorBounds and RowBounds, so it has to come last.
void TcxConditionViewInfo::Calculate(const TRect& ABounds)
{
    TcxCustomRowViewInfo::Calculate(ABounds);
    TcxCanvas* Canvas = FControl->GetViewInfo()->GetCanvas();
    const TSize Item = TextSizeIn(Canvas, FControl->GetFontItem(), ItemText);
    ItemBounds = PartBounds(ButtonBounds.right + 8, Item.cx + 2, Item.cy + 2, ABounds);
    GetFilterOperatorCaption(Operator, OperatorText);
    const TSize Op = TextSizeIn(Canvas, FControl->GetFontCondition(), OperatorText);
    OperatorBounds = PartBounds(ItemBounds.right + 8, Op.cx + 2, Op.cy + 2, ABounds);
    if (HasValues())
        FValues->Calculate();
    else
        FValues->AddButtonBounds = TRect{};   // no "+" left where it stood
}

void TcxConditionViewInfo::GetHitTestInfo(const TPoint& P, TcxFilterControlPart& APart, int& AValueIndex)
{
    TcxCustomRowViewInfo::GetHitTestInfo(P, APart, AValueIndex);
    if (APart != fcpNone) return;
    // The values are asked only when the operator takes some; otherwise their bounds may be left
    // over from an earlier operator.
    if (Contains(ItemBounds, P))
        APart = fcpItem;
    else if (Contains(OperatorBounds, P))
        APart = fcpOperator;
    else if (HasValues())
        FValues->GetHitTestInfo(P, APart, AValueIndex);
}

int TcxValuesViewInfo::GetWidth()
{
    if (!FCondition->HasValues() || GetCount() == 0) return 0;
    // With a list operator the last thing in the row is the add button, which stands beyond the
    // closing bracket; otherwise it is the last value.
    const int Right = IsInOperator(FCondition->Operator) ? AddButtonBounds.right : GetValue(GetCount() - 1)->ValueBounds.right;
    return Right - FCondition->OperatorBounds.right;
}

// Places the values from left to right, with X as the running left edge. Each value gets a new
// view info holding its size, colours and drawn text, which PaintRow later paints without
// measuring again.
void TcxValuesViewInfo::Calculate()
{
    TcxCustomFilterControl* Control = FCondition->GetControl();
    TcxFilterControlViewInfo* ViewInfo = Control->GetViewInfo();
    TcxCanvas* Canvas = ViewInfo->GetCanvas();
    TcxCustomEditStyle* Style = Control->GetValueStyle();
    const TcxConditionOperator Op = FCondition->Operator;
    int X = FCondition->OperatorBounds.right + 8;
    Separator.clear();
    if (IsBetweenOperator(Op)) Separator = GetLocalizedString("并且");
    if (IsInOperator(Op)) {
        // Keeps room for the opening bracket, which PaintRow draws into this gap.
        X += TextSizeIn(Canvas, Control->GetFontValue(), "(").cx;
        Separator = ", ";
    }
    const int SeparatorWidth = TextSizeIn(Canvas, Control->GetFontValue(), Separator).cx;
    const TcxFilterControlPartInfo& Hot = Control->GetHotInfo();
    const TcxFilterControlPartInfo& Focused = Control->GetFocusedInfo();
    for (int I = 0; I < GetCount(); ++I) {
        TcxValueInfo* Value = GetValue(I);
        const bool IsNull = VarIsNull(Value->Value);
        // A null value is laid out with the fallback properties and the control's null string,
        // because there is no value for the condition's own properties to show.
        TcxCustomEditProperties* Properties =
            IsNull ? static_cast<TcxCustomEditProperties*>(Control->GetFallbackProperties()) : FCondition->ValueProperties.get();
        // For a value that is not null, the filter helper decides whether its stored display text
        // or the raw value is drawn.
        const Variant Drawn = IsNull ? Variant(Control->GetNullString())
                              : FCondition->FilterHelper->ShowsDisplayText() ? Variant(Value->DisplayText)
                                                                              : Value->Value;
        // Released at the end of this pass, so nothing in between may continue or return early.
        Properties->LockUpdate(true);
        // The view info is replaced at each layout, so a pointer to the old one must not be kept
        // across a Calculate.
        Value->ViewInfo.reset(CreateAs<TcxCustomEditViewInfo>(Properties->GetViewInfoClass()));
        // A hot value counts only while no part list is open; a focused one counts only while the
        // control has the focus. Both need hot tracking to be active.
        const bool Highlighted =
            Control->IsHotTrackActive() &&
            ((Hot.Row == FCondition && Hot.Part == fcpValue && Hot.ValueIndex == I && Control->GetOpenPartList() == 0) ||
             (Control->IsFocusedWithin() && Focused.Row == FCondition && Focused.Part == fcpValue &&
              Focused.ValueIndex == I));
        // One style object serves all the values, so its colours and button setting are set anew
        // for each value; otherwise a highlighted value would pass its look on to the next.
        Style->SetTextColor(Control->GetFontValue()->GetColor());
        Style->SetButtonTransparency(Highlighted ? ebtNone : ebtHideInactive);
        std::unique_ptr<TcxCustomEditViewData> ViewData(Properties->CreateViewData(Style, true));
        ViewData->Enabled = ViewInfo->PartsEnabled;
        TcxEditSizeProperties SizeProperties;
        SizeProperties.MaxLineCount = 1;
        TSize Size{0, 0};
        Canvas->GetFont()->Assign(Control->GetFontValue());
        ViewData->GetEditSize(Canvas, Drawn, SizeProperties, Value->ViewInfo.get(), Size);
        // Widened before the bounds are made, so that a short value still gets at least the width
        // of 12 digits while highlighted. The values after it move right.
        if (Highlighted) Size.cx = std::max(Size.cx, ViewInfo->MinValueWidth);
        Value->ValueBounds = PartBounds(X, Size.cx, Size.cy, FCondition->RowBounds);
        Style->SetColor(Highlighted ? clWindow : Control->GetColor());
        ViewData->EditValueToDrawValue(Canvas, Drawn, Value->ViewInfo.get());
        ViewData->Calculate(Canvas, Value->ValueBounds, TPoint{-1, -1}, cmbNone, TShiftState(), Value->ViewInfo.get(),
                            false);
        Properties->LockUpdate(false);
        // With a value 60 wide at X 100 and a separator 10 wide, the next value starts at 178.
        // Operators without a separator leave a gap of 4.
        X += Size.cx + (IsBetweenOperator(Op) || IsInOperator(Op) ? SeparatorWidth + 8 : 4);
    }
    // Cleared first, so that a list that is empty or an operator that takes no list leaves no
    // button to hit.
    AddButtonBounds = TRect{};
    if (!IsInOperator(Op) || GetCount() == 0) return;
    // The text measured is the closing bracket and one digit, the digit serving as the gap between
    // bracket and button.
    const int Left = GetValue(GetCount() - 1)->ValueBounds.right + TextSizeIn(Canvas, Control->GetFontValue(), ")0").cx;
    const int Width = TextSizeIn(Canvas, Control->GetFontValue(), "000").cx;
    AddButtonBounds = PartBounds(Left, Width, ViewInfo->RowHeight - 4, FCondition->RowBounds);
    if (!ViewInfo->PartsEnabled)
        AddButtonState = cxbsDisabled;
    else if (Focused.Row == FCondition && Focused.Part == fcpAddValue)
        AddButtonState = cxbsDefault;
    else if (Control->IsHotTrackActive() && Hot.Row == FCondition && Hot.Part == fcpAddValue)
        AddButtonState = cxbsHot;
    else
        AddButtonState = cxbsNormal;
}

// A miss leaves both results as they were, so a point on a bracket or separator gives the row
// without a part.
void TcxValuesViewInfo::GetHitTestInfo(const TPoint& P, TcxFilterControlPart& APart, int& AValueIndex)
{
    if (Contains(AddButtonBounds, P)) {
        APart = fcpAddValue;
        return;
    }
    for (int I = 0; I < GetCount(); ++I) {
        if (!Contains(GetValue(I)->ValueBounds, P)) continue;
        APart = fcpValue;
        AValueIndex = I;
        return;
    }
}

}  // namespace cxFilterControlRows

// ---- the view info ------------------------------------------------------------------------------

TcxFilterControlViewInfo::TcxFilterControlViewInfo(TcxCustomFilterControl* AControl)
    : FControl(AControl), FBitmap(std::make_unique<TBitmap>())
{
    FBitmap->SetPixelFormat(pfDevice);
    FCanvas = std::make_unique<TcxCanvas>(FBitmap->GetCanvas());
    FPainter.reset(CreatePainter());
    AddConditionCaption = GetLocalizedString("按此按钮添加新条件");
}

TcxFilterControlViewInfo::~TcxFilterControlViewInfo() = default;

// Hands over a new object; the constructor stores it in FPainter, which owns it.
TcxFilterControlPainter* TcxFilterControlViewInfo::CreatePainter() { return new TcxFilterControlPainter(FControl); }

// Sets the shared measures first, then lays out the rows, then the add-condition button, since
// each stage reads the results of the one before. There must be at least one row, because the last
// one is used without a check.
void TcxFilterControlViewInfo::Calculate()
{
    // At least one pixel each way, so the bitmap is never empty even when the control has no size.
    FBitmap->SetSize(std::max(FControl->GetWidth(), 1), std::max(FControl->GetHeight(), 1));
    PartsEnabled = FControl->HasItems() && FControl->GetEnabled();
    RowHeight = FCanvas->FontHeight(FControl->GetFont());
    for (TFont* Font : {FControl->GetFontBoolOperator(), FControl->GetFontItem(), FControl->GetFontCondition()})
        RowHeight = std::max(RowHeight, FCanvas->FontHeight(Font));
    FCanvas->GetFont()->Assign(FControl->GetFont());
    MinValueWidth = 12 * FCanvas->TextWidth("0");
    TcxEditSizeProperties SizeProperties;
    SizeProperties.MaxLineCount = 1;
    SizeProperties.Width = 10;
    TSize EditSize{0, 0};
    FControl->GetFallbackProperties()->GetEditSize(FCanvas.get(), FControl->GetValueStyle(), true, Variant(String("Yy")),
                                                   SizeProperties, EditSize);
    // The tallest of the part fonts and a one-line edit, plus half as much again for spacing.
    // Fonts of 16 and an edit of 20 give 30; MulDiv rounds, so 21 gives 32.
    RowHeight = MulDiv(std::max(RowHeight, static_cast<int>(EditSize.cy)), 3, 2);

    TRect Client;
    FControl->GetClientBounds(Client);
    // Scrolling is built into the bounds. With FLeftPos 40 the rows start 40 pixels left of the
    // client area; with top row 3 and rows 30 high, the first row starts 90 pixels above it.
    TRect R{Client.left - FControl->GetLeftPos(), Client.top, Client.right, Client.top + RowHeight};
    OffsetRect(&R, 0, -FControl->GetTopRowIndex() * RowHeight);
    WidestRowWidth = 0;
    // Rows out of view are laid out too: the horizontal scroll range needs the widest of all rows,
    // and the button below needs the last one.
    for (int I = 0; I < FControl->GetRowCount(); ++I) {
        TcxCustomRowViewInfo* Row = FControl->GetRow(I);
        Row->Calculate(R);
        WidestRowWidth = std::max(WidestRowWidth, Row->GetWidth());
        OffsetRect(&R, 0, RowHeight);
    }
    TcxCustomRowViewInfo* Last = FControl->GetRow(FControl->GetRowCount() - 1);
    FCanvas->GetFont()->Assign(FControl->GetFont());
    const int Width = FCanvas->TextWidth(AddConditionCaption + "00");
    // After the loop R is the place of the row after the last, so the button takes that line, at
    // the last row's indent.
    AddConditionBounds = PartBounds(R.left + Last->Indent + 4, Width, RowHeight - 4, R);
    WidestRowWidth = std::max(WidestRowWidth, Width + Last->Indent + 4);
    // Comes last because the focus rectangle it works out is taken from the bounds just laid out.
    UpdateAddConditionState();
}

// Needs only the last layout, so it can run without a new one. It refreshes the add-condition
// button and the focus rectangle, not the states of the row buttons, which are set in each row's
// Calculate.
void TcxFilterControlViewInfo::UpdateAddConditionState()
{
    const TcxFilterControlPartInfo& Hot = FControl->GetHotInfo();
    if (!PartsEnabled)
        AddConditionState = cxbsDisabled;
    else if (FControl->GetFocusedInfo().Part == fcpAddCondition)
        AddConditionState = cxbsDefault;
    else if (FControl->IsHotTrackActive() && Hot.Part == fcpAddCondition)
        AddConditionState = cxbsHot;
    else
        AddConditionState = cxbsNormal;
    CalcFocusRect();
}

void TcxFilterControlViewInfo::CalcFocusRect()
{
    TRect Client;
    FControl->GetClientBounds(Client);
    // With no items to filter by there is no part to frame, so the frame goes round the whole
    // client area, two pixels in.
    if (!FControl->HasItems()) {
        FocusRect = Client;
        InflateRect(&FocusRect, -2, -2);
        return;
    }
    FocusRect = TRect{};
    const TcxFilterControlPartInfo& Focused = FControl->GetFocusedInfo();
    TcxCustomRowViewInfo* Row = Focused.Row;
    if (!Row) return;
    switch (Focused.Part) {
    case fcpBoolOperator:
        // The row's kind is checked before the cast, so a part that doesn't fit the focused row
        // gives no rectangle instead of a read through the wrong type.
        if (Row->IsGroup()) FocusRect = static_cast<TcxGroupViewInfo*>(Row)->BoolOperatorBounds;
        break;
    case fcpItem:
        if (!Row->IsGroup()) FocusRect = static_cast<TcxConditionViewInfo*>(Row)->ItemBounds;
        break;
    case fcpOperator:
        if (!Row->IsGroup()) FocusRect = static_cast<TcxConditionViewInfo*>(Row)->OperatorBounds;
        break;
    case fcpValue:
        if (!Row->IsGroup()) {
            TcxValuesViewInfo* Values = static_cast<TcxConditionViewInfo*>(Row)->GetValues();
            // The index is checked against the present count, so a focus on a value that is no
            // longer there shows no frame.
            if (Focused.ValueIndex >= 0 && Focused.ValueIndex < Values->GetCount())
                FocusRect = Values->GetValue(Focused.ValueIndex)->ValueBounds;
        }
        break;
    // The buttons show the focus through their cxbsDefault state and get no frame.
    default:
        return;
    }
    // Without the check an empty rectangle would grow to two by two pixels and be drawn at the
    // corner.
    if (!IsRectEmpty(&FocusRect)) InflateRect(&FocusRect, 1, 1);
}

void TcxFilterControlViewInfo::GetHitTestInfo(TShiftState AShift, const TPoint& P, TcxFilterControlPartInfo& AInfo)
{
    AInfo = TcxFilterControlPartInfo{};
    AInfo.MousePoint = P;
    AInfo.Shift = AShift;
    // Row starts as the focused row, or else the root, so a point outside all rows still reports a
    // row to act on; Part then tells that nothing was hit.
    AInfo.Row = FControl->GetFocusedRow() ? FControl->GetFocusedRow() : FControl->GetRoot();
    TRect Client;
    FControl->GetClientBounds(Client);
    if (!Contains(Client, P)) return;
    if (Contains(AddConditionBounds, P)) {
        AInfo.Part = fcpAddCondition;
        return;
    }
    // Rows before the top one lie above the client area and are skipped.
    for (int I = std::max(FControl->GetTopRowIndex(), 0); I < FControl->GetRowCount(); ++I) {
        TcxCustomRowViewInfo* Row = FControl->GetRow(I);
        if (!Contains(Row->RowBounds, P)) continue;
        AInfo.Row = Row;
        Row->GetHitTestInfo(P, AInfo.Part, AInfo.ValueIndex);
        return;
    }
}

// Draws the last layout into the bitmap and copies it to the control in one step, which avoids
// flicker. Nothing is measured here, so a change to rows or fonts shows only after Calculate.
void TcxFilterControlViewInfo::Paint()
{
    TRect Client;
    FControl->GetClientBounds(Client);
    FCanvas->SetBrushColor(FControl->GetColor());
    FCanvas->FillRect(Client);
    for (int I = std::max(FControl->GetTopRowIndex(), 0); I < FControl->GetRowCount(); ++I) {
        TcxCustomRowViewInfo* Row = FControl->GetRow(I);
        // Rows run from top to bottom, so all rows after the first one below the client area are
        // out of view too.
        if (Row->RowBounds.top > Client.bottom) break;
        FPainter->PaintRow(Row);
    }
    TcxLookAndFeelPainterClass Painter = FControl->GetLookAndFeel()->GetPainter();
    FCanvas->GetFont()->Assign(FControl->GetFont());
    Painter->PaintButton(FCanvas.get(), AddConditionBounds, AddConditionCaption, AddConditionState);
    if (!IsRectEmpty(&FocusRect) && FControl->IsFocusedWithin()) FCanvas->DrawFocusRect(FocusRect);
    TRect Bounds{0, 0, FControl->GetWidth(), FControl->GetHeight()};
    // Painted after the rows, so a row reaching past the client area can't cover the border.
    Painter->PaintControlBorder(FCanvas.get(), Bounds);
    TCanvas* Target = FControl->GetCxCanvas()->GetCanvas();
    BitBlt(Target->GetHandle(), 0, 0, FControl->GetWidth(), FControl->GetHeight(), FBitmap->GetCanvas()->GetHandle(), 0, 0,
           SRCCOPY);
}

// ---- painting a row -----------------------------------------------------------------------------

void TcxFilterControlPainter::PaintText(TcxCanvas* ACanvas, TFont* AFont, int X, int Y, const String& AText)
{
    TCanvas* Canvas = ACanvas->GetCanvas();
    Canvas->GetFont()->Assign(AFont);
    // The clear brush keeps the text's background unpainted. With a solid one the second, shadow
    // copy would wipe out parts of the light copy beneath it.
    Canvas->GetBrush()->SetStyle(bsClear);
    if (!FControl->GetViewInfo()->PartsEnabled) {
        // Embossed: a light copy a pixel down and right beneath the shadow.
        Canvas->GetFont()->SetColor(clBtnHighlight);
        Canvas->TextOut(X + 1, Y + 1, AText);
        Canvas->GetFont()->SetColor(clBtnShadow);
    }
    Canvas->TextOut(X, Y, AText);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

// Paints from the bounds, texts and states that Calculate left in the row. The row's own
// background is filled first, then come the button, the parts and last the level lines.
void TcxFilterControlPainter::PaintRow(TcxCustomRowViewInfo* ARow)
{
    TcxFilterControlViewInfo* ViewInfo = FControl->GetViewInfo();
    TcxCanvas* Canvas = ViewInfo->GetCanvas();
    TcxLookAndFeelPainterClass Painter = FControl->GetLookAndFeel()->GetPainter();
    Canvas->SetBrushColor(FControl->GetColor());
    Canvas->FillRect(ARow->RowBounds);
    Canvas->GetFont()->Assign(FControl->GetFont());
    Painter->PaintButton(Canvas, ARow->ButtonBounds, ARow->ButtonText, ARow->ButtonState);
    if (ARow->IsGroup()) {
        auto* Group = static_cast<TcxGroupViewInfo*>(ARow);
        PaintText(Canvas, FControl->GetFont(), Group->CaptionBounds.left, Group->CaptionBounds.top + 1, Group->Caption);
        PaintText(Canvas, FControl->GetFontBoolOperator(), Group->BoolOperatorBounds.left + 1,
                  Group->BoolOperatorBounds.top + 1, Group->BoolOperatorText);
    } else {
        auto* Condition = static_cast<TcxConditionViewInfo*>(ARow);
        PaintText(Canvas, FControl->GetFontItem(), Condition->ItemBounds.left + 1, Condition->ItemBounds.top + 1,
                  Condition->ItemText);
        PaintText(Canvas, FControl->GetFontCondition(), Condition->OperatorBounds.left + 1,
                  Condition->OperatorBounds.top + 1, Condition->OperatorText);
        if (Condition->HasValues()) {
            TcxValuesViewInfo* Values = Condition->GetValues();
            for (int I = 0; I < Values->GetCount(); ++I)
                if (Values->GetValue(I)->ViewInfo) Values->GetValue(I)->ViewInfo->Paint(Canvas);
            const int Last = Values->GetCount() - 1;
            TCanvas* Plain = Canvas->GetCanvas();
            if (IsBetweenOperator(Condition->Operator)) {
                Plain->GetFont()->Assign(FControl->GetFontCondition());
                Plain->GetBrush()->SetColor(FControl->GetColor());
                // Stops before the last value, as separators stand only between two values.
                for (int I = 0; I < Last; ++I) {
                    const TRect& R = Values->GetValue(I)->ValueBounds;
                    Plain->TextOut(R.right + 4, R.top + 1, Values->Separator);
                }
            } else if (IsInOperator(Condition->Operator) && Last >= 0) {
                Plain->GetFont()->Assign(FControl->GetFontValue());
                Plain->GetBrush()->SetColor(FControl->GetColor());
                for (int I = 0; I < Last; ++I) {
                    const TRect& R = Values->GetValue(I)->ValueBounds;
                    Plain->TextOut(R.right + 2, R.top + 1, Values->Separator);
                }
                // Goes into the gap left by the layout: with the operator ending at 100 and a
                // bracket 5 wide, it is drawn at 104 and the first value starts at 113.
                Plain->TextOut(Condition->OperatorBounds.right + 4, Condition->OperatorBounds.top, "(");
                const TRect& LastBounds = Values->GetValue(Last)->ValueBounds;
                Plain->TextOut(LastBounds.right + 3, LastBounds.top + 1, ")");
                // The value font was set for the brackets, so the control's own font is put back
                // before the button is drawn.
                Canvas->GetFont()->Assign(FControl->GetFont());
                Painter->PaintButton(Canvas, Values->AddButtonBounds, "+", Values->AddButtonState);
            }
        }
    }
    // A level above 0 means the row has a parent, which PaintLevelLines uses without a check.
    if (FControl->GetShowLevelLines() && ARow->Level > 0) PaintLevelLines(Canvas, ARow);
}

// Draws this row's share of the tree: the branch from the parent's line to the button, and the
// lines of outer groups passing through. Put together, the rows' pieces form unbroken lines.
void TcxFilterControlPainter::PaintLevelLines(TcxCanvas* ACanvas, TcxCustomRowViewInfo* ARow)
{
    HDC DC = ACanvas->GetCanvas()->GetHandle();
    // In a one-bit pattern brush the 1 bits take the background colour and the 0 bits the text
    // colour. The lines thus come out as dark shadow dots on the control's own colour.
    const COLORREF OldBack = SetBkColor(DC, ColorToRGB(cl3DDkShadow));
    const COLORREF OldText = SetTextColor(DC, ColorToRGB(FControl->GetColor()));
    auto Line = [&](int Left, int Top, int Width, int Height) {
        const TRect R{Left, Top, Left + Width, Top + Height};
        FillRect(DC, &R, LevelLineBrush);
    };
    const int W = ARow->ButtonBounds.right - ARow->ButtonBounds.left;
    const int H = FControl->GetViewInfo()->RowHeight / 2;
    const int Top = ARow->RowBounds.top;
    TcxGroupViewInfo* Parent = ARow->GetParent();
    // Half of this row's button width is used, not the parent's, because the root's button is
    // wider. A parent button at 4 and a width of 24 put the line at 16.
    const int X = Parent->ButtonBounds.left + W / 2;
    Line(X, Top, 1, H);
    // The lower half is drawn only if a sibling follows. The extra pixel covers an odd row height:
    // 31 gives halves of 15 and 16. With an even height it runs one pixel into the next row, whose
    // background is painted later.
    if (!ARow->IsLastChild()) Line(X, Top + H, 1, H + 1);
    // Stops 3 pixels short of the button: from 16 to a button at 34 the line is 15 long.
    Line(X, Top + H, ARow->ButtonBounds.left - 3 - X, 1);
    // Goes up through the ancestors below the root. One with a later sibling has a line that must
    // continue down past this row, so it is drawn at full row height.
    for (TcxGroupViewInfo* G = Parent; G && G->GetParent(); G = G->GetParent())
        if (!G->IsLastChild()) Line(G->GetParent()->ButtonBounds.left + W / 2, Top, 1, FControl->GetViewInfo()->RowHeight);
    SetBkColor(DC, OldBack);
    SetTextColor(DC, OldText);
}

// ---- the control's own layout and painting ------------------------------------------------------

void TcxCustomFilterControl::Refresh()
{
    // A call that comes while updates are locked, or from within a layout, is dropped and not
    // remembered.
    if (FLockCount > 0 || FInLayout || IsBeingDestroyed()) return;
    if (GetComponentState().Contains(csLoading) || !HandleAllocated()) return;
    // An open part list puts off the layout, so the parts stay where they are while the user
    // chooses.
    if (FPartList && FPartList->GetDroppedDown()) return;
    FInLayout = true;
    // The flag is cleared on each way out, including an exception; if it stayed set, no later
    // Refresh would do anything.
    auto Done = guard::on_exit([this] { FInLayout = false; });
    RecalculateLayout();
}

// Takes up empty space after rows were removed or the control grew. It compares laid out bounds,
// so Calculate must have run just before.
void TcxCustomFilterControl::ScrollBackIfNeeded()
{
    TRect Client;
    GetClientBounds(Client);
    // Each step moves the rows down by one height and needs a new layout to see the new space.
    // With client bottom 300, button bottom 200 and rows 30 high, it goes back three rows: free
    // space is 100, 70, 40, then 10.
    while (FTopRowIndex > 0 && Client.bottom - FViewInfo->AddConditionBounds.bottom >= FViewInfo->RowHeight + 2) {
        --FTopRowIndex;
        FViewInfo->Calculate();
    }
    if (FLeftPos > 0) {
        // The unused width right of the widest row. With client right 400, FLeftPos 100 and a
        // widest row of 450 it is 48, so FLeftPos becomes 52.
        const int Slack = Client.right + FLeftPos - FViewInfo->WidestRowWidth - 2;
        if (Slack > 0) {
            FLeftPos = std::max(0, FLeftPos - Slack);
            FViewInfo->Calculate();
        }
    }
}

// The order matters: scrolling back needs the new bounds, and the scroll bars need the final
// positions and widths.
void TcxCustomFilterControl::RecalculateLayout()
{
    FViewInfo->Calculate();
    ScrollBackIfNeeded();
    RefreshScrollBars();
    Invalidate();
}

void TcxCustomFilterControl::Paint() { FViewInfo->Paint(); }

// The thickness comes from the current look and feel, which is one reason why LookAndFeelChanged
// does a full layout and not just a repaint.
int TcxCustomFilterControl::GetBorderSize() { return GetLookAndFeel()->GetPainter()->BorderThickness(); }

void TcxCustomFilterControl::InitControl()
{
    TcxControl::InitControl();
    if (FPartList) FPartList->SetParent(this);
    LoadTexts();
}

void TcxCustomFilterControl::BoundsChanged()
{
    TcxControl::BoundsChanged();
    if (HandleAllocated()) Refresh();
}

void TcxCustomFilterControl::Loaded()
{
    TcxControl::Loaded();
    // Refresh does nothing while csLoading is set. The inherited Loaded clears it, so this call
    // has to come after.
    Refresh();
}

void TcxCustomFilterControl::HandleFontChange()
{
    TcxControl::HandleFontChange();
    // A font set on a control that is loaded without its own stream (a
    // parent's font reaching it before it is told it is loaded) leaves
    // the part fonts as they were read.
    const TComponentState State = GetComponentState();
    if (State.Contains(csLoading) && !State.Contains(csReading) && !IsDesigning()) return;
    // The lock makes the changes to several fonts count as one update.
    BeginUpdate();
    for (auto& Font : FFonts) {
        // Only name, height and character set follow the control's font; colour and style of each
        // part font stay as they are.
        Font->SetName(GetFont()->GetName());
        Font->SetHeight(GetFont()->GetHeight());
        Font->SetCharset(GetFont()->GetCharset());
    }
    EndUpdate();
}

void TcxCustomFilterControl::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Changed)
{
    TcxControl::LookAndFeelChanged(Sender, Changed);
    Refresh();
}

void TcxCustomFilterControl::SetScrollBarsParameters()
{
    const int RowHeight = FViewInfo->RowHeight;
    // Before the first layout the row height is 0 and the division below would fail.
    if (RowHeight <= 0) return;
    TRect Client;
    GetClientBounds(Client);
    // Vertical positions count rows and horizontal ones count pixels. A client 300 high with rows
    // of 30 gives a page of 9, so one row stays in view when paging.
    SetScrollBarInfo(sbVertical, 0, GetRowCount() - 1, 1, (Client.bottom - Client.top) / RowHeight - 1, FTopRowIndex,
                     true, true);
    SetScrollBarInfo(sbHorizontal, 0, FViewInfo->WidestRowWidth, 1, Client.right - Client.left, FLeftPos, true, true);
}

void TcxCustomFilterControl::SetTopRowIndex(int Value)
{
    const int RowHeight = FViewInfo->RowHeight;
    TRect Client;
    GetClientBounds(Client);
    // Before the first layout there is no row height: nothing scrolls.
    if (RowHeight <= 0)
        Value = 0;
    else
        Value = std::max(std::min(Value, GetRowCount() - (Client.bottom - Client.top) / RowHeight + 1), 0);
    // An unchanged position returns here and saves a full layout.
    if (Value == FTopRowIndex) return;
    FTopRowIndex = Value;
    Refresh();
}

void TcxCustomFilterControl::SetLeftPos(int Value)
{
    TRect Client;
    GetClientBounds(Client);
    // A widest row of 450 in a client 400 wide allows at most 51. When everything fits the limit
    // may fall below 0, and the outer max brings it back to 0.
    Value = std::max(std::min(Value, FViewInfo->WidestRowWidth - (Client.right - Client.left) + 1), 0);
    if (Value == FLeftPos) return;
    FLeftPos = Value;
    Refresh();
}

// Turns a scroll bar action into a new position. The setters clamp it, so stepping past either end
// needs no check here.
void TcxCustomFilterControl::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos)
{
    if (AScrollBarKind == sbVertical) {
        // Without a scroll bar a page counts as one row.
        const int Page = GetVScrollBar() ? GetVScrollBar()->GetPageSize() : 1;
        switch (AScrollCode) {
        case scLineUp: SetTopRowIndex(FTopRowIndex - 1); break;
        case scLineDown: SetTopRowIndex(FTopRowIndex + 1); break;
        case scPageUp: SetTopRowIndex(FTopRowIndex - Page); break;
        case scPageDown: SetTopRowIndex(FTopRowIndex + Page); break;
        case scTrack: SetTopRowIndex(AScrollPos); break;
        default: break;
        }
        // The position really reached is handed back, so the scroll bar's thumb agrees with the
        // clamped value and not with the one asked for.
        AScrollPos = FTopRowIndex;
        return;
    }
    // Horizontal scrolling counts pixels: a line step is 8, and a page is the width set in
    // SetScrollBarsParameters.
    const int Page = GetHScrollBar() ? GetHScrollBar()->GetPageSize() : 1;
    switch (AScrollCode) {
    case scLineUp: SetLeftPos(FLeftPos - 8); break;
    case scLineDown: SetLeftPos(FLeftPos + 8); break;
    case scPageUp: SetLeftPos(FLeftPos - Page); break;
    case scPageDown: SetLeftPos(FLeftPos + Page); break;
    case scTrack: SetLeftPos(AScrollPos); break;
    default: break;
    }
    AScrollPos = FLeftPos;
}
