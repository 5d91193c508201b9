#include "ui/grid/cxGridViewParts.h"

#include <algorithm>
#include <climits>

#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/SysMetrics.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/grid/cxGrid.h"

// ---- hit tests -----------------------------------------------------------------------

TcxCustomGridHitTest* TcxCustomGridHitTest::Instance(TClass AClass, const TPoint& P)
{
    TcxCustomGridHitTest* hitTest = GridHitTests()->GetHitTest(AClass);
    hitTest->Pos = P;
    hitTest->ViewInfo = nullptr;
    if (auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest)) viewHitTest->GridView = nullptr;
    return hitTest;
}

TGridHitTests::~TGridHitTests()
{
    for (TcxCustomGridHitTest* item : FItems) delete item;
}

TcxCustomGridHitTest* TGridHitTests::FindHitTest(TClass AClass) const
{
    for (TcxCustomGridHitTest* item : FItems)
        if (item->ClassType() == AClass) return item;
    return nullptr;
}

TcxCustomGridHitTest* TGridHitTests::GetHitTest(TClass AClass)
{
    if (TcxCustomGridHitTest* found = FindHitTest(AClass)) return found;
    auto* made = CreateAs<TcxCustomGridHitTest>(AClass);
    FItems.push_back(made);
    return made;
}

// ---- controller ----------------------------------------------------------------------

void TcxCustomGridController::ViewFocused(bool AMakeMasterFocused)
{
    FIsFocusingView = true;
    auto done = guard::on_exit([this] { FIsFocusingView = false; });
    DoViewFocused(AMakeMasterFocused);
}

void TcxCustomGridController::ViewUnfocused()
{
    BeforeKillFocus();
    TcxGridSite* site = GetSite();
    if (!site) return;
    site->SetTabStop(false);
    if (!GetGridView()->IsVisible() && GetViewInfo()->CanRemoveSiteFromParent()) site->SetParent(nullptr);
}

void TcxCustomGridController::DoViewFocused(bool AMakeMasterFocused)
{
    TcxCustomGridView* view = GetGridView();
    TcxGridSite* site = GetSite();
    if (site) site->SetTabStop(view->GetTabStop() && view->CanFocus());
    GetViewInfo()->UpdateSiteVisibility(true);
    TcxCustomGrid* grid = GetControl();
    if (grid && grid->GetIsFocused() && site && site->GetParent() && site->CanFocus()) site->SetFocus();
    if (AMakeMasterFocused)
        if (TcxCustomGridView* master = view->GetMasterGridView()) master->GetController()->DetailFocused(view);
}

void TcxCustomGridController::CustomizationChanged()
{
    if (TcxCustomGrid* grid = GetControl()) grid->NotifyListeners(4, GetGridView());
    GetGridView()->DoCustomization();
}

void TcxCustomGridController::SetCustomization(bool Value)
{
    if (FCustomization == Value) return;
    if (Value && (GetGridView()->IsPattern() || !GetSite() || !GetSite()->HandleAllocated())) return;
    FCustomization = Value;
    CustomizationChanged();
}

void TcxCustomGridController::ControlFocusChanged() { GetViewInfo()->ControlFocusChanged(); }

TCursor TcxCustomGridController::GetCursor(int X, int Y)
{
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(Point(X, Y));
    auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest);
    if (viewHitTest && viewHitTest->GridView && viewHitTest->GridView != GetGridView()) return crDefault;
    return hitTest->Cursor();
}

void TcxCustomGridController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxCustomGridHitTest* hitTest = GetViewInfo()->GetHitTest(Point(X, Y));
    if (hitTest->ViewInfo) hitTest->ViewInfo->MouseDown(hitTest, Button, Shift);
}

// ---- painter -------------------------------------------------------------------------

TcxCanvas* TcxCustomGridPainter::GetCanvas() const
{
    if (FCanvas) return FCanvas;
    TcxCustomGridViewInfo* viewInfo = GetViewInfo();
    return viewInfo ? viewInfo->GetCanvas() : nullptr;
}

