#pragma once
// The single-line text editor every text-based editor stands on: its settings
// (value and display conversions, range, lookup list, editing mode), the window
// edit it types into, the view data and view info that measure and paint its
// text without a window, the lookup list it completes typed text from, the
// list box its drop-down kinds show, and the editor control itself.

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/StdCtrls.h"
#include "ui/foundation/cxCustomInnerListBox.h"
#include "ui/foundation/cxEdit.h"
#include "ui/foundation/cxEditTextLayout.h"
#include "ui/foundation/cxFormatController.h"

class TcxCustomTextEdit;
class TcxCustomTextEditLookupData;
class TcxCustomEditListBox;

enum TcxTextEditingMode { temFree = 0, temListEdit = 1, temListOnly = 2, temNoEdit = 3 };
enum TcxEditEchoMode { eemNormal, eemPassword };
enum TcxTextEditViewStyle { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };

using TcxNewLookupDisplayTextEvent = std::function<void(TObject* Sender, const String& AText)>;
// Characters by their code below 256.
using TcxCharSet = std::bitset<256>;

// ---- the settings ---------------------------------------------------------------------------

// Which of the format, length and range settings were set explicitly.
class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
    LORVANE_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
public:
    using TCreateArg = TPersistent*;
    explicit TcxTextEditPropertiesValues(TPersistent* AOwner) : TcxCustomEditPropertiesValues(AOwner) {}
    void Assign(TPersistent* Source) override;
    void RestoreDefaults() override;

    bool GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(bool Value);
    bool GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(bool Value);
    bool GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(bool Value);
    bool GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(bool Value);
    bool GetMinValue() const { return FMinValue; }
    void SetMinValue(bool Value);

protected:
    void SetFlag(bool& Flag, bool Value);

private:
    bool FDisplayFormat = false, FEditFormat = false, FMaxLength = false, FMaxValue = false, FMinValue = false;
};

class TcxCustomTextEditProperties : public TcxCustomEditProperties, public IcxFormatControllerListener {
    LORVANE_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
public:
    explicit TcxCustomTextEditProperties(TPersistent* AOwner);
    ~TcxCustomTextEditProperties() override;
    void Assign(TPersistent* Source) override;

    // IcxFormatControllerListener
    void FormatChanged() override;

    virtual void CheckValueBounds(const Variant& DisplayValue, String& ErrorText, bool& Error, TcxCustomEdit* Edit);
    virtual void GetDefaultDisplayValue(Variant& DisplayValue) { DisplayValue = Variant(String()); }
    virtual bool IsLookupItem(const String& Text);
    virtual void GetDefaultDisplayFormat(String& Format) { Format.clear(); }
    virtual int GetDefaultMaxLength();
    virtual int GetDropDownPageRowCount() { return 8; }
    virtual TcxTextEditingMode GetTextEditingMode() { return FHideCursor ? temNoEdit : temFree; }
    // The class of the lookup list's object; nullptr for none.
    using TLookupDataClass = TcxCustomTextEditLookupData* (*)(TcxCustomTextEdit* Owner);
    virtual TLookupDataClass GetLookupDataClass();
    virtual bool IsThousandSeparatorUsed(bool) { return false; }
    virtual void GetEditFormat(bool& IsCurrency, bool& UsesDataFormatting, TcxCustomEdit* Edit, String& Format);
    virtual bool IsEditValueNumeric() { return false; }
    virtual bool IsDropDownKind() { return false; }
    virtual bool IsMultiLine() { return false; }
    virtual bool IsPopupKey(WORD, TShiftState) { return false; }
    virtual bool IsValueBoundDefined(int Bound);
    virtual bool IsValueBoundsDefined();
    virtual void DoChanged() { Changed(); }
    virtual void MaxLengthChanged() { Changed(); }
    virtual void SetCharCase(TEditCharCase Value);
    virtual bool UsesLookupData() { return GetLookupDataClass() != nullptr; }
    virtual void PrepareDisplayText(String& Text);
    virtual bool IsDisplayValueValid(Variant& DisplayValue, bool EditFocused);

