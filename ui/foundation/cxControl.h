#pragma once
// The base of every custom-drawn control of the library: a TcxCanvas, an
// owned look-and-feel whose changes reach the control, a border drawn by the
// painter, its own two scroll bars and size grip, its own drag-and-drop
// besides the class library's, focus-on-click rules, a popup menu that may be
// any component acting as one, a cursor per position, font listeners, and
// mouse enter/leave and focus-change notifications.

#include <memory>
#include <vector>

#include "platform/graphics/ImgList.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/cxScrollBar.h"

class TcxControl;
class TcxRegion;
class TcxScreenCanvas;

enum TcxControlBorderStyle { cxcbsNone = 0, cxcbsDefault = 1 };
enum TcxControlKey { ckAll, ckArrows, ckChars, ckTab };
using TcxControlKeys = Set<TcxControlKey>;
enum TcxDragPhase { dndNone, dndPending, dndDragging };

class IcxFontListener {
public:
    virtual ~IcxFontListener() = default;
    virtual void Changed(TObject* Sender, TFont* Font) = 0;
};

// A view element holding the mouse that wants to hear when it loses it.
class IcxMouseCaptureObject {
public:
    virtual ~IcxMouseCaptureObject() = default;
    virtual void DoCancelMode() = 0;
};

// ---- the library's own drag-and-drop ---------------------------------------------------

// One move or sizing of a part of a control, run under the control's mouse capture.
class TcxDragAndDropObject : public TObject {
    LORVANE_CLASS(TcxDragAndDropObject, TObject)
public:
    using TCreateArg = TcxControl*;
    explicit TcxDragAndDropObject(TcxControl* AControl);

    TcxControl* GetControl() const { return FControl; }
    TcxCanvas* GetCanvas() const { return FCanvas; }
    TPoint CurMousePos{-1, -1};
    TPoint PrevMousePos{-1, -1};
    bool GetDirty() const { return FDirty; }
    void SetDirty(bool Value);

    virtual void DirtyChanged() {}
    virtual TCursor GetDragCursor(bool Accepted) { return Accepted ? crDrag : crNoDrop; }
    virtual bool StartsImmediately() { return false; }
    virtual void EndDragAndDrop(bool) {}
    virtual void BeginDragAndDrop() { DirtyChanged(); }
    virtual void DragAndDrop(const TPoint& P, bool& Accepted);
    virtual void BeforeEndDragAndDrop(bool) { SetDirty(true); }

    void DoBeginDragAndDrop();
    void DoDragAndDrop(const TPoint& P, bool& Accepted);
    void DoEndDragAndDrop(bool Accepted);

private:
    TcxControl* FControl;
    TcxCanvas* FCanvas;
    bool FDirty = false;
};

// The class library's drag object of a control: the copy cursor while a drop
// is accepted with Ctrl held; it frees itself when the drag is over.
class TcxDragControlObject : public TDragControlObject {
public:
    using TDragControlObject::TDragControlObject;
    TCursor GetDragCursor(bool Accepted, int X, int Y) override;
};

class TcxDragImageList : public TDragImageList {
public:
    using TDragImageList::TDragImageList;
};

// ---- own scroll bars ----------------------------------------------------------------------

struct TcxScrollBarData {
    int Min = 0, Max = 100, Position = 0, PageSize = 0;
    short SmallChange = 1, LargeChange = 1;
    bool Enabled = true, Visible = false, AllowShow = true, AllowHide = true;
};

class TcxControlScrollBar : public TcxScrollBar {
public:
    explicit TcxControlScrollBar(TcxControl* AOwner);
    TcxScrollBarData WantedState;
    virtual void FocusParent();

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Dispatch(TMessage& Message) override;
};

class TcxSizeGrip : public TCustomControl {
public:
    explicit TcxSizeGrip(TComponent* AOwner);

protected:
    void Paint() override;
};

// ---- child components --------------------------------------------------------------------