void TcxCustomGridPainter::DrawBackground()
{
    TcxCanvas* canvas = GetCanvas();
    canvas->SetBrushColor(GetViewInfo()->GetBackgroundColor());
    canvas->FillRect(GetViewInfo()->GetClientBounds());
}

void TcxCustomGridPainter::Paint(TcxCanvas* ACanvas, TcxCustomGridViewInfo*)
{
    FCanvas = ACanvas;
    auto done = guard::on_exit([this] { FCanvas = nullptr; });
    GetController()->BeforePaint();
    BeforePaint();
    PaintContent();
    DrawBackground();
    AfterPaint();
    GetController()->AfterPaint();
}

void TcxCustomGridPainter::Invalidate()
{
    if (TcxGridSite* site = GetSite()) site->Invalidate();
}

void TcxCustomGridPainter::InvalidateRect(const TRect& R)
{
    if (TcxGridSite* site = GetSite()) site->InvalidateRect(R, false);
}

void TcxCustomGridPainter::InvalidateRegion(TcxRegion* ARegion)
{
    if (TcxGridSite* site = GetSite()) site->InvalidateRegion(ARegion, false);
}

// ---- view info -----------------------------------------------------------------------

TcxCustomGridViewInfo::TcxCustomGridViewInfo(TcxCustomGridView* AGridView) : TcxGridViewHandler(AGridView) {}

TcxCustomGridViewInfo::~TcxCustomGridViewInfo()
{
    DestroyViewInfos(false);
    delete FSite;
}

void TcxCustomGridViewInfo::Initialize()
{
    FSite = CreateSite();
    CreateViewInfos();
}

TcxGridSite* TcxCustomGridViewInfo::CreateSite() { return new TcxGridSite(this); }

bool TcxCustomGridViewInfo::CanRemoveSiteFromParent()
{
    TcxCustomGrid* grid = GetControl();
    if (!grid || GetGridView()->IsBeingDestroyedNow()) return true;
    if (!SiteRemovable || (FSite && FSite->HasFocusWithin())) return false;
    TcxCustomGridView* focused = grid->GetFocusedView();
    if (!focused || !focused->GetSite()) return true;
    for (TWinControl* p = focused->GetSite(); p; p = p->GetParent())
        if (p == FSite) return false;
    return true;
}

void TcxCustomGridViewInfo::AfterCalculating()
{
    if (FSite) FSite->RefreshScrollBars();
}

void TcxCustomGridViewInfo::GetHeight(const TRect&, int& AHeight, bool&)
{
    if (FSite && FSite->GetHScrollBarVisible()) AHeight += GetSystemMetrics(SM_CYHSCROLL);
}

void TcxCustomGridViewInfo::GetWidth(int AMaxWidth, int& AWidth)
{
    if (FSite && FSite->GetVScrollBarVisible()) AWidth += GetSystemMetrics(SM_CXVSCROLL);
    AWidth = std::min(AWidth, AMaxWidth);
}

TcxCustomGridHitTest* TcxCustomGridViewInfo::DoGetHitTest(const TPoint& P)
{
    TcxCustomGridHitTest* hitTest = TcxCustomGridHitTest::Instance<TcxGridViewNoneHitTest>(P);
    InitHitTest(hitTest);
    return hitTest;
}

TColor TcxCustomGridViewInfo::GetBackgroundColor()
{
    TcxViewParams params;
    GetGridView()->GetStyles()->GetViewParams(TcxCustomGridViewStyles::vsBackground, nullptr, nullptr, params);
    return params.Color;
}

void TcxCustomGridViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    if (auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest)) viewHitTest->GridView = GetGridView();
}

void TcxCustomGridViewInfo::UpdateSiteVisibility(bool AVisible)
{
    if (!FSite) return;
    FIsUpdatingSite = true;
    auto done = guard::on_exit([this] { FIsUpdatingSite = false; });
    if (AVisible && GetGridView()->IsVisible()) {
        if (FSite->GetLeft() == 30000) FSite->SetLeft(0);
        FSite->SetParent(GetParentControl());
    } else if (CanRemoveSiteFromParent()) {
        FSite->SetParent(nullptr);
    } else {
        // A site holding the focus keeps its parent, out of sight.
        FSite->SetLeft(30000);
    }
}

