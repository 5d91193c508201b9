#pragma once
// The settings of an editor kind, kept apart from the control so that a
// stand-alone editor, a shared repository item and a grid column can use the
// same class: the settings every editor has, which of them were set
// explicitly, the buttons shown in the frame, and the one listener told of a
// change. What is not set comes from the default values provider of the bound
// data.

#include <functional>
#include <memory>

#include "platform/classes/Collections.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Graphics.h"
#include "platform/ole/Variant.h"
#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxEditPaintUtils.h"

class TcxCanvas;
class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxCustomEditStyle;
class TcxCustomEditViewData;
struct TcxEditSizeProperties;

// An editor class makes an editor of that kind.
using TcxCustomEditClass = TcxCustomEdit* (*)(TComponent* AOwner);
template <typename T>
TcxCustomEdit* NewEditOf(TComponent* AOwner)
{
    return new T(AOwner);
}

enum TcxEditVertAlignment { taTopJustify = 0, taBottomJustify = 1, taVCenter = 2 };
constexpr TAlignment cxEditDefaultHorzAlignment = taLeftJustify;
constexpr TcxEditVertAlignment cxEditDefaultVertAlignment = taTopJustify;

// ---- the default values of the bound data ---------------------------------------------

class IcxEditDefaultValuesProvider {
public:
    virtual void ReleaseUsers() = 0;
    virtual TAlignment DefaultAlignment() = 0;
    virtual uint8_t DefaultBlobKind() = 0;
    virtual bool CanSetEditValue() = 0;
    virtual void DefaultDisplayFormat(String& Text) = 0;
    virtual void DefaultEditFormat(String& Text) = 0;
    virtual void DefaultEditMask(String& Text) = 0;
    virtual bool DefaultIsFloatValue() = 0;
    virtual int DefaultMaxLength() = 0;
    virtual double DefaultMaxValue() = 0;
    virtual double DefaultMinValue() = 0;
    virtual int DefaultPrecision() = 0;
    virtual bool DefaultReadOnly() = 0;
    virtual bool DefaultRequired() = 0;
    virtual TObject* GetInstance() = 0;
    virtual bool IsDataBound() = 0;
    virtual bool IsBlobField() = 0;
    virtual bool IsCurrency() = 0;
    virtual bool IsDataAvailable() = 0;
    virtual bool IsDisplayFormatDefined(bool IsCurrencyFormat) = 0;
    virtual bool UsesDataDisplayFormatting() = 0;
    virtual bool AcceptsChar(char32_t Key) = 0;

protected:
    ~IcxEditDefaultValuesProvider() = default;
};

// The answers for data that says nothing: editable, left aligned, no formats.
class TcxCustomEditDefaultValuesProvider : public TcxInterfacedPersistent, public IcxEditDefaultValuesProvider {
    LORVANE_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
public:
    explicit TcxCustomEditDefaultValuesProvider(TPersistent* AOwner);
    // Every properties object that uses this provider lets go of it first.
    ~TcxCustomEditDefaultValuesProvider() override;

    void ReleaseUsers() override;
    TObject* GetInstance() override { return this; }
    TAlignment DefaultAlignment() override { return cxEditDefaultHorzAlignment; }
    uint8_t DefaultBlobKind() override { return 3; }
    bool CanSetEditValue() override { return true; }
    void DefaultDisplayFormat(String& Text) override { Text.clear(); }
    void DefaultEditFormat(String& Text) override { Text.clear(); }
    void DefaultEditMask(String& Text) override { Text.clear(); }
    bool DefaultIsFloatValue() override { return false; }
    int DefaultMaxLength() override { return 0; }
    double DefaultMaxValue() override { return 0; }
    double DefaultMinValue() override { return 0; }
    int DefaultPrecision() override { return 15; }
    bool DefaultReadOnly() override { return false; }
    bool DefaultRequired() override { return false; }
    bool IsBlobField() override { return false; }
    bool IsCurrency() override { return false; }
    bool IsDataAvailable() override { return true; }
    bool IsDataBound() override { return false; }
    bool IsDisplayFormatDefined(bool) override { return false; }
    bool UsesDataDisplayFormatting() override { return false; }
    bool AcceptsChar(char32_t) override { return true; }
};

