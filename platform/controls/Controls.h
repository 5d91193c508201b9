#pragma once
// The control classes: TControl (a rectangle on a parent with colour, font,
// text, mouse and drag handling), TWinControl (a control with a window of its
// own, children, focus, keys and tab order), TGraphicControl (painted by its
// parent's window) and TCustomControl (a window with a canvas to paint on).
//
// Messages reach a control through WindowProc (WndProc by default), which
// hands them to Dispatch; Dispatch calls the handler of the message number and
// DefaultHandler when there is none. A subclass handles a new message by
// overriding Dispatch and calling the inherited one for the rest.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/controls/Messages.h"
#include "platform/graphics/Cursors.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/Window.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;
class TDragObject;
class TDragImageList;
class TDragDockObject;
class TDockTree;
class TFeedbackWindow;
class TControl;
class TBasicAction;
class TControlActionLink;
namespace controlsimpl {
struct DragDriver;   // the class library's drag, which calls the drag handlers of controls
}

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAlignSet = Set<TAlign>;
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem>;
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragKind { dkDrag, dkDock };
// The direction a control's text reads in, and the side it aligns to:
// bdRightToLeft reads from the right and mirrors the alignment and the
// scroll bar; bdRightToLeftNoAlign keeps the alignment; bdRightToLeftReadingOnly
// changes only the reading.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TBorderStyle { bsNone = 0, bsSingle = 1, bsSizeable = 2, bsDialog = 3, bsToolWindow = 4, bsSizeToolWin = 5 };

