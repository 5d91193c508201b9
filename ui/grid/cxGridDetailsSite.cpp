/*
 * Lays out, paints and hit-tests a details site: a framed client area for one view, with an
 * optional row or column of tabs that switch the active level. A site adds up its size from the
 * view, the frame and the tabs; its Calculate then places the tabs one after another and hands the
 * remaining rectangle to the view. Accelerator keys pass from the site through the tabs to a
 * single tab, and both they and clicks end in the site's SetActiveLevel. Tabs store no active flag
 * but ask the site, so their sizes, borders and state follow its active level. Painting and hit
 * testing rely on the bounds Calculate has set.
 */
#include "ui/grid/cxGridDetailsSite.h"

#include <algorithm>

#include "platform/controls/Menus.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridLevel.h"

// The band the tabs stand on.
constexpr int cxGridTabsRootSize = 4;

// ---- tab -----------------------------------------------------------------------------

TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo(
    TcxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo, TcxGridLevel* ALevel)
    : FIndex(ALevel->GetVisibleIndex()), FLevel(ALevel), FTabsViewInfo(ATabsViewInfo)
{
}

TcxCustomGridDetailsSiteViewInfo* TcxCustomGridDetailsSiteTabViewInfo::GetSiteViewInfo() const
{
    return FTabsViewInfo->GetSite();
}

// Compares with the site's answer on each call, so a tab needs no update of its own when the
// active level changes.
bool TcxCustomGridDetailsSiteTabViewInfo::IsActive() const { return GetSiteViewInfo()->GetActiveLevel() == FLevel; }

namespace {

int TabBorderWidthOf(TcxCustomGridDetailsSiteTabViewInfo* ATab)
{
    return ATab->GetSiteViewInfo()->GetLookAndFeelPainter()->TabBorderWidth(ATab->IsVertical());
}

}  // namespace

// Top tabs count both borders whatever GetBorders returns, so tabs with the same font come out
// equally high. In a column the height runs along the tabs: the set borders count, and the active
// tab gets two border widths more. With a border width of 1 and a text height of 17 including
// margins, a top tab is 19 high; in a column the active tab is 17 + 2 + 2 = 21, and an inactive
// last tab just below it is 17 + 1 = 18.
int TcxCustomGridDetailsSiteTabViewInfo::CalculateHeight()
{
    // Params.Font is read on the next line, so the parameters have to be worked out first.
    CalculateParams();
    int height = GetCanvas()->FontHeight(Params.Font);
    AddCellTextMargin(height);
    const int B = TabBorderWidthOf(this);
    if (!IsVertical()) return height + 2 * B;
    height += GetBorderWidthIfSet(bTop) + GetBorderWidthIfSet(bBottom);
    if (IsActive()) height += 2 * B;
    return height;
}

// Mirrors CalculateHeight with the axes swapped: here a column's tabs take both borders, while a
// row's tabs take the set ones plus the active tab's extra two widths.
int TcxCustomGridDetailsSiteTabViewInfo::CalculateWidth()
{
    CalculateParams();
    // TextWidth is given no font, so the tab's font has to be on the canvas before the text is
    // measured.
    GetCanvas()->SetFont(Params.Font);
    int width = GetCanvas()->TextWidth(Text);
    AddCellTextMargin(width);
    // Room for the 5 pixels that GetTextBounds takes off at each side. The two must change
    // together, or the text gets too little or too much space.
    width += 10;
    const int B = TabBorderWidthOf(this);
    if (IsVertical()) return width + 2 * B;
    width += GetBorderWidthIfSet(bLeft) + GetBorderWidthIfSet(bRight);
    if (IsActive()) width += 2 * B;
    return width;
}

