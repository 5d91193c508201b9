#pragma once
// The contract between a tab control and the painter that draws it, the
// drawing every style shares (where a tab's image and caption go, captions
// embossed when disabled and turned when vertical, a stack of saved clip
// regions, shapes drawn for top tabs mapped onto the other sides), the
// factory that keeps the painter classes by style number, and the tab image
// list that keeps turned copies of the images for vertical captions.

#include <memory>
#include <vector>

#include "ui/pages/cxPC.h"

class TcxCanvas;

// Read access to the control's state for a painter.
class TcxPCPainterParentInfo : public TObject {
public:
    explicit TcxPCPainterParentInfo(TcxCustomTabControl* AControl) : FControl(AControl) {}
    TcxCustomTabControl* GetControl() const { return FControl; }
    TcxCanvas* GetCanvas() const;
    TColor GetColor() const;
    TFont* GetFont() const;
    TColor GetFontColor() const;
    int GetWidth() const;
    int GetHeight() const;
    bool GetHideTabs() const;
    int GetImageBorder() const;
    int GetMainTabVisibleIndex() const;
    bool GetMultiLine() const;
    TcxPCNavigatorButtons GetNavigatorButtons() const;
    TcxPCNavigatorButtonState GetNavigatorButtonState(TcxPCNavigatorButton Button) const;
    TcxPCNavigatorPosition GetNavigatorPosition() const;
    TcxPCOptions GetOptions() const;
    bool GetRaggedRight() const;
    bool GetRotate() const;
    int GetRowCount() const;
    int GetTopLeftRowCount() const;
    bool GetScrollOpposite() const;
    bool GetShowFrame() const;
    int GetTabHeight() const;
    int GetTabWidth() const;
    TcxTabPosition GetTabPosition() const;
    TcxTabSlants* GetTabSlants() const;
    TcxTab* GetTab(int VisibleIndex) const;
    TRect GetTopLeftRowsArea() const;
    TRect GetBottomRightRowsArea() const;
    TWinControl* GetActivePageControl() const;
    TColor GetTabPageColor(int VisibleIndex) const;
    bool HasOppositeRows() const;
    TColor HotTrackColor() const;

private:
    TcxCustomTabControl* FControl;
};

class TcxPCCustomPainter : public TObject {
    LORVANE_CLASS(TcxPCCustomPainter, TObject)
public:
    using TCreateArg = TcxCustomTabControl*;
    // A painter made without a control answers only the class-level questions.
    explicit TcxPCCustomPainter(TcxCustomTabControl* AParent);
    ~TcxPCCustomPainter() override;
    TcxPCCustomPainter(const TcxPCCustomPainter&) = delete;
    TcxPCCustomPainter& operator=(const TcxPCCustomPainter&) = delete;

    TcxPCPainterParentInfo* GetInfo() const { return FInfo.get(); }
    TcxCustomTabControl* GetTabControl() const { return FTabControl; }

    // ---- class-level answers (no control needed) ----
    virtual bool CanRotate() const { return true; }
    virtual TTabStyle GetStandardStyle() const { return tsTabs; }
    virtual int GetStyleID() const { return -1; }
    virtual String GetStyleName() const { return String(); }
    virtual bool IsDefaultForLookAndFeel(TcxLookAndFeel*) const { return false; }
    virtual bool AcceptsLookAndFeel(TcxLookAndFeel*) const { return false; }
    virtual bool MirrorsTabIndents() const { return true; }
    virtual bool AllowsMultiSelection() const { return false; }
    virtual bool KeepsActiveRowNextToPage() const { return true; }
    virtual bool IsStandardKind() const { return false; }
    virtual bool HasPressedLook() const { return false; }