    // Overrides of the editor settings.
    bool CanCompareEditValue() override { return true; }
    bool CanValidate() override { return true; }
    bool CanUseDataDisplayText(int) override { return true; }
    bool FiresOwnChangeEvent() override { return true; }
    bool CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2) override;
    TcxCustomEditClass GetEditClass() const override;
    TClass GetViewInfoClass() const override;
    TClass GetAssignedValuesClass() const override { return ClassOf<TcxTextEditPropertiesValues>(); }
    TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 1; }
    uint16_t GetSupportedOperations() override { return TcxCustomEditProperties::GetSupportedOperations() | 0x15E; }
    void AlignmentChanged(TObject* Sender) override;
    void SetAlignment(TcxEditAlignment* Value) override;
    void GetValidateErrorText(TcxEditErrorKind ErrorKind, String& Text) override;
    bool IsEditValueValid(Variant& EditValue, bool EditFocused) override;
    void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
    void FormatDisplayText(const Variant& EditValue, String& Text) override;
    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error, IcxEditValidation* Edit) override;
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;

    // The display text of a value: formatted when the value passes, else as it is.
    void EditValueToDisplayValueOrText(const Variant& EditValue, bool EditFocused, Variant& DisplayValue);
    // The display value of an edit value that passes (IsEditValueValid, then
    // EditValueToDisplayValue); false, DisplayValue left alone, when it does not.
    virtual bool TryEditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused);
    // Whether a text comes out of EditValueToDisplayValueOrText as it went in:
    // a grid hands its editor the text its data made, and a kind that takes
    // it as it is need not read it again. Only kinds known to do so answer
    // yes; a kind of its own reads texts its own way.
    virtual bool ShowsTextAsIs(bool EditFocused);
    // The display text of EditValue as a cell shows it, unfocused.
    String GetDisplayText(const Variant& EditValue);
    bool IsIncrementalSearchActive();
    // Exactly one of MinValue and MaxValue was set.
    bool IsSingleBoundAssigned();
    TStringList* GetLookupItems() const { return FLookupItems.get(); }
    void SetLookupItems(TStrings* Value) { FLookupItems->Assign(Value); }
    bool GetLookupItemsSorted() const { return FLookupItems->GetSorted(); }
    void SetLookupItemsSorted(bool Value) { FLookupItems->SetSorted(Value); }
    // Also takes "IsDisplayFormatAssigned" from a stream (nothing writes it):
    // True marks the display format assigned.
    void DefineProperties(TFiler* Filer) override;
    // The assigned values, of a descendant's class where it names one.
    TcxTextEditPropertiesValues* GetTextAssignedValues() const
    {
        return static_cast<TcxTextEditPropertiesValues*>(GetAssignedValues());
    }
    // A number that changes with every change of the lookup items; false
    // while a change of them is under way.
    bool GetLookupItemsVersion(uint64_t& Version) const;

    TEditCharCase GetCharCase() const { return FCharCase; }
    String GetDisplayFormat();
    void SetDisplayFormat(const String& Value);
    TcxEditEchoMode GetEchoMode() const { return FEchoMode; }
    void SetEchoMode(TcxEditEchoMode Value);
    String GetEditFormat();
    void SetEditFormat(const String& Value);
    bool GetKeepFindSelection() const { return FKeepFindSelection; }
    void SetKeepFindSelection(bool Value);
    bool GetHideCursor() const { return FHideCursor; }
    void SetHideCursor(bool Value);
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    TImeMode GetImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode Value);
    const String& GetImeName() const { return FImeName; }
    void SetImeName(const String& Value);
    bool GetImmediateUpdateText() const { return FImmediateUpdateText; }
    void SetImmediateUpdateText(bool Value) { FImmediateUpdateText = Value; }
    bool GetIncrementalSearch() const { return FIncrementalSearch; }
    void SetIncrementalSearch(bool Value);
    int GetMaxLength();
    void SetMaxLength(int Value);
    double GetMaxValue();
    void SetMaxValue(double Value);
    double GetMinValue();
    void SetMinValue(double Value);
    bool GetRecentItemsMode() const { return FRecentItemsMode; }
    void SetRecentItemsMode(bool Value);
    bool GetOEMConvert() const { return FOEMConvert; }
    void SetOEMConvert(bool Value);
    char32_t GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char32_t Value);
    bool GetUseDisplayFormatWhenEditing() const { return FUseDisplayFormatWhenEditing; }
    void SetUseDisplayFormatWhenEditing(bool Value);
    TcxTextEditViewStyle GetViewStyle() const;
    void SetViewStyle(TcxTextEditViewStyle Value);
    bool IsLocaleFormatsChanging() const { return FLocaleFormatsChanging; }

    TcxCharSet AlwaysValidChars;
    TcxNewLookupDisplayTextEvent OnNewLookupDisplayText;

protected:
    // This class's EditValueToDisplayValue gives a text back as it is: the
    // value is no number, or no display format applies to it.
    bool FormatsNoText(bool EditFocused);

