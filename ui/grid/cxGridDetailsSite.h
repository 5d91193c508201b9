/*
 * Three layers make up a site: it owns one tabs object, which owns the tabs, and each layer points
 * back to the one above with a plain pointer. The base tabs class measures a vertical column; the
 * top variant swaps the two axes, and matching tab classes answer IsVertical. The concrete site
 * supplies the canvas, the look and feel, the size limits and the active level. Initialize has to
 * run once those answers are available, and Calculate before painting or hit testing. Painters are
 * made for one paint and read everything from the view info.
 */
#pragma once
// A details site: the rectangle in which a level shows one of its child
// levels' views, inside a frame, with a row or column of tabs (one per
// visible child) when the level's options ask for them. The grid's top site
// fills its client area and shows the top levels; a master row's site (made
// by the table view) shows a record's details.

#include <limits>
#include <memory>
#include <vector>

#include "ui/foundation/cxClasses.h"
#include "ui/grid/cxGridViewParts.h"

class TcxCustomGrid;
class TcxCustomGridRecord;
class TcxGridLevel;
class TcxCustomGridDetailsSiteViewInfo;
class TcxCustomGridDetailsSiteTabsViewInfo;
class TcxGridDetailsSitePainter;
class TcxGridDetailsSiteTabsPainter;

// Tells which tab lies under a point. The tab fills in the level and the site fills in the owner,
// both during InitHitTest.
class TcxGridDetailsSiteTabHitTest : public TcxCustomGridHitTest {
    LORVANE_CLASS(TcxGridDetailsSiteTabHitTest, TcxCustomGridHitTest)
public:
    int GetHitTestCode() const override { return 50; }
    // The level that a click on the tab makes active.
    TcxGridLevel* Level = nullptr;
    // The grid for its top tabs, the master row for a row's tabs.
    TcxCustomGrid* Owner = nullptr;
    TcxCustomGridRecord* MasterRow = nullptr;
};

// ---- tabs ----------------------------------------------------------------------------

class TcxCustomGridDetailsSiteTabViewInfo : public TcxCustomGridCellViewInfo {
    LORVANE_CLASS(TcxCustomGridDetailsSiteTabViewInfo, TcxCustomGridCellViewInfo)
public:
    // Reads the level's visible index at once, so the level must already be in its place among the
    // visible ones.
    TcxCustomGridDetailsSiteTabViewInfo(TcxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo, TcxGridLevel* ALevel);

    int CalculateHeight() override;
    int CalculateWidth() override;
    TcxBorders GetBorders() override;
    int GetBorderWidth(TcxBorder) override;
    TcxCanvas* GetCanvas() override;
    // InitHitTest casts to this class without a check, so the two have to agree.
    TClass GetHitTestClass() override { return ClassOf<TcxGridDetailsSiteTabHitTest>(); }
    bool GetHotTrack() override;
    TcxGridCellState GetState() override;
    void GetText(String& AText) override;
    void GetTextBounds(TRect& R) override;
    void GetViewParams(TcxViewParams& AParams) override;
    void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
    bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
    // Moves an inactive tab away from the outer edge by the tabs' offset before the inherited
    // layout. A size of -1 is passed on unchanged.
    void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
    using TcxCustomGridCellViewInfo::Calculate;
    std::unique_ptr<TcxCustomGridCellPainter> CreatePainter(TcxCanvas* ACanvas) override;

    bool IsActive() const;
    // Decides which axis runs along the tabs, and with it the borders, the extra size of the
    // active tab and the side that touches the client area.
    virtual bool IsVertical() const = 0;
    // Makes the tab's level active if the key is its accelerator and the site supports them;
    // returns false otherwise.
    bool ProcessDialogChar(wchar_t AKey);
    TcxGridLevel* GetLevel() const { return FLevel; }
    int GetIndex() const { return FIndex; }
    TcxCustomGridDetailsSiteTabsViewInfo* GetTabsViewInfo() const { return FTabsViewInfo; }
    TcxCustomGridDetailsSiteViewInfo* GetSiteViewInfo() const;

private:
    // The place in the row, taken at construction. GetBorders uses it to find the neighbours, so
    // it has to match the tab's position in the tabs' list.
    int FIndex;
    TcxGridLevel* FLevel;
    // Not owned: this object owns the tab and so outlives it.
    TcxCustomGridDetailsSiteTabsViewInfo* FTabsViewInfo;
};

// A tab in the column at the left. Tabs there share one width, so the text is centred in it.
class TcxGridDetailsSiteLeftTabViewInfo : public TcxCustomGridDetailsSiteTabViewInfo {
    LORVANE_CLASS(TcxGridDetailsSiteLeftTabViewInfo, TcxCustomGridDetailsSiteTabViewInfo)
public:
    using TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo;
    bool IsVertical() const override { return true; }
    TAlignment GetAlignmentHorz() override { return taCenter; }
};

