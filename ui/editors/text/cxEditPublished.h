#pragma once
// What the text-based editors' settings offer to form streams. The settings
// they share live in the custom classes, but each published class offers its
// own choice of them, some with defaults of its own (a popup edit opens at
// 250 by 200, a calc edit does not drop down on typing): a class names its
// choice once, PublishTextSettings<TcxMemoProperties>({"CharCase",
// {"PopupWidth", 250}}), and the names are checked against the settings its
// ancestors hold.

#include <cassert>
#include <functional>
#include <initializer_list>

#include "platform/classes/TypInfo.h"
#include "ui/editors/text/cxDropDownEdit.h"

// One published setting: its name and, where the class starts it otherwise
// than its ancestor, the value it starts with.
struct TcxPublishedSetting {
    TcxPublishedSetting(const char* AName) : Name(AName) {}
    TcxPublishedSetting(const char* AName, int64_t ADefault) : Name(AName), Default(ADefault), OwnDefault(true) {}
    const char* Name;
    int64_t Default = 0;
    bool OwnDefault = false;
};

// The names of the values of the enumerations these settings hold.
const TEnumNames& cxCharCaseNames();
const TEnumNames& cxEchoModeNames();
const TEnumNames& cxImeModeNames();
const TEnumNames& cxTextViewStyleNames();
const TEnumNames& cxMaskKindNames();
const TEnumNames& cxAlignmentNames();