// Two neighbours must not both draw the edge they share with the active tab, so an inactive tab
// leaves that edge to it. The active tab has no border towards the client area, which makes it
// look joined to it. With three top tabs and the middle one active, the first gets left, top and
// bottom, the middle one left, top and right, and the last top, bottom and right.
TcxBorders TcxCustomGridDetailsSiteTabViewInfo::GetBorders()
{
    const int count = FTabsViewInfo->GetCount();
    // An index outside the row counts as not active, so the first and last tabs keep their outer
    // borders, and GetTab is not called with a bad index.
    auto neighbourActive = [this, count](int AIndex) {
        return AIndex >= 0 && AIndex < count && FTabsViewInfo->GetTab(AIndex)->IsActive();
    };
    const bool before = !neighbourActive(FIndex - 1);
    const bool after = !neighbourActive(FIndex + 1);
    if (!IsVertical()) {
        if (IsActive()) return TcxBorders{bLeft, bTop, bRight};
        TcxBorders result{bTop, bBottom};
        if (before) result += bLeft;
        if (after) result += bRight;
        return result;
    }
    if (IsActive()) return TcxBorders{bLeft, bTop, bBottom};
    TcxBorders result{bLeft, bRight};
    if (before) result += bTop;
    if (after) result += bBottom;
    return result;
}

int TcxCustomGridDetailsSiteTabViewInfo::GetBorderWidth(TcxBorder) { return TabBorderWidthOf(this); }

TcxCanvas* TcxCustomGridDetailsSiteTabViewInfo::GetCanvas() { return GetSiteViewInfo()->GetCanvas(); }

bool TcxCustomGridDetailsSiteTabViewInfo::GetHotTrack()
{
    return GetSiteViewInfo()->GetLookAndFeelPainter()->IsTabHotTrack(IsVertical());
}

// The active tab reports pressed whatever its own State holds, so hot tracking does not alter how
// it looks.
TcxGridCellState TcxCustomGridDetailsSiteTabViewInfo::GetState() { return IsActive() ? gcsPressed : State; }

void TcxCustomGridDetailsSiteTabViewInfo::GetText(String& AText) { FLevel->GetDisplayCaption(AText); }

// Keeps the text 5 pixels away from the cell's left and right text edges; CalculateWidth reserves
// the 10 pixels this costs.
void TcxCustomGridDetailsSiteTabViewInfo::GetTextBounds(TRect& R)
{
    TcxCustomGridCellViewInfo::GetTextBounds(R);
    R.left += 5;
    R.right -= 5;
}

// The styles are those of the site's own level, the parent of the level this tab stands for. They
// also receive the master record, which is null for the grid's top site.
void TcxCustomGridDetailsSiteTabViewInfo::GetViewParams(TcxViewParams& AParams)
{
    GetSiteViewInfo()->GetLevel()->GetStyles()->GetTabParams(GetSiteViewInfo()->GetMasterRecord(), FLevel, AParams);
}

void TcxCustomGridDetailsSiteTabViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest)
{
    TcxCustomGridCellViewInfo::InitHitTest(AHitTest);
    // The cast holds because GetHitTestClass names this hit test class; an override that returns
    // another class would have to replace this method too.
    auto* tabHitTest = static_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest);
    tabHitTest->Level = FLevel;
    // The site fills in who owns the tabs, since a tab cannot tell the grid's site from a master
    // row's.
    GetSiteViewInfo()->InitTabHitTest(tabHitTest);
}

bool TcxCustomGridDetailsSiteTabViewInfo::MouseDown(TcxCustomGridHitTest*, TMouseButton, TShiftState)
{
    GetSiteViewInfo()->SetActiveLevel(FLevel);
    return true;
}

// Tabs are handed the same start and breadth, and the inactive ones step back here. With an offset
// of 2 and a breadth of 21, an inactive top tab starts 2 lower and is 19 high, so its bottom edge
// still meets that of the active tab.
void TcxCustomGridDetailsSiteTabViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (!IsActive()) {
        // The active tab stands out of the row and joins the client area.
        const int offset = FTabsViewInfo->GetActiveTabOffset();
        if (IsVertical()) {
            ALeft += offset;
            // A size of -1 means that none was given. Taking the offset from it would turn the
            // mark into an ordinary negative size.
            if (AWidth != -1) AWidth -= offset;
        } else {
            ATop += offset;
            if (AHeight != -1) AHeight -= offset;
        }
    }
    TcxCustomGridCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridDetailsSiteTabViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridDetailsSiteTabPainter>(ACanvas, this);
}

