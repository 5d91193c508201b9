/*
 * Describes a text editor's own values to form streams: names, kinds, defaults and accessors, with
 * the name tables of their enumerations. A caller passes in a description that already names the
 * publishing class; the code fills in the rest and registers it through PublishProp. Writes that
 * must wait for the editor's settings go through its SetStreamed methods rather than straight to
 * the plain setters. Accessors cast the object statically, so a description may only meet
 * instances of the class it was started for.
 */
#include "ui/editors/text/cxEditPublished.h"

#include <climits>

#include "ui/data/cxVariantProperty.h"

const TEnumNames& cxCharCaseNames()
{
    // The table holds names without numbers, so a name's place is all that ties it to its value:
    // keep the enumeration's order.
    static const TEnumNames names = {"ecNormal", "ecUpperCase", "ecLowerCase"};
    return names;
}

const TEnumNames& cxEchoModeNames()
{
    static const TEnumNames names = {"eemNormal", "eemPassword"};
    return names;
}

const TEnumNames& cxImeModeNames()
{
    static const TEnumNames names = {"imDisable", "imClose",   "imOpen",    "imDontCare",
                                     "imSAlpha",  "imAlpha",   "imHira",    "imSKata",
                                     "imKata",    "imChinese", "imSHanguel", "imHanguel"};
    return names;
}

const TEnumNames& cxTextViewStyleNames()
{
    static const TEnumNames names = {"vsNormal", "vsHideCursor", "vsButtonsOnly", "vsButtonsAutoWidth"};
    return names;
}

const TEnumNames& cxMaskKindNames()
{
    static const TEnumNames names = {"emkStandard", "emkRegExpr", "emkRegExprEx"};
    return names;
}

const TEnumNames& cxAlignmentNames()
{
    static const TEnumNames names = {"taLeftJustify", "taRightJustify", "taCenter"};
    return names;
}

namespace {

// The input method a window holds: its mode (imDontCare unless set) and the
// name of the one asked for (none unless set).
void PublishInputMethod(TPropInfo Info, bool Name, std::function<TWinControl&(TObject&)> Holder,
                        TOrdPropSetter SetMode, TStrPropSetter SetName)
{
    Info.HasDefault = true;
    if (Name) {
        Info.Name = "ImeName";
        Info.Kind = TPropKind::Str;
        Info.GetStr = [Holder](TObject& O) { return Holder(O).ImeName; };
        Info.SetStr = std::move(SetName);
    } else {
        Info.Name = "ImeMode";
        Info.Kind = TPropKind::Ord;
        Info.OrdType = TOrdType::Enumeration;
        // The address stays good because the table is a function-local static, built on the first
        // call and shared by later ones.
        Info.Names = &cxImeModeNames();
        Info.OrdDefault = imDontCare;
        Info.GetOrd = [Holder](TObject& O) -> int64_t { return Holder(O).GetImeMode(); };
        Info.SetOrd = std::move(SetMode);
    }
    PublishProp(std::move(Info));
}

}  // namespace

void cxPublishedDetail::PublishInnerInputMethod(TPropInfo Info, std::function<TWinControl*(TObject&)> Inner)
{
    // Inner is asked anew at each access, so a replaced window is picked up; it must answer a
    // window whenever the value is read or written.
    auto holder = [Inner](TObject& O) -> TWinControl& { return *Inner(O); };
    auto setMode = [Inner](TObject& O, int64_t V) { Inner(O)->SetImeMode(static_cast<TImeMode>(V)); };
    auto setName = [Inner](TObject& O, const String& V) { Inner(O)->ImeName = V; };
    // Info is copied here, not moved, because the second call still needs the class it names.
    PublishInputMethod(Info, false, holder, setMode, setName);
    PublishInputMethod(Info, true, holder, setMode, setName);
}