enum TControlStyleItem {
    csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption, csOpaque,
    csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable, csNoStdEvents,
    csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint, csParentBackground
};
using TControlStyle = Set<TControlStyleItem>;
enum TControlStateItem {
    csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
    csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = Set<TControlStateItem>;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TStartDockEvent = std::function<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TDockOverEvent =
    std::function<void(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDockDropEvent = std::function<void(TObject* Sender, TDragDockObject* Source, int X, int Y)>;
using TUnDockEvent = std::function<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
using TGetSiteInfoEvent = std::function<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect,
                                             TPoint MousePos, bool& CanDock)>;

// The shift state of key and mouse messages.
TShiftState KeysToShiftState(WORD Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);
// The shift state from the keyboard as the queue has seen it.
TShiftState GetShiftState();

// Limits on a control's size; 0 is no limit.
class TSizeConstraints : public TPersistent {
public:
    explicit TSizeConstraints(TControl* AControl) : FControl(AControl) {}
    void Assign(TPersistent* Source) override;
    int GetMaxHeight() const { return FMaxHeight; }
    int GetMaxWidth() const { return FMaxWidth; }
    int GetMinHeight() const { return FMinHeight; }
    int GetMinWidth() const { return FMinWidth; }
    void SetMaxHeight(int Value);
    void SetMaxWidth(int Value);
    void SetMinHeight(int Value);
    void SetMinWidth(int Value);
    TNotifyEvent OnChange;

private:
    void Changed();
    TControl* FControl;
    int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

// Where the hint of a control shows and what it says (CM_HINTSHOW carries a
// pointer to it in lParam; handlers may change it).
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint HintPos;         // screen
    int HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect;       // client coordinates of HintControl
    TPoint CursorPos;       // client coordinates of HintControl
    int ReshowTimeout = 0;
    int HideTimeout = 0;
    String HintStr;
};

// Describes what a control stores in a form stream; once, before the first
// control is made (ControlStreams.cpp).
void PublishControlProperties();

class TControl : public TComponent {
    LORVANE_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // ---- parent and geometry --------------------------------------------------
    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.left, R.top, R.Width(), R.Height()); }
    virtual TRect GetClientRect();
    int GetClientWidth() { return GetClientRect().Width(); }
    int GetClientHeight() { return GetClientRect().Height(); }
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    virtual TPoint GetClientOrigin();
    TPoint ClientToScreen(const TPoint& P);
    TPoint ScreenToClient(const TPoint& P);
    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors GetAnchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    TSizeConstraints* GetConstraints() const { return FConstraints.get(); }
    // Scales by M / D: a control its bounds and own font, a windowed control
    // its children (a container sizes itself as it sees fit).
    virtual void ScaleBy(int M, int D) { ChangeScale(M, D); }
    bool GetAutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool Value);

    // ---- appearance ---------------------------------------------------------------
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Makes the control visible; its parents first bring it forward (a page
    // control activates the page that holds it).
    void Show();
    void Hide() { SetVisible(false); }
    virtual bool GetEnabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    String GetText() const { return FText; }
    void SetText(const String& Value);
    String GetCaption() const { return FText; }
    void SetCaption(const String& Value) { SetText(Value); }
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    // ---- reading order ------------------------------------------------------------
    // Setting BiDiMode stops following the parent's (ParentBiDiMode, on by
    // default); a change reaches the control (CM_BIDIMODECHANGED) and the
    // children that follow it.
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    bool GetParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    // What the mode asks of the control, on a system that lays out
    // right-to-left text (SysLocale.MiddleEast).
    virtual bool UseRightToLeftAlignment() const;
    virtual bool UseRightToLeftReading() const;
    virtual bool UseRightToLeftScrollBar() const;
    bool IsRightToLeft() const;
    // DrawText flags as the control reads: DT_LEFT and DT_RIGHT swap (centred
    // text stays) when it aligns to the right, DT_RTLREADING is added when it
    // reads from the right.
    UINT DrawTextBiDiModeFlags(UINT Flags) const;
    UINT DrawTextBiDiModeFlagsReadingOnly() const;
    String Hint;
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    TControlStyle ControlStyle;
    TControlState ControlState;
    intptr_t HelpContext = 0;

    // ---- messages -------------------------------------------------------------------
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    // Replaceable to subclass a control's message handling; WndProc by default.
    std::function<void(TMessage&)> WindowProc;
    virtual void WndProc(TMessage& Message);
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);

    // ---- painting ---------------------------------------------------------------------
    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();
    TCustomForm* GetParentForm() const;

    // ---- drag and drop ----------------------------------------------------------------
    TDragMode GetDragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TCursor DragCursor = crDrag;
    TDragKind DragKind = dkDrag;
    // Immediate: the drag starts now; otherwise once the mouse leaves the
    // drag threshold (Threshold < 0: the system's).
    void BeginDrag(bool Immediate, int Threshold = -1);
    void EndDrag(bool Drop);
    bool Dragging() const;
    // The images a drag from this control shows beside the cursor; none by default.
    virtual TDragImageList* GetDragImages() { return nullptr; }

    // ---- docking ------------------------------------------------------------------------
    // The dock site that holds the control as one of its dock clients, or nullptr.
    TWinControl* GetHostDockSite() const { return FHostDockSite; }
    // Whether the control floats: in a floating host of its own, or a form on its own.
    bool GetFloating() const;
    // The size the control takes when it floats (its size when it was last
    // docked, or its size now).
    int GetUndockWidth() const { return FUndockWidth > 0 ? FUndockWidth : GetWidth(); }
    int GetUndockHeight() const { return FUndockHeight > 0 ? FUndockHeight : GetHeight(); }
    void SetUndockWidth(int Value) { FUndockWidth = Value; }
    void SetUndockHeight(int Value) { FUndockHeight = Value; }
    // Docks onto NewDockSite beside DropControl on ControlSide; nullptr floats
    // the control where it is now. False when the site it leaves refuses
    // (OnUnDock) or the new one does not take it.
    bool ManualDock(TWinControl* NewDockSite, TControl* DropControl = nullptr, TAlign ControlSide = alNone);
    // Floats the control at ScreenPos (screen coordinates of its floating host,
    // or of a form itself); false when its dock site refuses to let it go.
    bool ManualFloat(const TRect& ScreenPos);
    // Moves the control onto NewDockSite (nullptr: none) at ARect, in the site's
    // client coordinates (screen ones without a site); the sites it leaves and
    // joins update their dock clients.
    void Dock(TWinControl* NewDockSite, const TRect& ARect);
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;

    // A click runs the control's action when it has one, else OnClick.
    virtual void Click();
    virtual void DblClick();
    // ---- form streams (ControlStreams.cpp) ----
    // A control is read as a child of its parent control.
    bool HasParent() override { return FParent != nullptr; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;

    // ---- action -----------------------------------------------------------------------
    // The command the control shows and runs: its caption, enabled, visible
    // and hint follow the action's from now on; nullptr unlinks it, and the
    // control keeps what it shows.
    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    TControlActionLink* GetActionLink() const { return FActionLink; }
    // Lets the action update the state it shows now (its OnUpdate).
    virtual void InitiateAction();

    // ---- events -------------------------------------------------------------------------
    TNotifyEvent OnClick, OnDblClick, OnResize;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter, OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TContextPopupEvent OnContextPopup;
    TCanResizeEvent OnCanResize;

    // The form's owner-of-last-resort for tests and the application: is the
    // control shown on screen (itself and all its parents visible)?
    virtual bool IsControlVisible() const;

protected:
    friend class TWinControl;
    friend struct controlsimpl::DragDriver;

    // Places a control that is being constructed: no messages, no alignment
    // and no repaint, for there is nobody yet to tell; the anchors take these
    // bounds as their reference. Anything later goes through SetBounds.
    void SetInitialBounds(int ALeft, int ATop, int AWidth, int AHeight);

    virtual void Resize();
    virtual void Changed();
    // Multiplies the bounds, and the font unless it is the parent's, by M / D.
    virtual void ChangeScale(int M, int D);
    virtual void Loaded() override;
    // Reads the control with csReadingState in ControlState, so that what
    // depends on its siblings (the tab order) waits until they are read too.
    void ReadState(TReader* Reader) override;
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);
    virtual void DoStartDrag(TDragObject*& DragObject);
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    virtual void DoStartDock(TDragDockObject*& DragObject);
    virtual void DoEndDock(TObject* Target, int X, int Y);
    // The floating host the control floats in at Bounds (screen); nullptr for
    // a form, which floats as a window of its own.
    virtual TWinControl* CreateFloatingDockSite(const TRect& Bounds);
    // Takes its place on NewDockSite; ARect may be changed to the bounds taken.
    virtual void DoDock(TWinControl* NewDockSite, TRect& ARect);
    // Tells the host dock site about a change of the control (CM_DOCKNOTIFICATION).
    void SendDockNotification(UINT Msg, WPARAM WParam, LPARAM LParam);
    // Told when a drag from this control ends without a drop being asked for.
    virtual void DragCanceled() {}
    virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
    virtual bool CanResize(int& NewWidth, int& NewHeight);
    virtual void ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);
    void AdjustSize();
    void RequestAlign();
    virtual void VisibleChanging() {}
    virtual void FontChanged();
    virtual TPopupMenu* GetPopupMenuForContext() { return FPopupMenu; }
    // The link a control of this kind shows its action through.
    virtual TControlActionLink* CreateActionLink();
    // Takes what the action shows; with CheckDefaults only where the
    // control still has its default.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