private:
    template <typename T>
    void Store(T& Field, const T& Value);
    TEditCharCase FCharCase = ecNormal;
    String FDisplayFormat;
    TcxEditEchoMode FEchoMode = eemNormal;
    String FEditFormat;
    bool FKeepFindSelection = true;
    bool FLocaleFormatsChanging = false;
    bool FHideCursor = false;
    bool FHideSelection = true;
    TImeMode FImeMode = imDontCare;
    String FImeName;
    bool FImmediateUpdateText = false;
    bool FIncrementalSearch = true;
    std::unique_ptr<TStringList> FLookupItems;
    uint64_t FLookupItemsVersion = 1;
    bool FLookupItemsChanging = false;
    int FMaxLength = 0;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FRecentItemsMode = false;
    bool FOEMConvert = false;
    char32_t FPasswordChar = 0;
    bool FUseDisplayFormatWhenEditing = false;
    // The assigned values (GetAssignedValues), by their class.
};

// The plain text editor's settings.
class TcxTextEditProperties : public TcxCustomTextEditProperties {
    LORVANE_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
public:
    explicit TcxTextEditProperties(TPersistent* AOwner);
};

// Case applied to a text.
void ApplyCharCase(String& Text, TEditCharCase CharCase);
// Thousand separators of the format settings put into (or taken out of) the
// integer digits of a number text; blanks around it and an exponent are kept.
void InsertThousandSeparators(String& Text);
void RemoveThousandSeparators(String& Text);
// Cuts the exponent (from the first E or e) off Text into Exponent.
void ExtractExponent(String& Text, String& Exponent);
// A number, thousand separators allowed.
bool IsGroupedNumberText(const String& Text);

// ---- the window edit it types into ------------------------------------------------------------

class IcxInnerTextEdit {
public:
    virtual void ClearSelection() = 0;
    virtual void CopyToClipboard() = 0;
    virtual TAlignment GetAlignment() = 0;
    virtual bool GetAutoSelect() = 0;
    virtual TEditCharCase GetCharCase() = 0;
    virtual TcxEditEchoMode GetEchoMode() = 0;
    virtual bool GetHideSelection() = 0;
    // The character whose typing is still under way through the input method, or 0.
    virtual char32_t GetImeLastChar() = 0;
    virtual TImeMode GetImeMode() = 0;
    virtual String GetImeName() = 0;
    virtual bool GetKeyHandled() = 0;
    virtual int GetMaxLength() = 0;
    virtual bool GetMultiLine() = 0;
    virtual bool GetOEMConvert() = 0;
    virtual TNotifyEvent GetOnSelChange() = 0;
    virtual char32_t GetPasswordChar() = 0;
    virtual int GetSelLength() = 0;
    virtual int GetSelStart() = 0;
    virtual String GetSelText() = 0;
    virtual void SelectAll() = 0;
    virtual void SetAlignment(TAlignment Value) = 0;
    virtual void SetAutoSelect(bool Value) = 0;
    virtual void SetCharCase(TEditCharCase Value) = 0;
    virtual void SetEchoMode(TcxEditEchoMode Value) = 0;
    virtual void SetHideSelection(bool Value) = 0;
    virtual void SetKeyHandled(bool Value) = 0;
    virtual void SetImeMode(TImeMode Value) = 0;
    virtual void SetImeName(const String& Value) = 0;
    virtual void SetMaxLength(int Value) = 0;
    virtual void SetOEMConvert(bool Value) = 0;
    virtual void SetOnSelChange(const TNotifyEvent& Value) = 0;
    virtual void SetPasswordChar(char32_t Value) = 0;
    virtual void SetSelLength(int Value) = 0;
    virtual void SetSelStart(int Value) = 0;
    virtual void SetSelText(const String& Value) = 0;

protected:
    ~IcxInnerTextEdit() = default;
};

