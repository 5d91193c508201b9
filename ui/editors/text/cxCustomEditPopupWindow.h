#pragma once
// The window in which a drop-down editor shows its popup content: the
// library's focus-capturing popup with an editor frame (four border styles,
// a sunken client edge, a drop shadow) and a sys panel strip that carries a
// close button and a size grip with which the user resizes the popup. The
// editor that opens it fills its settings before each opening and is asked
// back for its anchor, its content's size and where the content goes.

#include "ui/foundation/cxCustomPopupWindow.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

// Why an editor's popup closed.
enum PopupCloseReason { pcrUnknown = 0, pcrTab = 1, pcrToggle = 2, pcrCancel = 3, pcrAccept = 4 };

// Posted to a popup window: hand a typed character (the whole code point in
// wParam) to the control that has the focus in it.
constexpr UINT CM_POPUPFORWARDCHAR = 0x806B;

// What a popup window asks of the editor that opened it (its owner control).
class IcxEditPopupWindowOwner {
public:
    virtual ~IcxEditPopupWindowOwner() = default;
    // Where the popup is anchored, in the coordinates of the editor's parent.
    virtual void GetPopupAnchorBounds(TRect& R) = 0;
    virtual void GetPopupContentSize(TSize& Size) = 0;
    virtual void PositionPopupWindowChilds(const TRect& ClientRect) = 0;
    virtual void CloseUp(PopupCloseReason Reason) = 0;
    virtual void DoFinalizePopup() = 0;
    virtual bool PopupShrinksToFit() = 0;
    virtual TcxLookAndFeelKind GetPopupLookAndFeelKind() = 0;
    // The user changed the popup's size: remembered for the next opening.
    virtual void PopupUserSized() = 0;
    // The content is a visual lookup list that snaps a new size to its rows
    // (false leaves the size as asked); CanResizeVisualArea may adjust Size
    // and answers whether the list can take it at all.
    virtual bool UsesVisualLookupList() = 0;
    virtual bool CanResizeVisualArea(TSize& Size, int MaxHeight) = 0;
};

class TcxCustomEditPopupWindowViewInfo : public TcxContainerViewInfo {
    LORVANE_CLASS(TcxCustomEditPopupWindowViewInfo, TcxContainerViewInfo)
public:
    TcxCustomEditPopupWindowViewInfo() = default;

    TRect Bounds;
    TRect ClientRect;
    TcxEditPopupBorderStyle BorderStyle = epbsDefault;
    bool ClientEdge = false;
    bool CloseButton = false;
    TRect CloseButtonRect;
    TcxLookAndFeelKind CloseButtonStyle = lfStandard;
    int CloseButtonNativeState = 0;
    TcxButtonState CloseButtonState = cxbsNormal;
    int MinSysPanelHeight = 0;
    bool NativeStyle = false;
    bool Shadow = false;
    bool Sizeable = false;
    int SizeGripCorner = 3;   // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    TRect SizeGripRect;
    TRect SizeGripSizingRect;
    TRect SizingRegionBounds;
    int SizingOffset = 0;
    int SysPanelHeight = 0;
    bool SysPanelStyle = false;

    virtual void Calculate();
    // Draws the frame and shrinks R by it.
    virtual void DrawBorder(TcxCanvas* ACanvas, TRect& R);
    virtual TRect GetBorderExtent();
    virtual TRect GetClientExtent() { return GetBorderExtent(); }
    virtual int GetSysPanelHeight();
    // Whether (X, Y) resizes the popup, and which way along each axis.
    virtual bool GetSizingHitTest(int X, int Y, int& AHorzDirection, int& AVertDirection);
    void InternalPaint(TcxCanvas* ACanvas) override;

    // The outer frame's width and the client edge's, by the style.
    int OuterBorderWidth() const;
    int ClientEdgeWidth() const;
    bool GripAtBottom() const { return SizeGripCorner >= 2; }
    bool GripAtRight() const { return SizeGripCorner == 1 || SizeGripCorner == 3; }

protected:
    // The sys panel's height before any lower bound.
    int DefaultSysPanelHeight();
    bool WindowThemed() const;
};

