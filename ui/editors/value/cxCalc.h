#pragma once
// The pocket calculator: 27 buttons drawn by the look-and-feel painter,
// keyboard and mouse, a one-value memory, the four operators evaluated left
// to right as they come, square root, reciprocal and percent. It has no
// display of its own: it reads and writes the number it shows through
// GetDisplayText and SetDisplayText, so its host decides where that is.

#include <array>
#include <functional>

#include "ui/foundation/cxControl.h"

enum TcxCalcKey {
    ckBack, ckClearEntry, ckClearAll, ckMemoryClear, ckMemoryRecall, ckMemoryStore, ckMemoryAdd,
    ckDigit0, ckDigit1, ckDigit2, ckDigit3, ckDigit4, ckDigit5, ckDigit6, ckDigit7, ckDigit8, ckDigit9,
    ckSign, ckDecimal, ckDivide, ckMultiply, ckSubtract, ckAdd, ckSqrt, ckPercent, ckReciprocal, ckEquals,
    ckNone
};
constexpr int cxCalcKeyCount = ckNone + 1;

struct TcxCalcButtonRec {
    TcxCalcKey Key = ckNone;
    String Caption;
    TColor FontColor = clBtnText;
    TRect Bounds{};
    bool Down = false;
    bool Grayed = false;
};

using TcxCalcButtonClickEvent = std::function<void(TObject* Sender, TcxCalcKey& Key)>;
using TcxCalcHidePopupEvent = std::function<void(TObject* Sender, int Reason)>;

// What the display shows: a result or operand (the next digit starts a new
// number), a number being typed, or the error text.
enum TcxCalcEntryState : uint8_t { cesResult = 0, cesTyping = 1, cesError = 2 };

class TcxCustomCalculator : public TcxControl {
public:
    explicit TcxCustomCalculator(TComponent* AOwner);

    void ButtonClick(TcxCalcKey Key);
    // The number shown; 0 while the error text shows. EConvertError for a
    // text that is not a number.
    double GetDisplayValue();
    void SetDisplayValue(double Value);
    void CopyToClipboard();
    void PasteFromClipboard();
    void CalcSize(int& AWidth, int& AHeight);
    void LayoutButtons();
    TcxCalcKey ButtonAt(int X, int Y) const;

    const TcxCalcButtonRec& GetButton(TcxCalcKey Key) const { return FButtons[Key]; }
    TcxCalcEntryState GetEntryState() const { return FEntryState; }
    TcxCalcKey GetLastOperator() const { return FLastOperator; }
    double GetMemory() const { return FMemory; }
    TcxCalcKey GetHotButton() const { return FHotButton; }
    TcxCalcKey GetKeyButton() const { return FKeyButton; }
    int GetButtonHeight() const { return FButtonHeight; }
    int GetButtonWidth() const { return FButtonWidth; }
    int GetCalcWidth() const { return FCalcWidth; }
    int GetCalcHeight() const { return FCalcHeight; }
    int GetButtonFontSize() const { return FButtonFontSize; }
    bool GetFitFontToButtons() const { return FFitFontToButtons; }
    void SetFitFontToButtons(bool Value);

    bool BeepOnError = true;
    bool ShowFocusFrame = true;
    uint8_t Precision = 15;
    bool IsPopup = false;
    TNotifyEvent OnDisplayChange;
    TcxCalcButtonClickEvent OnButtonClick;
    TNotifyEvent OnResult;
    TcxCalcHidePopupEvent OnHidePopup;

    virtual TcxLookAndFeelPainterClass GetCalcPainter() const;
    virtual String GetDisplayText() { return String(); }
    virtual void SetDisplayText(const String&) {}
    virtual void HidePopup(TObject* Sender, int Reason);

protected:
    // The key that pressed a button is forgotten, so that the next key press
    // presses its button again.
    void ForgetKeyButton() { FKeyButton = ckNone; }
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseLeave(TControl* AControl) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void Resize() override;
    void FocusChanged() override;
    void CreateParams(TCreateParams& Params) override;

private:
    bool TryDisplayValue(double& Value);
    void BeginEntry();
    void ShowError();
    void ClearAll();
    void ResetState();
    void UpdateMemoryButtons();
    void InvalidateButton(TcxCalcKey Key);
    void PressKeyButton(TcxCalcKey Key);
    void ReleaseKeyButton();
    void EvaluateOperator(TcxCalcKey Key);
    bool HotTracks() const;
    void SetHotButton(TcxCalcKey Key);

    bool FFitFontToButtons = true;
    int FButtonFontSize = 8;
    int FButtonWidth = 28;
    int FButtonHeight = 22;
    int FWideButtonWidth = 47;
    int FHorzGap = 3;
    int FVertGap = 3;
    int FCalcWidth = 198;
    int FCalcHeight = 131;
    double FMemory = 0;
    TcxCalcKey FLastOperator = ckEquals;
    double FOperand = 0;
    TcxCalcEntryState FEntryState = cesResult;
    std::array<TcxCalcButtonRec, cxCalcKeyCount> FButtons{};
    TcxCalcKey FHotButton = ckNone;
    TcxCalcKey FMouseButton = ckNone;
    TcxCalcKey FKeyButton = ckNone;
    bool FTracking = false;
};

// The button a key code (with Ctrl or not) or a typed character stands for.
TcxCalcKey CalcKeyOfKeyCode(WORD Key, TShiftState Shift);
TcxCalcKey CalcKeyOfChar(char32_t Char);