// The key is matched against the level's caption, not the display caption that GetText shows.
// Returning true tells the caller that the key is used up, which ends the search through the tabs.
bool TcxCustomGridDetailsSiteTabViewInfo::ProcessDialogChar(wchar_t AKey)
{
    if (!GetSiteViewInfo()->SupportsTabAccelerators()) return false;
    if (!IsAccel(static_cast<char32_t>(AKey), FLevel->GetCaption())) return false;
    GetSiteViewInfo()->SetActiveLevel(FLevel);
    return true;
}

void TcxGridDetailsSiteTabPainter::DrawBorder(TcxBorder ABorder)
{
    auto* tab = static_cast<TcxCustomGridDetailsSiteTabViewInfo*>(GetViewInfo());
    TRect R;
    tab->GetBorderBounds(ABorder, R);
    // The painter gets the tab's whole border set along with the side being drawn, so it can tell
    // which sides meet.
    tab->GetSiteViewInfo()->GetLookAndFeelPainter()->PaintTabBorder(GetCanvas(), R, ABorder, tab->Borders,
                                                                    tab->IsVertical());
}

// Look and feel painters that cannot draw a whole tab fall back to the ordinary cell content. The
// others are also told on which sides another tab stands: of three top tabs, the first passes
// right, the middle one left and right, and the last left.
void TcxGridDetailsSiteTabPainter::DrawContent()
{
    auto* tab = static_cast<TcxCustomGridDetailsSiteTabViewInfo*>(GetViewInfo());
    TcxLookAndFeelPainterClass painter = tab->GetSiteViewInfo()->GetLookAndFeelPainter();
    if (!painter->IsDrawTabImplemented(tab->IsVertical())) {
        TcxCustomGridCellPainter::DrawContent();
        return;
    }
    TcxAdjacentSides neighbours;
    if (tab->GetIndex() > 0) neighbours += tab->IsVertical() ? nbTop : nbLeft;
    if (tab->GetIndex() + 1 < tab->GetTabsViewInfo()->GetCount()) neighbours += tab->IsVertical() ? nbBottom : nbRight;
    painter->PaintTab(GetCanvas(), tab->Bounds, tab->Text, tab->GetButtonState(), tab->IsVertical(), tab->Params.Font,
                      tab->Params.TextColor, tab->Params.Color, neighbours);
}

// ---- tabs ----------------------------------------------------------------------------

TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* ASite)
    : FSite(ASite)
{
}

TcxCustomGridDetailsSiteTabsViewInfo::~TcxCustomGridDetailsSiteTabsViewInfo() = default;

// The tabs stand in the order of the visible levels, so a tab's place in the list goes with the
// visible index it stored. FTabs takes ownership of each one. Tabs are appended to what is there,
// so a second call on the same object would double them.
void TcxCustomGridDetailsSiteTabsViewInfo::CreateTabs()
{
    TcxGridLevel* level = FSite->GetLevel();
    for (int i = 0; i < level->GetVisibleCount(); ++i) FTabs.emplace_back(CreateTab(level->GetVisibleItem(i)));
}

// The base class measures a column: the tab heights add up along it, and RowBreadth gives its
// width. Heights of 21, 18 and 19 make 4 + 58 = 62.
int TcxCustomGridDetailsSiteTabsViewInfo::CalculateHeight()
{
    int height = cxGridTabsRootSize;
    for (auto& tab : FTabs) height += GetTabAlongSize(tab.get());
    return height;
}

