#pragma once
// The looks only editors have, on top of the container's styles: how buttons
// are drawn, when they are transparent or hidden, the popup border and the
// popup's close button; and the shared controller of editor styles.

#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxEditPaintUtils.h"

enum TcxEditButtonTransparency { ebtNone = 0, ebtInactive = 1, ebtAlways = 2, ebtHideInactive = 3,
                                 ebtHideUnselected = 4 };
enum TcxEditPopupBorderStyle { epbsDefault = 0, epbsSingle = 1, epbsFrame3D = 2, epbsFlat = 3 };

// The four values an editor style adds after the container's ten.
constexpr TcxContainerStyleValue svButtonStyle = static_cast<TcxContainerStyleValue>(10);
constexpr TcxContainerStyleValue svButtonTransparency = static_cast<TcxContainerStyleValue>(11);
constexpr TcxContainerStyleValue svPopupBorderStyle = static_cast<TcxContainerStyleValue>(12);
constexpr TcxContainerStyleValue svGradientButtons = static_cast<TcxContainerStyleValue>(13);
constexpr int cxEditStyleValueCount = 14;

class TcxCustomEditStyle : public TcxContainerStyle {
    LORVANE_CLASS(TcxCustomEditStyle, TcxContainerStyle)
public:
    TcxCustomEditStyle(TPersistent* AOwner, bool AValueHolderMode, TcxContainerStyle* ABaseStyle = nullptr,
                       TcxContainerStyleState AState = cssNormal);

    void Assign(TPersistent* Source) override;
    TcxStyleController* GetDefaultStyleController() const override;
    TcxContainerStyleValues GetNormalStyleOnlyValues() const override;
    int GetValueCount() const override { return cxEditStyleValueCount; }
    bool GetValueName(int Index, String& Name) const override;
    bool HasAssignedValue(TcxContainerStyleValue Value) const override;
    virtual TcxEditButtonStyle DefaultButtonStyle() const;
    virtual TcxEditButtonTransparency DefaultButtonTransparency() const;
    virtual bool DefaultGradientButtons() const;
    virtual TcxEditPopupBorderStyle DefaultPopupBorderStyle() const;

    TcxEditButtonStyle GetButtonStyle() const;
    void SetButtonStyle(TcxEditButtonStyle Value);
    TcxEditButtonTransparency GetButtonTransparency() const;
    void SetButtonTransparency(TcxEditButtonTransparency Value);
    bool GetGradientButtons() const;
    void SetGradientButtons(bool Value);
    TcxEditPopupBorderStyle GetPopupBorderStyle() const;
    void SetPopupBorderStyle(TcxEditPopupBorderStyle Value);
    bool GetPopupCloseButton() const;
    void SetPopupCloseButton(bool Value);
    TcxEditBorderStyle GetEditBorderStyle() const { return static_cast<TcxEditBorderStyle>(GetBorderStyle()); }

private:
    // The style of the chain that sets Value, as an editor style.
    const TcxCustomEditStyle* EditResolve(TcxContainerStyleValue Value) const;
    TcxCustomEditStyle* NormalEditStyle();
    const TcxCustomEditStyle* NormalEditStyle() const;
    TcxEditButtonStyle FButtonStyle = btsDefault;
    TcxEditButtonTransparency FButtonTransparency = ebtNone;
    bool FGradientButtons = false;
    TcxEditPopupBorderStyle FPopupBorderStyle = epbsDefault;
    bool FPopupCloseButton = true;
};

class TcxEditStyle : public TcxCustomEditStyle {
    LORVANE_CLASS(TcxEditStyle, TcxCustomEditStyle)
public:
    using TcxCustomEditStyle::TcxCustomEditStyle;
};

class TcxEditStyleController : public TcxStyleController {
    LORVANE_CLASS(TcxEditStyleController, TcxStyleController)
public:
    explicit TcxEditStyleController(TComponent* AOwner);
    TcxEditStyle* GetStyle() const { return static_cast<TcxEditStyle*>(Style()); }
    TcxEditStyle* GetStyleDisabled() const { return static_cast<TcxEditStyle*>(TcxStyleController::GetStyle(cssDisabled)); }
    TcxEditStyle* GetStyleFocused() const { return static_cast<TcxEditStyle*>(TcxStyleController::GetStyle(cssFocused)); }
    TcxEditStyle* GetStyleHot() const { return static_cast<TcxEditStyle*>(TcxStyleController::GetStyle(cssHot)); }
};

// The default controller of editor styles: made at start-up and installed as
// the containers' default; nil outside the editor unit's life.
TcxEditStyleController* GetDefaultEditStyleController();
void StartEditStyleUnit();
void StopEditStyleUnit();
