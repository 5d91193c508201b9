/*
 * Builds every tab style out of small virtual hooks: metrics that size tabs and navigator buttons,
 * colour queries, and separate drawing steps. Four branches grow from TcxPCStandardPainter:
 * ExtraFlat to UltraFlat to Office11, Tabs to Flat, the button styles, and Slanted to OneNote. A
 * changed hook therefore also reaches each style further down its branch that does not override
 * it. StartPagePainters fills the shared colours and registers the concrete styles, so it has to
 * run before the factory can offer them, and StopPagePainters undoes it.
 */
#pragma once
// The tab styles of the tab and page controls: the standard painter every
// style builds on (metrics, the navigator, the painting sequence), the flat
// styles whose tabs are cells in full-width row bands, and the module state
// and shape helpers they share (the lightened button face, the scheme
// colours, one-pixel rectangle sides, outline regions, brightness).

#include <vector>

#include "ui/foundation/cxGeometry.h"
#include "ui/pages/cxPCPainter.h"

class TcxCanvas;

// ---- module state and helpers ------------------------------------------------------------------

// clBtnFace as RGB with each component raised by 20 (at most 255), taken
// when the painters start and kept.
extern TColor LightBtnFaceColor;
// The current Office 2003 scheme's colours: 0 frame, 1 outer edge, 3 hot
// edge, 5 shade (2 and 4 are unused); follow every system colour change.
extern TColor SchemeColors[6];

// The values run clockwise from the left edge, and BuildFigurePoints expects outlines walked the
// same way: lpL starts at the bottom left and ends at the top left, lpT runs left to right, lpR
// top to bottom. The two-letter values are the slanted edges between their neighbours. A list
// walked the other way would have its corner corrections applied to the wrong ends.
enum TLinePosition { lpL, lpLT, lpT, lpRT, lpR, lpRB, lpB, lpLB };
using TLinePositions = std::vector<TLinePosition>;
using TPoints = std::vector<TPoint>;

// One-pixel lines on the given sides (0 left, 1 top, 2 right, 3 bottom), each
// in its own colour, R shrinking past each; Exclude removes the band drawn
// from the clip region.
void DrawRectSides(TcxCanvas* Canvas, TRect& R, const std::vector<int>& Sides, const std::vector<TColor>& Colours,
                   bool Exclude = false);
// The outline Points with their edges, named by Positions, nudged inward on
// the left and top (ForPainting) or outward on the right and bottom.
TPoints BuildFigurePoints(TPoints Points, const TLinePositions& Positions, bool ForPainting);
// A region (the caller frees it) of those points, filled by winding.
TcxRegion* BuildFigureRegion(TPoints Points, const TLinePositions& Positions, bool ForPainting);
// An empty list gives false. BuildFigurePoints uses it to learn whether a slanted edge adjoins the
// one it is moving.
bool HasLinePosition(TLinePosition Position, const TLinePositions& Positions);
// Whether the control's tabs stand in a row along its top or bottom edge.
bool IsHorizontalTabs(TcxCustomTabControl* Control);
// Swaps the two measures when Horizontal is false: a rectangle 30 wide and 80 high gives Width 80
// and Height 30, so the same arithmetic serves tabs on any side.
void GetOrientedSize(const TRect& R, bool Horizontal, int& Width, int& Height);
// Percent is relative to the colour's present brightness, not added to it, so black stays black
// whatever is asked and -100 turns any colour black. The result is plain RGB even when Color is a
// system colour, so it no longer follows changes of the system palette.
TColor IncreaseBrightness(TColor Color, int Percent);

// The start-up step of the painters (colours, scheme notifier, the styles in
// the factory) and its end.
void StartPagePainters();
// Removes the same classes that StartPagePainters added, then frees the notifier and the painters'
// screen canvas. SchemeColors keeps its last values but stops following the system from then on.
void StopPagePainters();

// ---- the standard painter ----------------------------------------------------------------------

struct TcxPCNavigatorButtonPosition {
    // Pairs a button with its rectangle; the painter keeps these pairs in
    // NavigatorButtonPositions.
    TcxPCNavigatorButton Button;
    TRect Bounds;
};
using TcxPCNavigatorButtonPositions = std::vector<TcxPCNavigatorButtonPosition>;

// The defaults describe an enabled glyph with fill and outline both in the button text colour.
// GetNavigatorGlyphInfo receives this by reference and can change single fields, while
// PaintNavigatorGlyph takes it as const, so each choice about a glyph's look has to be made before
// the drawing call.
struct TcxPCNavigatorGlyphInfo {
    TColor FillColor = clBtnText;
    TColor LineColor = clBtnText;
    bool Enabled = true;
    bool SmallCloseGlyph = false;
};