class TcxPopupEditPopupWindowViewInfo : public TcxCustomEditPopupWindowViewInfo {
    LORVANE_CLASS(TcxPopupEditPopupWindowViewInfo, TcxCustomEditPopupWindowViewInfo)
public:
    void DrawBorder(TcxCanvas* ACanvas, TRect& R) override;
};

// Draws the size grip for the corner into R (filled with the button face).
void DrawPopupSizeGrip(TcxCanvas* ACanvas, const TRect& R, int ACorner, bool ANativeStyle);

class TcxCustomEditPopupWindow : public TcxCustomPopupWindow {
public:
    explicit TcxCustomEditPopupWindow(TWinControl* AOwnerControl);

    TcxCustomEditPopupWindowViewInfo* GetEditViewInfo() const;
    IcxEditPopupWindowOwner* GetEdit() const;

    bool AutoSize = false;
    bool DynamicResize = false;
    // The control a queued show focuses.
    TWinControl* ShowFocusedControl = nullptr;
    int MinHeight = 0;
    int MinWidth = 0;
    int PopupHeight = 0;
    int PopupWidth = 0;
    TcxEditPopupBorderStyle GetBorderStyle() const { return GetEditViewInfo()->BorderStyle; }
    void SetBorderStyle(TcxEditPopupBorderStyle Value) { GetEditViewInfo()->BorderStyle = Value; }
    bool GetClientEdge() const { return GetEditViewInfo()->ClientEdge; }
    void SetClientEdge(bool Value) { GetEditViewInfo()->ClientEdge = Value; }
    bool GetCloseButton() const { return GetEditViewInfo()->CloseButton; }
    void SetCloseButton(bool Value) { GetEditViewInfo()->CloseButton = Value; }
    bool GetNativeStyle() const { return GetEditViewInfo()->NativeStyle; }
    void SetNativeStyle(bool Value) { GetEditViewInfo()->NativeStyle = Value; }
    bool GetShadow() const { return GetEditViewInfo()->Shadow; }
    void SetShadow(bool Value) { GetEditViewInfo()->Shadow = Value; }
    bool GetSizeable() const { return GetEditViewInfo()->Sizeable; }
    void SetSizeable(bool Value) { GetEditViewInfo()->Sizeable = Value; }
    bool GetSysPanelStyle() const { return GetEditViewInfo()->SysPanelStyle; }
    void SetSysPanelStyle(bool Value) { GetEditViewInfo()->SysPanelStyle = Value; }

    virtual void CalculateViewInfo();
    virtual void ForwardChar(char32_t Key);
    virtual void GetMinSize(TSize& Size);

    void CalculatePosition(TPoint& P) override;
    void CalculateSize() override;
    bool CanShrinkToFit() override;
    void DoClosed() override;
    void DoClosing() override;
    void ModalCloseUp() override;
    void Popup(TWinControl* AFocusedControl) override;

    // The window goes with its editor's window; the next opening makes it again.
    void DestroyPopupHandle() { DestroyHandle(); }
    // Places the content afresh in the frame worked out for the bounds.
    void Realign();
    // The window region of the frame (shadow strips, the editor's side).
    void UpdatePopupWindowShape();
    // Draws the resize tracking frame at R, erasing the one drawn before.
    void DrawSizingFrame(const TRect& R);
    // The last frame the tracking drew (applied when the mouse comes up).
    static TRect LastSizingFrame();
    static bool IsSizing();
    int GetMaxPopupHeight();

protected:
    TcxCustomEditPopupWindow(TWinControl* AOwnerControl, TClass AViewInfoClass);

    void AdjustClientRect(TRect& Rect) override;
    bool CanResize(int& NewWidth, int& NewHeight) override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Dispatch(TMessage& Message) override;

private:
    void RepaintCloseButton();
    void SetCloseButtonState(TcxButtonState Value);
    TRect AnchorScreenRect();
    void MouseLeft();
};

class TcxPopupEditPopupWindow : public TcxCustomEditPopupWindow {
public:
    explicit TcxPopupEditPopupWindow(TWinControl* AOwnerControl);
};