// ---- buttons ----------------------------------------------------------------------------

class TcxEditButton : public TCollectionItem {
    LORVANE_CLASS(TcxEditButton, TCollectionItem)
public:
    explicit TcxEditButton(TCollection* Collection);
    ~TcxEditButton() override;

    void Assign(TPersistent* Source) override;

    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Made on first reading; its changes count as the button's.
    TBitmap* GetGlyph();
    // nullptr frees the glyph.
    void SetGlyph(TBitmap* Value);
    // The glyph when one was made, without making one.
    TBitmap* GlyphOrNil() const { return FGlyph.get(); }
    TcxEditButtonKind GetKind() const { return FKind; }
    void SetKind(TcxEditButtonKind Value);
    bool GetLeftAlignment() const { return FLeftAlignment; }
    void SetLeftAlignment(bool Value);
    bool GetStretchable() const { return FStretchable; }
    void SetStretchable(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    int GetWidth() const { return FWidth; }
    // A negative width is refused and changes nothing.
    void SetWidth(int Value);
    const String& GetVisibleCaption() const { return FVisibleCaption; }
    TColor GetTextColor() const { return FTextColor; }
    void SetTextColor(TColor Value);

private:
    void Changed() { TCollectionItem::Changed(false); }
    String FCaption;
    String FVisibleCaption;
    bool FDefault = false;
    bool FEnabled = true;
    std::unique_ptr<TBitmap> FGlyph;
    TcxEditButtonKind FKind = bkDown;
    bool FLeftAlignment = false;
    bool FStretchable = true;
    bool FVisible = true;
    int FWidth = 0;
    TColor FTextColor = clBtnText;
};

class TcxEditButtons : public TCollection {
    LORVANE_CLASS(TcxEditButtons, TCollection)
public:
    explicit TcxEditButtons(TPersistent* AOwner);
    ~TcxEditButtons() override;

    TcxEditButton* Add() { return static_cast<TcxEditButton*>(TCollection::Add()); }
    TcxEditButton* GetItem(int Index) const { return static_cast<TcxEditButton*>(TCollection::GetItem(Index)); }
    int GetVisibleCount() const;
    TPersistent* GetOwner() override { return FOwner; }
    TNotifyEvent OnChange;

protected:
    void Update(TCollectionItem* Item) override;

private:
    TPersistent* FOwner;
};

// ---- alignment and assigned values ------------------------------------------------------

class TcxEditAlignment : public TPersistent {
    LORVANE_CLASS(TcxEditAlignment, TPersistent)
public:
    explicit TcxEditAlignment(TPersistent* AOwner) : FOwner(AOwner) {}
    void Assign(TPersistent* Source) override;
    // Assign without the type check or the change event.
    void CopyQuietly(const TcxEditAlignment& Source)
    {
        FVert = Source.FVert;
        FHorz = Source.FHorz;
        FIsHorzAssigned = Source.FIsHorzAssigned;
    }
    TPersistent* GetOwner() override { return FOwner; }

    TAlignment GetHorz() const { return FHorz; }
    void SetHorz(TAlignment Value);
    TcxEditVertAlignment GetVert() const { return FVert; }
    void SetVert(TcxEditVertAlignment Value);
    bool IsHorzAssigned() const { return FIsHorzAssigned; }
    void ResetToDefaults();
    bool HorzIsStored() const { return FIsHorzAssigned; }
    bool VertIsStored() const { return FVert != cxEditDefaultVertAlignment; }
    TNotifyEvent OnChanged;

private:
    void DoChanged();
    TPersistent* FOwner;
    TAlignment FHorz = cxEditDefaultHorzAlignment;
    bool FIsHorzAssigned = false;
    TcxEditVertAlignment FVert = cxEditDefaultVertAlignment;
};

// Which settings were set explicitly; the others come from the provider.
class TcxCustomEditPropertiesValues : public TPersistent {
    LORVANE_CLASS(TcxCustomEditPropertiesValues, TPersistent)
public:
    using TCreateArg = TPersistent*;
    explicit TcxCustomEditPropertiesValues(TPersistent* AOwner) : FOwner(AOwner) {}
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override { return FOwner; }