// Abstract, because PaintTabFrame stays pure: a style has to draw its own tab outline, while it
// can inherit the metrics and the navigator. The values returned inline here are defaults that the
// styles below replace one at a time.
class TcxPCStandardPainter : public TcxPCCustomPainter {
    LORVANE_CLASS(TcxPCStandardPainter, TcxPCCustomPainter)
public:
    explicit TcxPCStandardPainter(TcxCustomTabControl* AParent) : TcxPCCustomPainter(AParent) {}

    bool MirrorsTabIndents() const override;
    bool AllowsMultiSelection() const override;
    // No style in this header overrides this, so all of them keep the active row beside the page;
    // the same goes for IsStandardKind below.
    bool KeepsActiveRowNextToPage() const override { return true; }
    bool IsStandardKind() const override { return true; }
    bool HasPressedLook() const override;

    int CalculateTabNormalWidth(TcxTab* Tab) override;
    void GetTabImageIndents(int VisibleIndex, TRect& R) override;
    void GetTabTextIndents(int VisibleIndex, TRect& R) override;
    // Tabs, Buttons and FlatButtons keep this width of 2. ExtraFlat, Flat and Slanted return 1,
    // and UltraFlat, Office11 and OneNote inherit that 1.
    int GetFrameWidth() override { return 2; }
    void GetGoDialogPosition(const TPoint& PopupSize, TPoint& Position) override;
    int GetImageTextDistance() override { return 6; }
    int GetMinTabNormalWidth() override;
    void GetTabImageOffset(TPoint& P) override { P = TPoint{0, 0}; }
    TColor GetTabColor(int) override { return clBtnFace; }
    void GetTabContentPadding(int VisibleIndex, TPoint& P) override;
    void GetTabsDistance(TPoint& P) override;
    void CalculateTabsArea(TcxPCNavigatorButtons NavigatorButtons, TcxPCTabsArea& Area) override;
    void GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P) override;
    // The index is ignored, so the two fields hold the rectangles of the last tab reported, not a
    // pair for each tab. Code that reads them has to do so before the next tab's rectangles are
    // set.
    void SetTabImageAndTextRects(int, const TRect& ImageRect, const TRect& TextRect) override
    {
        DrawnImageRect = ImageRect;
        DrawnTextRect = TextRect;
    }
    bool GetNavigatorButtonAt(int X, int Y, TcxPCNavigatorButton& Button) override;
    bool IsTabPressed(int VisibleIndex) override;
    void Paint() override;
    void PaintNavigatorButtons() override;
    void PaintFrame() override;
    void PaintTabs() override;
    void InvalidateNavigatorButton(TcxPCNavigatorButton Button, TcxPCNavigatorButtonState OldState) override;
    void InvalidateNavigatorArea() override;
    void RepaintTab(int VisibleIndex, TcxPCTabChangeKind ChangeKind) override;
    int CalculateTabNormalHeight() override;
    void GetGoDialogButtonBounds(TRect& R) override;

    virtual void PaintTab(int VisibleIndex);
    virtual void GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info);
    virtual void CalculateNavigatorArea(TcxPCNavigatorButtons Buttons);
    virtual void CalculateNavigatorButtons(TcxPCNavigatorButtons Buttons);
    virtual int GetNavigatorAreaLength(TcxPCNavigatorButtons Buttons);
    // The standard look gives every state the same colour. Styles that show hot or pressed buttons
    // by colour override this one together with GetNavigatorGlyphColor.
    virtual TColor GetNavigatorButtonColor(TcxPCNavigatorButtonState) { return clBtnFace; }
    virtual TColor GetNavigatorGlyphColor(TcxPCNavigatorButtonState State);
    virtual TcxPCNavigatorButtonState GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset);
    // ExtraFlat replaces this with 13, UltraFlat with 15 and Slanted with 17, while Tabs works its
    // height out and Flat takes 2 off that result.
    virtual int GetNavigatorButtonHeight() { return 20; }
    virtual int GetNavigatorButtonWidth(TcxPCNavigatorButton Button);
    virtual int GetMinTabNormalHeight();
    virtual int GetDefaultMinTabWidth() { return 42; }
    virtual TColor GetBackgroundColor();
    // An output parameter: the whole rectangle is overwritten, so values the caller left in R do
    // not survive. Slanted and OneNote supply indents of their own.
    virtual void GetTabsAreaIndents(TRect& R) { R = TRect{}; }
    virtual int GetTabContentHeight();
    virtual void PaintNavigatorButton(TcxPCNavigatorButton Button, const TRect& R);
    virtual void PaintNavigatorButtonBackground(const TRect& R, TcxPCNavigatorButtonState State);
    // R is passed by reference, so a style can shrink it past the lines it draws and leave the
    // caller with the inside of the button.
    virtual void PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State);
    virtual void PaintTabFrame(int VisibleIndex) = 0;
    // Empty for styles without theme drawing; TcxPCTabsPainter, which draws through the visual
    // style, overrides it.
    virtual void PaintNativeTabBackground(int) {}
    virtual void GetOrderedNavigatorButtons(TcxPCNavigatorButtons Buttons, TcxPCNavigatorButtonPositions& List);

    // ---- helpers the styles use ----
    bool IsNavigatorAtStart();
    int GetNavigatorButtonsLength(TcxPCNavigatorButtons Buttons);
    // 0 up, 1 down, 2 left, 3 right.
    int GetArrowDirection(TcxPCNavigatorButton Button);
    TSize GetNavigatorGlyphSize(TcxPCNavigatorButton Button);
    TcxPCNavigatorButtonState GetCenteredGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset);
    TcxPCNavigatorButtonState GetStockGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset);
    void PaintNavigatorGlyph(TcxPCNavigatorButton Button, const TcxPCNavigatorGlyphInfo& Info, const TPoint& P);
    void PaintButtonFrame(const TRect& R, bool Sunken, bool Flat);
    void PaintTabFocusRect(int VisibleIndex, const TRect& R);
    // The part G of the tab's background that lies under a caption at TextRect,
    // moved into the caption bitmap's coordinates; Reversed tells whether its
    // gradient runs the other way there.
    TRect CaptionBitmapArea(TRect G, const TRect& TextRect, TBitmap* Bitmap, bool& Reversed);
    TSize GetImagePart();

    // Starts as an all-zero rectangle and the list below it starts empty, so before the first
    // layout both describe a navigator without any extent.
    TRect NavigatorArea{};
    TcxPCNavigatorButtonPositions NavigatorButtonPositions;