// The window edit inside a text editor while its value is typed. It owns no
// value logic: keys, mouse, focus and the clipboard go to its editor first,
// and a key the editor took is not acted on again by the window edit.
class TcxCustomInnerTextEdit : public TCustomEdit,
                               public IcxCustomInnerEdit,
                               public IcxContainerInnerControl,
                               public IcxInnerTextEdit {
public:
    explicit TcxCustomInnerTextEdit(TComponent* AOwner);
    ~TcxCustomInnerTextEdit() override;

    virtual void SetMargins();
    // The editor this edit belongs to (also its owner).
    TcxCustomTextEdit* Owner() const;

    // IcxContainerInnerControl
    TWinControl* QueryInnerControl() override { return this; }
    TcxContainer* GetControlContainer() override;
    // IcxCustomInnerEdit
    TWinControl* GetControl() override { return this; }
    Variant GetEditValue() override { return Variant(TCustomEdit::GetText()); }
    void SetEditValue(const Variant& Value) override;
    TNotifyEvent GetOnChange() override { return OnChange; }
    void SetOnChange(const TNotifyEvent& Value) override { OnChange = Value; }
    bool GetReadOnly() override { return TCustomEdit::GetReadOnly(); }
    void SetReadOnly(bool Value) override { TCustomEdit::SetReadOnly(Value); }
    void LockBounds(bool Lock) override;
    void SafelySetFocus() override;
    void SetParent(TWinControl* Value) override { TCustomEdit::SetParent(Value); }
    // IcxInnerTextEdit
    void ClearSelection() override { TCustomEdit::ClearSelection(); }
    void CopyToClipboard() override { TCustomEdit::CopyToClipboard(); }
    TAlignment GetAlignment() override { return TCustomEdit::GetAlignment(); }
    bool GetAutoSelect() override { return AutoSelect; }
    TEditCharCase GetCharCase() override { return CharCase; }
    TcxEditEchoMode GetEchoMode() override { return FEchoMode; }
    bool GetHideSelection() override { return HideSelection; }
    char32_t GetImeLastChar() override { return FPendingImeChars == 2 ? FImeLastChar : 0; }
    TImeMode GetImeMode() override { return TCustomEdit::GetImeMode(); }
    String GetImeName() override { return ImeName; }
    bool GetKeyHandled() override { return FKeyHandled; }
    int GetMaxLength() override { return TCustomEdit::GetMaxLength(); }
    bool GetMultiLine() override { return false; }
    bool GetOEMConvert() override { return FOEMConvert; }
    TNotifyEvent GetOnSelChange() override { return FOnSelChange; }
    char32_t GetPasswordChar() override { return FPasswordCharSetting; }
    int GetSelLength() override;
    int GetSelStart() override;
    String GetSelText() override { return TCustomEdit::GetSelText(); }
    void SelectAll() override;
    void SetAlignment(TAlignment Value) override;
    void SetAutoSelect(bool Value) override { AutoSelect = Value; }
    void SetCharCase(TEditCharCase Value) override { CharCase = Value; }
    void SetEchoMode(TcxEditEchoMode Value) override;
    void SetHideSelection(bool Value) override { HideSelection = Value; }
    void SetKeyHandled(bool Value) override { FKeyHandled = Value; }
    void SetImeMode(TImeMode Value) override { TCustomEdit::SetImeMode(Value); }
    void SetImeName(const String& Value) override { ImeName = Value; }
    void SetMaxLength(int Value) override { TCustomEdit::SetMaxLength(Value); }
    void SetOEMConvert(bool Value) override { FOEMConvert = Value; }
    void SetOnSelChange(const TNotifyEvent& Value) override { FOnSelChange = Value; }
    void SetPasswordChar(char32_t Value) override;
    void SetSelLength(int Value) override;
    void SetSelStart(int Value) override;
    void SetSelText(const String& Value) override { TCustomEdit::SetSelText(Value); }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Click() override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState, int, TPoint) override { return false; }
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMKeyDown(TMessage& Message) override;
    void WMChar(TMessage& Message) override;

private:
    struct TPrevState {
        String Text;
        int SelStart = 0, SelLength = 0;
    };
    void RememberState(TPrevState& State);
    bool InnerEditStateChanged(const TPrevState& State);
    void ApplyPasswordChar();
    // Runs F with the editor's user-action mark set.
    template <typename F>
    void AsUser(F Fire);

    TcxEditEchoMode FEchoMode = eemNormal;
    bool FKeyHandled = false;
    bool FConstructing = true;
    int FBoundsLockCount = 0;
    int FPendingImeChars = 0;
    char32_t FImeLastChar = 0;
    char32_t FPasswordCharSetting = 0;
    bool FOEMConvert = false;
    int FImeSelStart = 0, FImeSelLength = 0;
    TNotifyEvent FOnSelChange;
};

// ---- view data and view info ------------------------------------------------------------------

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
    LORVANE_CLASS(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)
public:
    TcxCustomTextEditViewInfo() = default;
    virtual void DrawText(TcxCanvas* Canvas);
    void InternalPaint(TcxCanvas* ACanvas) override;
    void ShiftBy(int DX, int DY) override;
    bool NeedShowHintEx(TcxCanvas* Canvas, const TPoint& P, const TRect& VisibleBounds, String& Text,
                        bool& IsMultiLine, TRect& TextRect) override;

    // The cached layout is built again at the next drawing.
    void InvalidateLayout() { FLayoutValid = false; }
    bool EndEllipsis() const { return FEndEllipsis; }
    int GetRowCount() const { return FRowCount; }

    int DrawTextFlags = 0;
    TcxTextEditingMode EditingMode = temFree;
    bool HasPopupWindow = false;
    bool InnerEditShowsText = false;
    std::function<void(TcxCanvas* Canvas, TRect& R)> CustomDrawText;
    int MaxLineCount = 0;
    int SelStart = 0, SelLength = 0;
    TColor SelTextColor = clHighlightText, SelBkColor = clHighlight;
    bool IsSelected = false;
    bool ComboFrame = false;
    String Text;
    TRect TextRect{};

