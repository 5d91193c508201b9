#pragma once
// The grid's own drag-and-drop: the base of every drag a view runs in its
// site, and the moving of an item (a column header, an entry of the
// customization form) with a picture of the item that follows the mouse and
// two arrows at the place it would be dropped. Both lie in windows of their
// own above the screen, so the windows beneath never repaint for them.

#include <memory>

#include "ui/grid/cxGridViewParts.h"

class TFeedbackWindow;

class TcxCustomGridDragAndDropObject : public TcxDragAndDropObject {
    LORVANE_CLASS(TcxCustomGridDragAndDropObject, TcxDragAndDropObject)
public:
    explicit TcxCustomGridDragAndDropObject(TcxControl* AControl);

    virtual void ShowFeedback() { SetDirty(false); }
    virtual void HideFeedback() { SetDirty(true); }
    virtual void ResumeFeedback() {}
    virtual void SuspendFeedback() {}
    // The press that starts the drag, in the site's client coordinates, and
    // what lay under it.
    virtual void Init(const TPoint& P, TcxCustomGridHitTest* AHitTest);
    void EndDragAndDrop(bool Accepted) override;

    TcxGridSite* GetSite() const;
    TcxCustomGridView* GetGridView() const;
    TcxCustomGridController* GetController() const;
    TcxCustomGridViewInfo* GetViewInfo() const;
    TPoint StartPoint{};
};

// Which arrow: 0 points right, 1 down, 2 left, 3 up.
using TcxArrowPlace = int;

class TcxCustomGridMovingObject : public TcxCustomGridDragAndDropObject {
    LORVANE_CLASS(TcxCustomGridMovingObject, TcxCustomGridDragAndDropObject)
public:
    explicit TcxCustomGridMovingObject(TcxControl* AControl);
    ~TcxCustomGridMovingObject() override;

    // ---- virtual operations, in their order ----
    virtual bool ArrowsVertical() { return true; }
    virtual void GetHotSpot(TPoint& P);
    virtual bool CanRemove() { return false; }
    virtual void GetArrowArea(TcxArrowPlace AKind, TRect& R) = 0;
    virtual void GetArrowBounds(TcxArrowPlace AKind, TRect& R);
    virtual void GetArrowsClipBounds(TRect& R);
    virtual TObject* GetCustomizationList() { return nullptr; }
    virtual void GetImageBounds(const TPoint& P, TRect& R);
    virtual void GetSourceBounds(TRect& R);
    virtual TcxCustomGridCellViewInfo* GetSourceCell() { return nullptr; }
    virtual void InitDragImage();
    virtual void PaintCustomizationItem(TcxCanvas*, const TRect&, TObject*) {}
    virtual bool IsFromCustomization() { return false; }
    virtual bool CanShowArrows() { return false; }

    // The two arrows' points, inside their rectangle.
    static void GetArrowPoints(TcxArrowPlace AKind, const TRect& R, TPoint (&APoints)[7]);
    // The arrow's place kind for arrow AIndex (0 or 1) of the current direction.
    TcxArrowPlace ArrowKind(int AIndex) { return (ArrowsVertical() ? 1 : 0) + 2 * AIndex; }

    void BeginDragAndDrop() override;
    void DirtyChanged() override;
    void DragAndDrop(const TPoint& P, bool& Accepted) override;
    TCursor GetDragCursor(bool Accepted) override;
    void SuspendFeedback() override;
    void ResumeFeedback() override;
    void BeforeEndDragAndDrop(bool Accepted) override;

    TBitmap* GetDragImage() const { return FDragImage.get(); }
    TcxCanvas* GetDragImageCanvas() const { return FDragImageCanvas.get(); }
    TPoint GetHotSpotPoint() const { return FHotSpot; }
    bool GetArrowsVisible() const { return FArrowsVisible; }
    bool GetImageVisible() const { return FImageVisible; }
    // The windows the image and the arrows show in (nil until first shown).
    TFeedbackWindow* GetImageWindow() const { return FImageWindow.get(); }
    TFeedbackWindow* GetArrowWindow(int AIndex) const { return FArrowWindows[AIndex].get(); }

protected:
    void ShowArrows();
    void HideArrows();
    void ShowImage();
    void HideImage();
    void MoveImage(const TPoint& P);

private:
    bool FArrowsVisible = false;
    std::unique_ptr<TBitmap> FDragImage;
    std::unique_ptr<TcxCanvas> FDragImageCanvas;
    TPoint FHotSpot{};
    TPoint FImagePos{};
    bool FImageVisible = false;
    std::unique_ptr<TFeedbackWindow> FImageWindow;
    std::unique_ptr<TFeedbackWindow> FArrowWindows[2];
};
