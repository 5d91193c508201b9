// What a control stores of its look and its place among its siblings: the
// font, colour and hint switches are left out while the control takes them
// from its parent, the anchors while they are the ones its alignment gives,
// and the tab order is the place in the parent's tab list.
#include "platform/controls/ControlProperties.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/Chart.h"
#include "platform/controls/ControlsInternal.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ListView.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"

namespace {

const TEnumNames kAnchorNames = {"akLeft", "akTop", "akRight", "akBottom"};

void PublishConstraints()
{
    using S = TSizeConstraints;
    PublishOrd<S>("MaxHeight", &S::GetMaxHeight, &S::SetMaxHeight, 0);
    PublishOrd<S>("MaxWidth", &S::GetMaxWidth, &S::SetMaxWidth, 0);
    PublishOrd<S>("MinHeight", &S::GetMinHeight, &S::SetMinHeight, 0);
    PublishOrd<S>("MinWidth", &S::GetMinWidth, &S::SetMinWidth, 0);
}

}  // namespace

void controlsimpl::PublishAppearanceProperties()
{
    PublishConstraints();
    using C = TControl;
    // Aligning a control gives it the anchors of its alignment, and a
    // reader sets the alignment first: only anchors of the control's own
    // choosing are stored, so that a control aligned to the client and
    // anchored at the top left keeps those anchors.
    TPropInfo& anchors =
        PublishSet<C>("Anchors", &C::GetAnchors, &C::SetAnchors, TAnchors{akLeft, akTop}, kAnchorNames);
    anchors.HasDefault = false;
    anchors.Stored = [](TObject& O) {
        auto& c = static_cast<C&>(O);
        return c.GetAnchors() != AnchorsOfAlign(c.GetAlign());
    };
    // Left out while the control takes its parent's colour. Of a control
    // that does not, the colour its class starts with is left out too, unless
    // controls of its class start out taking their parent's: one read would
    // then keep the parent's colour, not the one of its own.
    TPropInfo& color = PublishOrd<C>("Color", &C::GetColor, &C::SetColor, clWindow);
    color.HasDefault = false;
    color.Stored = [](TObject& O) {
        if (static_cast<C&>(O).GetParentColor()) return false;
        const TPropInfo* parentColor = GetPropInfo(&O, "ParentColor");
        if (parentColor && parentColor->OrdDefault) return true;
        const TPropInfo* own = GetPropInfo(&O, "Color");
        return static_cast<C&>(O).GetColor() != own->OrdDefault;
    };
    PublishObject<C>("Constraints", &C::GetConstraints);
    PublishObject<C>("Font", &C::GetFont).Stored = [](TObject& O) { return !static_cast<C&>(O).GetParentFont(); };
    {
        TPropInfo hint = TypInfoDetail::Start<C>("Hint", TPropKind::Str);
        hint.HasDefault = true;
        hint.GetStr = [](TObject& O) { return static_cast<C&>(O).Hint; };
        hint.SetStr = [](TObject& O, const String& Value) { static_cast<C&>(O).Hint = Value; };
        PublishProp(std::move(hint));
    }
    PublishBool<C>("ParentColor", &C::GetParentColor, &C::SetParentColor, true);
    PublishBool<C>("ParentFont", &C::GetParentFont, &C::SetParentFont, true);
    PublishBool<C>("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint, true);
    PublishReference<C, TPopupMenu>("PopupMenu", &C::GetPopupMenu, &C::SetPopupMenu);
    // No default: a control that shows hints of its own choosing stores the
    // choice, whichever it is.
    TPropInfo& showHint = PublishBool<C>("ShowHint", &C::GetShowHint, &C::SetShowHint, false);
    showHint.HasDefault = false;
    showHint.Stored = [](TObject& O) { return !static_cast<C&>(O).GetParentShowHint(); };
    using W = TWinControl;
    PublishOrd<W>("TabOrder", &W::GetTabOrder, &W::SetTabOrder, -1);
    PublishOwnColor<TButtonControl>(clBtnFace);
    PublishOwnColor<TChart>(clWhite);
    PublishOwnColor<TCustomEdit>(clWindow);
    PublishOwnColor<TCustomListBox>(clWindow);
    PublishOwnColor<TCustomListView>(clWindow);
    PublishOwnColor<TCustomPanel>(clBtnFace);
    PublishOwnColor<THeader>(clBtnFace);
    PublishOwnColor<TStatusBar>(clBtnFace);
    // A window of its own has no parent to take a font from.
    PublishOwnColor<TCustomForm>(clBtnFace);
    PublishControlDefault<TCustomForm>("ParentFont", false);
    PublishOwnColor<THintWindow>(clInfoBk);
    PublishControlDefault<THintWindow>("ParentFont", false);
}
