// The layout of an editing control (client area, looks, default edit height,
// edit cells), the painter that draws it, and the control's four styles.

#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

// ---- view info ------------------------------------------------------------------------------

TcxCustomControlViewInfo::TcxCustomControlViewInfo(TObject* AControl)
    : BackgroundBrush(std::make_unique<TBrush>()), SelectionBrush(std::make_unique<TBrush>()),
      FControl(static_cast<TcxEditingControl*>(static_cast<TComponent*>(AControl)))
{
    // Asks the control for its painter class, so FControl must already be set; the initialiser
    // list above sees to that.
    CreatePainter();
    // Room for 1024 cells up front saves regrowing the list. It is no limit: push_back goes past
    // it as usual.
    FCells.reserve(1024);
}

TcxCustomControlViewInfo::~TcxCustomControlViewInfo()
{
    // Runs while the painter, the brushes and the cell list still exist, because members are
    // destroyed only after this body. A control that no longer has a controller skips the call.
    if (FControl->GetController()) FControl->GetController()->PrepareLayoutChange();
}

void TcxCustomControlViewInfo::CreatePainter()
{
    FPainter.reset(CreateAs<TcxCustomControlPainter>(FControl->GetPainterClass(), FControl));
}

void TcxCustomControlViewInfo::SetState(int Mask, bool Value)
{
    // Touches the bits in Mask and leaves the rest alone. With FState 5 and Mask 4, true keeps 5
    // and false gives 1.
    FState = Value ? FState | Mask : FState & ~Mask;
}

void TcxCustomControlViewInfo::UpdateDefaultEditHeight()
{
    DefaultEditHeight = GetDefaultEditHeight();
}

// Brings the layout up to date in two stages. Looks are reworked only when cvis_StyleInvalid is
// set, as an item does when it joins the control; the client area and the visible cells are
// reworked on every call.
void TcxCustomControlViewInfo::Calculate()
{
    TcxBrushCache* Cache = FControl->GetBrushCache();
    Cache->BeginUpdate();
    // Pairs the BeginUpdate above on every way out, so an exception from a cell cannot leave the
    // brush cache in its update state.
    auto End = guard::on_exit([Cache] { Cache->EndUpdate(); });
    if (GetState(cvis_StyleInvalid)) {
        // Cleared before the work, so a request to rework the styles that arrives during the steps
        // below stays set for the next Calculate.
        SetState(cvis_StyleInvalid, false);
        UpdateDefaultEditHeight();
        FControl->GetStyles()->GetBackgroundParams(BackgroundParams);
        BackgroundBrush->SetColor(BackgroundParams.Color);
        UpdateSelectionParams();
        FControl->Invalidate();
    }
    // Must come before anything is clipped or painted: SetBoundsInClient clips to this rectangle,
    // and the painter fills it and tests it for visibility.
    FControl->GetClientBounds(ClientRect);
    CalculateCells();
    // Cleared last. If a cell throws on the way, the layout still counts as dirty.
    SetState(cvis_IsDirty, false);
}

// Cells with no visible part are skipped and keep what they last calculated. The list must not
// change during the loop: a Calculate that added or removed a cell would invalidate the iterator.
void TcxCustomControlViewInfo::CalculateCells()
{
    for (TcxEditCellViewInfo* Cell : FCells)
        if (Cell->Visible) Cell->Calculate();
}

void TcxCustomControlViewInfo::UpdateSelectionParams()
{
    FControl->GetStyles()->GetSelectionParams(SelectionParams);
    SelectionBrush->SetColor(SelectionParams.Color);
}

// With Recalculate the control lays everything out again. Without it the layout is taken as still
// right and just the client area is repainted, which needs a window handle.
void TcxCustomControlViewInfo::Invalidate(bool Recalculate)
{
    if (Recalculate)
        FControl->LayoutChanged();
    else if (FControl->HandleAllocated())
        FControl->InvalidateRect(ClientRect, false);
}