public:
    // The device context to paint the control's area (the parent's window for
    // a graphic control, with the origin moved to the control); the caller
    // gives it back with ReleaseDC(WindowHandle, dc).
    virtual HDC GetDeviceContext(HWND& WindowHandle);

protected:
    void SendCancelMode(TControl* Sender);

    // Message handlers, called by Dispatch.
    virtual void WMLButtonDown(TMessage& Message);
    virtual void WMRButtonDown(TMessage& Message);
    virtual void WMMButtonDown(TMessage& Message);
    virtual void WMLButtonDblClk(TMessage& Message);
    virtual void WMRButtonDblClk(TMessage& Message);
    virtual void WMLButtonUp(TMessage& Message);
    virtual void WMRButtonUp(TMessage& Message);
    virtual void WMMButtonUp(TMessage& Message);
    virtual void WMMouseMove(TMessage& Message);
    virtual void WMMouseWheel(TMessage& Message);
    virtual void WMCancelMode(TMessage& Message);
    virtual void WMContextMenu(TMessage& Message);
    virtual void CMVisibleChanged(TMessage& Message);
    virtual void CMEnabledChanged(TMessage& Message);
    virtual void CMFontChanged(TMessage& Message);
    virtual void CMColorChanged(TMessage& Message);
    virtual void CMParentFontChanged(TMessage& Message);
    virtual void CMParentColorChanged(TMessage& Message);
    virtual void CMParentShowHintChanged(TMessage& Message);
    virtual void CMBiDiModeChanged(TMessage& Message);
    virtual void CMParentBiDiModeChanged(TMessage& Message);
    virtual void CMTextChanged(TMessage& Message);
    virtual void CMCursorChanged(TMessage& Message);
    virtual void CMMouseEnter(TMessage& Message);
    virtual void CMMouseLeave(TMessage& Message);
    virtual void CMHitTest(TMessage& Message);
    virtual void CMDesignHitTest(TMessage& Message);
    virtual void CMHintShow(TMessage& Message) { Message.Result = 0; }
    virtual void CMSysColorChange(TMessage&) {}
    virtual void CMWinIniChange(TMessage&) {}