class TcxGridDetailsSiteTopTabViewInfo : public TcxCustomGridDetailsSiteTabViewInfo {
    LORVANE_CLASS(TcxGridDetailsSiteTopTabViewInfo, TcxCustomGridDetailsSiteTabViewInfo)
public:
    using TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo;
    bool IsVertical() const override { return false; }
};

// Leaves tab drawing to the look and feel painter where that is able to, and otherwise draws the
// tab as an ordinary cell.
class TcxGridDetailsSiteTabPainter : public TcxCustomGridCellPainter {
public:
    using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
    void DrawBorder(TcxBorder ABorder) override;
    void DrawContent() override;
};

// Measures, places and paints the tabs as a group. Descendants choose the orientation, the tab
// class and the side of the site that is taken up.
class TcxCustomGridDetailsSiteTabsViewInfo : public TObject {
public:
    explicit TcxCustomGridDetailsSiteTabsViewInfo(TcxCustomGridDetailsSiteViewInfo* ASite);
    ~TcxCustomGridDetailsSiteTabsViewInfo() override;
    // Copying is ruled out because the tabs are owned here and point back to this object.
    TcxCustomGridDetailsSiteTabsViewInfo(const TcxCustomGridDetailsSiteTabsViewInfo&) = delete;
    TcxCustomGridDetailsSiteTabsViewInfo& operator=(const TcxCustomGridDetailsSiteTabsViewInfo&) = delete;
    // Builds one tab per visible child of the site's level; not from the
    // constructor, where a descendant's tab class is not known yet.
    void CreateTabs();

    virtual int CalculateHeight();
    virtual int CalculateWidth();
    // Lets tabs enlarge a site that is too short for them. Each orientation overrides the one for
    // the axis its tabs run along; the other axis is already covered by the site's non-client
    // size.
    virtual void AdjustSiteHeight(int&) {}
    virtual void AdjustSiteWidth(int&) {}
    // How far the active tab stands out beyond the others, in pixels. RowBreadth adds it once and
    // each inactive tab gives it up again.
    virtual int GetActiveTabOffset() const = 0;
    virtual TColor GetBackgroundColor();
    virtual bool IsVertical() const = 0;
    // The caller takes ownership of the new tab.
    virtual TcxCustomGridDetailsSiteTabViewInfo* CreateTab(TcxGridLevel* ALevel) = 0;
    // The size in the direction in which the tabs follow one another. The default suits a column;
    // the top variant overrides both this and the cross size.
    virtual int GetTabAlongSize(TcxCustomGridDetailsSiteTabViewInfo* ATab) { return ATab->CalculateHeight(); }
    virtual int GetTabCrossSize(TcxCustomGridDetailsSiteTabViewInfo* ATab) { return ATab->CalculateWidth(); }
    virtual TcxBorders GetRootBorders() const = 0;
    virtual void GetRootBounds(TRect& R) const = 0;
    virtual void Calculate(const TRect& R);
    // Cuts the strip that the tabs take up out of the site's rectangle, leaving the frame and the
    // client area.
    virtual void AdjustClientBounds(TRect& R) = 0;
    virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
    virtual bool ProcessDialogChar(wchar_t AKey);

    // Calculated on the first call and stored, so the tabs must exist by then; an empty list would
    // leave just the fixed parts in the stored size.
    int GetHeight();
    int GetWidth();
    // The largest cross size, the step of the active tab when there are
    // several, and the band the tabs stand on.
    int RowBreadth();
    // Through a painter made for this paint.
    void Paint(TcxCanvas* ACanvas);
    virtual std::unique_ptr<TcxGridDetailsSiteTabsPainter> CreatePainter(TcxCanvas* ACanvas);

    int GetCount() const { return static_cast<int>(FTabs.size()); }
    // An index out of range throws std::out_of_range, as at() checks it.
    TcxCustomGridDetailsSiteTabViewInfo* GetTab(int Index) const { return FTabs.at(static_cast<size_t>(Index)).get(); }
    TcxCustomGridDetailsSiteViewInfo* GetSite() const { return FSite; }
    // Set by Calculate; in the left and top variants it ends as the strip of the tabs alone, not
    // the whole site.
    TRect Bounds{};

protected:
    // Zero means not calculated yet, for the height and the width alike.
    int FHeight = 0;
    int FWidth = 0;

private:
    // Not owned; the site owns this object.
    TcxCustomGridDetailsSiteViewInfo* FSite;
    std::vector<std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo>> FTabs;
};

