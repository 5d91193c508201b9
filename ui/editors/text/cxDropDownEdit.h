#pragma once
// The drop-down protocol every editor with a popup shares: when the popup
// opens and closes, the keys and the mouse that do it, why it closed, what
// happens to the list's item on closing, the user's popup size kept for the
// next opening, and the hooks through which an editor kind supplies its
// popup content. A drop-down editor is a mask editor with a popup.

#include <memory>

#include "ui/editors/text/cxCustomEditPopupWindow.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/foundation/cxLookAndFeels.h"

class TcxCustomDropDownEdit;

// Makes the popup window of an editor.
using TcxEditPopupWindowClass = TcxCustomEditPopupWindow* (*)(TWinControl* AOwnerControl);
template <typename T>
TcxCustomEditPopupWindow* NewEditPopupWindowOf(TWinControl* AOwnerControl)
{
    return new T(AOwnerControl);
}

enum TcxPopupPlacementAxis { ppaHorizontal = 0, ppaVertical = 1 };

// Posted to a drop-down editor: bring the open list in step with the text.
constexpr UINT CM_SYNCLOOKUPWITHTEXT = 0x806C;

class TcxCustomDropDownEditProperties : public TcxCustomMaskEditProperties {
    LORVANE_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
public:
    explicit TcxCustomDropDownEditProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;
    void Changed() override;
    bool IsDropDownKind() override { return true; }
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;

    virtual int GetDropDownButtonIndex() { return 0; }
    virtual bool DropsDownOnClick() { return false; }
    virtual bool PostsOnCloseUp() { return false; }
    virtual TcxEditPopupWindowClass GetPopupWindowClass() const
    {
        return &NewEditPopupWindowOf<TcxCustomEditPopupWindow>;
    }
    virtual bool PopupShrinksToFit() { return true; }
    virtual bool PopupWindowCapturesFocus() { return false; }

    bool ImmediateDropDown = true;
    bool ImmediatePopup = false;
    bool PostPopupValueOnTab = false;
    int PopupPlacementAxis = ppaVertical;
    TcxPopupHorzAlignment PopupHorzPlacement = phaLeft;
    TcxPopupVertAlignment PopupVertPlacement = pvaBottom;
    bool GetArrowPressedWhileOpen() const { return FArrowPressedWhileOpen; }
    void SetArrowPressedWhileOpen(bool Value);
    bool PopupAutoSize = true;
    bool GetPopupClientEdge() const { return FPopupClientEdge; }
    void SetPopupClientEdge(bool Value);
    bool GetPopupSizeable() const { return FPopupSizeable; }
    void SetPopupSizeable(bool Value);
    bool GetPopupSysPanelStyle() const { return FPopupSysPanelStyle; }
    void SetPopupSysPanelStyle(bool Value);
    // Negative widths are 0; a positive width or any height is at least its minimum.
    int GetPopupWidth() const { return FPopupWidth; }
    void SetPopupWidth(int Value);
    int GetPopupHeight() const { return FPopupHeight; }
    void SetPopupHeight(int Value);
    int GetPopupMinWidth() const { return FPopupMinWidth; }
    void SetPopupMinWidth(int Value);
    int GetPopupMinHeight() const { return FPopupMinHeight; }
    void SetPopupMinHeight(int Value);
    TAlignment GetPopupAlignment() const;
    void SetPopupAlignment(TAlignment Value);
    // The button that carries ButtonGlyph; an editor that moves its glyph
    // between buttons answers where it is now.
    virtual int GetDropDownGlyphButtonIndex() const { return FDropDownGlyphButtonIndex; }
    // The glyph of the button at DropDownGlyphButtonIndex (made on first
    // reading), nullptr when there is no such button. The button shows its
    // glyph while the glyph is not empty, its arrow otherwise.
    TBitmap* GetButtonGlyph();
    void SetButtonGlyph(TBitmap* Value);
    // Whether that button holds a glyph that is not empty.
    bool HasButtonGlyph() const;

    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDonePopup;
    TNotifyEvent OnInitPopup;
    TNotifyEvent OnPopup;

private:
    TcxEditButton* GlyphButton() const;

    bool FArrowPressedWhileOpen = false;
    bool FPopupClientEdge = false;
    bool FPopupSizeable = false;
    bool FPopupSysPanelStyle = false;
    int FPopupWidth = 0;
    int FPopupHeight = 0;
    int FPopupMinWidth = 0;
    int FPopupMinHeight = 0;
    int FDropDownGlyphButtonIndex = 0;
    bool FChanging = false;
};

// An in-place editor's memory of the size the user gave its popup.
class TcxCustomDropDownEditData : public TcxCustomEditData {
    LORVANE_CLASS(TcxCustomDropDownEditData, TcxCustomEditData)
public:
    using TcxCustomEditData::TcxCustomEditData;
    bool PopupSizeChanged = false;
    int PopupWidth = 0;
    int PopupHeight = 0;
};

// What a drop-down editor's buttons show: the drop-down button cannot be
// pressed while the pointer is over the editor of an open popup, and with
// ArrowPressedWhileOpen it looks pressed as long as the popup is open.
class TcxCustomDropDownEditViewData : public TcxCustomTextEditViewData {
    LORVANE_CLASS(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)
public:
    using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
    // A focused closed fixed list shows its text selected, as a chosen item.
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    bool CanPressButton(TcxCustomEditViewInfo* ViewInfo, int Index) override;
    bool IsButtonDrawnPressed(TcxCustomEditViewInfo* ViewInfo, int Index) override;

    bool HasPopupWindow = false;
    bool HotAndPopup = false;
};