private:
    void DrawNavigatorGlyphShape(TcxPCNavigatorButton Button, const TPoint& P, bool SmallClose);
};

// ---- ExtraFlat, UltraFlat, Office11 -------------------------------------------------------------

class TcxPCExtraFlatPainter : public TcxPCStandardPainter {
    LORVANE_CLASS(TcxPCExtraFlatPainter, TcxPCStandardPainter)
public:
    explicit TcxPCExtraFlatPainter(TcxCustomTabControl* AParent) : TcxPCStandardPainter(AParent) {}

    // The IDs used in this header rise in the order of the registration table: 1, 2, 3, then 5 to
    // 10. No two styles share one, and neither 0 nor 4 is taken here.
    int GetStyleID() const override { return 5; }
    String GetStyleName() const override { return "ExtraFlat"; }

    int GetFrameWidth() override { return 1; }
    // UltraFlat and Office11 inherit this floor of 17; Slanted sets its own to 0.
    int GetMinTabNormalHeight() override { return 17; }
    // Together with the width below this makes a square button of 13 by 13. UltraFlat raises the
    // height to 15 and works out its width for each button, so code must not count on a square in
    // the derived styles.
    int GetNavigatorButtonHeight() override { return 13; }
    int GetNavigatorButtonWidth(TcxPCNavigatorButton) override { return 13; }
    int GetNavigatorButtonsSpacing(TcxPCNavigatorButton B1, TcxPCNavigatorButton B2) override;
    // The offset shrinks from style to style: 6 here, 3 in UltraFlat and so in Office11, 1 in
    // Slanted and 0 in OneNote.
    int GetNavigatorAreaEdgeOffset() override { return 6; }
    int GetNavigatorAreaEndOffset() override;
    TColor GetBackgroundColor() override { return clBtnFace; }
    TColor GetPageColor() override;
    TColor GetTabColor(int VisibleIndex) override;
    void GetTabExpansion(int VisibleIndex, TRect& R) override;
    void GetTabImageIndents(int VisibleIndex, TRect& R) override;
    void GetTabTextIndents(int VisibleIndex, TRect& R) override;
    void GetTabContentPadding(int VisibleIndex, TPoint& P) override;
    void GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P) override;
    void GetTabsDistance(TPoint& P) override;
    int GetTabContentHeight() override;
    TColor GetNavigatorButtonColor(TcxPCNavigatorButtonState State) override;
    TColor GetNavigatorGlyphColor(TcxPCNavigatorButtonState State) override;
    int CalculateTabNormalWidth(TcxTab* Tab) override;
    int GetMinTabNormalWidth() override;
    int CalculateTabNormalHeight() override;
    void GetPageFrameRect(TRect& R) override;
    void GetPageClientRect(TRect& R) override;
    void CalculateTabsArea(TcxPCNavigatorButtons NavigatorButtons, TcxPCTabsArea& Area) override;
    void PaintContent() override;
    void PaintPage() override;
    void PaintTabs() override;
    void PaintTabFrame(int VisibleIndex) override;
    void PaintFrame() override;
    void PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) override;
    void GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info) override;
    TcxPCNavigatorButtonState GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) override;
    void RepaintTab(int VisibleIndex, TcxPCTabChangeKind ChangeKind) override;

    // UltraFlat keeps this width although it paints its own row edge, whereas Office11 overrides
    // both the painting and the width, which it sets to 1. A style that draws a different number
    // of lines has to look at both.
    virtual int GetRowEdgeWidth() { return 3; }
    virtual void GetActiveTabFocusRect(TRect& R);
    virtual void GetTabSeparatorIndents(TPoint& P);
    virtual void PaintTabBackground(TcxCanvas* Canvas, const TRect& R, int VisibleIndex);
    // A separate hook so that a derived style can drop this adjustment without touching the rest,
    // as Office11 does with an empty override.
    virtual void AdjustPageClientRect(TRect& R);
    virtual TColor GetPageStripColor() { return clBtnFace; }
    virtual void GetPageStripRect(TRect& R);
    virtual void GetTabBandRect(int VisibleIndex, bool AsRow, TRect& R);
    // Office11 returns 2 here and paints its separator itself; UltraFlat keeps the single pixel
    // and changes only the indents around it.
    virtual int GetTabSeparatorWidth() { return 1; }
    // Fixed to false for ExtraFlat and UltraFlat. In Office11 the answer follows HasFrame, so
    // layout code cannot treat it as a constant of the style.
    virtual bool AreTabsInsideFrame() { return false; }
    // R comes in by reference, as in PaintRowEdge, so that the lines drawn can be taken off before
    // the inside is filled.
    virtual void PaintActiveTabBorder(TRect& R);
    virtual void PaintTabSeparator(const TRect& R);
    virtual void PaintRowEdge(TRect& R, int RowIndex);

    // ---- helpers ----
    TRect GetRowBandRect(int Row);
    void PaintActiveTabSides(TRect& R, TColor Light, TColor Dark);
    void PaintRowEdgeLines(TRect& R, const std::vector<TColor>& Colours);
    void PaintPageFrameSides(TColor Light, TColor Dark);
    bool IsActiveRow(int Row);
    bool TabsShown();
};