    // ---- the contract ----
    virtual int CalculateTabNormalWidth(TcxTab* Tab) = 0;
    virtual void GetTabExpansion(int VisibleIndex, TRect& R);
    virtual void PaintTabImageAndText(int VisibleIndex);
    virtual void PaintPageClientArea();
    virtual int GetNavigatorButtonsSpacing(TcxPCNavigatorButton, TcxPCNavigatorButton) { return 0; }
    virtual int GetNavigatorAreaTabsGap() { return 0; }
    virtual int GetNavigatorAreaEdgeOffset() { return 0; }
    virtual int GetNavigatorAreaEndOffset() { return 0; }
    virtual TColor GetPageColor();
    // Margins for tabs on top (left, top, right, bottom offsets into the control).
    virtual void GetPageClientRect(TRect& R);
    virtual void GetPageFrameRect(TRect& R);
    virtual void GetTabImageIndents(int VisibleIndex, TRect& R) = 0;
    virtual void GetTabTextIndents(int VisibleIndex, TRect& R) = 0;
    virtual int GetFrameWidth() { return 0; }
    virtual void GetGoDialogPosition(const TPoint& PopupSize, TPoint& Position) = 0;
    virtual int GetImageTextDistance() = 0;
    virtual int GetMinTabNormalWidth() = 0;
    virtual void GetTabImageOffset(TPoint& P) = 0;
    virtual TColor GetTabColor(int VisibleIndex) = 0;
    // A new region the caller frees.
    virtual TcxRegion* GetTabClipRegion(int VisibleIndex);
    virtual TcxRegionCombineMode GetTabClipOperation(int) { return rcmIntersect; }
    virtual void GetTabContentPadding(int VisibleIndex, TPoint& P) = 0;
    virtual void GetTabNativePartAndState(int, int& PartId, int& StateId)
    {
        PartId = 0;
        StateId = 0;
    }
    virtual void GetTabsDistance(TPoint& P) { P = TPoint{0, 0}; }
    virtual void CalculateTabsArea(TcxPCNavigatorButtons NavigatorButtons, TcxPCTabsArea& Area) = 0;
    virtual void GetTruncatedTabContentPadding(int VisibleIndex, TPoint& P) = 0;
    virtual void PaintContent();
    virtual void SetTabImageAndTextRects(int VisibleIndex, const TRect& ImageRect, const TRect& TextRect) = 0;
    virtual bool IsNativePainting() { return false; }
    virtual bool GetNavigatorButtonAt(int X, int Y, TcxPCNavigatorButton& Button) = 0;
    virtual bool IsPointOverTab(int, int, int) { return true; }
    virtual bool IsTabPressed(int VisibleIndex) = 0;
    virtual bool IsTabTransparent(int) { return false; }
    virtual bool NeedsRedrawOnResize() { return IsNativePainting(); }
    virtual bool HasFrame();
    virtual void Paint() { PaintContent(); }
    virtual void PaintNavigatorButtons() = 0;
    virtual void PaintPage();
    virtual void PaintFrame() = 0;
    virtual void PaintTabs() = 0;
    virtual void PrepareTabBitmap(TBitmap*, const TRect&, int) {}
    // Whether PrepareTabBitmap paints a caption's picture before the text
    // goes in; otherwise an enabled horizontal caption is drawn in place.
    virtual bool PreparesTabBitmap() { return false; }
    virtual void InvalidateNavigatorButton(TcxPCNavigatorButton, TcxPCNavigatorButtonState) {}
    virtual void InvalidateNavigatorArea() {}
    virtual void RepaintTab(int, TcxPCTabChangeKind) {}
    virtual int CalculateTabNormalHeight() = 0;
    virtual void GetGoDialogButtonBounds(TRect& R) = 0;

    // ---- shared drawing ----
    void CalculateTabImageAndTextRects(int VisibleIndex);
    // Combines the canvas's clip with a region in the control's coordinates
    // in one step on the device context; the region stays the caller's.
    void CombineClipRegion(TcxRegion* Region, TcxRegionCombineMode Mode);
    void ExcludeTabImageAndText(int VisibleIndex);
    bool IsOwnerDrawn();
    bool DoCustomDrawTab(int VisibleIndex);
    void DoDrawTabEx(int VisibleIndex, TFont* Font);
    bool HasTabImage(int VisibleIndex);
    TSize GetImageSize();
    TSize GetRotatedImageSize();
    TColor GetHighlightedTextColor(int VisibleIndex);
    TColor HighlightBackgroundColor() { return clHighlight; }
    void SaveClipRegion();
    void RestoreClipRegion();
    int ClipRegionDepth() const { return static_cast<int>(FClipRegionStack.size()); }
    bool SetClipRect(const TRect& R, bool Intersect);
    void InvalidateRect(const TRect& R);
    void InvalidateTab(int VisibleIndex);
    void InvalidateTabRowArea(int VisibleIndex);
    TRect GetPageFrameRectInControl();
    TRect GetPageClientRectInControl();
    static TPoint TransformPoint(const TRect& R, const TPoint& P, TcxTabPosition Position);
    static void TransformPoints(const TRect& R, std::vector<TPoint>& Points, TcxTabPosition Position);
    void DrawPolyline(const std::vector<TPoint>& Points, TColor Color);
    void DrawPolylineForPosition(const TRect& R, std::vector<TPoint> Points, TColor Color,
                                 TcxTabPosition Position);
    TBitmap* GetCaptionBitmap(int VisibleIndex);
    int GetTextOrientation();
    int GetEffectiveTextOrientation();
    bool IsTabTextVertical();
    void GetDisplayedRange(int& First, int& Last);
    // For each display row, the first and last visible index shown in it (-1 when none).
    std::vector<std::pair<int, int>> GetRowsTabRanges();
    TRect GetTabRowArea(int VisibleIndex);
    TcxCanvas* GetCanvas() const;