namespace cxPublishedDetail {

inline int64_t DefaultOf(const TcxPublishedSetting& Setting, int64_t Base)
{
    return Setting.OwnDefault ? Setting.Default : Base;
}

// The assigned flag of a value T publishes, published on the assigned
// values of T's settings only. Neutral (nullptr: none): stored where the
// value beside it does not show it, the value being one a stream leaves out
// (an empty format, a zero bound); else stored whenever set.
template <typename T>
void PublishAssignedFlag(const String& Name, bool (TcxTextEditPropertiesValues::*Get)() const,
                         void (TcxTextEditPropertiesValues::*Set)(bool), bool (*Neutral)(T&))
{
    using V = TcxTextEditPropertiesValues;
    TPropInfo info;
    info.Name = Name;
    info.Kind = TPropKind::Ord;
    info.Streamed = true;
    info.OrdType = TOrdType::Boolean;
    info.HasDefault = true;
    info.IsInstance = [](const TObject& O) {
        auto* values = dynamic_cast<const V*>(&O);
        return values && dynamic_cast<const T*>(values->GetProperties());
    };
    info.GetOrd = [Get](TObject& O) -> int64_t { return (static_cast<V&>(O).*Get)() ? 1 : 0; };
    info.SetOrd = [Set](TObject& O, int64_t Value) { (static_cast<V&>(O).*Set)(Value != 0); };
    if (Neutral)
        info.Stored = [Neutral](TObject& O) { return Neutral(static_cast<T&>(*static_cast<V&>(O).GetProperties())); };
    PublishProp(std::move(info));
}

// A value stored whenever it was set, its neutral value included (the
// default values provider's value would stand in for it otherwise), with
// its assigned flag.
template <typename T>
TPropInfo& StoredWhenAssigned(TPropInfo& Info, bool (TcxTextEditPropertiesValues::*Flag)() const,
                              void (TcxTextEditPropertiesValues::*SetFlag)(bool), bool (*Neutral)(T&))
{
    Info.Stored = [Flag](TObject& O) { return (static_cast<T&>(O).GetTextAssignedValues()->*Flag)(); };
    PublishAssignedFlag<T>(Info.Name, Flag, SetFlag, Neutral);
    return Info;
}

template <typename T>
bool PublishText(const TcxPublishedSetting& S)
{
    using P = TcxCustomTextEditProperties;
    using V = TcxTextEditPropertiesValues;
    const String name = S.Name;
    if (name == "CharCase")
        PublishEnum<T>(name, &P::GetCharCase, &P::SetCharCase, static_cast<TEditCharCase>(DefaultOf(S, ecNormal)),
                       cxCharCaseNames());
    else if (name == "DisplayFormat")
        StoredWhenAssigned<T>(PublishStr<T>(name, &P::GetDisplayFormat, &P::SetDisplayFormat), &V::GetDisplayFormat,
                              &V::SetDisplayFormat, +[](T& O) { return O.GetDisplayFormat().empty(); });
    else if (name == "EchoMode")
        PublishEnum<T>(name, &P::GetEchoMode, &P::SetEchoMode, static_cast<TcxEditEchoMode>(DefaultOf(S, eemNormal)),
                       cxEchoModeNames());
    else if (name == "EditFormat")
        StoredWhenAssigned<T>(PublishStr<T>(name, static_cast<String (P::*)()>(&P::GetEditFormat), &P::SetEditFormat),
                              &V::GetEditFormat, &V::SetEditFormat, +[](T& O) { return O.GetEditFormat().empty(); });
    else if (name == "HideCursor")
        PublishBool<T>(name, &P::GetHideCursor, &P::SetHideCursor, DefaultOf(S, false));
    else if (name == "HideSelection")
        PublishBool<T>(name, &P::GetHideSelection, &P::SetHideSelection, DefaultOf(S, true));
    else if (name == "ImeMode")
        PublishEnum<T>(name, &P::GetImeMode, &P::SetImeMode, static_cast<TImeMode>(DefaultOf(S, imDontCare)),
                       cxImeModeNames());
    else if (name == "ImeName")
        PublishStr<T>(name, &P::GetImeName, &P::SetImeName);
    else if (name == "ImmediateUpdateText")
        PublishBool<T>(name, &P::GetImmediateUpdateText, &P::SetImmediateUpdateText, DefaultOf(S, false));
    else if (name == "IncrementalSearch")
        PublishBool<T>(name, &P::GetIncrementalSearch, &P::SetIncrementalSearch, DefaultOf(S, true));
    else if (name == "LookupItems")
        PublishObject<T>(name, &P::GetLookupItems);
    else if (name == "LookupItemsSorted")
        PublishBool<T>(name, &P::GetLookupItemsSorted, &P::SetLookupItemsSorted, DefaultOf(S, false));
    else if (name == "MaxLength")
        StoredWhenAssigned<T>(PublishOrd<T>(name, &P::GetMaxLength, &P::SetMaxLength, 0), &V::GetMaxLength,
                              &V::SetMaxLength, static_cast<bool (*)(T&)>(nullptr));
    else if (name == "MaxValue")
        StoredWhenAssigned<T>(PublishFloat<T>(name, &P::GetMaxValue, &P::SetMaxValue, 0), &V::GetMaxValue,
                              &V::SetMaxValue, +[](T& O) { return O.GetMaxValue() == 0; });
    else if (name == "MinValue")
        StoredWhenAssigned<T>(PublishFloat<T>(name, &P::GetMinValue, &P::SetMinValue, 0), &V::GetMinValue,
                              &V::SetMinValue, +[](T& O) { return O.GetMinValue() == 0; });
    else if (name == "OEMConvert")
        PublishBool<T>(name, &P::GetOEMConvert, &P::SetOEMConvert, DefaultOf(S, false));
    else if (name == "PasswordChar")
        PublishOrd<T>(name, &P::GetPasswordChar, &P::SetPasswordChar, DefaultOf(S, 0));
    else if (name == "UseDisplayFormatWhenEditing")
        PublishBool<T>(name, &P::GetUseDisplayFormatWhenEditing, &P::SetUseDisplayFormatWhenEditing,
                       DefaultOf(S, false));
    else if (name == "ViewStyle")
        PublishEnum<T>(name, &P::GetViewStyle, &P::SetViewStyle,
                       static_cast<TcxTextEditViewStyle>(DefaultOf(S, vsNormal)), cxTextViewStyleNames());
    else
        return false;
    return true;
}

template <typename T>
bool PublishMask(const TcxPublishedSetting& S)
{
    using P = TcxCustomMaskEditProperties;
    const String name = S.Name;
    if (name == "AlwaysShowBlanksAndLiterals")
        PublishBool<T>(name, &P::GetAlwaysShowBlanksAndLiterals, &P::SetAlwaysShowBlanksAndLiterals,
                       DefaultOf(S, false));
    else if (name == "CaseInsensitive")
        PublishBool<T>(name, &P::GetCaseInsensitive, &P::SetCaseInsensitive, DefaultOf(S, true));
    else if (name == "EditMask")
        // The mask as set: a blank one reads as the bound data's mask,
        // which is the data's to keep.
        PublishStr<T>(name, &P::GetEditMask, &P::SetEditMask).Stored = [](TObject& O) {
            return !static_cast<T&>(O).GetStoredEditMask().empty();
        };
    else if (name == "IgnoreMaskBlank")
        PublishBool<T>(name, &P::GetIgnoreMaskBlank, &P::SetIgnoreMaskBlank, DefaultOf(S, false));
    else if (name == "MaskKind")
        PublishEnum<T>(name, &P::GetMaskKind, &P::SetMaskKind, static_cast<TcxEditMaskKind>(DefaultOf(S, emkStandard)),
                       cxMaskKindNames());
    else
        return false;
    return true;
}

template <typename T>
bool PublishDropDown(const TcxPublishedSetting& S)
{
    using P = TcxCustomDropDownEditProperties;
    const String name = S.Name;
    if (name == "ButtonGlyph")
        PublishObject<T>(name, &P::GetButtonGlyph).Stored = [](TObject& O) {
            return static_cast<T&>(O).HasButtonGlyph();
        };
    else if (name == "ImmediateDropDown")
        PublishField<T>(name, &P::ImmediateDropDown, static_cast<bool>(DefaultOf(S, true)));
    else if (name == "ImmediatePopup")
        PublishField<T>(name, &P::ImmediatePopup, static_cast<bool>(DefaultOf(S, false)));
    else if (name == "PopupAlignment")
        PublishEnum<T>(name, &P::GetPopupAlignment, &P::SetPopupAlignment,
                       static_cast<TAlignment>(DefaultOf(S, taLeftJustify)), cxAlignmentNames());
    else if (name == "PopupAutoSize")
        PublishField<T>(name, &P::PopupAutoSize, static_cast<bool>(DefaultOf(S, true)));
    else if (name == "PopupClientEdge")
        PublishBool<T>(name, &P::GetPopupClientEdge, &P::SetPopupClientEdge, DefaultOf(S, false));
    else if (name == "PopupHeight")
        PublishOrd<T>(name, &P::GetPopupHeight, &P::SetPopupHeight, DefaultOf(S, 0));
    else if (name == "PopupMinHeight")
        PublishOrd<T>(name, &P::GetPopupMinHeight, &P::SetPopupMinHeight, DefaultOf(S, 0));
    else if (name == "PopupMinWidth")
        PublishOrd<T>(name, &P::GetPopupMinWidth, &P::SetPopupMinWidth, DefaultOf(S, 0));
    else if (name == "PopupSizeable")
        PublishBool<T>(name, &P::GetPopupSizeable, &P::SetPopupSizeable, DefaultOf(S, false));
    else if (name == "PopupSysPanelStyle")
        PublishBool<T>(name, &P::GetPopupSysPanelStyle, &P::SetPopupSysPanelStyle, DefaultOf(S, false));
    else if (name == "PopupWidth")
        PublishOrd<T>(name, &P::GetPopupWidth, &P::SetPopupWidth, DefaultOf(S, 0));
    else if (name == "PostPopupValueOnTab")
        PublishField<T>(name, &P::PostPopupValueOnTab, static_cast<bool>(DefaultOf(S, false)));
    else
        return false;
    return true;
}

}  // namespace cxPublishedDetail