int TcxCustomGridDetailsSiteTabsViewInfo::CalculateWidth() { return RowBreadth(); }

// The length of the row, with widths added up as the base class adds up heights.
int TcxGridDetailsSiteTopTabsViewInfo::CalculateWidth()
{
    int width = cxGridTabsRootSize;
    for (int i = 0; i < GetCount(); ++i) width += GetTabAlongSize(GetTab(i));
    return width;
}

TColor TcxCustomGridDetailsSiteTabsViewInfo::GetBackgroundColor()
{
    TcxViewParams params;
    FSite->GetLevel()->GetStyles()->GetViewParams(TcxGridLevelStyles::lsTabsBackground, nullptr, nullptr, params);
    return params.Color;
}

// Measures across the tabs. Two top tabs 19 high with an offset of 2 give 19 + 2 + 4 + 1 = 26; a
// single tab has no neighbour to stand out from and gives 24. Calculate takes the last 4 + 1 off
// again, so both must use the same sum.
int TcxCustomGridDetailsSiteTabsViewInfo::RowBreadth()
{
    int cross = 0;
    for (auto& tab : FTabs) cross = std::max(cross, GetTabCrossSize(tab.get()));
    if (FTabs.size() > 1) cross += GetActiveTabOffset();
    return cross + cxGridTabsRootSize + 1;
}

// Zero stands for not yet calculated. Later calls return the stored height without measuring the
// tabs again.
int TcxCustomGridDetailsSiteTabsViewInfo::GetHeight()
{
    if (FHeight == 0) FHeight = CalculateHeight();
    return FHeight;
}

int TcxCustomGridDetailsSiteTabsViewInfo::GetWidth()
{
    if (FWidth == 0) FWidth = CalculateWidth();
    return FWidth;
}

// Places the tabs from 2 pixels inside the given corner, each one starting where the one before it
// ends. The descendants call this first and then cut Bounds down to the tabs' own strip.
void TcxCustomGridDetailsSiteTabsViewInfo::Calculate(const TRect& R)
{
    Bounds = R;
    TPoint point = MakePoint(Bounds.left + 2, Bounds.top + 2);
    // An active first tab starts one border width earlier. With a border width of 1 it begins 1
    // pixel from the edge instead of 2.
    if (!FTabs.empty() && FTabs[0]->IsActive()) {
        const int back = FTabs[0]->GetBorderWidth(IsVertical() ? bTop : bLeft);
        if (IsVertical()) point.y -= back;
        else point.x -= back;
    }
    // Undoes the last step of RowBreadth. A height of 26 gives a breadth of 21, so the tabs cover
    // 2 to 23 while the band starts at 22: they reach one pixel into it.
    const int breadth = (IsVertical() ? GetWidth() : GetHeight()) - cxGridTabsRootSize - 1;
    for (auto& tab : FTabs) {
        if (IsVertical()) {
            // The size along the column is left open with -1, so the tab settles it itself. The
            // step to the next tab therefore has to read Bounds after this call.
            tab->Calculate(point.x, point.y, breadth, -1);
            point.y += tab->Bounds.Height();
        } else {
            tab->Calculate(point.x, point.y, -1, breadth);
            point.x += tab->Bounds.Width();
        }
    }
}

void TcxGridDetailsSiteTopTabsViewInfo::Calculate(const TRect& R)
{
    TcxCustomGridDetailsSiteTabsViewInfo::Calculate(R);
    // Must follow the inherited call, which sets Bounds to the whole site. The background fill,
    // the clipping and GetRootBounds all work from the trimmed rectangle.
    Bounds.bottom = Bounds.top + GetHeight();
}

void TcxGridDetailsSiteLeftTabsViewInfo::Calculate(const TRect& R)
{
    TcxCustomGridDetailsSiteTabsViewInfo::Calculate(R);
    Bounds.right = Bounds.left + GetWidth();
}