private:
    bool FEndEllipsis = false;
    bool FLayoutValid = false;
    int FRowCount = 0;
    int FCachedSelStart = 0, FCachedSelLength = 0;
    TColor FCachedSelTextColor = clHighlightText, FCachedSelBkColor = clHighlight;
    TcxEditTextParams FTextParams;
    TRect FLayoutRect{};
    TcxTextRows FRows;
};

class TcxCustomTextEditViewData : public TcxCustomEditViewData {
    LORVANE_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)
public:
    TcxCustomTextEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle, bool AInPlaceMode);

    virtual bool InnerEditShowsText();
    virtual int GetMaxLineCount() { return MaxRowCount; }
    virtual bool HasComboBoxFrame() { return false; }
    virtual void PrepareDrawTextFlags(TcxCanvas* Canvas, TcxCustomTextEditViewInfo* ViewInfo);
    virtual void DisplayValueToDrawValue(const Variant& DisplayValue, TcxCustomTextEditViewInfo* ViewInfo);
    virtual int GetDrawTextFlags();
    virtual void GetTextIndents(TRect& Indents);

    void PrepareData() override;
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    void EditValueToDisplayText(const Variant& EditValue, String& Text) override;
    void EditValueToDrawValue(TcxCanvas* Canvas, const Variant& EditValue, TcxCustomEditViewInfo* ViewInfo) override;
    void GetEditContentSize(TcxCanvas* Canvas, const Variant& EditValue, const TcxEditSizeProperties& SizeProperties,
                            TSize& Size) override;
    void GetClientExtent(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, TRect& R) override;

    TcxCustomTextEditProperties* TextProperties() const;
    // The selection painted in the drawn text (set by the editor).
    int SelStart = 0, SelLength = 0;
    TColor SelTextColor = clDefault, SelBkColor = clNone;
    bool UsesProviderFormatting = false;

private:
    void SetSelectionColors(TcxCustomTextEditViewInfo* ViewInfo);
};

// The text indents of a text editor: (1, 1, 1, 3) stand-alone, (1, 1, 1, 1) in place.
void GetTextEditContentOffsets(bool IsInplace, TRect& R);
void CalculateTextEditContentSize(TcxCanvas* Canvas, TcxCustomTextEditViewData* ViewData, const String& Text,
                                  int Flags, const TcxEditSizeProperties& SizeProperties, int LineCount,
                                  bool AddExtraWidth, TSize& Size);

// ---- the lookup list ---------------------------------------------------------------------------

class IcxTextEditLookupData {
public:
    virtual bool CanResizeVisualArea(TSize& Size, int MaxHeight) = 0;
    virtual void CloseUp() = 0;
    virtual void Deinitialize() = 0;
    virtual void DropDown() = 0;
    virtual void DroppedDown() = 0;
    virtual bool Find(const String& Text) = 0;
    virtual TWinControl* GetActiveControl() = 0;
    virtual Variant GetCurrentKey() = 0;
    virtual String GetDisplayText(const Variant& Key) = 0;
    virtual TNotifyEvent GetOnCurrentKeyChanged() = 0;
    virtual TNotifyEvent GetOnSelectItem() = 0;
    virtual TSize GetVisualAreaPreferredSize(int MaxHeight, int Width) = 0;
    // Directions: 0 first, 1 last, 2 next, 3 previous, 4 page up, 5 page down.
    virtual void Go(int Direction, bool Cycle) = 0;
    virtual void Initialize(TWinControl* Parent) = 0;
    virtual bool IsEmpty() = 0;
    virtual bool IsMouseOverList(const TPoint& P) = 0;
    virtual bool Locate(String& Text, String& Tail, bool Next) = 0;
    virtual void PositionVisualArea(const TRect& R) = 0;
    virtual void PropertiesChanged() = 0;
    virtual void SelectItem() = 0;
    virtual void SetCurrentKey(const Variant& Key) = 0;
    virtual void SetOnCurrentKeyChanged(const TNotifyEvent& Value) = 0;
    virtual void SetOnSelectItem(const TNotifyEvent& Value) = 0;
    virtual void TextChanged() = 0;

protected:
    ~IcxTextEditLookupData() = default;
};

