// The grid's style sheet and the built-in "Quarnel" sheet.

#include "ui/vgrid/cxVGridStyleSheet.h"

#include "ui/vgrid/cxVGrid.h"

TcxVerticalGridStyleSheet::TcxVerticalGridStyleSheet(TComponent* AOwner) : TcxCustomStyleSheet(AOwner)
{
    // The base made a collection of its own class: the grid's replaces it.
    CreateStyles();
}

TClass TcxVerticalGridStyleSheet::StylesClassOf() const { return ClassOf<TcxVerticalGridStyles>(); }

TcxVerticalGridStyles* TcxVerticalGridStyleSheet::GetVgStyles() const
{
    return static_cast<TcxVerticalGridStyles*>(GetStyles());
}

TcxVerticalGridStyleSheet* NewVerticalGridStyleSheetQuarnel(TcxStyleRepository* ARepository)
{
    auto* Sheet = static_cast<TcxVerticalGridStyleSheet*>(
        ARepository->NewStyleSheet(ClassOf<TcxVerticalGridStyleSheet>()));
    Sheet->SetCaption("Quarnel");
    Sheet->BuiltIn = true;
    for (const TcxVerticalGridQuarnelStyle& S : cxVerticalGridQuarnelStyles) {
        auto* Style = static_cast<TcxStyle*>(ARepository->NewStyle(ClassOf<TcxStyle>()));
        Style->SetColor(S.Color);
        Style->SetTextColor(S.TextColor);
        Sheet->GetStyles()->SetStyleByIndex(S.Index, Style);
    }
    return Sheet;
}
