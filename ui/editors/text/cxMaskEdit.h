#pragma once
// The text editor whose typing an edit mask governs. Its settings hold the
// mask and its kind; the editor hands every keystroke, clipboard operation
// and text change to the mode its mask kind asks for. Without a mask (blank
// text counts as none) it is exactly the text editor.

#include <memory>

#include "ui/editors/text/cxMaskEditModes.h"
#include "ui/editors/text/cxTextEdit.h"

// A mode class makes a mode of that class for an edit (or none) with options.
using TcxMaskEditModeClass = TcxMaskEditCustomMode* (*)(IcxMaskEditModeEdit* AEdit,
                                                        const TcxMaskEditModeOptions& AOptions);
template <typename T>
TcxMaskEditCustomMode* NewMaskModeOf(IcxMaskEditModeEdit* AEdit, const TcxMaskEditModeOptions& AOptions)
{
    return new T(AEdit, AOptions);
}

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
    LORVANE_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
public:
    explicit TcxCustomMaskEditProperties(TPersistent* AOwner);
    ~TcxCustomMaskEditProperties() override;
    void Assign(TPersistent* Source) override;

    // The mode class of a mask kind; editors with their own standard mode
    // answer it here.
    virtual TcxMaskEditModeClass GetModeClass(TcxEditMaskKind Kind);

    void Changed() override;
    TcxCustomEditClass GetEditClass() const override;
    TcxEditDisplayFormatOptions GetDisplayFormatOptions() override;
    bool UsesLookupData() override;
    bool IsEditValueValid(Variant& EditValue, bool EditFocused) override;
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    // Without a mask a masked editor shows texts as the text editor does.
    bool ShowsTextAsIs(bool EditFocused) override;
    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error, IcxEditValidation* Edit) override;
    void MaxLengthChanged() override;
    void SetCharCase(TEditCharCase Value) override;

    bool IsMasked();
    // What an empty masked editor holds; the editor refreshes it.
    const String& GetEmptyString() const { return FEmptyString; }
    void SetEmptyString(const String& Value) { FEmptyString = Value; }
    // A mode of the current kind without an edit: bare, or with the
    // effective mask applied (nullptr when unmasked).
    std::unique_ptr<TcxMaskEditCustomMode> CreateBareMode();
    std::unique_ptr<TcxMaskEditCustomMode> CreateConfiguredMode();
    TcxMaskEditModeOptions GetModeOptions();

    bool GetAlwaysShowBlanksAndLiterals() const { return FAlwaysShowBlanksAndLiterals; }
    void SetAlwaysShowBlanksAndLiterals(bool Value);
    bool GetCaseInsensitive() const { return FCaseInsensitive; }
    void SetCaseInsensitive(bool Value);
    // The effective mask: a standard kind without a mask of its own takes
    // the bound data's default mask.
    String GetEditMask();
    // A mask a mode refuses raises EcxMaskEditError and is not stored.
    void SetEditMask(const String& Value);
    // The mask as set, without the data's default.
    const String& GetStoredEditMask() const { return FEditMask; }
    void StoreEditMask(const String& Value) { FEditMask = Value; }
    bool GetIgnoreMaskBlank() const { return FIgnoreMaskBlank; }
    void SetIgnoreMaskBlank(bool Value);
    TcxEditMaskKind GetMaskKind() const { return FMaskKind; }
    void SetMaskKind(TcxEditMaskKind Value);

private:
    bool FAlwaysShowBlanksAndLiterals = false;
    bool FCaseInsensitive = true;
    String FEditMask;
    String FEmptyString;
    bool FIgnoreMaskBlank = false;
    TcxEditMaskKind FMaskKind = emkStandard;
    bool FMaxLengthGuard = false;
    // Converts values when no editor is at hand; lives until the next change.
    std::unique_ptr<TcxMaskEditCustomMode> FTempMode;
    TcxMaskEditModeClass FTempModeClass = nullptr;
};

class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
    LORVANE_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
public:
    explicit TcxMaskEditProperties(TPersistent* AOwner);
};