TcxCustomGridHitTest* TcxCustomGridViewInfo::GetHitTest(const TPoint& P) { return DoGetHitTest(P); }

TcxCanvas* TcxCustomGridViewInfo::GetCanvas() const { return FSite ? FSite->GetActiveCanvas() : nullptr; }

TWinControl* TcxCustomGridViewInfo::GetParentControl() const
{
    if (TcxCustomGridView* master = GetGridView()->GetMasterGridView()) return master->GetSite();
    return GetControl();
}

void TcxCustomGridViewInfo::MainCalculate(const TRect& ABounds)
{
    if (FIsCalculating) return;
    BeforeCalculating();
    FIsCalculating = true;
    auto done = guard::on_exit([this] {
        FIsCalculating = false;
        AfterCalculating();
        UpdateSiteVisibility(true);
    });
    FSite->SetBoundsRect(ABounds);
    TRect client;
    FSite->GetClientBounds(client);
    FClientBounds = client;
    Calculate();
}

void TcxCustomGridViewInfo::Recalculate() { MainCalculate(FSite->GetBoundsRect()); }

// ---- view info cache -----------------------------------------------------------------

void TcxCustomGridViewInfoCache::UnassignValues(bool AKeepMaster)
{
    if (FIsUnassigningValues) return;
    FIsUnassigningValues = true;
    auto done = guard::on_exit([this] { FIsUnassigningValues = false; });
    for (auto& item : FItems)
        if (item) item->UnassignValues(AKeepMaster);
    if (AKeepMaster) return;
    // A detail's new size changes the height of the master row that shows it.
    for (TcxCustomGridView* view = GetGridView(); view->IsDetail(); view = view->GetMasterGridView()) {
        TcxCustomGridView* master = view->GetMasterGridView();
        if (!master) break;
        const int index = view->GetDataController()->GetMasterRecordIndex();
        TcxCustomGridViewInfoCache* masterCache = master->GetViewInfoCache();
        if (index != -1 && masterCache && index < masterCache->Count())
            if (TcxCustomGridViewInfoCacheItem* item = masterCache->GetItem(index)) item->UnassignValues(false);
    }
}

TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::Items(int Index)
{
    auto& slot = FItems.at(static_cast<size_t>(Index));
    if (!slot) slot.reset(CreateItem(Index));
    return slot.get();
}

void TcxCustomGridViewInfoCache::SetCount(int Value)
{
    Clear();
    FItems.resize(static_cast<size_t>(std::max(0, Value)));
}

// ---- site ----------------------------------------------------------------------------

TcxGridSite::TcxGridSite(TcxCustomGridViewInfo* AViewInfo) : TcxControl(nullptr), FViewInfo(AViewInfo)
{
    ControlStyle += csNoDesignVisible;
    SetKeys(TcxControlKeys{ckArrows, ckChars});
    SetParentColor(false);
}

void TcxGridSite::Paint()
{
    if (FViewInfo->IsCalculating() || IsParked()) return;
    TcxControl::Paint();
    FViewInfo->GetPainter()->Paint(GetCxCanvas(), FViewInfo);
}

void TcxGridSite::BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TcxControl::BeforeMouseDown(Button, Shift, X, Y);
    if (HandleAllocated()) GetController()->MouseDown(Button, Shift, X, Y);
}

TCursor TcxGridSite::GetCursorAt(int X, int Y)
{
    const TCursor cursor = GetController()->GetCursor(X, Y);
    return cursor == crDefault ? TcxControl::GetCursorAt(X, Y) : cursor;
}

// ---- cells ---------------------------------------------------------------------------