// Creates the cell and lists it in FCells as a plain pointer. The list does not free its cells by
// itself; RemoveEditCellViewInfo both unlists and deletes one.
TcxEditCellViewInfo* TcxCustomControlViewInfo::AddEditCellViewInfo(TClass CellClass, TObject* Owner)
{
    auto* Cell = CreateAs<TcxEditCellViewInfo>(CellClass, Owner);
    FCells.push_back(Cell);
    SetState(cvis_IsDirty, true);
    return Cell;
}

void TcxCustomControlViewInfo::RemoveEditCellViewInfo(TcxEditCellViewInfo* Cell)
{
    // A cell that is not in the list is still deleted below, so the caller must not use the
    // pointer afterwards in either case.
    auto It = std::find(FCells.begin(), FCells.end(), Cell);
    if (It != FCells.end()) FCells.erase(It);
    delete Cell;
    SetState(cvis_IsDirty, true);
}

// ---- items ----------------------------------------------------------------------------------

void TcxCustomViewInfoItem::SetBounds(const TRect& Bounds, const TRect& VisibleArea)
{
    DisplayRect = Bounds;
    // ClipRect becomes the part of Bounds inside VisibleArea, while DisplayRect keeps the full
    // size. Bounds running from 0 to 100 across an area that ends at 80 give a ClipRect ending at
    // 80 and a DisplayRect ending at 100.
    Visible = IntersectRects(ClipRect, Bounds, VisibleArea);
    // An item out of view gets an empty ClipRect, which is what the container's IsCellVisible
    // tests.
    if (!Visible) ClipRect = TRect{};
}

void TcxCustomViewInfoItem::SetBoundsInClient(const TRect& Bounds)
{
    SetBounds(Bounds, GetControlViewInfo()->ClientRect);
}

void TcxCustomViewInfoItem::SetBoundsAndCalculate(const TRect& Bounds, const TRect& VisibleArea)
{
    SetBounds(Bounds, VisibleArea);
    Calculate();
}

TcxCustomControlViewInfo* TcxCustomViewInfoItem::GetControlViewInfo()
{
    return GetControl()->GetViewInfo();
}

bool TcxCustomViewInfoItem::HasBackgroundBitmap()
{
    // A bitmap object that holds no image counts as no background.
    return ViewParams.Bitmap && !ViewParams.Bitmap->GetEmpty();
}

// Copies geometry and looks. The owner is not copied, so the item goes on belonging to its own
// control.
void TcxCustomViewInfoItem::Assign(TcxCustomViewInfoItem* Source)
{
    DisplayRect = Source->DisplayRect;
    ClipRect = Source->ClipRect;
    Visible = Source->Visible;
    ViewParams = Source->ViewParams;
}

// ---- edit cells -------------------------------------------------------------------------------

TcxEditCellViewInfo::~TcxEditCellViewInfo()
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    // The hit test controller is told that this cell is going, so that it need not keep a pointer
    // to it. The call is skipped when the item is itself being destroyed or has no controller to
    // ask.
    if (Item && !Item->GetComponentState().Contains(csDestroying) && Item->GetController())
        Item->GetController()->GetHitTestController()->ViewInfoItemDestroying(this);
    // The edit view info goes before the view data that calculated it.
    EditViewInfo.reset();
    ReleaseViewData();
}

void TcxEditCellViewInfo::SetOwnedViewData(TcxCustomEditViewData* Value)
{
    // Whatever the cell held before is let go first, so view data owned by the cell is not leaked
    // when it is replaced.
    ReleaseViewData();
    ViewData = Value;
    ViewDataOwned = true;
}

// Deletes the view data only if this cell owns it. Otherwise the pointer is borrowed from the
// item's FEditViewData, which other cells may be using, and is merely dropped.
void TcxEditCellViewInfo::ReleaseViewData()
{
    if (ViewDataOwned) delete ViewData;
    ViewData = nullptr;
    ViewDataOwned = false;
}