// Keeps ExtraFlat's row bands, frame width and minimum tab height, and replaces the navigator's
// measures and look, the active tab's border and the row edges. Changes to ExtraFlat's tab padding
// or page rectangle reach this style unaltered.
class TcxPCUltraFlatPainter : public TcxPCExtraFlatPainter {
    LORVANE_CLASS(TcxPCUltraFlatPainter, TcxPCExtraFlatPainter)
public:
    explicit TcxPCUltraFlatPainter(TcxCustomTabControl* AParent) : TcxPCExtraFlatPainter(AParent) {}

    int GetStyleID() const override { return 6; }
    String GetStyleName() const override { return "UltraFlat"; }
    // Four styles answer this question themselves: Office11, Flat, UltraFlat and Tabs. Because the
    // factory searches from the last registered style back, they are asked in that order, so a
    // look and feel accepted by two of them goes to the one registered later.
    bool IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const override;

    int GetNavigatorButtonsSpacing(TcxPCNavigatorButton B1, TcxPCNavigatorButton B2) override;
    int GetNavigatorAreaEdgeOffset() override { return 3; }
    int GetNavigatorButtonHeight() override { return 15; }
    int GetNavigatorButtonWidth(TcxPCNavigatorButton Button) override;
    TColor GetNavigatorButtonColor(TcxPCNavigatorButtonState State) override;
    TcxPCNavigatorButtonState GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) override;
    void GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info) override;
    void PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) override;
    void PaintFrame() override;
    void GetActiveTabFocusRect(TRect& R) override;
    void GetTabSeparatorIndents(TPoint& P) override { P = TPoint{2, 2}; }
    void PaintActiveTabBorder(TRect& R) override;
    void PaintRowEdge(TRect& R, int RowIndex) override;
};

// Adds gradients and the scheme-dependent frame colour to UltraFlat. It replaces nearly all of the
// page and background painting but still inherits the navigator's measures and the tab padding
// from the two styles above it.
class TcxPCOffice11Painter : public TcxPCUltraFlatPainter {
    LORVANE_CLASS(TcxPCOffice11Painter, TcxPCUltraFlatPainter)
public:
    explicit TcxPCOffice11Painter(TcxCustomTabControl* AParent) : TcxPCUltraFlatPainter(AParent) {}