// Publishes the named settings that T holds as a text, mask or drop-down
// editor's settings, in the order named (the order a stream keeps them in).
// Where a mask is offered, the length comes before it (a mask set after a
// length leaves it, as it was when the settings were written) and the mask
// kind before the mask (a mask is checked against its kind).
template <typename T>
void PublishTextSettings(std::initializer_list<TcxPublishedSetting> Settings)
{
    static_assert(std::is_base_of_v<TcxCustomTextEditProperties, T>, "the settings of a text-based editor");
    for (const TcxPublishedSetting& s : Settings) {
        bool known = cxPublishedDetail::PublishText<T>(s);
        if constexpr (std::is_base_of_v<TcxCustomMaskEditProperties, T>)
            known = known || cxPublishedDetail::PublishMask<T>(s);
        if constexpr (std::is_base_of_v<TcxCustomDropDownEditProperties, T>)
            known = known || cxPublishedDetail::PublishDropDown<T>(s);
        assert(known && "a setting the class holds");
        (void)known;
    }
}

// Leaves unpublished, for T, settings that every editor's settings hold but
// T's editor does not offer: its stream keeps only what the editor offers,
// and a stream naming one of them is refused.
template <typename T>
void UnpublishSettings(std::initializer_list<const char*> Names)
{
    for (const char* name : Names) UnpublishProp<T>(name);
}