TcxCustomInplaceEditContainer* TcxEditCellViewInfo::GetEditContainer()
{
    // Gives null when the owner is not an edit container; Calculate, Refresh and GetControl check
    // for that.
    return dynamic_cast<TcxCustomInplaceEditContainer*>(FOwner);
}

TcxEditingControl* TcxEditCellViewInfo::GetControl()
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    return Item ? Item->GetEditingControl() : nullptr;
}

void TcxEditCellViewInfo::Assign(TcxCustomViewInfoItem* Source)
{
    TcxCustomViewInfoItem::Assign(Source);
    // Rectangles and borders are copied only from another edit cell. The value, the properties,
    // the view data and the edit view info are left as they are.
    if (auto* S = dynamic_cast<TcxEditCellViewInfo*>(Source)) {
        EditRect = S->EditRect;
        ContentRect = S->ContentRect;
        Borders = S->Borders;
    }
}

void TcxEditCellViewInfo::SetBounds(const TRect& Bounds, const TRect& VisibleArea)
{
    TcxCustomViewInfoItem::SetBounds(Bounds, VisibleArea);
    // Each border present takes one pixel off its side. A DisplayRect of (0, 0, 100, 20) with all
    // four borders gives a ContentRect of (1, 1, 99, 19). GetCellHeight in the container adds the
    // same pixels back.
    ContentRect = RectInflateSides(DisplayRect, Borders.Contains(bLeft) ? -1 : 0, Borders.Contains(bTop) ? -1 : 0,
                                   Borders.Contains(bRight) ? -1 : 0, Borders.Contains(bBottom) ? -1 : 0);
    if (!Borders.Empty()) {
        // The editor may use only what is both visible and inside the borders. If nothing is left,
        // EditRect is emptied and the content offsets are not applied.
        if (!IntersectRects(EditRect, ClipRect, ContentRect)) {
            EditRect = TRect{};
            return;
        }
    } else {
        EditRect = ClipRect;
    }
    const TRect Offsets = GetEditContentOffsets();
    // The offsets are margins between content and editor, so they are negated to shrink the
    // rectangle.
    EditRect = RectInflateSides(EditRect, -Offsets.left, -Offsets.top, -Offsets.right, -Offsets.bottom);
}

void TcxEditCellViewInfo::Calculate()
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    if (!Item) return;
    // With auto height, CalculateCellHeight has normally set up the edit view info already while
    // measuring, so it is not done twice. With a fixed height nothing did so before, and the value
    // is read here.
    if (!IsAutoHeight() || !EditViewInfo) Item->InitEditViewInfo(this);
    // The point (-1, -1) stands for a mouse outside the cell, so no part is drawn hot.
    // UpdateHotTrackState passes the real position.
    Item->CalculateEditViewInfo(CellValue, this, Point(-1, -1));
}

int TcxEditCellViewInfo::CalculateCellHeight()
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    // With fixed heights every cell takes the default edit height and nothing is measured.
    if (!IsAutoHeight() || !Item) return GetControlViewInfo()->DefaultEditHeight;
    Item->InitEditViewInfo(this);
    return Item->GetCellHeight(this);
}

bool TcxEditCellViewInfo::SetCellHeight(int Value)
{
    // The result tells the caller whether the row layout is out of date.
    const bool Changed = CellHeight != Value;
    CellHeight = Value;
    return Changed;
}

// Returns true when the cell's height changed. The cell is then neither recalculated nor repainted
// here, because its bounds are stale and the caller has to lay out again.
bool TcxEditCellViewInfo::Refresh(bool Recalculate)
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    if (!Item) return false;
    bool Result = false;
    if (Recalculate) {
        if (IsAutoHeight()) Result = SetCellHeight(CalculateCellHeight());
        if (!Result && Visible) Calculate();
    } else if (EditViewInfo) {
        // The cheap path: new colours, font and transparency go into the existing edit view info,
        // with no fresh value read and no measuring.
        GetViewParams(ViewParams);
        EditViewInfo->TextColor = ViewParams.TextColor;
        EditViewInfo->Font = ViewParams.Font;
        EditViewInfo->SetFillColor(ViewParams.Color);
        EditViewInfo->Transparent = HasBackgroundBitmap();
    }
    if (!Result) InvalidateCell(false);
    return Result;
}