// The band is the last 4 pixels of the strip, on the side facing the client area. It is right once
// Calculate has trimmed Bounds.
void TcxGridDetailsSiteTopTabsViewInfo::GetRootBounds(TRect& R) const
{
    R = Bounds;
    R.top = R.bottom - cxGridTabsRootSize;
}

void TcxGridDetailsSiteLeftTabsViewInfo::GetRootBounds(TRect& R) const
{
    R = Bounds;
    R.left = R.right - cxGridTabsRootSize;
}

TcxCustomGridDetailsSiteTabViewInfo* TcxGridDetailsSiteTopTabsViewInfo::CreateTab(TcxGridLevel* ALevel)
{
    return new TcxGridDetailsSiteTopTabViewInfo(this, ALevel);
}

TcxCustomGridDetailsSiteTabViewInfo* TcxGridDetailsSiteLeftTabsViewInfo::CreateTab(TcxGridLevel* ALevel)
{
    return new TcxGridDetailsSiteLeftTabViewInfo(this, ALevel);
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteTabsViewInfo::GetHitTest(const TPoint& P)
{
    for (auto& tab : FTabs)
        if (TcxCustomGridHitTest* hitTest = tab->GetHitTest(P)) return hitTest;
    return nullptr;
}

// The first visible tab that accepts the key wins, so of two captions with the same accelerator
// the later one is not reached.
bool TcxCustomGridDetailsSiteTabsViewInfo::ProcessDialogChar(wchar_t AKey)
{
    for (auto& tab : FTabs)
        if (tab->GetVisible() && tab->ProcessDialogChar(AKey)) return true;
    return false;
}

void TcxCustomGridDetailsSiteTabsViewInfo::Paint(TcxCanvas* ACanvas) { CreatePainter(ACanvas)->Paint(); }

std::unique_ptr<TcxGridDetailsSiteTabsPainter> TcxCustomGridDetailsSiteTabsViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridDetailsSiteTabsPainter>(ACanvas, this);
}

void TcxGridDetailsSiteTabsPainter::DrawBackground()
{
    Canvas->SetBrushColor(ViewInfo->GetBackgroundColor());
    Canvas->FillRect(ViewInfo->Bounds);
}

void TcxGridDetailsSiteTabsPainter::DrawItems()
{
    for (int i = 0; i < ViewInfo->GetCount(); ++i) ViewInfo->GetTab(i)->Paint(Canvas);
}

void TcxGridDetailsSiteTabsPainter::DrawRoot()
{
    TRect root;
    ViewInfo->GetRootBounds(root);
    ViewInfo->GetSite()->GetLookAndFeelPainter()->PaintTabsRoot(Canvas, root, ViewInfo->GetRootBorders(), ViewInfo->IsVertical());
}

// The background covers the whole strip and so comes first. The tabs come after the band because
// they reach one pixel into it and have to cover its edge there.
void TcxGridDetailsSiteTabsPainter::Paint()
{
    std::unique_ptr<TcxRegion> saved(Canvas->CurrentClipRegion());
    // Puts the earlier clip region back however the method is left. The release hands the region
    // over to the canvas, so the smart pointer does not delete it as well.
    auto restore = guard::on_exit([&] { Canvas->SetClipRegion(saved.release(), rcmSet); });
    Canvas->IntersectClipRect(ViewInfo->Bounds);
    DrawBackground();
    DrawRoot();
    DrawItems();
}

// ---- the site ------------------------------------------------------------------------

TcxCustomGridDetailsSiteViewInfo::TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* ALevel)
    : TcxComponent(nullptr), FLevel(ALevel)
{
}

TcxCustomGridDetailsSiteViewInfo::~TcxCustomGridDetailsSiteViewInfo()
{
    // The view would otherwise keep this site on its notification list and call it after it is
    // gone.
    if (FActiveGridView) FActiveGridView->RemoveFreeNotification(this);
}