    int GetStyleID() const override { return 8; }
    String GetStyleName() const override { return "Office11"; }
    bool IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const override;

    void PaintPageClientArea() override;
    bool NeedsRedrawOnResize() override;
    bool IsTabTransparent(int VisibleIndex) override;
    void PaintTabBackground(TcxCanvas* Canvas, const TRect& R, int VisibleIndex) override;
    // Background and frame share one source. GetFrameColor is virtual, so a derived style that
    // overrides it changes the background as well.
    TColor GetBackgroundColor() override { return GetFrameColor(); }
    TColor GetNavigatorGlyphColor(TcxPCNavigatorButtonState State) override;
    void PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) override;
    void PaintNavigatorButtonBackground(const TRect& R, TcxPCNavigatorButtonState State) override;
    void PaintFrame() override;
    void PaintPage() override;
    void GetPageClientRect(TRect& R) override;
    // Leaves R as it came, which cancels the adjustment ExtraFlat makes; the page area of this
    // style comes from its own GetPageClientRect.
    void AdjustPageClientRect(TRect&) override {}
    TColor GetPageStripColor() override;
    void GetPageStripRect(TRect& R) override;
    int GetRowEdgeWidth() override { return 1; }
    int GetTabSeparatorWidth() override { return 2; }
    void GetTabSeparatorIndents(TPoint& P) override;
    // Tabs count as inside the frame just when the control has one, so the layout has to be worked
    // out again after the frame is switched on or off.
    bool AreTabsInsideFrame() override { return HasFrame(); }
    void PaintActiveTabBorder(TRect& R) override;
    void PaintTabSeparator(const TRect& R) override;
    void PaintRowEdge(TRect& R, int RowIndex) override;
    void PrepareTabBitmap(TBitmap* Bitmap, const TRect& TextRect, int VisibleIndex) override;
    // Belongs with the PrepareTabBitmap override above. Among the styles here this one and the
    // Slanted branch return true, and each of them brings its own preparation of the bitmap.
    bool PreparesTabBitmap() override { return true; }

    virtual TColor GetFrameColor();
    // Not virtual, and it takes the canvas as a parameter, so one routine can serve both the
    // control's canvas and a caption bitmap. Reversed and Horizontal are passed in because the
    // gradient's direction can differ between the two.
    void PaintOffice11Gradient(TcxCanvas* Canvas, const TRect& R, bool Reversed, bool Horizontal, int VisibleIndex);

private:
    bool DrawsOppositeLine();
};

// ---- Tabs and Flat --------------------------------------------------------------------------

class TcxPCTabsPainter : public TcxPCStandardPainter {
    LORVANE_CLASS(TcxPCTabsPainter, TcxPCStandardPainter)
public:
    explicit TcxPCTabsPainter(TcxCustomTabControl* AParent) : TcxPCStandardPainter(AParent) {}

    int GetStyleID() const override { return 1; }
    String GetStyleName() const override { return "Tabs"; }
    bool IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const override;
    bool AcceptsLookAndFeel(TcxLookAndFeel* LookAndFeel) const override;

    // Tabs and, by inheritance, Flat have a frame in every case, so a setting on the control
    // cannot take it away in these styles.
    bool HasFrame() override { return true; }
    TColor GetTabColor(int VisibleIndex) override;
    TcxRegion* GetTabClipRegion(int VisibleIndex) override;
    // Says how the region from GetTabClipRegion is combined with the clip, so the two overrides
    // have to agree for the same tab. Here the mode can depend on the tab; Flat always intersects.
    TcxRegionCombineMode GetTabClipOperation(int VisibleIndex) override;
    void GetTabExpansion(int VisibleIndex, TRect& R) override;
    void GetTabImageIndents(int VisibleIndex, TRect& R) override;
    void GetTabTextIndents(int VisibleIndex, TRect& R) override;
    void GetTabContentPadding(int VisibleIndex, TPoint& P) override;
    void GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P) override;
    int GetTabContentHeight() override;
    TcxPCNavigatorButtonState GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) override;
    void GetPageFrameRect(TRect& R) override;
    void CalculateTabsArea(TcxPCNavigatorButtons NavigatorButtons, TcxPCTabsArea& Area) override;
    void PaintTabs() override;
    void PaintTabFrame(int VisibleIndex) override;
    void RepaintTab(int VisibleIndex, TcxPCTabChangeKind ChangeKind) override;
    // ---- drawn through the visual style's Tab parts ----
    bool IsNativePainting() override;
    void GetPageClientRect(TRect& R) override;
    void GetTabNativePartAndState(int VisibleIndex, int& PartId, int& StateId) override;
    void SetTabImageAndTextRects(int VisibleIndex, const TRect& ImageRect, const TRect& TextRect) override;
    int GetNavigatorButtonHeight() override;
    int GetNavigatorButtonWidth(TcxPCNavigatorButton Button) override;
    void Paint() override;
    void PaintPage() override;
    void PaintNavigatorButton(TcxPCNavigatorButton Button, const TRect& R) override;
    void PaintNativeTabBackground(int VisibleIndex) override;

    // Kept apart from PaintTabCorners so that Flat can change the corner colour without repeating
    // the drawing. Flat overrides PaintTabEdges in full, since its lines differ in more than
    // colour.
    virtual TColor GetTabCornerColor() { return clBtnFace; }
    virtual void PaintTabCorners(int VisibleIndex);
    virtual void PaintTabEdges(int VisibleIndex);
    // The style's page pane over the page frame; on the control's own canvas
    // the pane is then kept out of the clip region.
    void PaintNativePane(TcxCanvas* Canvas);

