#pragma once
// The older editor family: the value source an editor reads and writes
// through, the editor window with its self-drawn border and automatic height,
// and the text editor over the platform's edit control.

#include <memory>

#include "platform/controls/Menus.h"
#include "platform/controls/RichEdit.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/Exceptions.h"
#include "ui/extra/oldedit/dxEditStyles.h"

class TField;
class TBasicAction;

LORVANE_DECLARE_EXCEPTION(EdxEditInvalidInput, Exception)

using TdxEditValidateEvent = std::function<void(TObject* Sender, String& ErrorText, bool& Accept)>;
using TdxFocusControlEvent = std::function<void(bool& Done)>;

// Where an editor's value comes from; the base holds no value at all.
class TdxEditDataDefinition : public TPersistent {
public:
    virtual bool CanEditModify() { return true; }
    virtual TAlignment GetAlignment() { return taLeftJustify; }
    virtual String GetDisplayFormat() { return String(); }
    virtual void GetDisplayValue(Variant& Value) { GetEditValue(Value); }
    virtual int GetMaxLength() { return 0; }
    virtual String GetEditMask() { return String(); }
    virtual void GetEditValue(Variant& Value) { Value = Variant(String()); }
    virtual TField* GetField() { return nullptr; }
    virtual double GetMaxValue() { return 0; }
    virtual double GetMinValue() { return 0; }
    virtual bool GetRequired() { return false; }
    virtual bool IsEditable() { return true; }
    virtual bool IsFloatValue() { return false; }
    virtual bool IsReadOnly() { return false; }
    virtual bool IsValidChar(char32_t) { return true; }
    virtual void SetModified() {}
    virtual void Reset()
    {
        if (OnDataChanged) OnDataChanged();
    }
    virtual void SetEditValue(const Variant&) {}
    virtual void UpdateRecord()
    {
        if (OnUpdateData) OnUpdateData();
    }
    virtual bool ExecuteAction(TBasicAction*) { return false; }
    virtual bool UpdateAction(TBasicAction*) { return false; }

    std::function<void()> OnActiveChanged, OnDataChanged, OnEditingChanged, OnLayoutChanged, OnUpdateData;
    TdxFocusControlEvent OnFocusControl;
};

// Flags of StoredValues: which properties were set on purpose.
constexpr uint8_t dxStoredAlignment = 0x01, dxStoredMaxLength = 0x02, dxStoredReadOnly = 0x40;

// What an editor shows and how, made fresh for each paint or measurement.
struct TdxEditViewData {
    bool Enabled = true, Focused = false, Hover = false;
    TColor BorderColor = clWindowFrame;
    TdxEditBorderStyle BorderStyle = xbs3D;
    TdxEditButtonViewStyle ButtonStyle = TdxEditButtonViewStyle::btsDefault;
    bool ButtonTransparent = false;
    TdxEditEdges Edges;
    bool Shadow = false, Transparent = false;
    TRect Bounds;
    TAlignment Alignment = taLeftJustify;
    TColor Color = clWindow, TextColor = clWindowText;
    bool TextInput = false;
    String Value;
};

struct TdxEditViewInfo {
    int BorderWidth = 0, ShadowSize = 0;
    TRect Bounds, TextRect, BorderRect, ShadowRect;
};

// The editor window of the family, here over the platform's rich edit.
class TdxInplaceEdit : public TCustomRichEdit {
    LORVANE_CLASS(TdxInplaceEdit, TCustomRichEdit)
public:
    explicit TdxInplaceEdit(TComponent* AOwner);
    ~TdxInplaceEdit() override;