// The tabs object is stored before its tabs are made, and it can be null when the level's options
// ask for no tabs. The rest of the site therefore tests it before use.
void TcxCustomGridDetailsSiteViewInfo::Initialize()
{
    FTabsViewInfo.reset(CreateTabsViewInfo());
    if (FTabsViewInfo) FTabsViewInfo->CreateTabs();
}

TcxCustomGridDetailsSiteTabsViewInfo* TcxCustomGridDetailsSiteViewInfo::CreateTabsViewInfo()
{
    switch (FLevel->GetOptions()->GetDetailTabsPosition()) {
    case dtpLeft:
        return new TcxGridDetailsSiteLeftTabsViewInfo(this);
    case dtpTop:
        return new TcxGridDetailsSiteTopTabsViewInfo(this);
    default:
        return nullptr;
    }
}

// Drops the pointer when the view is destroyed; the next GetActiveGridView then looks for a view
// again.
void TcxCustomGridDetailsSiteViewInfo::Notification(TComponent* AComponent, TOperation Operation)
{
    TcxComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FActiveGridView) FActiveGridView = nullptr;
}

// The largest space a view can have: the site's maximum less frame and tabs. The view is measured
// against it before the site's own size is known.
TSize TcxCustomGridDetailsSiteViewInfo::AvailableSize()
{
    return TSize{GetMaxWidth() - NonClientWidth(), GetMaxHeight() - NonClientHeight()};
}

// Tabs count here when they lie along the top, and in NonClientWidth when they stand at the left.
// With a frame of 1 and top tabs 26 high, this gives 28 and the width gives 2.
int TcxCustomGridDetailsSiteViewInfo::NonClientHeight()
{
    int height = 2 * GetFrameWidth();
    if (FTabsViewInfo && !FTabsViewInfo->IsVertical()) height += FTabsViewInfo->GetHeight();
    return height;
}

int TcxCustomGridDetailsSiteViewInfo::NonClientWidth()
{
    int width = 2 * GetFrameWidth();
    if (FTabsViewInfo && FTabsViewInfo->IsVertical()) width += FTabsViewInfo->GetWidth();
    return width;
}

// Returns the height to show and also sets FullyVisible and NormalHeight. A view of 300 with 28
// for frame and tabs needs 328. If the maximum is 200 and the view reports that it does not fit,
// the site is 200 high and NormalHeight stays 328; with a maximum of 500 and a view that fits,
// both are 328.
int TcxCustomGridDetailsSiteViewInfo::CalculateHeight()
{
    int height;
    TcxCustomGridView* view = GetActiveGridView();
    if (!view) {
        FullyVisible = true;
        height = GetEmptyClientHeight();
    } else {
        FullyVisible = false;
        height = 0;
        const TSize available = AvailableSize();
        view->GetViewInfo()->GetHeight(MakeRect(0, 0, available.cx, available.cy), height, FullyVisible);
    }
    height += NonClientHeight();
    // Left tabs may need more height than the view does, so the sum is raised to at least the
    // length of their column.
    if (FTabsViewInfo) FTabsViewInfo->AdjustSiteHeight(height);
    NormalHeight = std::min(height, GetMaxNormalHeight());
    if (FullyVisible) height = std::max(0, std::min(height, GetMaxHeight()));
    else height = GetMaxHeight();
    // GetMaxNormalHeight may have cut the normal height below what is shown. With a cap of 150 and
    // a shown height of 200, it goes back up to 200.
    NormalHeight = std::max(NormalHeight, height);
    return height;
}

int TcxCustomGridDetailsSiteViewInfo::CalculateWidth()
{
    int width;
    if (TcxCustomGridView* view = GetActiveGridView()) {
        width = 0;
        view->GetViewInfo()->GetWidth(AvailableSize().cx, width);
    } else {
        width = GetEmptyClientWidth();
    }
    width += NonClientWidth();
    if (FTabsViewInfo) FTabsViewInfo->AdjustSiteWidth(width);
    // The maximum is applied last and wins if the two limits cross. GetMinWidth returns the
    // maximum unless overridden, so by default a site takes the full width: 300 needed out of 600
    // gives 600.
    return std::min(std::max(width, GetMinWidth()), GetMaxWidth());
}

