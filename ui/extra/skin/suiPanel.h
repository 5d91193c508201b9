#pragma once
// A panel with a skinned caption strip along its top edge, a one-pixel
// border and a button at the strip's right end that folds the panel up to
// its strip ("push") and out again to its stored height ("pop").

#include <memory>

#include "platform/controls/ExtCtrls.h"
#include "ui/extra/skin/suiStyle.h"

class TsuiPanel : public TCustomPanel, public IsuiSkinnable {
    LORVANE_CLASS(TsuiPanel, TCustomPanel)
public:
    explicit TsuiPanel(TComponent* AOwner);
    ~TsuiPanel() override;

    TsuiUIStyle GetUIStyle() const override { return FUIStyle; }
    void SetUIStyle(TsuiUIStyle Value) override;
    TsuiFileTheme* GetFileTheme() const override { return FFileTheme; }
    void SetFileTheme(TsuiFileTheme* Value) override;
    // The panel's colour; white is what every style gives it.
    void SetPanelColor(TColor Value);
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TColor GetCaptionFontColor() const { return FCaptionFontColor; }
    void SetCaptionFontColor(TColor Value);
    bool GetShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    // The stored (expanded) height; while folded only the stored value changes.
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    bool GetExpanded() const { return FExpanded; }
    bool GetAnimating() const { return FAnimating; }
    // Height of the caption strip: the strip picture's height.
    int CaptionHeight() const { return FCaptionBitmap->GetHeight(); }
    TBitmap* GetCaptionBitmap() const { return FCaptionBitmap.get(); }

    // Fold up and open out, 15 pixels a step on a timer; OnPush or OnPop
    // fires when the last step is done. A push or pop asked for while one
    // runs is ignored.
    void Push();
    void Pop();
    // Redraws the button on the panel's canvas, and with it the hot state.
    void DrawButton();

    TNotifyEvent OnPush;
    TNotifyEvent OnPop;

    static constexpr int AnimationStep = 15;
    static constexpr UINT AnimationInterval = 10;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loading() override;
    void Loaded() override;
    void AdjustClientRect(TRect& Rect) override;
    void Paint() override;
    void WMEraseBkgnd(TMessage& Message) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Resize() override;

private:
    bool ButtonAllowed() const;
    // The frame and caption colours the style (and the skin file serving
    // it) gives, and its strip picture when Bitmap is given.
    void StyleLook(TColor& Border, TColor& CaptionFont, TBitmap* Bitmap) const;
    // A colour the stream being read has set: the style, wherever the
    // stream holds it, leaves that colour as read.
    enum TReadColor { rcColor, rcBorder, rcCaptionFont };
    void ColorRead(TReadColor Which);
    bool KeepsReadColor(TReadColor Which) const;
    TRect ButtonHitRect(int ButtonWidth, int ButtonHeight) const;
    // Draws the button on Canvas, updating the hot flag from the pointer.
    void PaintButton(TCanvas* Canvas);
    void StartAnimation(bool Folding);
    void AnimationTick();
    void SetActualHeight(int Value);

    TColor FBorderColor = clBlack;
    TsuiUIStyle FUIStyle = DeepBlue;
    TsuiFileTheme* FFileTheme = nullptr;
    std::unique_ptr<TBitmap> FCaptionBitmap;
    bool FShowButton = true;
    bool FButtonHot = false;
    bool FExpanded = true;
    int FHeight = 100;
    bool FAnimating = false;
    bool FFolding = false;
    int FTarget = 0;
    bool FApplyingTheme = false;
    TColor FCaptionFontColor = clWhite;
    Set<TReadColor> FReadColors;
    std::unique_ptr<TTimer> FTimer;
    // The button's four frames, read from the program's resources at the
    // first paint: every repaint and every move of the mouse draws one.
    std::unique_ptr<TBitmap> FButtonStrip;
};