enum TcxLookupDirection { ldFirst = 0, ldLast = 1, ldNext = 2, ldPrevious = 3, ldPageUp = 4, ldPageDown = 5 };

// The list behind a text editor: for the text edit its settings' lookup items.
class TcxCustomTextEditLookupData : public TcxInterfacedPersistent, public IcxTextEditLookupData {
    LORVANE_CLASS(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
public:
    explicit TcxCustomTextEditLookupData(TcxCustomTextEdit* AOwner);
    ~TcxCustomTextEditLookupData() override;
    TPersistent* GetOwner() override;

    virtual void GetItemText(int Index, String& Text);
    virtual int GetItemCount();
    // The class of the drop-down list box; nullptr for an editor that never drops down.
    using TListBoxClass = TcxCustomEditListBox* (*)(TComponent* Owner);
    virtual TListBoxClass GetListBoxClass() { return nullptr; }
    virtual void ListItemIndexChanged(TObject* Sender);
    virtual bool InternalLocate(String& Text, String& Tail, bool Next, bool Exact);
    virtual void UpdateListItemCount();
    virtual void SyncSelectionWithEdit();
    // A number that changes whenever an item text may have changed, false
    // when there is none; a kind that answers other item texts answers
    // its own number.
    virtual bool GetItemsVersion(uint64_t& Version);

    // IcxTextEditLookupData
    bool CanResizeVisualArea(TSize&, int) override { return true; }
    void CloseUp() override { SetListItemIndex(FCurrentKey); }
    void Deinitialize() override {}
    void DropDown() override {}
    void DroppedDown() override {}
    bool Find(const String& Text) override { return IndexOf(Text) != -1; }
    TWinControl* GetActiveControl() override;
    Variant GetCurrentKey() override { return Variant(int32_t(FCurrentKey)); }
    String GetDisplayText(const Variant& Key) override;
    TNotifyEvent GetOnCurrentKeyChanged() override { return FOnCurrentKeyChanged; }
    TNotifyEvent GetOnSelectItem() override { return FOnSelectItem; }
    TSize GetVisualAreaPreferredSize(int, int) override { return TSize{0, 0}; }
    void Go(int Direction, bool Cycle) override;
    void Initialize(TWinControl* Parent) override;
    bool IsEmpty() override { return GetItemCount() == 0; }
    bool IsMouseOverList(const TPoint& P) override;
    bool Locate(String& Text, String& Tail, bool Next) override { return InternalLocate(Text, Tail, Next, false); }
    void PositionVisualArea(const TRect& R) override;
    void PropertiesChanged() override { UpdateListItemCount(); }
    void SelectItem() override;
    void SetCurrentKey(const Variant& Key) override;
    void SetOnCurrentKeyChanged(const TNotifyEvent& Value) override { FOnCurrentKeyChanged = Value; }
    void SetOnSelectItem(const TNotifyEvent& Value) override { FOnSelectItem = Value; }
    void TextChanged() override { SyncSelectionWithEdit(); }

    int IndexOf(const String& Text);
    void SetCurrent(int Index);
    void SetListItemIndex(int Index);
    int GetItemIndex() const { return FItemIndex; }
    TcxCustomEditListBox* GetList() const { return FList; }
    TcxCustomTextEdit* GetEdit() const { return FOwner; }
    TcxCustomTextEditProperties* ActiveProperties();

private:
    void DoSelectItem();
    // The item texts case-folded for locating, made again when the items
    // changed; nullptr while that cannot be told.
    const std::vector<String>* FoldedItems();
    std::vector<String> FFoldedItems;
    uint64_t FFoldedVersion = 0;
    TcxCustomTextEditProperties* FFoldedSource = nullptr;
    int FCurrentKey = -1;
    int FItemIndex = -1;
    TcxCustomEditListBox* FList = nullptr;
    TcxCustomTextEdit* FOwner;
    std::unique_ptr<TcxFreeNotificator> FListNotificator;
    TNotifyEvent FOnCurrentKeyChanged;
    TNotifyEvent FOnSelectItem;
};

// The list box of a list-based editor's drop-down: owner-drawable,
// hot-tracking, rows as high as the font, as many as its lookup list has.
class TcxCustomEditListBox : public TcxCustomInnerListBox {
public:
    explicit TcxCustomEditListBox(TComponent* AOwner);

    virtual bool DoDrawItem(int, const TRect&, TOwnerDrawState) { return false; }
    virtual void GetItemText(int Index, String& Text);
    virtual void ApplyItemHeight() {}
    virtual int GetItemsHeight(int Count, int MaxHeight);
    virtual int GetItemHeight(int Index);
    virtual int GetItemWidth(int Index);