void TcxEditCellViewInfo::InvalidateCell(bool Recalculate)
{
    TcxEditingControl* Control = GetControl();
    if (!Control) return;
    if (Recalculate)
        Control->LayoutChanged();
    else if (Visible && Control->HandleAllocated())
        Control->InvalidateRect(ClipRect, false);
}

TcxEditButtonTransparency TcxEditCellViewInfo::GetButtonTransparency()
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    // The item's own setting decides first; anything but always or never falls through to the
    // control's setting below.
    switch (Item->GetOptions()->GetShowEditButtons()) {
    case eisbAlways: return ebtNone;
    case eisbNever: return ebtHideInactive;
    default: break;
    }
    switch (Item->GetEditingControl()->GetOptions()->GetOptionsView()->GetShowEditButtons()) {
    case ecsbAlways: return ebtNone;
    case ecsbFocused: return IsFocused() ? ebtNone : ebtHideInactive;
    default: return ebtHideInactive;
    }
}

void TcxEditCellViewInfo::GetDisplayValue(Variant& Value)
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    const int Record = GetRecordIndex();
    // A record index outside the data, such as -1 or one equal to the record count, shows as Null
    // instead of being passed to the data controller.
    if (Record >= 0 && Record < Item->GetDataController()->GetRecordCount())
        Item->GetDisplayValue(Properties, Record, Value);
    else
        Value = Null();
}

void TcxEditCellViewInfo::GetViewParams(TcxViewParams& Params)
{
    GetControl()->GetStyles()->GetBackgroundParams(Params);
}

bool TcxEditCellViewInfo::IsFocused()
{
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    TcxCustomControlController* C = Item->GetController();
    // The item, the cell and the record must all match, since one item can have a cell in many
    // records.
    return C && C->GetFocusedItem() == Item && C->GetFocusedCellViewInfo(Item) == this &&
           C->GetFocusedRecordIndex() == GetRecordIndex();
}

int TcxEditCellViewInfo::GetMaxLineCount()
{
    return GetControl()->GetOptions()->GetOptionsView()->GetCellTextMaxLineCount();
}

bool TcxEditCellViewInfo::IsAutoHeight()
{
    return GetControl()->GetOptions()->GetOptionsView()->GetCellAutoHeight();
}

bool TcxEditCellViewInfo::IsEndEllipsis()
{
    return GetControl()->GetOptions()->GetOptionsView()->GetCellEndEllipsis();
}

TColor TcxEditCellViewInfo::GetSelectedTextColor()
{
    // Inverts red, green and blue, so 0x102030 becomes 0xEFDFCF. ColorToRGB comes first because a
    // system colour is an index, not a set of channels.
    return static_cast<TColor>(ColorToRGB(ViewParams.TextColor) ^ 0xFFFFFF);
}

TColor TcxEditCellViewInfo::GetSelectedBkColor()
{
    return static_cast<TColor>(ColorToRGB(ViewParams.Color) ^ 0xFFFFFF);
}

bool TcxEditCellViewInfo::IsHotTrack()
{
    TcxEditingControl* Control = GetControl();
    // Without properties or view data the cell has not been set up yet, so there is nothing to
    // track.
    if (!Control || Control->IsDesigning() || !Properties || !ViewData) return false;
    if (!(Properties->GetSupportedOperations() & 32)) return false;
    TcxCustomEditStyle* Style = ViewData->GetStyle();
    return Style && Style->GetLookAndFeel()->GetPainter()->ButtonTracksHot();
}