// What an editor control publishes of its own beside its settings: whether
// Enter goes on to the window edit (and beeps there), its edit value (none
// by default), the input method the control holds (its settings' own,
// pushed to it), the item of its list it shows (none, -1, by default), and
// its text.
enum TcxPublishedEditValue { pevBeepOnEnter, pevEditValue, pevImeMode, pevImeName, pevItemIndex, pevText };

namespace cxPublishedDetail {
// Info names the publishing class (Owner, IsInstance); the rest is Value's.
// Answers the value's description (none for the input method, two of them).
TPropInfo* PublishEditValue(TPropInfo Info, TcxPublishedEditValue Value);
// ImeMode and ImeName as the window Inner answers for the instance holds them.
void PublishInnerInputMethod(TPropInfo Info, std::function<TWinControl*(TObject&)> Inner);
}  // namespace cxPublishedDetail

// Publishes the named values of the text-based editor control T, in the
// order named (the order a stream keeps them in). A stream's text, values and
// input method reach the editor once it is loaded, whatever the order of the
// settings around them.
template <typename T>
void PublishEditValues(std::initializer_list<TcxPublishedEditValue> Values)
{
    static_assert(std::is_base_of_v<TcxCustomTextEdit, T>, "a text-based editor control");
    for (TcxPublishedEditValue v : Values)
        cxPublishedDetail::PublishEditValue(TypInfoDetail::Start<T>(String(), TPropKind::Str), v);
}

// Publishes the value Value of T alone and answers its description, for T
// to give it a default of its own.
template <typename T>
TPropInfo& PublishEditValueOf(TcxPublishedEditValue Value)
{
    static_assert(std::is_base_of_v<TcxCustomTextEdit, T>, "a text-based editor control");
    TPropInfo* info = cxPublishedDetail::PublishEditValue(TypInfoDetail::Start<T>(String(), TPropKind::Str), Value);
    assert(info && "one value");
    return *info;
}

// Publishes ImeMode and ImeName of the control T as a window inside it
// holds them (a list box's list): Inner answers that window.
template <typename T>
void PublishInnerInputMethod(TWinControl* (*Inner)(T&))
{
    cxPublishedDetail::PublishInnerInputMethod(TypInfoDetail::Start<T>(String(), TPropKind::Str),
                                               [Inner](TObject& O) { return Inner(static_cast<T&>(O)); });
}

// Makes Info, a value of the text-based editor's own published beside its
// settings (an item index, an edit value, a number, a date), wait while the
// editor is read until its settings are in and its text is set:
// AppliedWhenLoaded(PublishOrd<TcxComboBox>("ItemIndex", ...)).
TPropInfo& AppliedWhenLoaded(TPropInfo& Info);
