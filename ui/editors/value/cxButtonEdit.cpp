#include "ui/editors/value/cxButtonEdit.h"

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner)
{
    static_cast<TcxEditButton*>(GetButtons()->Add())->SetKind(bkEllipsis);
}

TcxCustomEditClass TcxCustomButtonEditProperties::GetEditClass() const
{
    return &NewEditOf<TcxButtonEdit>;
}

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner)
    : TcxCustomMaskEdit(AOwner, MaskEditClasses(ClassOf<TcxCustomButtonEditProperties>()))
{
}

TcxContainerStyleValues TcxCustomButtonEdit::GetHiddenStyleValues() const
{
    return TcxContainerStyleValues{svPopupBorderStyle};
}

TcxButtonEdit::TcxButtonEdit(TComponent* AOwner)
    : TcxCustomButtonEdit(AOwner, MaskEditClasses(ClassOf<TcxButtonEditProperties>()))
{
}

void RegisterButtonEditProperties()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxButtonEditProperties>(),
                                             "ButtonEdit|Represents an edit control with embedded buttons");
}