void TcxEditCellViewInfo::PrepareEditStyle()
{
    TcxCustomEditStyle* Style = GetEditContainer()->GetEditStyle();
    if (!Style) return;
    if (ViewParams.Font) Style->SetFont(ViewParams.Font);
    Style->SetColor(ViewParams.Color);
    Style->SetTextColor(ViewParams.TextColor);
    Style->SetButtonTransparency(GetButtonTransparency());
}

void TcxEditCellViewInfo::UpdateHotTrackState(const TPoint& P)
{
    if (!IsHotTrack() || !EditViewInfo) return;
    // Keeps the state before the mouse moved, so that InvalidateChanges below can compare old and
    // new and repaint what differs.
    std::unique_ptr<TcxCustomEditViewInfo> Copy(CreateAs<TcxCustomEditViewInfo>(Properties->GetViewInfoClass()));
    Copy->Assign(EditViewInfo.get());
    // The edit style belongs to the control and is shared, so it may still carry another cell's
    // colours; this cell's are put back before calculating.
    PrepareEditStyle();
    TcxCustomInplaceEditContainer* Item = GetEditContainer();
    ViewData->CalculateInRect(Item->GetControlCanvas(), EditRect, P, cmbNone, TShiftState(), EditViewInfo.get(), true);
    EditViewInfo->InvalidateChanges(GetControl(), TRect{}, Copy.get());
}

bool TcxEditCellViewInfo::NeedShowHint(TcxCanvas* Canvas, const TPoint& P, bool& PlaceBelowCursor, TRect& HintRect,
                                       bool& IsMultiLine, String& HintText)
{
    // The outputs are reset before the early return, so a caller never reads text left over from
    // an earlier hint.
    PlaceBelowCursor = false;
    HintText.clear();
    if (!Visible || !EditViewInfo) return false;
    TRect Client;
    GetControl()->GetClientBounds(Client);
    return EditViewInfo->NeedShowHintEx(Canvas, P, Client, HintText, IsMultiLine, HintRect);
}

void TcxEditCellViewInfo::GetHintPointImpl(TPoint& P)
{
    P = EditViewInfo ? Point(EditViewInfo->InnerEditRect.left, EditViewInfo->InnerEditRect.top)
                     : Point(EditRect.left, EditRect.top);
}

// ---- painter --------------------------------------------------------------------------------

TcxCustomControlPainter::TcxCustomControlPainter(TObject* AControl)
    : FControl(static_cast<TcxEditingControl*>(static_cast<TComponent*>(AControl)))
{
}

TcxCustomControlPainter::~TcxCustomControlPainter() = default;

TcxCustomControlViewInfo* TcxCustomControlPainter::GetViewInfo()
{
    return FControl->GetViewInfo();
}

TcxLookAndFeelPainterClass TcxCustomControlPainter::GetLFPainter()
{
    return FControl->GetLookAndFeel()->GetPainter();
}

void TcxCustomControlPainter::SetBuffered(bool Value)
{
    if (FBuffered == Value) return;
    FBuffered = Value;
    if (Value) {
        // The canvas wraps the bitmap's own canvas. It is therefore made after the bitmap and
        // released before it.
        FBitmap = std::make_unique<TBitmap>();
        FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->GetCanvas());
    } else {
        FBitmapCanvas.reset();
        FBitmap.reset();
    }
    GetViewInfo()->Invalidate(false);
}