TColor TcxCustomGridDetailsSiteViewInfo::GetBackgroundColor()
{
    TcxCustomGrid* grid = FLevel->GetGrid();
    return grid ? grid->GetColor() : clBtnFace;
}

// Takes off the tabs first, then the frame on all four sides. A site of 400 by 300 with top tabs
// 26 high and a frame of 1 leaves 1, 27 to 399, 299.
void TcxCustomGridDetailsSiteViewInfo::GetClientBounds(TRect& R)
{
    R = Bounds;
    if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(R);
    R = RectInflate(R, -GetFrameWidth(), -GetFrameWidth());
}

TColor TcxCustomGridDetailsSiteViewInfo::GetFrameColor() { return FLevel->GetOptions()->GetEffectiveDetailFrameColor(); }

int TcxCustomGridDetailsSiteViewInfo::GetFrameWidth() { return FLevel->GetOptions()->GetDetailFrameWidth(); }

int TcxCustomGridDetailsSiteViewInfo::ClientHeight()
{
    TRect R;
    GetClientBounds(R);
    return R.Height();
}

int TcxCustomGridDetailsSiteViewInfo::ClientWidth()
{
    TRect R;
    GetClientBounds(R);
    return R.Width();
}

// Grows the client area back by the frame, so the frame encloses the view but not the tabs. In the
// example of GetClientBounds this gives 0, 26 to 400, 300.
TRect TcxCustomGridDetailsSiteViewInfo::FrameBounds()
{
    TRect R;
    GetClientBounds(R);
    return RectInflate(R, GetFrameWidth(), GetFrameWidth());
}

bool TcxCustomGridDetailsSiteViewInfo::HasActiveGridView()
{
    return FActiveGridView && !FActiveGridView->IsBeingDestroyedNow();
}

// The view is looked up on first use and kept until it is destroyed. Asking for free notification
// at the same moment keeps the stored pointer from outliving the view. A view already being
// destroyed is reported as null.
TcxCustomGridView* TcxCustomGridDetailsSiteViewInfo::GetActiveGridView()
{
    if (!FActiveGridView) {
        FActiveGridView = FindActiveGridView();
        if (FActiveGridView) FActiveGridView->FreeNotification(this);
    }
    return HasActiveGridView() ? FActiveGridView : nullptr;
}