void TcxCustomGridCellViewInfo::CalculateContentBounds(TRect& R)
{
    R = Bounds;
    if (Borders.Contains(bLeft)) R.left += GetBorderWidth(bLeft);
    if (Borders.Contains(bTop)) R.top += GetBorderWidth(bTop);
    if (Borders.Contains(bRight)) R.right -= GetBorderWidth(bRight);
    if (Borders.Contains(bBottom)) R.bottom -= GetBorderWidth(bBottom);
}

void TcxCustomGridCellViewInfo::DoCalculateParams()
{
    AlignmentHorz = GetAlignmentHorz();
    AlignmentVert = GetAlignmentVert();
    GetViewParams(Params);
    Borders = GetBorders();
    GetText(Text);
    MultiLine = GetMultiLine();
    SetWidth(CalculateWidth());
}

void TcxCustomGridCellViewInfo::CalculateParams()
{
    if (ParamsCalculated || FIsCalculatingParams) return;
    FIsCalculatingParams = true;
    auto done = guard::on_exit([this] {
        FIsCalculatingParams = false;
        ParamsCalculated = true;
    });
    DoCalculateParams();
}

void TcxCustomGridCellViewInfo::GetBorderBounds(TcxBorder ABorder, TRect& R)
{
    R = GetContentBounds();
    const int width = GetBorderWidth(ABorder);
    switch (ABorder) {
    case bLeft:
        R.right = R.left;
        R.left -= width;
        break;
    case bTop:
        R.bottom = R.top;
        R.top -= width;
        break;
    case bRight:
        R.left = R.right;
        R.right += width;
        break;
    case bBottom:
        R.top = R.bottom;
        R.bottom += width;
        break;
    }
    // The side strips take the corners.
    if (ABorder == bLeft || ABorder == bRight) {
        if (Borders.Contains(bTop)) R.top -= GetBorderWidth(bTop);
        if (Borders.Contains(bBottom)) R.bottom += GetBorderWidth(bBottom);
    }
}

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridCellViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxCustomGridCellPainter>(ACanvas, this);
}

void TcxCustomGridCellViewInfo::GetTextBounds(TRect& R) { R = RectInflate(GetTextAreaBounds(), -2, -2); }

int TcxCustomGridCellViewInfo::GetTextAttributes(bool AForPainting)
{
    static const int kHorz[] = {1, 2, 4};   // left, right, centre
    static const int kVert[] = {8, 16, 32}; // top, bottom, centre
    int flags = kHorz[AlignmentHorz] | kVert[AlignmentVert];
    flags |= ((AForPainting && MultiLine) || (!AForPainting && MultiLine)) ? 1024 : 64;
    if (GetShowEndEllipsis()) flags |= 2048;
    return flags;
}

bool TcxCustomGridCellViewInfo::IsOwnHitTest(TcxCustomGridHitTest* AHitTest)
{
    return AHitTest && AHitTest->ClassType()->InheritsFrom(GetHitTestClass());
}

void TcxCustomGridCellViewInfo::StateChanged() { Invalidate(); }

void TcxCustomGridCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    CalculateParams();
    if (AWidth == -1) AWidth = CalculateWidth();
    if (AHeight == -1) AHeight = CalculateHeight();
    Bounds = MakeBounds(ALeft, ATop, AWidth, AHeight);
    AfterCalculateBounds(Bounds);
    Calculated = true;
}

void TcxCustomGridCellViewInfo::Calculate(const TRect& R)
{
    Calculate(R.left, R.top, std::max<int>(0, R.Width()), std::max<int>(0, R.Height()));
}

const TRect& TcxCustomGridCellViewInfo::GetContentBounds()
{
    if (!FContentBoundsSet) {
        CalculateContentBounds(FContentBounds);
        FContentBoundsSet = true;
    }
    return FContentBounds;
}

const TRect& TcxCustomGridCellViewInfo::GetTextAreaBounds()
{
    if (!FTextAreaBoundsSet) {
        CalculateTextAreaBounds(FTextAreaBounds);
        FTextAreaBoundsSet = true;
    }
    return FTextAreaBounds;
}