    // The tab being drawn.
    TRect DrawnImageRect{};
    TRect DrawnTextRect{};
    int DrawnTabIndex = -1;

private:
    // Native: into a themed tab's picture at R, through the style's text routine when enabled.
    void DrawCaption(TcxCanvas* ACanvas, TBitmap* Bitmap, TRect R, const String& Caption, TColor Background,
                     bool Enabled, bool Native = false);
    void DrawCaptionInPlace(TcxCanvas* ACanvas, const TRect& R, const String& Caption, TColor Background);
    std::unique_ptr<TcxPCPainterParentInfo> FInfo;
    TcxCustomTabControl* FTabControl;
    // nullptr stands for "no clip region".
    std::vector<HRGN> FClipRegionStack;
};

// ---- free routines the styles share --------------------------------------------------------

TRect ExtendRect(const TRect& R, const TRect& Offsets);
TRect NormalizeRect(const TRect& R);
TRect GetControlBounds(TcxCustomTabControl* Control);
// Margins given for tabs on top, turned to Position.
TRect RotateRectByTabPosition(const TRect& Margins, TcxTabPosition Position);
TRect DeflateByRotatedMargins(const TRect& Bounds, const TRect& Margins, TcxTabPosition Position);
int GetPointCoordinate(const TPoint& P, bool IsY);
void SetPointCoordinate(TPoint& P, bool IsY, int Value);
void SetRectSide(TRect& R, bool IsLeftTop, bool IsY, int Value);
int GetRectSide(const TRect& R, bool IsLeftTop, bool IsY);
bool IsButtonOneOf(TcxPCNavigatorButton Button1, TcxPCNavigatorButton Button2, TcxPCNavigatorButton Button);
bool ImageListHasImages(TCustomImageList* Images);
// The single-line extent of Text in Canvas's font, measured on the painters' screen canvas.
TSize GetTextSize(const String& Text, TcxCanvas* Canvas);
// The same for a font (the painters' measurements are kept by font and text).
TSize MeasureCaption(TFont* Font, const String& Text);
void FillBitmap(TBitmap* Bitmap, TcxCanvas* Canvas, const TSize& Size, TColor Color);
bool IsHorizontalTabPosition(TcxTabPosition Position);
// The style code of the look-and-feel's painter for tabs (0 flat, 1 standard,
// 2 ultra-flat, 3 native, 4 Office 2003).
TcxPainterStyleCode TabLookAndFeelStyle(TcxLookAndFeel* LookAndFeel);

// ---- the painters factory --------------------------------------------------------------------

class TcxPCPaintersFactory {
public:
    static void AddPainterClass(TClass AClass);
    static void RemovePainterClass(TClass AClass);
    static TClass GetPainterClass(TcxPCStyleID StyleID);
    static TcxPCStyleID FindDefaultStyleID(TcxLookAndFeel* LookAndFeel);
    static TcxPCStyleID GetDefaultStyleID(TcxLookAndFeel* LookAndFeel);
    static TcxPCCustomPainter* GetPainterInstance(TClass AClass, TcxCustomTabControl* Control);
    static void ReleasePainter(TcxPCCustomPainter* Painter) { delete Painter; }
    static int Count();
    static TClass GetItem(int Index);
    // The class's answers to the class-level questions.
    static const TcxPCCustomPainter* ClassAnswers(TClass AClass);
    static bool Exists();
};

// The painters' shared screen canvas for measuring captions (made on first use).
TcxCanvas* PainterScreenCanvas();
void FreePainterScreenCanvas();

// ---- the tab image list ------------------------------------------------------------------------

class TcxPCImageList : public TObject {
public:
    explicit TcxPCImageList(TcxCustomTabControl* ATabControl);
    ~TcxPCImageList() override;

    TCustomImageList* GetBaseImages() const { return FBaseImages; }
    void SetBaseImages(TCustomImageList* Value);
    int GetRotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(int Value);
    void Draw(TcxCanvas* Canvas, int X, int Y, int Index, bool Enabled, TColor BackgroundColor);
    TSize GetImageSize() const;
    TSize GetRotatedImageSize() const;

private:
    void BaseImagesChanged();
    void Rebuild();

    TcxCustomTabControl* FTabControl;
    TCustomImageList* FBaseImages = nullptr;
    std::unique_ptr<TChangeLink> FChangeLink;
    int FRotationAngle = 0;
    std::vector<std::unique_ptr<TBitmap>> FRotatedImages;
    std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
};
