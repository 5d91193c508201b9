#pragma once
// The map-layer window and the export settings window. Each shows the record
// its rules work on (app/Settings.h) and hands the user's choices back to it;
// what a choice means stays with the record.

#include "app/MainDialogs.h"

class TLabel;
class TButton;
class TcxCalcEdit;
class TcxComboBox;
class TcxSpinEdit;
class TcxCheckListBox;
class TcxPageControl;
class TcxTabSheet;
class TRzCheckList;
struct TSetplotLayerValues;
struct TExportSetValues;

// Closed with its system button only: what it shows then takes effect.
class TfrmSetplotLayer : public TForm {
public:
    explicit TfrmSetplotLayer(TComponent* AOwner);
    // Shows Values; as the window closes they take what the user set.
    int Execute(TSetplotLayerValues& Values);

    TLabel* labCADInfo;
    TLabel* labFileName;
    TcxPageControl* PageControl1;
    TcxSpinEdit* spinDistRevise;
    TcxSpinEdit* spinHightRevise;
    TcxComboBox* comboxSectionScale;
    TcxCalcEdit* edtStepH;
    TcxCheckListBox* chklstSpecial;
    TcxCheckListBox* chklstSection;
    TcxCheckListBox* chklstRoad;
    TcxCheckListBox* chklstDgxLine;
    TcxTabSheet* tabDgxLine;

private:
    TSetplotLayerValues* FValues = nullptr;
};

class TfrmExportSet : public TOKCancelDialog {
public:
    explicit TfrmExportSet(TComponent* AOwner);
    // Shows Values; what the user changed is kept whichever button closes
    // the window. Answers mrOk or mrCancel.
    int Execute(TExportSetValues& Values);

    TRzCheckList* checklistExportFields;
    TcxComboBox* cmboxCH;

private:
    void TakeChoices();
    TExportSetValues* FValues = nullptr;
};
