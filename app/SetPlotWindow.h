#pragma once
// The plot wizard's window: four pages over the wizard's values, the tick
// box that skips it next time, OK and Cancel. What OK accepts and what the
// choices set is the wizard's (app/SetPlot.h).

#include "app/MainDialogs.h"

class TDataSource;
class TcxGridTableViewStyleSheet;
class TcxGrid;
class TcxGridDBTableView;
class TcxCalcEdit;
class TcxCheckBox;
class TcxComboBox;
class TcxPageControl;
class TcxRadioGroup;
class TcxSpinEdit;
class TcxTabSheet;
class TcxTextEdit;
class TSetPlotWizard;

class TfrmSetPlot : public TOKCancelDialog {
public:
    // Its grid shows in the looks of Sheet, the data module's.
    TfrmSetPlot(TComponent* AOwner, TcxGridTableViewStyleSheet* Sheet);
    // Shows Wizard.Values; closes with mrOk once the wizard accepted them,
    // else mrCancel. The values keep what the window shows either way.
    int Execute(TSetPlotWizard& Wizard);

    TcxPageControl* PageControl1;
    TcxTabSheet* tabCustomTable;   // the bottom table's own rows
    TcxGrid* cxGrid1;              // over CustomTable, on that page
    TcxGridDBTableView* cxGrid1DBTableView1;
    TDataSource* dsCustomTable;
    TcxRadioGroup* rdoPlotStyle;
    TcxComboBox* comboxScaleX;
    TcxComboBox* comboxScaleY;
    TcxSpinEdit* spinAddDepth;
    TcxSpinEdit* spinDimTextSpaceL;
    TcxCheckBox* chkPlotZKRQD;
    TcxCheckBox* chkPlotZKTest;
    TcxCheckBox* chkPlotOverturn;
    TcxCheckBox* chkPlotStake;
    TcxCalcEdit* edtLeftStartStake;
    TcxTextEdit* edtStratum;
    TcxSpinEdit* edtAddStart;
    TcxSpinEdit* edtAddEnd;
    TcxCheckBox* chkCloseGuide;

private:
    void ShowValues();
    void TakeValues();
    // A row still being edited in the bottom-table grid goes to the table.
    void PostCustomRows();
    TSetPlotWizard* FWizard = nullptr;
    bool FShowing = false;   // the values are being shown, not chosen
};