protected:
    // Repaints the page frame's line under the active tab so that tab and page merge.
    void MergeWithPage(int VisibleIndex);

private:
    // While a themed paint runs: the parent background and the pane, drawn
    // once for the whole control, that tabs on top copy their background from.
    HDC FParentBackgroundDC = nullptr;
    // Null at first, like the DC. GDI treats the two as separate objects: deleting a memory DC
    // does not free a bitmap selected into it, so each handle needs its own clean-up.
    HGDIOBJ FParentBackgroundBitmap = nullptr;
};

// Derives from Tabs, not from ExtraFlat, so it has the Tabs metrics, clip handling and theme
// drawing and none of the row bands. It thins the frame to one pixel and replaces the edges, the
// corner colour and the navigator button frame.
class TcxPCFlatPainter : public TcxPCTabsPainter {
    LORVANE_CLASS(TcxPCFlatPainter, TcxPCTabsPainter)
public:
    explicit TcxPCFlatPainter(TcxCustomTabControl* AParent) : TcxPCTabsPainter(AParent) {}

    int GetStyleID() const override { return 7; }
    String GetStyleName() const override { return "Flat"; }
    bool IsDefaultForLookAndFeel(TcxLookAndFeel* LookAndFeel) const override;

    int GetFrameWidth() override { return 1; }
    TcxRegion* GetTabClipRegion(int VisibleIndex) override;
    TcxRegionCombineMode GetTabClipOperation(int) override { return rcmIntersect; }
    TColor GetTabCornerColor() override;
    TcxPCNavigatorButtonState GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) override;
    // Takes 2 off whatever Tabs returns, so a height of 20 there gives 18 here. The qualified call
    // is needed: an unqualified one would be virtual and call this method again without end.
    int GetNavigatorButtonHeight() override { return TcxPCTabsPainter::GetNavigatorButtonHeight() - 2; }
    int GetNavigatorButtonWidth(TcxPCNavigatorButton Button) override
    {
        return TcxPCTabsPainter::GetNavigatorButtonWidth(Button) - 2;
    }
    void PaintFrame() override;
    void PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) override;
    void PaintTabEdges(int VisibleIndex) override;
};

// ---- Buttons and FlatButtons -----------------------------------------------------------------

class TcxPCButtonedPainter : public TcxPCStandardPainter {
    LORVANE_CLASS(TcxPCButtonedPainter, TcxPCStandardPainter)
public:
    // Still abstract, since PaintTabFrame is not supplied here. The class is not in the
    // registration table and serves only as the shared base of Buttons and FlatButtons.
    explicit TcxPCButtonedPainter(TcxCustomTabControl* AParent) : TcxPCStandardPainter(AParent) {}

    void GetPageFrameRect(TRect& R) override;
    TColor GetTabColor(int VisibleIndex) override;
    // FlatButtons uses this answer as it is, while Buttons overrides it once more, so a change
    // here does not necessarily show in both.
    bool IsTabPressed(int VisibleIndex) override;
    TcxPCNavigatorButtonState GetNavigatorGlyphOffset(TcxPCNavigatorButton Button, TPoint& Offset) override;
};

class TcxPCButtonsPainter : public TcxPCButtonedPainter {
    LORVANE_CLASS(TcxPCButtonsPainter, TcxPCButtonedPainter)
public:
    explicit TcxPCButtonsPainter(TcxCustomTabControl* AParent) : TcxPCButtonedPainter(AParent) {}

    // Only the two button styles in this header name a standard tab style: tsButtons here and
    // tsFlatButtons in FlatButtons.
    TTabStyle GetStandardStyle() const override { return tsButtons; }
    int GetStyleID() const override { return 2; }
    String GetStyleName() const override { return "Buttons"; }