    virtual void RestoreDefaults();
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    void BeginUpdate();
    void EndUpdate();
    bool IsPropertyPublished(const String& Name);
    TcxCustomEditProperties* GetProperties() const;

protected:
    void Changed();

private:
    TPersistent* FOwner;
    bool FReadOnly = false;
};

// ---- the properties ---------------------------------------------------------------------

// The editor as validation sees it: its validation events (its own
// properties', then its repository item's) and the text it shows.
class IcxEditValidation {
public:
    virtual TObject* GetValidationSender() = 0;
    virtual bool HasValidateHandler() = 0;
    virtual void FireValidate(Variant& DisplayValue, String& ErrorText, bool& Error) = 0;
    virtual String GetValidationDisplayText() = 0;

protected:
    ~IcxEditValidation() = default;
};

using TcxEditButtonClickEvent = std::function<void(TObject* Sender, int AButtonIndex)>;
using TcxEditClosePopupEvent = std::function<void(TObject* Sender, int AReason)>;
using TcxEditValidateEvent =
    std::function<void(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error)>;
using TcxEditDisplayFormatOptions = unsigned;   // bit 0: formats display values; bit 1: without currency
using TcxEditErrorKind = int;

class TcxCustomEditProperties : public TcxInterfacedPersistent {
    LORVANE_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)
public:
    explicit TcxCustomEditProperties(TPersistent* AOwner);
    ~TcxCustomEditProperties() override;

    void Assign(TPersistent* Source) override;