int TcxCustomGridCellViewInfo::TextWidth()
{
    CalculateParams();
    TcxCanvas* canvas = GetCanvas();
    canvas->SetFont(Params.Font);
    return canvas->TextWidth(Text);
}

int TcxCustomGridCellViewInfo::TextHeight()
{
    CalculateParams();
    TcxCanvas* canvas = GetCanvas();
    canvas->SetFont(Params.Font);
    TRect R;
    GetTextBounds(R);
    canvas->CalcTextRect(Text, R, (GetTextAttributes(true) & ~48) | 8);
    return R.Height();
}

int TcxCustomGridCellViewInfo::TextWidthWithOffset()
{
    int width = TextWidth();
    AddCellTextMargin(width);
    return width;
}

int TcxCustomGridCellViewInfo::TextHeightWithOffset()
{
    int height = TextHeight();
    AddCellTextMargin(height);
    return height;
}

void TcxCustomGridCellViewInfo::SetState(TcxGridCellState Value)
{
    if (State == Value) return;
    State = Value;
    StateChanged();
}

TcxCustomGridHitTest* TcxCustomGridCellViewInfo::GetHitTest(const TPoint& P)
{
    if (!GetVisible() || !HasPoint(P)) return nullptr;
    TClass hitTestClass = GetHitTestClass();
    if (!hitTestClass) return nullptr;
    TcxCustomGridHitTest* hitTest = TcxCustomGridHitTest::Instance(hitTestClass, P);
    InitHitTest(hitTest);
    return hitTest;
}

void TcxCustomGridCellViewInfo::Invalidate()
{
    if (TcxControl* control = GetControl()) control->InvalidateRect(Bounds, false);
}

bool TcxCustomGridCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState)
{
    if (AButton != mbLeft || !GetHotTrack() || !IsOwnHitTest(AHitTest)) return false;
    SetState(gcsPressed);
    return true;
}

void TcxCustomGridCellViewInfo::Paint(TcxCanvas* ACanvas)
{
    CreatePainter(ACanvas ? ACanvas : GetCanvas())->MainPaint();
}

// ---- cell painter --------------------------------------------------------------------

void TcxCustomGridCellPainter::DrawBackground()
{
    TcxCustomGridCellViewInfo* vi = FViewInfo;
    if (vi->Params.Bitmap && !vi->Params.Bitmap->GetEmpty()) {
        FCanvas->FillRect(vi->GetContentBounds(), vi->Params.Bitmap);
        return;
    }
    FCanvas->SetBrushColor(vi->Params.Color);
    FCanvas->FillRect(vi->GetContentBounds());
}

void TcxCustomGridCellPainter::DrawBorder(TcxBorder ABorder)
{
    TRect R;
    FViewInfo->GetBorderBounds(ABorder, R);
    FCanvas->SetBrushColor(FViewInfo->GetBorderColor(ABorder));
    FCanvas->FillRect(R);
}

void TcxCustomGridCellPainter::DrawBorders()
{
    for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
        if (FViewInfo->Borders.Contains(side)) DrawBorder(side);
}

void TcxCustomGridCellPainter::DrawContent()
{
    if (FViewInfo->HasBackground()) DrawBackground();
    DrawText();
}

void TcxCustomGridCellPainter::DrawText()
{
    TcxCustomGridCellViewInfo* vi = FViewInfo;
    if (vi->Text.empty()) return;
    TRect R;
    vi->GetTextBounds(R);
    FCanvas->SetFont(vi->Params.Font);
    FCanvas->GetFont()->SetColor(vi->Params.TextColor);
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->DrawText(vi->Text, R, static_cast<unsigned>(vi->GetTextAttributes(true)));
    FCanvas->GetBrush()->SetStyle(bsSolid);
}

bool TcxCustomGridCellPainter::NeedsPainting() { return FCanvas->RectVisible(FViewInfo->Bounds); }

void TcxCustomGridCellPainter::DoPaint()
{
    DrawContent();
    DrawBorders();
}

void TcxCustomGridCellPainter::MainPaint()
{
    if (!NeedsPainting()) return;
    DoPaint();
}