private:
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TColor FColor = clWindow;
    std::unique_ptr<TFont> FFont;
    String FText;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentColor = true;
    bool FParentFont = true;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
    bool FAutoSize = false;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    TCursor FCursor = crDefault;
    TDragMode FDragMode = dmManual;
    TPopupMenu* FPopupMenu = nullptr;
    TControlActionLink* FActionLink = nullptr;   // owned
    std::unique_ptr<TSizeConstraints> FConstraints;
    TWinControl* FHostDockSite = nullptr;
    int FUndockWidth = 0, FUndockHeight = 0;
    // What anchoring keeps: the bounds and the parent's client size they were set against.
    TRect FAnchorRect;
    TSize FAnchorParentSize;
    bool FAnchoring = false;

    void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
    void DoMouseUp(TMessage& Message, TMouseButton Button);
    void UpdateAnchorRules();
};

// ---- windowed controls -----------------------------------------------------------

struct TCreateParams {
    String Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    void* Param = nullptr;
    UINT WindowClassStyle = CS_DBLCLKS;
    HCURSOR WindowClassCursor = nullptr;
    HBRUSH WindowClassBackground = nullptr;
    String WinClassName;
};

enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = Set<TBevelEdge>;
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// How the bevel's edges look: bkNone draws none; bkTile in the face's
// shadow and highlight; bkSoft with the soft top-left colours; bkFlat flat.
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
                imSHanguel, imHanguel };