    virtual void AlignmentChanged(TObject* Sender);
    virtual void SetAlignment(TcxEditAlignment* Value);
    virtual void ButtonsChanged(TObject* Sender);
    virtual bool CanValidate() { return false; }
    virtual bool DefaultUseLeftAlignmentOnEditing() { return true; }
    virtual void DefaultValuesProviderDestroyed() { FDefaultValuesProvider = nullptr; }
    virtual void FreeNotification(TComponent*) {}
    virtual TClass GetAssignedValuesClass() const { return ClassOf<TcxCustomEditPropertiesValues>(); }
    virtual TAlignment GetDefaultHorzAlignment();
    // Whether a typed character may stand in the value: the default values
    // provider's answer (a bound field's own test), every one without it.
    virtual bool IsValidChar(char32_t Key);
    virtual TcxEditDisplayFormatOptions GetDisplayFormatOptions() { return 0; }
    virtual void GetValidateErrorText(TcxEditErrorKind ErrorKind, String& Text);
    virtual bool HasProviderDisplayFormat(bool Ignore);
    virtual bool FiresOwnChangeEvent() { return false; }
    virtual bool DisplayDependsOnFocus() { return true; }
    virtual bool WantsTabKey() { return false; }
    virtual bool CanCompareEditValue() { return false; }
    // The class of editor these settings belong to.
    virtual TcxCustomEditClass GetEditClass() const;
    // The class of view info its editors paint with.
    virtual TClass GetViewInfoClass() const;
    virtual void Changed();
    virtual bool CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2);
    // A new object of the same class, without owner.
    virtual TcxCustomEditProperties* CreatePreviewProperties();
    virtual void FormatDisplayText(const Variant& EditValue, String& Text);
    virtual uint8_t GetSpecialFeatures() { return 0; }
    // Bit 5: the settings have at least one button.
    virtual uint16_t GetSupportedOperations();
    virtual bool IsActivationChar(char32_t) { return false; }
    virtual bool IsEditValueValid(Variant&, bool) { return true; }
    virtual bool CanResetEditValue() { return false; }
    virtual void EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused);
    virtual void RestoreDefaults();
    virtual void CopyEditingStateTo(TcxCustomEditProperties*) {}
    virtual void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error, IcxEditValidation* Edit);
    virtual bool CanUseDataDisplayText(int) { return false; }
    // The view data that lays out an editor of these settings (the caller frees it).
    virtual TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate(bool Invoke = true);
    void LockUpdate(bool Lock) { FChangeLocked = Lock; }
    bool IsLocked() const { return FChangeLocked || FUpdateCount > 0; }
    void GetEditSize(TcxCanvas* Canvas, TcxCustomEditStyle* Style, bool InPlaceMode, const Variant& Value,
                     const TcxEditSizeProperties& SizeProperties, TSize& Size);
    void SetDefaultValuesProvider(IcxEditDefaultValuesProvider* Provider);
    IcxEditDefaultValuesProvider* GetDefaultValuesProvider() const { return FDefaultValuesProvider; }
    bool CanModify();
    bool UseProviderDisplayFormat();
    void DoValidate(Variant& DisplayValue, String& ErrorText, bool& Error, IcxEditValidation* Edit,
                    bool& DisplayValueChanged);

    bool GetAutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value);
    bool BeepOnError = false;
    TcxEditButtons* GetButtons() const { return FButtons.get(); }
    void SetButtons(TcxEditButtons* Value) { FButtons->Assign(Value); }
    int GetButtonsViewStyle() const { return FButtonsViewStyle; }
    void SetButtonsViewStyle(int Value);
    TShortCut ClearKey = 0;
    TShortCut ClickKey = 16397;
    bool ImmediatePost = false;
    bool GetReadOnly();
    void SetReadOnly(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool GetUseLeftAlignmentOnEditing() const { return FUseLeftAlignmentOnEditing; }
    void SetUseLeftAlignmentOnEditing(bool Value);
    bool UseMouseWheel = true;
    bool ValidateOnEnter = false;
    // The alignment as readers see it: the provider's default where nothing
    // was assigned (a form being written keeps only what was assigned).
    TcxEditAlignment* GetAlignment();
    // The alignment really set, without the provider's default.
    TcxEditAlignment* GetInnerAlignment() const { return FInnerAlignment.get(); }
    TcxCustomEditPropertiesValues* GetAssignedValues() const { return FAssignedValues.get(); }
    void SetAssignedValues(TcxCustomEditPropertiesValues* Value) { FAssignedValues->Assign(Value); }
    bool ReadOnlyIsStored() const { return FAssignedValues->GetReadOnly(); }
    bool AlignmentIsStored() const { return FInnerAlignment->HorzIsStored() || FInnerAlignment->VertIsStored(); }
    bool UseLeftAlignmentOnEditingIsStored() { return FUseLeftAlignmentOnEditing != DefaultUseLeftAlignmentOnEditing(); }
    TPersistent* GetOwnerObject() const { return FOwner; }

    TcxEditButtonClickEvent OnButtonClick;
    TNotifyEvent OnChange;
    TcxEditClosePopupEvent OnClosePopup;
    TNotifyEvent OnEditValueChanged;
    TcxEditValidateEvent OnValidate;
    // The one listener of changes (Sender: these properties).
    TNotifyEvent OnPropertiesChanged;

protected:
    // Makes the assigned values again of the class GetAssignedValuesClass
    // names, keeping the flags they hold: the base's constructor makes them
    // before a descendant can name its own class, and a descendant's flags
    // must live in the one object that streams, Assign and RestoreDefaults
    // see.
    void RecreateAssignedValues();

private:
    void SetReadOnlyValue(bool Value);
    TPersistent* FOwner;
    bool FAutoSelect = true;
    std::unique_ptr<TcxEditButtons> FButtons;
    int FButtonsViewStyle = 0;
    std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
    std::unique_ptr<TcxEditAlignment> FInnerAlignment;
    bool FReadOnly = false;
    bool FTransparent = false;
    int FUpdateCount = 0;
    bool FUseLeftAlignmentOnEditing = true;
    std::unique_ptr<TcxEditAlignment> FAlignment;
    std::unique_ptr<TcxCustomEditPropertiesValues> FAssignedValues;
    bool FChangeLocked = false;
    IcxEditDefaultValuesProvider* FDefaultValuesProvider = nullptr;
};

// Every live properties object, in the order made (empty outside the editor
// unit's life).
const std::vector<TcxCustomEditProperties*>& LiveEditProperties();

// The registry of editor properties classes, made on first use.
TcxRegisteredClasses* GetRegisteredEditProperties();

// The cursor editors show while the wheel scrolls them.
constexpr int crcxEditMouseWheel = 4101;

// The editor unit's start-up: the wheel cursor and the data layer's texts
// through the localizer; the end frees the registry and the default repository.
void StartEditPropertiesUnit();
void StopEditPropertiesUnit();
