// What a form stores in a form stream: its style, border, place, state and
// the menus it shows.
#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"

namespace {

// Each table lists its names in the order of the enum's values, so that a value's number picks its
// name: fsMDIForm is 2 and finds "fsMDIForm" at index 2. A value inserted in the enum needs its
// name at the same place here.
const TEnumNames kFormStyleNames = {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
const TEnumNames kFormBorderStyleNames = {"bsNone",   "bsSingle",     "bsSizeable",
                                          "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const TEnumNames kBorderIconNames = {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
const TEnumNames kPositionNames = {"poDesigned",     "poDefault",       "poDefaultPosOnly", "poDefaultSizeOnly",
                                   "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
const TEnumNames kWindowStateNames = {"wsNormal", "wsMinimized", "wsMaximized"};
const TEnumNames kTileModeNames = {"tbHorizontal", "tbVertical"};

}  // namespace

namespace controlsimpl {

void PublishFormProperties()
{
    // The initialiser of a local static runs on the first call alone, so calling
    // PublishFormProperties again does not publish the properties twice.
    static const bool published = [] {
        using F = TCustomForm;
        PublishEnum<F>("FormStyle", &F::GetFormStyle, &F::SetFormStyle, fsNormal, kFormStyleNames);
        PublishEnum<F>("BorderStyle", &F::GetBorderStyle, &F::SetBorderStyle, bsSizeable, kFormBorderStyleNames);
        // BorderIcons is a public field holding a set, without a getter or setter to pass on, so
        // its record is filled in by hand and reads and writes the field as an integer.
        TPropInfo icons = TypInfoDetail::Start<F>("BorderIcons", TPropKind::Set);
        icons.Names = &kBorderIconNames;
        icons.HasDefault = true;
        // These are the icons TCustomForm gives the field at construction; the two lists must
        // change together.
        icons.OrdDefault = TBorderIcons{biSystemMenu, biMinimize, biMaximize}.ToInt();
        icons.GetSet = [](TObject& O) { return static_cast<uint32_t>(static_cast<F&>(O).BorderIcons.ToInt()); };
        icons.SetSet = [](TObject& O, uint32_t Value) { static_cast<F&>(O).BorderIcons = TBorderIcons::FromInt(Value); };
        PublishProp(std::move(icons));
        PublishEnum<F>("Position", &F::GetPosition, &F::SetPosition, poDesigned, kPositionNames);
        PublishEnum<F>("WindowState", &F::GetWindowState, &F::SetWindowState, wsNormal, kWindowStateNames);
        // The field is published first and then described as an enumeration through the returned
        // reference, which gives it names in place of a bare number.
        TPropInfo& tile = PublishField<F>("TileMode", &F::TileMode, tbHorizontal);
        tile.OrdType = TOrdType::Enumeration;
        tile.Names = &kTileModeNames;
        PublishField<F>("KeyPreview", &F::KeyPreview, false);
        PublishReference<F, TMainMenu>("Menu", &F::GetMenu, &F::SetMenu);
        PublishReference<F, TMenuItem>("WindowMenu", &F::GetWindowMenu, &F::SetWindowMenu);
        return true;
    }();
    (void)published;
}

}  // namespace controlsimpl
