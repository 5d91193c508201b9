#pragma once
// The form the borehole windows are made of, as a test places it: a
// fixed-list combo of soil names, a mask edit that takes borehole numbers
// and a push button below them, classic drawing.

#include "tests/ui/editors/text/TextEditFixture.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxMaskEdit.h"

namespace soil_form {

inline const char* const SoilItems[] = {"粉土", "粉质黏土", "砂岩"};

struct SoilForm {
    TcxComboBox* Combo = nullptr;
    TcxMaskEdit* Mask = nullptr;
    TcxButton* Button = nullptr;
};

// Completes the form below its combo (placed at the top by PlaceTextEdit).
inline SoilForm CompleteSoilForm(TForm* Form, TcxComboBox* Combo)
{
    SoilForm F;
    F.Combo = Combo;
    TcxComboBoxProperties* P = Combo->GetProperties();
    P->GetItems()->Clear();
    for (const char* Item : SoilItems) P->GetItems()->Add(Item);
    P->SetDropDownListStyle(lsFixedList);
    F.Mask = PlaceTextEdit<TcxMaskEdit>(Form, 40);
    F.Mask->GetProperties()->BeepOnError = true;
    F.Mask->GetProperties()->SetMaskKind(emkRegExpr);
    F.Mask->GetProperties()->SetEditMask("ZK\\d+");
    F.Button = new TcxButton(Form);
    F.Button->SetParent(Form);
    F.Button->SetBounds(10, 70, 75, 25);
    F.Button->SetCaption("确定");
    ProcessPendingMessages();
    return F;
}

}  // namespace soil_form