void TcxCustomControlPainter::Paint()
{
    TcxCanvas* ControlCanvas = FControl->GetCxCanvas();
    TcxCustomControlViewInfo* ViewInfo = GetViewInfo();
    // Returns before the full repaint flag is looked at, so a paint that shows nothing leaves the
    // flag set for the next one.
    if (!ControlCanvas->RectVisible(ViewInfo->ClientRect)) return;
    FCanvas = ControlCanvas;
    if (FBuffered) {
        // Sized at each paint, so the buffer follows the control when it is resized.
        FBitmap->SetSize(FControl->GetWidth(), FControl->GetHeight());
        // A full repaint must refresh the whole buffer, so clipping is set to the client area.
        // Otherwise the control's own clip region limits the drawing to the damaged part.
        if (FControl->GetFullRepaint()) {
            FControl->ClearFullRepaint();
            FBitmapCanvas->SetClipRegion(new TcxRegion(ViewInfo->ClientRect), rcmSet);
        } else {
            FBitmapCanvas->SetClipRegion(ControlCanvas->CurrentClipRegion(), rcmSet);
        }
        FCanvas = FBitmapCanvas.get();
    }
    // Runs even if painting throws: FCanvas goes back to the control's canvas, and a buffered
    // picture is copied to the screen.
    auto Restore = guard::on_exit([this, ControlCanvas] {
        FCanvas = ControlCanvas;
        if (FBuffered) ControlCanvas->Draw(0, 0, FBitmap.get());
    });
    DoPaint();
}

void TcxCustomControlPainter::DoPaint()
{
    TcxCustomControlViewInfo* ViewInfo = GetViewInfo();
    FCanvas->SetBrush(ViewInfo->BackgroundBrush.get());
    FCanvas->FillRect(ViewInfo->ClientRect);
}

void TcxCustomControlPainter::BeforeCustomDraw(TcxCustomViewInfoItem* Cell)
{
    // There is a single saved copy, so each call must be followed by AfterCustomDraw before the
    // next cell starts.
    FSavedViewParams = Cell->ViewParams;
    ApplyViewParams(FCanvas, Cell->ViewParams);
    // The cell is pointed at the canvas's font object, so a handler that alters the canvas font is
    // working on the same font the cell refers to.
    if (Cell->ViewParams.Font) Cell->ViewParams.Font = FCanvas->GetFont();
    if (auto* Edit = dynamic_cast<TcxEditCellViewInfo*>(Cell); Edit && Edit->EditViewInfo)
        Edit->EditViewInfo->Font = FCanvas->GetFont();
}

void TcxCustomControlPainter::AfterCustomDraw(TcxCustomViewInfoItem* Item)
{
    Item->ViewParams = FSavedViewParams;
    if (auto* Edit = dynamic_cast<TcxEditCellViewInfo*>(Item); Edit && Edit->EditViewInfo) {
        Edit->EditViewInfo->Font = FSavedViewParams.Font;
        Edit->EditViewInfo->TextColor = FSavedViewParams.TextColor;
        Edit->EditViewInfo->SetFillColor(FSavedViewParams.Color);
    }
}

bool TcxCustomControlPainter::DoCustomDraw(TcxEditCellViewInfo* Cell)
{
    // True means that no default painting is needed, which also holds for a cell that cannot be
    // seen.
    if (!Cell->Visible || !FCanvas->RectVisible(Cell->ClipRect)) return true;
    bool Done = false;
    if (FControl->OnCustomDrawCell) {
        BeforeCustomDraw(Cell);
        // Puts the cell's own looks back even if the handler throws.
        auto After = guard::on_exit([this, Cell] { AfterCustomDraw(Cell); });
        FControl->OnCustomDrawCell(FControl, FCanvas, Done, Cell);
    }
    return Done;
}

void TcxCustomControlPainter::DrawEditCell(TcxEditCellViewInfo* Cell, bool ExcludeFromClipping)
{
    if (!DoCustomDraw(Cell) && Cell->EditViewInfo) PaintEditViewInfoAtOrigin(Cell->EditViewInfo.get(), FCanvas);
    // Keeps later background painting off the cell, whether a handler or the default code drew it.
    if (ExcludeFromClipping) FCanvas->ExcludeClipRect(Cell->ClipRect);
}

// ---- styles ---------------------------------------------------------------------------------

TcxEditingControl* TcxCustomControlStyles::GetControl()
{
    return dynamic_cast<TcxEditingControl*>(GetOwner());
}