    TdxEditStyle* GetStyle() const { return FStyle.get(); }
    void SetStyle(TdxEditStyle* Value) { FStyle->Assign(Value); }
    TdxEditStyleController* GetStyleController() const { return FStyleController; }
    void SetStyleController(TdxEditStyleController* Value);
    bool GetAutoSize() const { return FAutoSize && !IsInplace(); }
    void SetAutoSize(bool Value);
    bool GetReadOnly() const;
    void SetReadOnly(bool Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // Which of alignment, maximum length and read-only were set on purpose.
    uint8_t GetStoredValues() const { return FStoredValues; }
    bool GetActive() const { return FActive; }
    TdxEditDataDefinition* GetDataDefinition() const { return FDataDefinition.get(); }

    virtual void StyleChanged();
    // Told by a controller that goes while this editor still follows it.
    void StyleControllerGone(TdxStyleController* Controller);
    // The height the style and font ask for (automatic height).
    int AutoHeight();
    virtual TdxEditViewData CreateViewData(bool ForPaint);
    virtual void CalcViewInfo(const TdxEditViewData& ViewData, bool AutoSize, TdxEditViewInfo& Info);
    virtual bool IsInplace() const { return true; }
    virtual bool HasTextInput() const { return false; }
    // Whether the mouse is over the editor.
    bool GetHover() const { return FHover; }
    // Drawn as the mouse or the focus would have it: hovered, or focused
    // while enabled.
    virtual bool IsHighlighted();

    TNotifyEvent OnChange;
    TdxEditValidateEvent OnValidate;

protected:
    virtual void SetEditValue(const Variant& Value);
    virtual void UpdateDataProperties();
    virtual void GetDrawValue(Variant& Value, bool FromData);
    virtual void GetEditingValue(Variant& Value);
    virtual void LoadValue();
    virtual void FocusFromData(bool& Done);
    virtual void DataChanged();
    virtual void UpdateData();
    virtual bool IsValidChar(char32_t Key);
    void Change() override;
    virtual std::unique_ptr<TdxEditDataDefinition> CreateDataDefinition() { return nullptr; }
    virtual bool CanModify();
    virtual bool IsModifyingKey(WORD Key, TShiftState Shift);
    virtual void RestorePreviousText();
    virtual void SetActive(bool Value);
    virtual void SetReadOnlyValue(bool Value) { FReadOnlyValue = Value; }
    virtual void SetModifiedValue(bool Value) { SetModified(Value); }
    virtual bool CanEditData();
    virtual TAlignment GetDefaultAlignment() { return taLeftJustify; }
    virtual bool GetDefaultReadOnly();
    virtual bool GetDataReadOnly();
    virtual void ValidateEdit();
    virtual void DrawBorder(TCanvas* Canvas, const TdxEditViewInfo& Info, const TdxEditViewData& ViewData);
    virtual void DrawContent(TCanvas* Canvas, const TRect& R, const TdxEditViewData& ViewData);
    virtual int GetAutoHeight();
    bool RepaintsOnActivation() { return FDataDefinition != nullptr || !GetEnabled(); }
    void MarkStored(uint8_t Flag) { FStoredValues |= Flag; }
    // Made by the constructor of the class that knows its definition.
    void InitDataDefinition();
    void AdjustBounds();
    virtual void SetHover(bool Value) { FHover = Value; }
    // A style whose look follows the mouse or the focus is measured and
    // drawn again when either changes.
    void UpdateRegionIfNeeded();

    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void DoEnter() override;
    void DoExit() override;
    void Loaded() override;
    // Besides the published properties a form stream keeps "Height" while
    // the editor does not size itself, and "StoredValues" when any property
    // was set on purpose.
    void DefineProperties(TFiler* Filer) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Dispatch(TMessage& Message) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;

private:
    bool FActive = false;
    bool FHover = false;
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TAlignment FDataAlignment = taLeftJustify;
    std::unique_ptr<TdxEditDataDefinition> FDataDefinition;
    bool FReadOnlyValue = false;
    bool FPrevModified = false;
    String FPrevText;
    std::unique_ptr<TdxEditStyle> FStyle;
    TdxEditStyleController* FStyleController = nullptr;
    int FValidationLock = 0;
    uint8_t FStoredValues = 0;
    bool FAdjusting = false;
    bool FLoading = false;
};

// The text editor: the value is the edit's text, with a right-click menu of
// editing commands and text kept in its character case. For the window it
// is the OLE callback of a bound editor: no object goes in or out, and no
// text is dragged in or out.
class TdxInplaceTextEdit : public TdxInplaceEdit, public IRichEditOleCallback {
    LORVANE_CLASS(TdxInplaceTextEdit, TdxInplaceEdit)
public:
    explicit TdxInplaceTextEdit(TComponent* AOwner);
    ~TdxInplaceTextEdit() override;
    bool HasTextInput() const override { return true; }
    // The window asks this editor as its OLE callback only while the editor
    // is bound to data.
    virtual bool UsesOleCallback() { return GetDataDefinition() != nullptr; }
    // Set before the window is made: a strip on the left where a click
    // selects the text; the text starts that much further right.
    void SetSelectionBar(bool Value);
    TNotifyEvent OnSelectionChange;