    bool IsTabPressed(int VisibleIndex) override;
    void GetTabContentPadding(int VisibleIndex, TPoint& P) override;
    void GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P) override;
    void PaintTabFrame(int VisibleIndex) override;
};

// Replaces PaintTab as a whole, not just the frame as Buttons does, so changes to the standard
// PaintTab reach this style only as far as its override calls it.
class TcxPCFlatButtonsPainter : public TcxPCButtonedPainter {
    LORVANE_CLASS(TcxPCFlatButtonsPainter, TcxPCButtonedPainter)
public:
    explicit TcxPCFlatButtonsPainter(TcxCustomTabControl* AParent) : TcxPCButtonedPainter(AParent) {}

    TTabStyle GetStandardStyle() const override { return tsFlatButtons; }
    int GetStyleID() const override { return 3; }
    String GetStyleName() const override { return "FlatButtons"; }

    // Whole and truncated tabs get the same padding of 2 and 3 for every index. The method below
    // repeats the numbers, so both must be changed together or a tab's content shifts when it is
    // truncated.
    void GetTabContentPadding(int, TPoint& P) override { P = TPoint{2, 3}; }
    void GetTruncatedTabContentPadding(int, TPoint& P) override { P = TPoint{2, 3}; }
    void PaintTab(int VisibleIndex) override;
    void PaintTabFrame(int VisibleIndex) override;

private:
    void PaintSeparatorAfter(int VisibleIndex);
};

// ---- Slanted and OneNote ---------------------------------------------------------------------

class TcxPCSlantedPainter : public TcxPCStandardPainter {
    LORVANE_CLASS(TcxPCSlantedPainter, TcxPCStandardPainter)
public:
    explicit TcxPCSlantedPainter(TcxCustomTabControl* AParent) : TcxPCStandardPainter(AParent) {}

    int GetStyleID() const override { return 9; }
    String GetStyleName() const override { return "Slanted"; }

    int GetFrameWidth() override { return 1; }
    int GetImageTextDistance() override { return 3; }
    // A floor of 0 sets no lower limit of its own, so the tab's height follows from its content.
    int GetMinTabNormalHeight() override { return 0; }
    TColor GetTabColor(int VisibleIndex) override;
    // Slanted tabs, and OneNote tabs through inheritance, have no pressed look at any time,
    // whatever the mouse is doing.
    bool IsTabPressed(int) override { return false; }
    void GetTabImageIndents(int VisibleIndex, TRect& R) override;
    void GetTabTextIndents(int VisibleIndex, TRect& R) override;
    void GetTabContentPadding(int VisibleIndex, TPoint& P) override;
    void GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P) override;
    void GetTabsDistance(TPoint& P) override;
    void GetTabsAreaIndents(TRect& R) override;
    int GetNavigatorButtonHeight() override { return 17; }
    int GetNavigatorButtonWidth(TcxPCNavigatorButton Button) override;
    int GetNavigatorButtonsSpacing(TcxPCNavigatorButton B1, TcxPCNavigatorButton B2) override;
    int GetNavigatorAreaTabsGap() override { return 1; }
    int GetNavigatorAreaEdgeOffset() override { return 1; }
    TColor GetNavigatorButtonColor(TcxPCNavigatorButtonState State) override;
    TColor GetNavigatorGlyphColor(TcxPCNavigatorButtonState State) override;
    void GetNavigatorGlyphInfo(TcxPCNavigatorButton Button, TcxPCNavigatorGlyphInfo& Info) override;
    void PaintNavigatorButtonFrame(TRect& R, TcxPCNavigatorButtonState State) override;
    void PaintFrame() override;
    void GetPageClientRect(TRect& R) override;
    int CalculateTabNormalWidth(TcxTab* Tab) override;
    // Goes through the virtual GetMinTabSlantedWidth, so OneNote changes its minimum width by
    // overriding that method alone.
    int GetMinTabNormalWidth() override { return GetMinTabSlantedWidth(); }
    int GetTabContentHeight() override;
    TcxRegion* GetTabClipRegion(int VisibleIndex) override;
    bool IsPointOverTab(int VisibleIndex, int X, int Y) override;
    void PaintTabs() override;
    void PaintTabFrame(int VisibleIndex) override;
    void PrepareTabBitmap(TBitmap* Bitmap, const TRect& TextRect, int VisibleIndex) override;
    bool PreparesTabBitmap() override { return true; }

    virtual bool HasHotActiveTab() { return false; }
    // Shares its name with ExtraFlat's hook but is unrelated to it, because Slanted is on another
    // branch. An override for a slanted style must take these five parameters, or it hides this
    // method instead of replacing it.
    virtual void PaintTabBackground(TcxCanvas* Canvas, const TRect& R, bool Reversed, bool Horizontal,
                                    int VisibleIndex);
    virtual void PaintTabBaseLine(int VisibleIndex);
    virtual void GetTabGradientColors(int VisibleIndex, TColor& Color1, TColor& Color2);
    virtual int GetSlantWidth();
    virtual int GetMinTabSlantedWidth();
    // A system colour here, but OneNote returns SchemeColors[0], which changes with the colour
    // scheme, so callers should ask each time and not keep the value.
    virtual TColor GetTabFrameColor() { return clBtnShadow; }
    virtual int GetTabMinContentWidth(int VisibleIndex);
    virtual TcxTabSlantPositions GetSlantedSides();
    virtual void GetImageAreaSize(TPoint& P);
    // OneNote does not override this but GetTabPolygon, since the region is made of that polygon.
    // Changing the polygon keeps the painted shape and the point test in step.
    virtual TcxRegion* GetTabRegion(int VisibleIndex, bool ForPainting);
    // The tab's shape as the polygon its region is made of, and the fill mode.
    virtual void GetTabPolygon(int VisibleIndex, bool ForPainting, std::vector<POINT>& Points, int& FillMode);
    virtual void PaintTabOutline(int VisibleIndex, const TRect& R);
    virtual void PaintHotMark(int VisibleIndex);