    void SetItemCount(int N);
    bool IsVisible();
    // Also tells OnSelectionChanged.
    virtual void SetItemIndex(int Value);
    bool DrawsFocusRect() override;
    void Click() override;

    bool HotTrack = true;
    TNotifyEvent OnSelectionChanged;
    // The editor whose list this is (nullptr for none).
    TcxCustomTextEdit* Edit = nullptr;

protected:
    void MouseMove(TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void MeasureItem(int Index, int& Height) override;
    void CMShowingChanged(TMessage& Message) override;

private:
    void SelectionNotify();
};

// ---- the editor --------------------------------------------------------------------------------

class TcxCustomTextEdit : public TcxCustomEdit, public IcxFormatControllerListener {
    LORVANE_CLASS(TcxCustomTextEdit, TcxCustomEdit)
public:
    explicit TcxCustomTextEdit(TComponent* AOwner);
    ~TcxCustomTextEdit() override;

    // The classes of a text editor with the given settings class.
    static TcxEditClasses TextEditClasses(TClass PropertiesClass);

    // IcxFormatControllerListener
    void FormatChanged() override { ResynchronizeDisplay(); }

    virtual void ResynchronizeDisplay();
    virtual void UpdateInnerEditColorAndFont();
    virtual bool CanChangeSelText(const String& Value, String& NewText, int& NewSelStart);
    virtual void CheckValueBoundsOnChange();
    virtual void CheckEditorValueBounds() {}
    virtual void DoNewLookupDisplayText(const String& Text);
    virtual int GetInnerEditHeight();
    virtual int GetItemIndex();
    virtual bool CanScrollLookupItems(bool) { return false; }
    // A drop-down of the editor is showing.
    virtual bool HasPopupWindow() { return false; }
    virtual void LookupItemSelected(TObject* Sender);
    virtual void InternalGetText(String& Text) { Text = GetDisplayText(); }
    virtual bool InternalSetText(const String& Text) { return TrySetDisplayText(Text); }
    virtual Variant ItemIndexToLookupKey(int Index) { return Variant(int32_t(Index)); }
    virtual void LookupKeyToEditValue(const Variant& Key, Variant& EditValue);
    virtual int EditValueToLookupKey(const Variant& Value);
    virtual bool ChecksUnmodifiedText();
    virtual void ResetFindSelection();
    virtual void InnerEditSelChanged(TObject*) {}
    virtual void SetTextAsUser(const String& Text);
    virtual void SetItemIndex(int Value);
    virtual void ReplaceSelText(const String& Text);
    virtual void CheckDisplayValueAfterChange();
    virtual void ClearSelection();
    virtual void ResetEditValue() { RevertEditValue(); }
    virtual void SynchronizeEditValue();

    // Overrides of the editor base.
    void AdjustInnerEditPosition() override;
    bool IsEditKey(WORD Key, TShiftState Shift) override;
    void DoEditKeyDown(WORD& Key, TShiftState Shift) override;
    void DoEditKeyPress(char32_t& Key) override;
    bool IsEditChar(char32_t Key) override;
    void InnerEditChanged(TObject* Sender) override;
    void GetEditSizeProperties(TcxEditSizeProperties& SizeProperties) override;
    void FormatDisplayText(String& Text) override { Text = GetDisplayText(); }
    bool CanEdit() override;
    void InternalSetDisplayValue(const Variant& Value) override;
    void SetValidatedDisplayValue(const Variant& Value) override;
    bool AcceptsChar(char32_t Key) override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomEdit::PropertiesChanged;
    bool TrySetDisplayText(const String& Text) override;
    void SetInnerEditDisplayValue(const Variant& Value) override;
    void SynchronizeDisplayValue() override;
    void UpdateDrawValue() override;
    // The view info's text follows the display text even while the inner edit
    // shows it, so that whatever reads it (the hint for a cut text) sees the
    // text the user sees; nothing is repainted.
    void UpdateDrawnText();
    bool HandlesNavigationKeys() override { return true; }
    void Activate(TcxCustomEditData*& EditData) override;
    void CopyToClipboard() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    bool IsInnerEditShown() override;
    void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool) override
    {
        EditValue = DisplayValue;
    }
    void SelectAll() override;
    bool RefreshContainer(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                          bool IsMouseEvent) override;
    void GetChildClipInfo(const TRect& R, TControl* Child, TcxChildClipInfo& Info) override;