    HRESULT GetNewStorage(IStorage** Storage) override;
    HRESULT GetInPlaceContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Doc,
                              OLEINPLACEFRAMEINFO* FrameInfo) override;
    HRESULT ShowContainerUI(BOOL Show) override;
    HRESULT QueryInsertObject(CLSID* Clsid, IStorage* Storage, LONG Cp) override;
    HRESULT DeleteObject(IOleObject* Object) override;
    HRESULT QueryAcceptData(IDataObject* Data, UINT* Format, DWORD Reco, BOOL Really,
                            const void* MetaPict) override;
    HRESULT ContextSensitiveHelp(BOOL EnterMode) override;
    HRESULT GetClipboardData(CHARRANGE* Range, DWORD Reco, IDataObject** Data) override;
    HRESULT GetDragDropEffect(BOOL Drag, DWORD KeyState, DWORD* Effect) override;
    HRESULT GetContextMenu(WORD SelType, IOleObject* Object, CHARRANGE* Range, HMENU* Menu) override;
    // Characters the user may type, 0 for no limit (a negative value is 0).
    // Set on purpose it stays; else a bound text field's size decides.
    void SetMaxLength(int Value);
    TEditCharCase GetCharCase() const { return CharCase; }
    void SetCharCase(TEditCharCase Value);
    using TCustomEdit::GetSelText;
    // The selected text as the window answers it, however many bytes its
    // characters take.
    void GetSelText(String& Text);
    // At most Size characters of the selection into Buffer; answers how many.
    int GetSelTextBuf(char32_t* Buffer, int Size);
    // Turns the text to the character case (upper or lower), keeping the
    // selection and whether it was modified.
    virtual void ApplyCharCase();
    // The menu of editing commands, made on first use; its items' Tag is the
    // command (-1 undo to -7 select all).
    TPopupMenu* GetEditMenu();
    // Shows the menu of editing commands at a screen point, each command
    // enabled as the text and the clipboard allow.
    void ShowEditMenu(int X, int Y);

protected:
    void UpdateDataProperties() override;
    void Change() override;
    void Dispatch(TMessage& Message) override;
    void CreateWnd() override;
    virtual void SelectionChange();

private:
    // The window's default text colour and background follow the font's
    // colour and the control's colour.
    void ApplyTextColor();
    void ApplyBackground();
    // The text keeps inside the border, past the selection bar.
    void ApplyFormatRect();
    void EditMenuContextMenu(TMessage& Message);
    void RunEditCommand(intptr_t Tag);
    std::unique_ptr<TPopupMenu> FEditMenu;
    bool FConvertingCase = false;
};

// The stand-alone text edit.
class TCustomdxEdit : public TdxInplaceTextEdit {
    LORVANE_CLASS(TCustomdxEdit, TdxInplaceTextEdit)
public:
    explicit TCustomdxEdit(TComponent* AOwner);
    bool IsInplace() const override { return false; }
};