// A column at the left: its width comes off the client area, and its length sets a minimum for the
// site's height.
class TcxGridDetailsSiteLeftTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
public:
    using TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo;
    // A site that needs 50 with a column of 62 becomes 62 high, so no tab is cut off.
    void AdjustSiteHeight(int& AHeight) override { AHeight = std::max(AHeight, GetHeight()); }
    int GetActiveTabOffset() const override { return 3; }
    bool IsVertical() const override { return true; }
    TcxCustomGridDetailsSiteTabViewInfo* CreateTab(TcxGridLevel* ALevel) override;
    TcxBorders GetRootBorders() const override { return TcxBorders{bLeft, bTop, bBottom}; }
    void GetRootBounds(TRect& R) const override;
    void Calculate(const TRect& R) override;
    void AdjustClientBounds(TRect& R) override { R.left += GetWidth(); }
};

// A row along the top. Height and width trade places against the base class, so RowBreadth now
// gives the height.
class TcxGridDetailsSiteTopTabsViewInfo : public TcxCustomGridDetailsSiteTabsViewInfo {
public:
    using TcxCustomGridDetailsSiteTabsViewInfo::TcxCustomGridDetailsSiteTabsViewInfo;
    int CalculateHeight() override { return RowBreadth(); }
    int CalculateWidth() override;
    void AdjustSiteWidth(int& AWidth) override { AWidth = std::max(AWidth, GetWidth()); }
    int GetActiveTabOffset() const override { return 2; }
    bool IsVertical() const override { return false; }
    TcxCustomGridDetailsSiteTabViewInfo* CreateTab(TcxGridLevel* ALevel) override;
    int GetTabAlongSize(TcxCustomGridDetailsSiteTabViewInfo* ATab) override { return ATab->CalculateWidth(); }
    int GetTabCrossSize(TcxCustomGridDetailsSiteTabViewInfo* ATab) override { return ATab->CalculateHeight(); }
    TcxBorders GetRootBorders() const override { return TcxBorders{bLeft, bTop, bRight}; }
    void GetRootBounds(TRect& R) const override;
    void Calculate(const TRect& R) override;
    void AdjustClientBounds(TRect& R) override { R.top += GetHeight(); }
};

// ---- the site ------------------------------------------------------------------------

class TcxCustomGridDetailsSiteViewInfo : public TcxComponent {
    LORVANE_CLASS(TcxCustomGridDetailsSiteViewInfo, TcxComponent)
public:
    // Makes no tabs yet; a concrete site calls Initialize when its overrides can answer.
    explicit TcxCustomGridDetailsSiteViewInfo(TcxGridLevel* ALevel);
    ~TcxCustomGridDetailsSiteViewInfo() override;
    // Makes the tabs; not from the constructor (the descendants answer where
    // the site lives).
    void Initialize();

    // Besides returning the height, the base version sets FullyVisible and NormalHeight, so read
    // those two after it has run.
    virtual int CalculateHeight();
    virtual int CalculateWidth();
    virtual TColor GetBackgroundColor();
    virtual TcxCanvas* GetCanvas() = 0;
    virtual void GetClientBounds(TRect& R);
    // Client size for a site without a view. With a frame of 1 and top tabs 26 high, such a site
    // asks for 100 + 28 = 128 in height.
    virtual int GetEmptyClientHeight() { return 100; }
    virtual int GetEmptyClientWidth() { return 200; }
    virtual TColor GetFrameColor();
    virtual int GetFrameWidth();
    virtual bool GetFullyVisible() { return FullyVisible; }
    // Calculated anew on each call here; a descendant that wants to store the size overrides it.
    virtual int GetHeight() { return CalculateHeight(); }
    virtual TcxLookAndFeelPainterClass GetLookAndFeelPainter() = 0;
    // The record whose details are shown, or null when the site belongs to the grid itself.
    virtual TcxCustomGridRecord* GetMasterRecord() = 0;
    virtual int GetMaxHeight() = 0;
    // The largest int, so by default the normal height has no upper limit.
    virtual int GetMaxNormalHeight() { return std::numeric_limits<int>::max(); }
    virtual int GetMaxWidth() = 0;
    // Equal to the maximum by default, which makes a site as wide as it is allowed to be. A
    // descendant returns less to let the view's width count.
    virtual int GetMinWidth() { return GetMaxWidth(); }
    virtual int GetNormalHeight() { return NormalHeight; }
    virtual int GetWidth() { return CalculateWidth(); }
    // May return null, which means a site without tabs; otherwise the site owns the result.
    virtual TcxCustomGridDetailsSiteTabsViewInfo* CreateTabsViewInfo();
    virtual TcxCustomGridView* FindActiveGridView() = 0;
    virtual bool HasActiveGridView();
    // May search for the view and register for its destruction, while HasActiveGridView just tests
    // the one already held.
    virtual TcxCustomGridView* GetActiveGridView();
    virtual TcxGridLevel* GetActiveLevel() = 0;
    virtual bool GetVisible() { return true; }
    virtual void InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) = 0;
    virtual void Calculate(int ALeft, int ATop);
    virtual void SetActiveLevel(TcxGridLevel* ALevel) = 0;
    // Tabs are asked before the view. Null means that neither was hit or that there is no view.
    virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
    // While this is false, tabs ignore accelerator keys and react to clicks alone.
    virtual bool SupportsTabAccelerators() { return false; }
    virtual void VisibilityChanged(bool AVisible);
    virtual std::unique_ptr<TcxGridDetailsSitePainter> CreatePainter(TcxCanvas* ACanvas);

    // Through a painter made for this paint.
    void Paint(TcxCanvas* ACanvas);
    bool ProcessDialogChar(wchar_t AKey);
    int ClientHeight();
    int ClientWidth();
    TRect FrameBounds();
    int NonClientHeight();
    int NonClientWidth();
    TSize AvailableSize();

    // Set by Calculate; the client, frame and tab rectangles are all derived from it.
    TRect Bounds{};
    // True when the whole view fits into the height, and also when there is no view to cut off.
    bool FullyVisible = false;
    // The height the site would like, which can exceed the one shown; the base calculation keeps
    // it from falling below that.
    int NormalHeight = 0;
    TcxGridLevel* GetLevel() const { return FLevel; }
    TcxCustomGridDetailsSiteTabsViewInfo* GetTabsViewInfo() const { return FTabsViewInfo.get(); }

