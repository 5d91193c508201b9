// The grid's style sheet and the built-in "Quarnel" sheet.

#include "ui/vgrid/cxVGridStyleSheet.h"

#include <iterator>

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
    return static_cast<TcxVerticalGridStyleSheet*>(
        NewBuiltInStyleSheet(ARepository, ClassOf<TcxVerticalGridStyleSheet>(), "Quarnel", cxVerticalGridQuarnelStyles,
                             std::size(cxVerticalGridQuarnelStyles)));
}