    // The text shown: the inner edit's text, or the text the editor had when
    // its destruction began.
    String GetText();
    void SetText(const String& Value) { InternalSetText(Value); }
    String GetDisplayText();
    int GetSelStart();
    int GetSelLength();
    void SetSelStart(int Value);
    void SetSelLength(int Value);
    void SetSelection(int Start, int Length);
    String GetSelText();
    void SetSelText(const String& Value);
    int GetCaretCharIndex();
    void SetFindSelection(bool Value);
    bool GetFindSelection() const { return FFindSelection; }
    bool IsLocatingLookup() const { return FLocatingLookup; }
    void SetLocatingLookup(bool Value) { FLocatingLookup = Value; }
    bool IsLookupNavigating() const { return FLookupNavigating; }
    bool IsPopupClosedByKey() const { return FPopupClosedByKey; }
    void SetPopupClosedByKey(bool Value) { FPopupClosedByKey = Value; }
    bool IsSynchronizingDisplay() const { return FSynchronizingDisplay; }
    IcxInnerTextEdit* GetInnerTextEdit() const;
    IcxTextEditLookupData* GetILookupData() const { return FLookupData ? FLookupData.get() : nullptr; }
    TcxCustomTextEditLookupData* GetLookupData() const { return FLookupData.get(); }
    TcxCustomTextEditProperties* ActiveProperties()
    {
        return static_cast<TcxCustomTextEditProperties*>(GetActiveProperties());
    }
    TcxCustomTextEditViewInfo* TextViewInfo() const
    {
        return static_cast<TcxCustomTextEditViewInfo*>(GetViewInfo());
    }
    bool IsUserAction() const { return FUserAction; }
    bool IsActiveControl() { return IsFocusedOrActive(); }
    void KeyPress(char32_t& Key) override;

    bool BeepOnEnter = true;

    // What a form stream gives the editor's own text and input method. The
    // text goes through the settings (a mask, a list's items, a blob's kind)
    // and the input method is the settings' own pushed to the control, so
    // while the editor is read both wait until every setting is read and
    // pushed (Loaded); outside a read they take effect at once.
    void SetStreamedText(const String& Value);
    void SetStreamedImeMode(TImeMode Value);
    void SetStreamedImeName(const String& Value);
    // A value of the editor's own beside its text (an item index, an edit
    // value, a number, a date) from a form stream. It goes through settings
    // a stream may hold after it (the items an index picks from, the bounds
    // a number is kept in), so while the editor is read it waits with the
    // text, and follows the text in the order read.
    void SetStreamedValue(std::function<void()> Apply);

protected:
    TcxCustomTextEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    void DoExit() override;
    void ReadState(TReader* Reader) override;
    void Loaded() override;
    // Passes a loaded text through the editor's display once more, after
    // the settings and the stream's text are in (the mask edit's does).
    virtual void ReapplyTextAfterLoad();
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void Dispatch(TMessage& Message) override;

    // Runs F with the user-action mark set.
    template <typename F>
    void AsUserAction(F Fire)
    {
        const bool Saved = FUserAction;
        FUserAction = true;
        struct Restore {
            TcxCustomTextEdit* Self;
            bool Saved;
            ~Restore() { Self->FUserAction = Saved; }
        } R{this, Saved};
        Fire();
    }

private:
    friend class TcxCustomInnerTextEdit;
    friend class TcxCustomTextEditLookupData;
    void InitializeTextEdit();
    void LocateNavigate(WORD Key, TShiftState Shift);
    // Moves the list's current item as the user's change.
    void GoInLookup(int Direction);
    bool LocateByTyping(String& Text);
    void SetFindSelectionInDrawnText();
    void ApplyThousandSeparators();
    bool CanTypeSearch(TcxTextEditingMode Mode);
    bool CanNavigateLookup();

    bool FFindSelection = false;
    bool FSettingText = false;
    bool FSynchronizingDisplay = false;
    bool FLookupNavigating = false;
    String FSavedText;
    bool FHasSavedText = false;
    bool FAdjustingInnerEdit = false;
    bool FPopupClosedByKey = false;
    std::unique_ptr<TcxCustomTextEditLookupData> FLookupData;
    bool FLocatingLookup = false;
    std::optional<String> FStreamedText, FStreamedImeName;
    std::optional<TImeMode> FStreamedImeMode;
    std::vector<std::function<void()>> FStreamedValues;
};

// The plain text editor.
class TcxTextEdit : public TcxCustomTextEdit {
    LORVANE_CLASS(TcxTextEdit, TcxCustomTextEdit)
public:
    explicit TcxTextEdit(TComponent* AOwner);
    TcxTextEditProperties* GetProperties() const
    {
        return static_cast<TcxTextEditProperties*>(TcxCustomEdit::GetProperties());
    }
    void SetProperties(TcxTextEditProperties* Value) { GetProperties()->Assign(Value); }
};

// The text editors' registrations with the editor-properties registry.
void RegisterTextEditProperties();