class TWinControl : public TControl {
    LORVANE_CLASS(TWinControl, TControl)
public:
    // The child controls that Root owns, in their order.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    explicit TWinControl(TComponent* AOwner);
    // A control parented to a window that is not a control (a host window).
    static TWinControl* CreateParented(HWND ParentWindow);
    ~TWinControl() override;

    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    HWND GetParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND Value);
    bool GetShowing() const { return FShowing; }

    int GetControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* GetControl(int Index) const { return FControls.at(Index); }
    // Children in z-order: windowed ones above graphic ones, as they paint.
    const std::vector<TControl*>& GetControls() const { return FControls; }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(TControl* Control) const;
    // The child (graphic or windowed) at a client point, or nullptr.
    TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
    // The windowed control of a window handle, or nullptr.
    static TWinControl* FindControl(HWND Handle);

    // ---- focus and tab order ---------------------------------------------------
    int GetTabOrder() const;
    void SetTabOrder(int Value);
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    virtual bool CanFocus();
    virtual bool Focused();
    // Brings the control forward first (a control on a hidden page shows that page).
    virtual void SetFocus();
    // Brings AControl, a child, into view: a container that shows one child at
    // a time shows this one; every container then asks its own parent.
    virtual void ShowControl(TControl* AControl);
    void GetTabOrderList(std::vector<TWinControl*>& List);
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
    void SelectFirst();

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void ScaleBy(int M, int D) override;
    TRect GetClientRect() override;
    TPoint GetClientOrigin() override;
    HDC GetDeviceContext(HWND& WindowHandle) override;
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    void RecreateWnd();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    void Realign() { AlignChildren(); }
    // Paints the graphic children into DC (from First on, all when nullptr).
    void PaintControls(HDC DC, TControl* First);
    TBrush* GetBrush() const { return FBrush.get(); }
    bool IsControlVisible() const override;

    // imDisable and imClose keep the input method away from this control;
    // every other mode lets it serve.
    TImeMode GetImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode Value);
    // The input method asked for by name; the one the desktop runs serves.
    String ImeName;

    // ---- bevels ------------------------------------------------------------------------
    // With a BevelKind other than bkNone, the window's frame gains edges on
    // the BevelEdges sides, outside its border and scroll bars: BevelOuter,
    // then BevelInner inside it, each BevelWidth pixels wide (none for
    // bvNone; bvSpace keeps the room in the control's colour). The client
    // area gives up that room.
    TBevelEdges GetBevelEdges() const { return FBevelEdges; }
    void SetBevelEdges(TBevelEdges Value);
    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelKind GetBevelKind() const { return FBevelKind; }
    void SetBevelKind(TBevelKind Value);
    int GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    // Pixels the bevel takes on each of its sides (0 without a bevel).
    int BevelEdgeSize() const;

    int BorderWidth = 0;
    bool Ctl3D = true;
    bool DoubleBuffered = false;
    bool ParentBackground = false;

    TNotifyEvent OnEnter, OnExit;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // ---- docking --------------------------------------------------------------------
    // Whether controls dragged as dock clients may dock here.
    bool GetDockSite() const { return FDockSite; }
    void SetDockSite(bool Value);
    // Whether a dock manager places the dock clients (a site makes it when both are set).
    bool GetUseDockManager() const { return FUseDockManager; }
    void SetUseDockManager(bool Value);
    TDockTree* GetDockManager() const { return FDockManager.get(); }
    int GetDockClientCount() const { return static_cast<int>(FDockClients.size()); }
    TControl* GetDockClients(int Index) const { return FDockClients.at(Index); }
    TDockDropEvent OnDockDrop;
    TDockOverEvent OnDockOver;
    TGetSiteInfoEvent OnGetSiteInfo;
    TUnDockEvent OnUnDock;
    // A dock drag over the site: where the client would go (the drag's dock
    // rectangle), then OnDockOver, which may refuse.
    virtual void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept);
    // The drop: the client docks (CM_DOCKCLIENT), then OnDockDrop when it did.
    virtual void DockDrop(TDragDockObject* Source, int X, int Y);
    // Where a drag of Client counts as over this site (screen; the site's window
    // rectangle grown by 10 pixels) and whether it may dock here at all.
    virtual void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock);
    // Client leaves for NewTarget (nullptr: it floats): OnUnDock may refuse,
    // then CM_UNDOCKCLIENT. Answers whether it may go.
    virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);

    void DefaultHandler(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void WndProc(TMessage& Message) override;

protected:
    friend class TControl;
    void ChangeScale(int M, int D) override;
    // After the children are read, each takes the tab order the stream gave
    // it (FixupTabList).
    void ReadState(TReader* Reader) override;
    void FixupTabList();
    // Moves the control to Value in its parent's tab list, clamped to the list.
    void UpdateTabOrder(int Value);
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void DestroyWnd();
    virtual void DestroyWindowHandle();
    virtual void CreateHandle();
    virtual void DestroyHandle();
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    virtual void AdjustClientRect(TRect& Rect);
    virtual void PaintWindow(HDC DC);
    virtual void PaintHandler(TMessage& Message);
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    virtual bool DoKeyDown(TMessage& Message);
    virtual bool DoKeyUp(TMessage& Message);
    virtual bool DoKeyPress(TMessage& Message);
    virtual void UpdateShowing();
    void UpdateControlState();
    void NotifyControls(UINT Msg);
    // Offers Message to every child until one answers it (non-zero Result).
    void Broadcast(TMessage& Message);
    virtual bool CanAutoSize(int& NewWidth, int& NewHeight) override;
    void AlignChildren();
    bool IsMenuKey(TMessage& Message);

    virtual void WMPaint(TMessage& Message);
    virtual void WMEraseBkgnd(TMessage& Message);
    virtual void WMSetFocus(TMessage& Message);
    virtual void WMKillFocus(TMessage& Message);
    virtual void WMKeyDown(TMessage& Message);
    virtual void WMKeyUp(TMessage& Message);
    virtual void WMChar(TMessage& Message);
    virtual void WMSysKeyDown(TMessage& Message);
    virtual void WMSysChar(TMessage& Message);
    virtual void WMSetCursor(TMessage& Message);
    virtual void WMSize(TMessage& Message);
    virtual void WMMove(TMessage& Message);
    virtual void WMCommand(TMessage& Message);
    virtual void WMDrawItem(TMessage& Message);
    virtual void WMMeasureItem(TMessage& Message);
    virtual void WMGetDlgCode(TMessage& Message) { DefaultHandler(Message); }
    virtual void CNKeyDown(TMessage& Message);
    virtual void CNKeyUp(TMessage& Message) { Message.Result = 0; }
    virtual void CNChar(TMessage& Message);
    virtual void CNSysKeyDown(TMessage& Message);
    virtual void CMColorChanged(TMessage& Message) override;
    virtual void CMFontChanged(TMessage& Message) override;
    virtual void CMEnabledChanged(TMessage& Message) override;
    virtual void CMVisibleChanged(TMessage& Message) override;
    virtual void CMTextChanged(TMessage& Message) override;
    void CMBiDiModeChanged(TMessage& Message) override;
    virtual void CMShowingChanged(TMessage& Message);
    virtual void CMEnter(TMessage& Message) { (void)Message; DoEnter(); }
    virtual void CMExit(TMessage& Message) { (void)Message; DoExit(); }
    virtual void CMDialogKey(TMessage& Message);
    virtual void CMDialogChar(TMessage& Message);
    virtual void CMChildKey(TMessage& Message) { Message.Result = 0; }
    virtual void CMWantSpecialKey(TMessage& Message) { Message.Result = 0; }
    virtual void CMSysColorChange(TMessage& Message) override;
    virtual void CMWinIniChange(TMessage& Message) override;
    virtual void CMCtl3DChanged(TMessage&) { if (HandleAllocated()) RecreateWnd(); }
    // A drag dock object in LParam (TDockClientInfo): docks its control here; Result
    // below zero when it did not.
    virtual void CMDockClient(TMessage& Message);
    // WParam the new target, LParam the client that leaves; non-zero Result refuses.
    virtual void CMUnDockClient(TMessage& Message) { Message.Result = 0; }
    // WParam the dock client, LParam the TMessage of what changed in it.
    virtual void CMDockNotification(TMessage& Message) { Message.Result = 0; }
    // A dock client joins (at ARect, client coordinates) or leaves the site.
    virtual void DoAddDockClient(TControl* Client, const TRect& ARect);
    virtual void DoRemoveDockClient(TControl* Client);
    // Sets the drag's dock rectangle for a drop here: the dock manager's place
    // beside the control under the mouse, or else the site's window rectangle.
    virtual void PositionDockRect(TDragDockObject* DragDockObject);
    virtual std::unique_ptr<TDockTree> CreateDockManager();
    // The screen rectangle Client would take beside DropCtl on Side.
    TRect DockRectFor(TControl* Client, TControl* DropCtl, TAlign Side);

    // Whether the window has a menu bar above its client area.
    virtual bool HasMenuBar() const { return false; }
    // Takes the bounds the window has now, when they were changed from outside.
    void UpdateBoundsFromWindow();

    // A window with no parent control (a form, a hint, a menu) shows whenever
    // it is visible: it makes its window when it first shows.
    void UpdateTopLevelShowing();
    // Each windowed child shows or hides as this control now does.
    void UpdateChildrenShowing();

private:
    TImeMode FImeMode = imDontCare;
    TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
    TBevelCut FBevelInner = bvRaised;
    TBevelCut FBevelOuter = bvLowered;
    TBevelKind FBevelKind = bkNone;
    int FBevelWidth = 1;
    // The frame is measured and drawn again after a bevel change.
    void BevelChanged();
    void NCCalcSizeWithBevel(TMessage& Message);
    void NCPaintWithBevel(TMessage& Message);
    static LRESULT InitWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT ControlWndProc(TWinControl* control, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    WNDPROC FDefWndProc;
    std::vector<TControl*> FControls;        // every child, in z-order from the bottom
    std::vector<TWinControl*> FTabList;      // windowed children in tab order
    // The tab order a stream gave while the control and its siblings are
    // read (none: the stream gave none).
    std::optional<int> FReadTabOrder;
    std::unique_ptr<TBrush> FBrush;
    bool FTabStop = false;
    bool FShowing = false;
    int FAlignLevel = 0;
    bool FAligning = false;
    bool FDockSite = false;
    bool FUseDockManager = false;
    std::vector<TControl*> FDockClients;
    std::unique_ptr<TDockTree> FDockManager;
    void UpdateDockManager();
};

// A windowed control that paints itself on a canvas: override Paint.
class TCustomControl : public TWinControl {
    LORVANE_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* GetCanvas() const { return FCanvas.get(); }

protected:
    virtual void Paint();
    void PaintWindow(HDC DC) override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A control without a window, painted on its parent's window: override Paint.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* GetCanvas() const { return FCanvas.get(); }

protected:
    virtual void Paint() {}
    void Dispatch(TMessage& Message) override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A canvas over a control's area: over the window of a windowed control,
// over the parent's window at the control's place for a graphic one.
class TControlCanvas : public TCanvas {
public:
    ~TControlCanvas() override;
    TControl* GetControl() const { return FControl; }
    void SetControl(TControl* Value);
    // Lets the context go; the next drawing takes a new one.
    void FreeHandle();
    // Clips the canvas to the control's area (a graphic control's canvas would
    // otherwise reach the whole parent window).
    void UpdateTextFlags() {}

protected:
    void CreateHandle() override;

private:
    TControl* FControl = nullptr;
    HDC FDeviceContext = nullptr;
    HWND FWindowHandle = nullptr;
};

// A canvas over a memory context in a given font, for measuring text before
// (or without) any window.
class TMeasureCanvas : public TCanvas {
public:
    explicit TMeasureCanvas(TFont* Font);
    ~TMeasureCanvas() override;
};

// ---- the class library's drag and drop ---------------------------------------------

class TDragObject : public TObject {
public:
    ~TDragObject() override = default;
    virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
    virtual void Finished(TObject* /*Target*/, int /*X*/, int /*Y*/, bool /*Accepted*/) {}
    TObject* GetDragTarget() const { return FDragTarget; }
    TPoint GetDragPos() const { return FDragPos; }
    TPoint GetDragTargetPos() const { return FDragTargetPos; }
    bool GetDropped() const { return FDropped; }
    bool GetCancelling() const { return FCancelling; }
    // Whether this object frees itself when the drag ends (the objects a drag
    // makes for itself do).
    bool AutoRelease = false;

private:
    friend struct controlsimpl::DragDriver;
    TObject* FDragTarget = nullptr;
    TPoint FDragPos, FDragTargetPos;
    bool FDropped = false;
    bool FCancelling = false;
};

class TBaseDragControlObject : public TDragObject {
public:
    explicit TBaseDragControlObject(TControl* AControl) : FControl(AControl) {}
    TControl* GetControl() const { return FControl; }

private:
    TControl* FControl;
};

class TDragControlObject : public TBaseDragControlObject {
public:
    using TBaseDragControlObject::TBaseDragControlObject;
    TCursor GetDragCursor(bool Accepted, int X, int Y) override;
};

// What a drag that docks carries: the control, the rectangle it would take
// (screen coordinates; its frame follows the mouse), and where it would go.
class TDragDockObject : public TBaseDragControlObject {
public:
    explicit TDragDockObject(TControl* AControl);
    ~TDragDockObject() override;
    TCursor GetDragCursor(bool Accepted, int X, int Y) override;
    TRect GetDockRect() const { return FDockRect; }
    void SetDockRect(const TRect& Value) { FDockRect = Value; }
    // Docked controls beside which, and on which side, the control goes.
    TAlign DropAlign = alNone;
    TControl* DropOnControl = nullptr;
    // Set while no site takes the control: a drop floats it at the dock rectangle.
    bool GetFloating() const { return FFloating; }
    void SetFloating(bool Value) { FFloating = Value; }
    // Where the mouse holds the control, from its top left.
    TPoint GetGrabOffset() const { return FGrabOffset; }
    void SetGrabOffset(const TPoint& Value) { FGrabOffset = Value; }
    // Shows the dock rectangle's frame on screen, or takes it away.
    virtual void DrawDragDockImage();
    virtual void EraseDragDockImage();
    // The frame shown now (screen), empty while none is.
    TRect GetShownDockRect() const;

private:
    TRect FDockRect{};
    TRect FShownRect{};
    bool FFloating = false;
    TPoint FGrabOffset{};
    std::unique_ptr<TFeedbackWindow> FFrame;
};

// What CM_DOCKCLIENT carries in LParam.
struct TDockClientInfo {
    TDragDockObject* DockSource;
    TPoint MousePos;   // client coordinates of the site
};

// The control under a screen point that is willing to be a drop target.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The control (graphic or windowed) of the program under a screen point.
TControl* FindVCLWindow(const TPoint& Pos);
// The drag that runs now, or nullptr.
TDragObject* CurrentDragObject();
// Ends the running drag as cancelled; called from a start-drag handler, it
// gives up the drag being started.
void CancelDrag();

// The control that holds the mouse (graphic controls hold it through their parent).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

// The system's drag threshold in pixels.
int DragThreshold();

// The small window that shows a control's hint near the mouse.
class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* AOwner);
    // Shows the window at Rect (screen coordinates) with AHint.
    virtual void ActivateHint(const TRect& Rect, const String& AHint);
    // Hides the hint.
    void ReleaseHandle();
    // The rectangle the hint needs, at the origin, for text wrapped at MaxWidth.
    virtual TRect CalcHintRect(int MaxWidth, const String& AHint);
    bool IsHintShowing() const { return FHintShowing; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void UpdateShowing() override;

private:
    bool FHintShowing = false;
};