protected:
    // Fills both lists in the form BuildFigurePoints reads: Positions[k] names the edge from
    // Points[k] to Points[k + 1]. The lists must stay matched, because an edge without a position
    // is not moved.
    void BuildTabOutline(int VisibleIndex, TPoints& Points, TLinePositions& Positions);
    // Whether a point lies in the tab's clip region, asked of its polygon
    // without making the region.
    bool IsPointInTabClipRegion(int VisibleIndex, int X, int Y);
    // Before and after the content along the caption, for a tab on Side.
    TPoint ContentPadding(TcxTabPosition Side);
    void PaintRowBaseLine(int Row, int First, int Last);
};

// Slants only the left side and lets neighbouring tabs overlap along it. Its measures hang
// together: the slant comes from the tab height, and both the minimum width and the distance
// between tabs come from the slant.
class TcxPCOneNotePainter : public TcxPCSlantedPainter {
    LORVANE_CLASS(TcxPCOneNotePainter, TcxPCSlantedPainter)
public:
    explicit TcxPCOneNotePainter(TcxCustomTabControl* AParent) : TcxPCSlantedPainter(AParent) {}

    bool CanRotate() const override { return false; }
    int GetStyleID() const override { return 10; }
    String GetStyleName() const override { return "OneNote"; }

    bool HasHotActiveTab() override { return true; }
    TcxTabSlantPositions GetSlantedSides() override { return TcxTabSlantPositions{spLeft}; }
    // With a normal height of 17 the slant is 19 wide and the minimum tab width 23.
    // CalculateTabNormalHeight must not ask for the slant width in turn, or the two would call
    // each other without end.
    int GetSlantWidth() override { return CalculateTabNormalHeight() + 2; }
    int GetMinTabSlantedWidth() override { return GetSlantWidth() + 4; }
    TColor GetTabFrameColor() override { return SchemeColors[0]; }
    // The order is left, top, right, bottom, so an image loses 4 pixels of height. The text
    // indents below take 5, starting one pixel lower than the image and ending at the same line.
    void GetTabImageIndents(int, TRect& R) override { R = TRect{0, 3, 0, 1}; }
    void GetTabTextIndents(int, TRect& R) override { R = TRect{0, 4, 0, 1}; }
    void GetTabContentPadding(int VisibleIndex, TPoint& P) override;
    void GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P) override;
    // Negative distances make tabs overlap. With a slant of 19 the first value is -14, so each tab
    // starts 14 pixels before the previous one ends and its slope lies over that neighbour; the
    // second value is always -3.
    void GetTabsDistance(TPoint& P) override { P = TPoint{5 - GetSlantWidth(), -3}; }
    void GetTabsAreaIndents(TRect& R) override;
    int GetNavigatorAreaEdgeOffset() override { return 0; }
    // Switches off the mark that Slanted draws for a hot tab; this style returns true from
    // HasHotActiveTab instead.
    void PaintHotMark(int) override {}
    void GetTabPolygon(int VisibleIndex, bool ForPainting, std::vector<POINT>& Points, int& FillMode) override;
    void PaintTabOutline(int VisibleIndex, const TRect& R) override;
    void PaintTabBaseLine(int VisibleIndex) override;

private:
    // The colour outside the tab at a point (the page colour of the tab found there).
    TColor ColorOutside(const TPoint& P);
};
