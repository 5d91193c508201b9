#pragma once
// The base of every drop-down window: a borderless stay-on-top form placed
// next to an owner rectangle, flipped to the side with more room and pushed
// into the monitor's work area, sized to its child controls, framed in one of
// four styles, and closed when the user switches away.

#include <memory>

#include "platform/controls/Forms.h"
#include "ui/foundation/cxCanvas.h"

enum TcxPopupHorzAlignment { phaLeft, phaCenter, phaRight };
enum TcxPopupVertAlignment { pvaTop, pvaCenter, pvaBottom };
enum TcxPopupDirection { pdiHorizontal, pdiVertical };
enum TcxPopupFrameStyle { pfsNone, pfsSingle, pfsRaised, pfsDoubleRaised };

class TcxPopupWindow : public TForm {
public:
    TcxPopupWindow();
    ~TcxPopupWindow() override;

    TcxPopupHorzAlignment HorzPlacement = phaLeft;
    TcxPopupVertAlignment VertPlacement = pvaBottom;
    TcxPopupDirection PopupDirection = pdiVertical;
    bool SizeAdjustable = true;
    int BorderGap = 0;
    TColor FrameColor = clWindowText;
    // In AnchorParent's client coordinates (screen coordinates without one).
    TRect AnchorBounds;
    TControl* AnchorParent = nullptr;

    TcxPopupFrameStyle GetBorderStyle() const { return FBorderStyle; }
    // Moves the children back by the current client offsets first, so the
    // next sizing places them afresh.
    void SetBorderStyle(TcxPopupFrameStyle Value);
    TcxCanvas* GetCanvas() const { return FCanvas.get(); }
    int GetNCWidth() { return GetClientOffset(bLeft) + GetClientOffset(bRight); }

    virtual void CalculatePosition(TPoint& P);
    virtual void CalculateSize();
    virtual int GetClientOffset(TcxBorder Side) { return GetBorderWidth(Side) + BorderGap; }
    virtual int GetBorderWidth(TcxBorder Side);
    virtual void GetOwnerScreenBounds(TRect& R);
    virtual void InitPopup();
    virtual void PaintFrame();
    virtual void ClosePopup() { Hide(); }
    virtual void Popup();

protected:
    virtual void VisibleChanged() {}
    void Paint() override;
    void Deactivate() override;
    void Dispatch(TMessage& Message) override;
    void WMActivate(TMessage& Message) override;

private:
    TcxPopupFrameStyle FBorderStyle = pfsNone;
    std::unique_ptr<TcxCanvas> FCanvas;
    HWND FPrevActiveWindow = nullptr;
};