// The look of the controls inside an editor's popup, taken from the editor.
class TcxEditPopupControlLookAndFeel : public TcxLookAndFeel {
    LORVANE_CLASS(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)
public:
    explicit TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit);
    // Tells the listeners what the editor's look changed since last time.
    void Refresh();

protected:
    TcxLookAndFeelKind GetEffectiveKind() const override;
    bool GetEffectiveNativeStyle() const override;

private:
    TcxCustomDropDownEdit* FEdit;
    TcxLookAndFeelKind FStoredKind;
    bool FStoredNativeStyle;
};

// The text box of a drop-down editor: no hint of its own covers the open popup.
class TcxCustomDropDownInnerEdit : public TcxCustomInnerTextEdit {
public:
    using TcxCustomInnerTextEdit::TcxCustomInnerTextEdit;
    void WndProc(TMessage& Message) override;
};

class TcxCustomDropDownEdit : public TcxCustomMaskEdit, public IcxEditPopupWindowOwner {
    LORVANE_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
public:
    ~TcxCustomDropDownEdit() override;

    // The classes of a drop-down editor with the given settings class.
    static TcxEditClasses DropDownEditClasses(TClass PropertiesClass);

    TcxCustomDropDownEditProperties* GetProperties() const;
    TcxCustomDropDownEditProperties* GetActiveProperties();
    bool GetDroppedDown() { return OwnsPopupWindow(); }
    void SetDroppedDown(bool Value);
    TcxCustomEditPopupWindow* GetPopupWindow() const { return FPopupWindow.get(); }
    TcxEditPopupControlLookAndFeel* GetPopupLookAndFeel() const { return FPopupLookAndFeel.get(); }
    PopupCloseReason GetCloseReason() const { return FCloseReason; }
    bool IsPopupInitialized() const { return FPopupInitialized; }
    bool IsUserSizeRemembered() const { return FUserSizeRemembered; }
    bool IsHotAndPopup() const { return FHotAndPopup; }

    virtual bool CanDropDown() { return false; }
    void CloseUp(PopupCloseReason Reason) override;
    virtual void CreatePopupWindow();
    void DoFinalizePopup() override;
    virtual void DoInitPopup();
    virtual void DoPopup();
    virtual void DropDown();
    virtual TWinControl* GetPopupFocusedControl();
    virtual void SetupPopupWindow();
    virtual void PreparePopupWindow();
    // The lookup list's visual controls go into the popup.
    virtual void InitializeLookupData();

    // What the popup window asks.
    void GetPopupAnchorBounds(TRect& R) override;
    void PositionPopupWindowChilds(const TRect& ClientRect) override;
    bool PopupShrinksToFit() override { return GetActiveProperties()->PopupShrinksToFit(); }
    TcxLookAndFeelKind GetPopupLookAndFeelKind() override { return FPopupLookAndFeel->GetKind(); }
    void PopupUserSized() override;
    bool UsesVisualLookupList() override { return false; }
    bool CanResizeVisualArea(TSize&, int) override { return true; }

    bool OwnsPopupWindow() const override;
    bool HasPopupWindow() override { return OwnsPopupWindow(); }
    bool Deactivate() override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomMaskEdit::PropertiesChanged;
    TcxCustomEditViewData* CreateViewData() override;
    bool CanScrollLookupItems(bool ByWheel) override;
    void PasteFromClipboard() override;

protected:
    TcxCustomDropDownEdit(TComponent* AOwner, const TcxEditClasses& Classes);

    virtual void PopupWindowClosed(TObject* Sender);
    virtual void PopupWindowCloseQuery(TObject* Sender, bool& CanClose);
    virtual void PopupWindowClosing(TObject*) {}
    virtual void PopupWindowShowing(TObject*) {}
    virtual void PopupWindowShowed(TObject* Sender);
    virtual void DoCloseUp();
    // Removes a show still waiting in the queue; the popup counts as closed.
    void RemovePendingPopupShow();
    bool IsPopupShowPending();

    void DoEditKeyDown(WORD& Key, TShiftState Shift) override;
    void DoEditKeyPress(char32_t& Key) override;
    void HandleTabKey(TShiftState Shift) override;
    bool HandlesKeyBeforeContainer(WORD Key, TShiftState Shift) override;
    void DoButtonDown(int ButtonIndex) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    // Whether the pointer is over the editor while its popup is open.
    void UpdateHotAndPopup(int X, int Y);
    void Activate(TcxCustomEditData*& EditData) override;
    void ActivateByKey(char32_t Key, TcxCustomEditData*& EditData) override;
    bool ForwardsActivationKey(char32_t Key) override;
    void ResetEditData() override;
    TClass GetEditDataClass() const override { return ClassOf<TcxCustomDropDownEditData>(); }
    void DoExit() override;
    void FocusChanged() override;
    // An editor dragged away to dock elsewhere takes no open list with it.
    void DoStartDock(TDragDockObject*& DragObject) override;
    void CreateHandle() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    // The open list follows the text (a paste while open).
    void SyncLookupWithText();

    // Posts a character to the popup's focused control when the popup
    // takes the focus; answers whether it did.
    bool ForwardCharToPopup(char32_t Key);

    bool FUserSizeRemembered = false;
    bool FSizedThisTime = false;
    PopupCloseReason FCloseReason = pcrUnknown;

private:
    TcxCustomDropDownEditData* DropDownEditData();
    std::unique_ptr<TcxCustomEditPopupWindow> FPopupWindow;
    std::unique_ptr<TcxEditPopupControlLookAndFeel> FPopupLookAndFeel;
    bool FPopupInitialized = false;
    bool FHotAndPopup = false;
    bool FDestroyingEdit = false;
};