void TcxCustomControlStyles::Assign(TPersistent* Source)
{
    if (auto* S = dynamic_cast<TcxCustomControlStyles*>(Source)) {
        // The four styles have the indexes 0 to 3 that GetDefaultViewParams switches on.
        for (int I = 0; I < 4; ++I) SetStyleByIndex(I, S->GetStyleByIndex(I));
    }
    TcxStyles::Assign(Source);
    Changed(0);
}

void TcxCustomControlStyles::Changed(int Index)
{
    TcxStyles::Changed(Index);
    if (TcxEditingControl* C = GetControl()) C->ViewChanged();
}

void TcxCustomControlStyles::GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams)
{
    TcxStyles::GetDefaultViewParams(Index, AData, AParams);
    TcxEditingControl* C = GetControl();
    if (!C) return;
    // Without a style the bitmap is empty and the font is the control's; the colours come from the
    // look and feel painter. Indexes 0 and 1 share the content colours, 2 is the inactive
    // selection and 3 the active one.
    AParams.Bitmap = nullptr;
    AParams.Font = C->GetFont();
    TcxLookAndFeelPainterClass P = C->GetLookAndFeel()->GetPainter();
    switch (Index) {
    case 0:
    case 1:
        AParams.Color = P->DefaultContentColor();
        AParams.TextColor = P->DefaultContentTextColor();
        break;
    case 2:
        AParams.Color = P->DefaultInactiveColor();
        AParams.TextColor = P->DefaultInactiveTextColor();
        break;
    case 3:
        AParams.Color = P->DefaultSelectionColor();
        AParams.TextColor = P->DefaultSelectionTextColor();
        break;
    default: break;
    }
}

void TcxCustomControlStyles::GetBackgroundParams(TcxViewParams& Params)
{
    GetViewParams(1, nullptr, nullptr, Params);
}

void TcxCustomControlStyles::GetSelectionParams(TcxViewParams& Params)
{
    TcxEditingControl* C = GetControl();
    // The selection counts as focused if either the controller or the control's window says so.
    // Index 3 is then used, otherwise 2.
    const bool Focused = C && ((C->GetController() && C->GetController()->GetFocused()) || C->Focused());
    GetViewParams(Focused ? 3 : 2, nullptr, nullptr, Params);
}

// Settles colour, font, text colour and bitmap separately: for each, the first style in the list
// that has it assigned wins. If the first style sets a colour and the second a colour and a font,
// the colour comes from the first, the font from the second, and the rest from the owner's
// defaults.
void ResolveViewParams(TcxStyles* Owner, int Index, void* Data, TcxViewParams& Params,
                       const std::vector<TcxCustomStyle*>& Styles)
{
    Params = TcxViewParams{};
    bool HasColor = false, HasFont = false, HasText = false, HasBitmap = false;
    for (TcxCustomStyle* S : Styles) {
        auto* Style = dynamic_cast<TcxStyle*>(S);
        // Null entries, styles of another class and styles being destroyed are passed over.
        if (!Style || Style->IsDestroying()) continue;
        const TcxStyleValues V = Style->GetAssignedValues();
        if (!HasColor && V.Contains(svColor)) Params.Color = Style->GetColor(), HasColor = true;
        if (!HasFont && V.Contains(svFont)) Params.Font = Style->GetFont(), HasFont = true;
        if (!HasText && V.Contains(svTextColor)) Params.TextColor = Style->GetTextColor(), HasText = true;
        if (!HasBitmap && V.Contains(svBitmap)) Params.Bitmap = Style->GetBitmap(), HasBitmap = true;
        // Once all four are found, the defaults need not be worked out.
        if (HasColor && HasFont && HasText && HasBitmap) return;
    }
    TcxViewParams Defaults;
    Owner->GetDefaultViewParams(Index, Data, Defaults);
    if (!HasColor) Params.Color = Defaults.Color;
    if (!HasFont) Params.Font = Defaults.Font;
    if (!HasText) Params.TextColor = Defaults.TextColor;
    if (!HasBitmap) Params.Bitmap = Defaults.Bitmap;
}
