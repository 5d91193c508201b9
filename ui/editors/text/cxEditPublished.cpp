#include "ui/editors/text/cxEditPublished.h"

const TEnumNames& cxCharCaseNames()
{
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
    auto holder = [Inner](TObject& O) -> TWinControl& { return *Inner(O); };
    auto setMode = [Inner](TObject& O, int64_t V) { Inner(O)->SetImeMode(static_cast<TImeMode>(V)); };
    auto setName = [Inner](TObject& O, const String& V) { Inner(O)->ImeName = V; };
    PublishInputMethod(Info, false, holder, setMode, setName);
    PublishInputMethod(Info, true, holder, setMode, setName);
}

void cxPublishedDetail::PublishEditValue(TPropInfo Info, TcxPublishedEditValue Value)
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
        return;
    case pevBeepOnEnter:
        Info.Name = "BeepOnEnter";
        Info.Kind = TPropKind::Ord;
        Info.OrdType = TOrdType::Boolean;
        Info.OrdDefault = 1;
        Info.GetOrd = [](TObject& O) -> int64_t { return static_cast<E&>(O).BeepOnEnter ? 1 : 0; };
        Info.SetOrd = [](TObject& O, int64_t V) { static_cast<E&>(O).BeepOnEnter = V != 0; };
        break;
    case pevText:
        Info.Name = "Text";
        Info.GetStr = [](TObject& O) { return static_cast<E&>(O).GetText(); };
        Info.SetStr = [](TObject& O, const String& V) { static_cast<E&>(O).SetStreamedText(V); };
        break;
    }
    PublishProp(std::move(Info));
}