protected:
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TcxGridLevel* FLevel;
    std::unique_ptr<TcxCustomGridDetailsSiteTabsViewInfo> FTabsViewInfo;
    // Not owned. Cleared through Notification when the view goes, so it can be tested for null
    // before use.
    TcxCustomGridView* FActiveGridView = nullptr;
};

// ---- painters ------------------------------------------------------------------------

// The tabs: their background, the band they stand on, then each tab, all
// within the tabs' bounds.
class TcxGridDetailsSiteTabsPainter : public TObject {
    LORVANE_CLASS(TcxGridDetailsSiteTabsPainter, TObject)
public:
    // Borrows both pointers, so the canvas and the tabs have to outlive the painter.
    TcxGridDetailsSiteTabsPainter(TcxCanvas* ACanvas, TcxCustomGridDetailsSiteTabsViewInfo* AViewInfo)
        : Canvas(ACanvas), ViewInfo(AViewInfo)
    {
    }
    virtual void DrawBackground();
    virtual void DrawItems();
    virtual void DrawRoot();
    // The canvas's clip region comes back as it was.
    virtual void Paint();

    TcxCanvas* Canvas;
    TcxCustomGridDetailsSiteTabsViewInfo* ViewInfo;
};

// The site: its frame, its tabs and its client's background; the site is
// then cut out of the clip region, so that later painting leaves it alone.
class TcxGridDetailsSitePainter : public TObject {
    LORVANE_CLASS(TcxGridDetailsSitePainter, TObject)
public:
    TcxGridDetailsSitePainter(TcxCanvas* ACanvas, TcxCustomGridDetailsSiteViewInfo* AViewInfo)
        : Canvas(ACanvas), ViewInfo(AViewInfo)
    {
    }
    virtual void DrawBackground();
    virtual void DrawFrame();
    virtual void DrawTabs();
    // Takes the site out of the canvas's clip region and does not put it back, unlike the tabs'
    // painter, which restores the region it found.
    virtual void Paint();

    TcxCanvas* Canvas;
    TcxCustomGridDetailsSiteViewInfo* ViewInfo;
};

// Hands every question about surroundings on to the grid, so its level must belong to one before
// the site is made.
class TcxGridTopDetailsSiteViewInfo : public TcxCustomGridDetailsSiteViewInfo {
    LORVANE_CLASS(TcxGridTopDetailsSiteViewInfo, TcxCustomGridDetailsSiteViewInfo)
public:
    explicit TcxGridTopDetailsSiteViewInfo(TcxGridLevel* ALevel);
    // Takes the grid's full client size without asking the view, so FullyVisible and NormalHeight
    // keep their initial values on this site.
    int CalculateHeight() override { return GetMaxHeight(); }
    int CalculateWidth() override { return GetMaxWidth(); }
    TcxCanvas* GetCanvas() override;
    TcxLookAndFeelPainterClass GetLookAndFeelPainter() override;
    TcxCustomGridRecord* GetMasterRecord() override { return nullptr; }
    int GetMaxHeight() override;
    int GetMaxWidth() override;
    TcxCustomGridView* FindActiveGridView() override;
    TcxGridLevel* GetActiveLevel() override;
    void InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) override;
    void SetActiveLevel(TcxGridLevel* ALevel) override;
    // Tabs here answer to the accelerator keys in their captions, which the base class leaves off.
    bool SupportsTabAccelerators() override { return true; }
    void VisibilityChanged(bool AVisible) override;

    TcxCustomGrid* GetGrid() const;
};