class TcxCustomMaskEdit : public TcxCustomTextEdit, public IcxMaskEditModeEdit {
    LORVANE_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
public:
    explicit TcxCustomMaskEdit(TComponent* AOwner);
    ~TcxCustomMaskEdit() override;

    static TcxEditClasses MaskEditClasses(TClass PropertiesClass);

    // Whether Key may stand at Pos (from 1); it may change Key, or set it to
    // 0 to refuse it with the error beep.
    bool IsCharValidAtPos(char32_t& Key, int Pos) override;
    // A loaded text passes through the display-value path once more.
    void ReapplyTextAfterLoad() override;

    TcxCustomMaskEditProperties* ActiveProperties()
    {
        return static_cast<TcxCustomMaskEditProperties*>(GetActiveProperties());
    }
    TcxMaskEditCustomMode* GetMode() const { return FMode.get(); }

    // IcxMaskEditModeEdit
    int GetSelStart() override { return TcxCustomTextEdit::GetSelStart(); }
    int GetSelLength() override { return TcxCustomTextEdit::GetSelLength(); }
    void SetSelStart(int Value) override;
    void SetSelLength(int Value) override;
    void SetOwnSelStart(int Value) override;
    void SetOwnSelLength(int Value) override;
    int GetCaretCharIndex() override;
    String GetShownText() override { return TcxCustomTextEdit::GetDisplayText(); }
    String GetText() override { return TcxCustomTextEdit::GetText(); }
    using TcxCustomTextEdit::SetInnerEditDisplayValue;
    void SetInnerEditDisplayValue(const String& Value) override;
    void SetInternalEditValue(const String& Value) override;
    bool GetShiftFlag() override { return FShiftFlag; }
    void SetShiftFlag(bool Value) override { FShiftFlag = Value; }
    void SendOwnKeyDown(WORD Key) override;
    void SendOwnChar(char32_t Ch) override;
    using TcxCustomTextEdit::HasWindow;
    bool HasWindow() override;
    bool IsInnerEditAvailable() override { return !IsInnerEditUnavailable(); }
    bool IsMasked() override;
    bool ModifiedAfterEnter() override { return GetModifiedAfterEnter(); }
    String GetDisplayText() override { return TcxCustomTextEdit::GetDisplayText(); }
    String EditValueToDisplayText() override;
    TcxMaskEditModeOptions GetOptions() override { return ActiveProperties()->GetModeOptions(); }

    // Overrides of the text editor.
    void DoEditKeyDown(WORD& Key, TShiftState Shift) override;
    void DoEditKeyPress(char32_t& Key) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void InnerEditSelChanged(TObject* Sender) override;
    void InnerEditChanged(TObject* Sender) override;
    void InternalSetDisplayValue(const Variant& Value) override;
    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused) override;
    void InternalGetText(String& Text) override;
    bool InternalSetText(const String& Text) override;
    void SynchronizeDisplayValue() override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomTextEdit::PropertiesChanged;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    void ReplaceSelText(const String& Text) override;

protected:
    TcxCustomMaskEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    void DblClick() override;
    void DoEnter() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    void InitializeMaskEdit();
    void CreateMode(TcxEditMaskKind Kind);
    bool IsRegExprMode() const;
    // The editor's own key handlers stand aside while it sends itself keys.
    template <typename F>
    void Sending(F Send);

    std::unique_ptr<TcxMaskEditCustomMode> FMode;
    bool FOwnSelection = false;
    bool FSending = false;
    bool FShiftFlag = false;
    String FFormattedText;
    TcxEditEchoMode FEchoMode = eemNormal;
};

// The generic masked editor.
class TcxMaskEdit : public TcxCustomMaskEdit {
    LORVANE_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
public:
    explicit TcxMaskEdit(TComponent* AOwner);
    TcxMaskEditProperties* GetProperties() const
    {
        return static_cast<TcxMaskEditProperties*>(TcxCustomEdit::GetProperties());
    }
    void SetProperties(TcxMaskEditProperties* Value) { GetProperties()->Assign(Value); }
};

void RegisterMaskEditProperties();