TPropInfo* cxPublishedDetail::PublishEditValue(TPropInfo Info, TcxPublishedEditValue Value)
{
    using E = TcxCustomTextEdit;
    auto self = [](TObject& O) -> TWinControl& { return static_cast<E&>(O); };
    // The settings push theirs to the control; a stream's own waits for that.
    auto setMode = [](TObject& O, int64_t V) { static_cast<E&>(O).SetStreamedImeMode(static_cast<TImeMode>(V)); };
    auto setName = [](TObject& O, const String& V) { static_cast<E&>(O).SetStreamedImeName(V); };
    Info.HasDefault = true;
    switch (Value) {
    case pevImeMode:
    case pevImeName:
        PublishInputMethod(std::move(Info), Value == pevImeName, self, setMode, setName);
        return nullptr;
    case pevBeepOnEnter:
        Info.Name = "BeepOnEnter";
        Info.Kind = TPropKind::Ord;
        Info.OrdType = TOrdType::Boolean;
        Info.OrdDefault = 1;
        Info.GetOrd = [](TObject& O) -> int64_t { return static_cast<E&>(O).BeepOnEnter ? 1 : 0; };
        Info.SetOrd = [](TObject& O, int64_t V) { static_cast<E&>(O).BeepOnEnter = V != 0; };
        break;
    case pevEditValue:
        Info.Name = "EditValue";
        Info.Kind = TPropKind::Value;
        Info.AtDefault = [](TObject& O) { return VarIsNullOrEmpty(static_cast<E&>(O).GetEditValue()); };
        Info.GetValue = [](TObject& O) { return VariantToPropertyValue(static_cast<E&>(O).GetEditValue()); };
        Info.SetValue = [](TObject& O, const String& V) { static_cast<E&>(O).SetEditValue(PropertyValueToVariant(V)); };
        // The decoded value is dropped: a refusal can only show as an exception from
        // PropertyValueToVariant.
        Info.CheckValue = [](const String& Bytes) { PropertyValueToVariant(Bytes); };
        // The value is copied now and written back later to whichever instance is passed in,
        // through SetEditValue directly and not through the delayed setter.
        Info.KeepValue = [](TObject& O) -> std::function<void(TObject&)> {
            return [before = static_cast<E&>(O).GetEditValue()](TObject& Again) {
                static_cast<E&>(Again).SetEditValue(before);
            };
        };
        return &AppliedWhenLoaded(PublishProp(std::move(Info)));
    case pevItemIndex:
        Info.Name = "ItemIndex";
        Info.Kind = TPropKind::Ord;
        Info.OrdType = TOrdType::Integer;
        Info.OrdDefault = -1;
        Info.GetOrd = [](TObject& O) -> int64_t { return static_cast<E&>(O).GetItemIndex(); };
        // An index no int holds picks no item, as one past the items does.
        Info.SetOrd = [](TObject& O, int64_t V) {
            // The range is checked while V is still 64 bits wide: 4294967296 would narrow to 0 and
            // pick the first item, but becomes -1 here.
            static_cast<E&>(O).SetItemIndex(V < -1 || V > INT_MAX ? -1 : static_cast<int>(V));
        };
        return &AppliedWhenLoaded(PublishProp(std::move(Info)));
    case pevText:
        Info.Name = "Text";
        // Kind is left alone, since the header's callers start the description as TPropKind::Str.
        Info.GetStr = [](TObject& O) { return static_cast<E&>(O).GetText(); };
        Info.SetStr = [](TObject& O, const String& V) { static_cast<E&>(O).SetStreamedText(V); };
        break;
    }
    return &PublishProp(std::move(Info));
}

TPropInfo& AppliedWhenLoaded(TPropInfo& Info)
{
    using E = TcxCustomTextEdit;
    // The old setter is copied out before it is replaced, or the new one would end up calling
    // itself. A value without a setter of this kind is left as it is.
    if (auto set = Info.SetOrd)
        Info.SetOrd = [set](TObject& O, int64_t V) { static_cast<E&>(O).SetStreamedValue([set, &O, V] { set(O, V); }); };
    if (auto set = Info.SetFloat)
        Info.SetFloat = [set](TObject& O, double V) { static_cast<E&>(O).SetStreamedValue([set, &O, V] { set(O, V); }); };
    if (auto set = Info.SetValue)
        Info.SetValue = [set](TObject& O, const String& V) {
            // V is captured by copy, as the caller's string may be gone when the write runs.
            static_cast<E&>(O).SetStreamedValue([set, &O, V] { set(O, V); });
        };
    return Info;
}
