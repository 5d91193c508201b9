// The survey import window.
#include "app/InportDataWindow.h"

#include "app/MainDialogs.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "platform/classes/Classes.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/StdCtrls.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxRadioGroup.h"

// The buttons are added after the fields, so they come last in the tab order. The open dialog is
// created once and owned by the form, so it is reused each time the path's button is pressed.
TfrmInportData::TfrmInportData(TComponent* AOwner)
    : TOKCancelDialog(AOwner, "frmInportData", "导入外剖测量数据文件", 480, 380)
{
    labTitle = AddLabel(this, "请选择一个外部的测量数据文件（*.txt）", 12, 10);
    labTitle->SetName("labTitle");

    cxRadioKinds = new TcxRadioGroup(this);
    cxRadioKinds->SetName("cxRadioKinds");
    cxRadioKinds->SetParent(this);
    cxRadioKinds->SetCaption(" 数据格式 ");
    cxRadioKinds->SetBounds(12, 32, 456, 86);
    // Execute hands on the chosen item's index, 0 to 2 in this order, as InportDataLayout.
    // Reordering or inserting a caption here changes which layout a given number stands for.
    for (const char* layout : {"方位角 累距 高程 备注", "方位角 间距 高程 备注", "坐标X 坐标Y 高程 备注"})
        cxRadioKinds->GetProperties()->GetItems()->Add()->SetCaption(layout);
    cxRadioKinds->SetItemIndex(0);

    edtPath = new TcxButtonEdit(this);
    edtPath->SetName("edtPath");
    edtPath->GetProperties()->SetReadOnly(true);
    edtPath->SetParent(this);
    edtPath->SetBounds(12, 128, 456, 21);
    edtPath->GetProperties()->OnButtonClick = [this](TObject*, int) { edtPathPropertiesButtonClick(); };

    memFile = new TcxMemo(this);
    memFile->SetName("memFile");
    memFile->GetProperties()->SetReadOnly(true);
    memFile->GetProperties()->SetScrollBars(ssBoth);
    memFile->SetParent(this);
    memFile->SetBounds(12, 158, 456, 176);

    AddButtons();

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->Filter = "外剖测量数据文件(*.txt)|*.txt";
}

void TfrmInportData::edtPathPropertiesButtonClick()
{
    if (!OpenDialog1->Execute()) return;
    const String fileName = OpenDialog1->FileName;
    String text;
    try {
        // The file is read before either control is touched, so the path shown and the preview
        // belong to the same file.
        text = TfrmMain::ReadSurveyText(fileName);
    } catch (const Exception& e) {
        // What cannot be read is not taken: the choice before it stays.
        NoticeBox("文件读取错误，请检查数据源的正确性!\r\r" + e.Message, 'I');
        return;
    }
    edtPath->SetText(fileName);
    memFile->GetLines()->SetText(text);
}

// Nothing is loaded from Main: the controls still hold the last choices as long as this form
// object lives. Main's two fields are written after OK alone, so a cancelled window leaves them as
// they were.
int TfrmInportData::Execute(TfrmMain& Main)
{
    SetActiveControl(cxRadioKinds);
    if (ShowOKCancel() != mrOk) return mrCancel;
    Main.InportDataFileName = edtPath->GetText();
    Main.InportDataLayout = cxRadioKinds->GetItemIndex();
    return mrOk;
}