// Bounds has to be set first, since the tabs are placed in it and the client rectangle is cut from
// it. The view comes last and gets what is left.
void TcxCustomGridDetailsSiteViewInfo::Calculate(int ALeft, int ATop)
{
    Bounds = MakeBounds(ALeft, ATop, GetWidth(), GetHeight());
    if (FTabsViewInfo) FTabsViewInfo->Calculate(Bounds);
    if (TcxCustomGridView* view = GetActiveGridView()) {
        TRect client;
        GetClientBounds(client);
        view->GetViewInfo()->MainCalculate(client);
    }
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteViewInfo::GetHitTest(const TPoint& P)
{
    if (FTabsViewInfo)
        if (TcxCustomGridHitTest* hitTest = FTabsViewInfo->GetHitTest(P)) return hitTest;
    if (TcxCustomGridView* view = GetActiveGridView()) {
        TcxGridSite* site = view->GetSite();
        // The view works in the coordinates of its own site control, so the point is shifted by
        // that control's position.
        return view->GetViewInfo()->GetHitTest(MakePoint(P.x - site->GetLeft(), P.y - site->GetTop()));
    }
    return nullptr;
}

// Asks HasActiveGridView rather than GetActiveGridView, so a change of visibility does not start a
// search for a view.
void TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(bool AVisible)
{
    if (HasActiveGridView()) FActiveGridView->GetViewInfo()->UpdateSiteVisibility(AVisible);
}

void TcxCustomGridDetailsSiteViewInfo::Paint(TcxCanvas* ACanvas) { CreatePainter(ACanvas)->Paint(); }

std::unique_ptr<TcxGridDetailsSitePainter> TcxCustomGridDetailsSiteViewInfo::CreatePainter(TcxCanvas* ACanvas)
{
    return std::make_unique<TcxGridDetailsSitePainter>(ACanvas, this);
}

void TcxGridDetailsSitePainter::DrawBackground()
{
    TRect client;
    ViewInfo->GetClientBounds(client);
    Canvas->SetBrushColor(ViewInfo->GetBackgroundColor());
    Canvas->FillRect(client);
}

void TcxGridDetailsSitePainter::DrawFrame()
{
    Canvas->FrameRect(ViewInfo->FrameBounds(), ViewInfo->GetFrameColor(), ViewInfo->GetFrameWidth(), cxBordersAll);
}

void TcxGridDetailsSitePainter::DrawTabs()
{
    if (TcxCustomGridDetailsSiteTabsViewInfo* tabs = ViewInfo->GetTabsViewInfo()) tabs->Paint(Canvas);
}

// A frame width of 0 skips the frame. The background fills the client area alone, so it does not
// paint over the tabs or the frame drawn before it.
void TcxGridDetailsSitePainter::Paint()
{
    if (ViewInfo->GetFrameWidth() != 0) DrawFrame();
    DrawTabs();
    DrawBackground();
    // Later painting leaves the site alone.
    Canvas->ExcludeClipRect(ViewInfo->Bounds);
}

bool TcxCustomGridDetailsSiteViewInfo::ProcessDialogChar(wchar_t AKey)
{
    return FTabsViewInfo && FTabsViewInfo->ProcessDialogChar(AKey);
}

// ---- the grid's top site ---------------------------------------------------------------

TcxGridTopDetailsSiteViewInfo::TcxGridTopDetailsSiteViewInfo(TcxGridLevel* ALevel)
    : TcxCustomGridDetailsSiteViewInfo(ALevel)
{
    // Virtual calls made from here reach this class's overrides but not those of a further
    // descendant, whose part does not exist yet.
    Initialize();
}

TcxCustomGrid* TcxGridTopDetailsSiteViewInfo::GetGrid() const { return GetLevel()->GetGrid(); }

TcxCanvas* TcxGridTopDetailsSiteViewInfo::GetCanvas() { return GetGrid()->GetActiveCanvas(); }

TcxLookAndFeelPainterClass TcxGridTopDetailsSiteViewInfo::GetLookAndFeelPainter() { return GetGrid()->GetPainter(); }

int TcxGridTopDetailsSiteViewInfo::GetMaxHeight()
{
    TRect R;
    GetGrid()->GetClientBounds(R);
    return R.Height();
}

int TcxGridTopDetailsSiteViewInfo::GetMaxWidth()
{
    TRect R;
    GetGrid()->GetClientBounds(R);
    return R.Width();
}

TcxCustomGridView* TcxGridTopDetailsSiteViewInfo::FindActiveGridView() { return GetGrid()->GetActiveView(); }

TcxGridLevel* TcxGridTopDetailsSiteViewInfo::GetActiveLevel() { return GetGrid()->GetActiveLevel(); }

// MasterRow keeps its null, which tells these tabs from those of a master row.
void TcxGridTopDetailsSiteViewInfo::InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) { AHitTest->Owner = GetGrid(); }

void TcxGridTopDetailsSiteViewInfo::SetActiveLevel(TcxGridLevel* ALevel) { GetGrid()->SetActiveLevel(ALevel); }

void TcxGridTopDetailsSiteViewInfo::VisibilityChanged(bool AVisible)
{
    // While the grid is being destroyed its views may be going too, so they are left alone.
    if (!GetGrid()->IsBeingDestroyed()) TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(AVisible);
}