// A component that belongs to a control and is kept with it (a grid's views).
class TcxControlChildComponent : public TcxComponent {
    LORVANE_CLASS(TcxControlChildComponent, TcxComponent)
public:
    explicit TcxControlChildComponent(TComponent* AOwner) : TcxComponent(AOwner) {}
    // Its control lets it go first.
    ~TcxControlChildComponent() override;
    // A new child of AClass for AControl, owned by the control's owner when
    // AssignOwner; Initialize runs on it, then AttachToControl.
    static TcxControlChildComponent* CreateForControl(TClass AClass, TcxControl* AControl, bool AssignOwner = true);

    TcxControl* GetControl() const { return FControl; }
    TComponent* GetParentComponent() override;
    bool HasParent() override { return FControl != nullptr; }
    // A control as the parent takes the component as its child.
    void SetParentComponent(TComponent* Value) override;
    // Made by a reader: Initialize, as CreateForControl runs it.
    void AfterCreate() override { Initialize(); }
    bool GetIsLoading() const { return GetComponentState().Contains(csLoading); }

    virtual bool IsBeingDestroyedNow() const { return IsBeingDestroyed(); }
    virtual void Initialize() {}
    virtual void AttachToControl(TcxControl* AControl);

private:
    friend class TcxControl;
    TcxControl* FControl = nullptr;
};

// ---- the control ---------------------------------------------------------------------------

using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

class TcxControl : public TCustomControl {
    LORVANE_CLASS(TcxControl, TCustomControl)
public:
    explicit TcxControl(TComponent* AOwner);
    ~TcxControl() override;
    void BeforeDestruction() override;

    TcxCanvas* GetCxCanvas() const { return FCanvas.get(); }
    // The own canvas once the window exists (the measuring canvas goes then),
    // else a screen canvas for measuring.
    TcxCanvas* GetActiveCanvas();
    bool IsBeingDestroyed() const { return GetComponentState().Contains(csDestroying); }

    TcxControlBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TcxControlBorderStyle Value);
    TcxLookAndFeel* GetLookAndFeel() const { return FLookAndFeel.get(); }
    void SetLookAndFeel(TcxLookAndFeel* Value);
    TcxControlKeys GetKeys() const { return FKeys; }
    void SetKeys(TcxControlKeys Value) { FKeys = Value; }
    // A TPopupMenu or a component acting as one; anything else is stored as nil.
    TComponent* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TComponent* Value);
    bool FocusOnClick = true;
    TPoint MouseDownPos;
    bool IsMousePressed = false;
    TObject* GetMouseCaptureObject() const { return FMouseCaptureObject; }
    void SetMouseCaptureObject(TObject* Value);
    TCursor GetNormalCursor() const { return FNormalCursor; }

    void InvalidateRect(const TRect& R, bool Erase);
    void InvalidateRegion(TcxRegion* Region, bool Erase);
    bool IsMouseInPressedArea(int X, int Y) const;
    void AddFontListener(IcxFontListener* Listener);
    void RemoveFontListener(IcxFontListener* Listener);
    // Forms here have no designer to tell.
    void DesignerModified() {}

    TNotifyEvent OnFocusChanged;
    // A turn of the wheel that OnMouseWheel left unhandled: towards the user
    // (down) or away (up).
    TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;

    // ---- own scroll bars ----
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    // The bars and the grip, made on first need; none for a control without
    // scroll bars (HasScrollBars).
    TcxControlScrollBar* GetHScrollBar() { NeedScrollBars(); return FHScrollBar; }
    TcxControlScrollBar* GetVScrollBar() { NeedScrollBars(); return FVScrollBar; }
    TcxSizeGrip* GetSizeGrip() { NeedScrollBars(); return FSizeGrip; }
    bool GetHScrollBarVisible() const;
    bool GetVScrollBarVisible() const;
    void SetScrollBarInfo(TScrollBarKind Kind, int Min, int Max, int Step, int Page, int Position, bool AllowShow,
                          bool AllowHide);
    void BeginScrollBarsUpdate();
    void EndScrollBarsUpdate();
    void ScrollContent(int Direction);
    // Scrolls ACount lines in a direction of ScrollContent, as a wheel notch
    // does: here one line at a time; a control may move them all at once.
    virtual void ScrollContentLines(int Direction, int ACount);
    void ScrollWindow(int DX, int DY, const TRect& R);
    bool IsScrollingContent() const { return FIsScrollingContent; }

    // ---- own drag-and-drop ----
    TcxDragPhase GetDragAndDropState() const { return FDragAndDropState; }
    void SetDragAndDropState(TcxDragPhase Value);
    TClass DragAndDropObjectClass = nullptr;
    TcxDragAndDropObject* GetDragAndDropObject();
    void FinishDragAndDrop(bool Accepted);

    TDragImageList* GetDragImages() override;

    virtual bool DoShowPopupMenu(TComponent* Menu, int X, int Y);
    virtual void ParentBackgroundChanged() {}
    virtual void AfterMouseDown(TMouseButton Button, int X, int Y);
    virtual bool AllowDesignTimeDrag(int, int) { return true; }
    virtual void BeforeMouseDown(TMouseButton, TShiftState, int, int) {}
    virtual void BringInternalControlsToFront();
    virtual void FinishMouseOperations();
    virtual bool CanFocusOnClick();
    virtual bool CanFocusOnClickAt(int, int) { return CanFocusOnClick(); }
    virtual bool CanFocusOnScrollBarClick() { return CanFocusOnClick(); }
    virtual int GetBorderSize();
    virtual void GetBounds(TRect& R);
    virtual void GetClientBounds(TRect& R);
    virtual TCursor GetCursorAt(int, int) { return FNormalCursor; }
    virtual bool IsDesigning() const { return GetComponentState().Contains(csDesigning); }
    virtual bool HasFocusWithin() { return Focused(); }
    virtual TScrollStyle GetMouseWheelScrollKind() { return GetVScrollBarVisible() ? ssVertical : ssNone; }
    virtual bool NeedsEraseBackground() { return false; }
    virtual void InitControl();
    virtual bool IsInternalControl(TControl* Control) const;
    virtual TcxLookAndFeelPainterClass GetPainter() const;
    virtual void LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {}
    virtual void GetHScrollBarBounds(TRect& R);
    virtual void GetSizeGripBounds(TRect& R);
    virtual void GetVScrollBarBounds(TRect& R);
    virtual void SetScrollBarsParameters() {}
    virtual bool IsPixelScrollBar(TScrollBarKind) { return false; }
    virtual bool HasScrollBars() const { return true; }
    virtual bool NeedsToBringInternalControlsToFront() { return true; }
    virtual void Scroll(TScrollBarKind, TScrollCode, int&) {}
    virtual void SetInternalControlsBounds();
    virtual void RefreshScrollBars();
    virtual TClass GetDragAndDropObjectClass();
    virtual void DrawDragImage(TcxCanvas*, const TRect&) {}
    virtual bool HasDragImages() { return false; }
    virtual void GetDragImagesSize(TSize& Size) { Size = TSize{0, 0}; }
    virtual void InitDragImages(TDragImageList* ADragImages);
    virtual bool CanFocusInForm();
    virtual bool IsClickPoint(int X, int Y);

    virtual void AddChildComponent(TcxControlChildComponent* AComponent);
    virtual void RemoveChildComponent(TcxControlChildComponent* AComponent);
    virtual void HandleColorChange() {}
    virtual void VisibleChanged() {}
    virtual bool AllowMouseDownWithoutFocus() { return false; }
    virtual void BoundsChanged() { RefreshScrollBars(); }
    virtual bool CanDrag(int, int) { return FDragAndDropState == dndNone; }
    virtual void CursorChanged() { FNormalCursor = GetCursor(); }
    virtual void CancelMouseOperations();
    virtual void FocusChanged();
    virtual void HandleFontChange();
    virtual bool GetDesignHitTest(int X, int Y, TShiftState Shift);
    virtual bool MayFocus() { return true; }
    virtual void MouseEnter(TControl* AControl);
    virtual void MouseLeave(TControl* AControl);
    virtual void TextChanged() {}
    virtual void DragAndDrop(const TPoint& P, bool& Accepted);
    virtual void EndDragAndDrop(bool Accepted);
    virtual bool StartDragAndDrop(const TPoint&) { return false; }
    virtual bool AllowStartDrag(TDragObject*) { return true; }
    virtual void BeginDragAndDrop();

    void WndProc(TMessage& Message) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Resize() override;
    void Paint() override;
    // Draws the border of cxcbsDefault into the bounds; answers whether
    // there is one.
    bool PaintBorder();
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void DoStartDrag(TDragObject*& DragObject) override;
    void DoEndDrag(TObject* Target, int X, int Y) override;
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    TPopupMenu* GetPopupMenuForContext() override;
    void Dispatch(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;

private:
    void ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    // A constructor cannot ask HasScrollBars (a descendant's answer is not
    // there yet), so the bars are made on their first use instead.
    void NeedScrollBars();
    void CreateScrollBars();
    void DestroyScrollBars();
    void CalculateScrollBars();
    void ScrollBarMetricsChanged();
    void ContextMenu(TMessage& Message);
    bool PopupMenuShortCut(TMessage& Message);
    void MiddleButtonScroll();

    std::unique_ptr<TcxCanvas> FCanvas;
    std::unique_ptr<TcxScreenCanvas> FScreenCanvas;
    std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
    TCursor FNormalCursor = crDefault;
    TcxControlBorderStyle FBorderStyle = cxcbsDefault;
    TComponent* FPopupMenu = nullptr;
    TcxControlKeys FKeys;
    TObject* FMouseCaptureObject = nullptr;
    std::vector<IcxFontListener*> FFontListeners;
    // Children that outlive the control (their owner frees them later) must
    // not reach back to it.
    std::vector<TcxControlChildComponent*> FChildComponents;
    bool FLastParentBackground = true;
    // A mouse position that the message could not carry (controls wider or
    // taller than its 16-bit coordinates).
    bool FHasMousePos = false;
    TPoint FMousePos;

    TScrollStyle FScrollBars = ssBoth;
    TcxControlScrollBar* FHScrollBar = nullptr;
    TcxControlScrollBar* FVScrollBar = nullptr;
    TcxSizeGrip* FSizeGrip = nullptr;
    int FScrollBarsLockCount = 0;
    bool FScrollBarsGone = false;        // freed with the control: never made again
    bool FScrollBarsUpdateNeeded = false;
    bool FUpdatingScrollBars = false;
    bool FCalculatingScrollBarsParams = false;
    bool FVisibilityLocked = false;
    bool FSavedHVisible = false, FSavedVVisible = false;
    bool FIsScrollingContent = false;

    TcxDragPhase FDragAndDropState = dndNone;
    std::unique_ptr<TcxDragAndDropObject> FDragAndDropObject;
    TCursor FDragAndDropPrevCursor = crDefault;
    bool FFinishingDragAndDrop = false;
    std::unique_ptr<TDragImageList> FDragImages;
    TDragObject* FDragObject = nullptr;
};

// A list box of a customization dialog whose items (those with an object)
// start a drag once the mouse leaves the drag threshold.
class TcxCustomizeListBox : public TListBox {
public:
    explicit TcxCustomizeListBox(TComponent* AOwner) : TListBox(AOwner) {}
    int GetDragAndDropItemIndex() const { return FDragAndDropItemIndex; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Dispatch(TMessage& Message) override;
    // Starts the drag of the selected item, leaving it the only one selected.
    virtual void BeginDragAndDrop();

private:
    int FDragAndDropItemIndex = -1;
    TPoint FMouseDownPos;
};

// Posts a mouse move at the cursor so hot-tracking follows a change under it.
void PostMouseMoveToControl(TControl* Control);
// Paints a window and its children now.
void RedrawControlNow(TWinControl* Control);
bool IsComponentLoading(TComponent* Component);
