// The manual entry window.
#include "app/HandKeyInputWindow.h"

#include "app/DataGrids.h"
#include "app/HandKeyInput.h"
#include "app/Shared.h"
#include "dao/DaoTable.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/text/cxNavigator.h"
#include "ui/extra/oldedit/dxDBEdit.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridViewParts.h"

namespace {

// The order matters: the window's constructor picks columns by index, 0 and 2 to hide, 1, 3 and 4
// to format. A row added in between shifts them. Members left out take the defaults of
// TDBColumnLook, so "Space" gets a width but no editor or footer.
const TDBColumnLook kEntryColumns[] = {
    {"ID", nullptr},
    {"Dist", "累距", 100, ClassOf<TcxCalcEditProperties>(), skCount, "记录:0"},
    {"Space", "间距", 80},
    {"H", "高程", 100, ClassOf<TcxCalcEditProperties>()},
    // Named as the edit above the grid names it, in the program's language.
    {"SectionAngle", "剖面方位角", 90, ClassOf<TcxCalcEditProperties>()},
};

// The form owns the button and the bar shows it; the caption serves as the hint too.
TToolButton* AddToolButton(TForm* Form, TToolBar* Bar, const char* Name, const char* Caption)
{
    auto* b = new TToolButton(Form);
    b->SetName(Name);
    b->SetCaption(Caption);
    b->Hint = Caption;
    b->SetParent(Bar);
    return b;
}

}  // namespace

TfrmHandKeyInput::TfrmHandKeyInput(TComponent* AOwner, TcxGridTableViewStyleSheet* Sheet) : TForm(AOwner)
{
    SetName("frmHandKeyInput");
    SetCaption("输入断面数据（平距高程模式）");
    SetPosition(poMainFormCenter);
    SetClientWidth(440);
    SetClientHeight(420);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName("ToolBar1");
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetShowCaptions(true);
    ToolBar1->SetButtonWidth(100);
    ToolBar1->SetShowHint(true);
    // Buttons go to the bar's left end: the last made shows first.
    tbutCLose = AddToolButton(this, ToolBar1, "tbutCLose", "退出程序");
    tbutSave = AddToolButton(this, ToolBar1, "tbutSave", "保存当前的断面为文件");
    tbutOpen = AddToolButton(this, ToolBar1, "tbutOpen", "打开一个断面");
    tbutClear = AddToolButton(this, ToolBar1, "tbutClear", "新建一个断面");
    tbutClear->OnClick = [this](TObject*) { tbutClearClick(); };
    tbutOpen->OnClick = [this](TObject*) { tbutOpenClick(); };
    tbutSave->OnClick = [this](TObject*) { tbutSaveClick(); };
    tbutCLose->OnClick = [this](TObject*) { tbutCLoseClick(); };

    // The edit and the grid share this source, so the edit follows the grid's current row. It has
    // no table until Execute gives it one.
    DataSource1 = new TDataSource(this);
    DataSource1->SetName("DataSource1");
    auto* top = new TPanel(this);
    top->SetParent(this);
    top->SetAlign(alTop);
    top->SetHeight(32);
    top->SetCaption("");
    top->SetBevelOuter(bvNone);
    labSectionAngle = new TLabel(this);
    labSectionAngle->SetParent(top);
    labSectionAngle->SetBounds(8, 9, 70, 16);
    labSectionAngle->SetCaption("剖面方位角");
    edtSectionAngle = new TdxDBEdit(this);
    edtSectionAngle->SetName("edtSectionAngle");
    edtSectionAngle->SetParent(top);
    edtSectionAngle->SetBounds(84, 5, 120, 21);
    edtSectionAngle->SetDataSource(DataSource1);
    edtSectionAngle->SetDataField("SectionAngle");

    TcxGridDBTableView* view =
        AddDBTableView(this, this, "cxGrid1", "cxGrid1DBTableView1", DataSource1, Sheet, &cxGrid1);
    cxGrid1DBTableView1 = view;
    // The key is a field of the table, not a column of the view, so hiding the ID column below
    // does not affect it.
    SetRowKey(view, "ID");
    for (const TDBColumnLook& look : kEntryColumns) AddDBColumn(view, look);
    view->GetColumn(0)->SetVisible(false);
    view->GetColumn(2)->SetVisible(false);
    // These three columns have the calculator editor from kEntryColumns, which the format needs. A
    // value of 12.5 shows as 12.50, 12.500 and 12.5 in turn.
    SetColumnDisplayFormat(view->GetColumn(1), "0.00");
    SetColumnDisplayFormat(view->GetColumn(3), "0.000");
    SetColumnDisplayFormat(view->GetColumn(4), "0.0");
    // The azimuth is only shown in the grid; it is typed in the edit above, which is bound to the
    // same field.
    view->GetColumn(4)->GetOptions()->SetEditing(false);
    // Typed as on paper: the editor stays open, Enter goes on to the next
    // cell and the new-item row takes a new point.
    view->GetOptionsBehavior()->SetAlwaysShowEditor(true);
    view->GetOptionsBehavior()->SetGoToNextCellOnEnter(true);
    view->GetOptionsBehavior()->SetFocusCellOnTab(true);
    view->GetOptionsBehavior()->SetFocusCellOnCycle(true);
    view->GetOptionsData()->SetAppending(true);
    view->GetOptionsData()->SetInserting(true);
    view->GetOptionsView()->SetNewItemRow(true);
    view->GetOptionsView()->SetFooter(true);
    view->GetOptionsView()->SetNavigator(true);
    TcxNavigatorControlButtons* buttons = view->GetNavigatorButtons();
    // Goes through the whole range of navigator buttons and leaves just insert, delete, post and
    // cancel, since a button not named here would otherwise keep its own visibility.
    for (int i = NBDI_FIRST; i <= NBDI_FILTER; ++i)
        buttons->GetButton(i)->SetVisible(i == NBDI_INSERT || i == NBDI_DELETE || i == NBDI_POST || i == NBDI_CANCEL);

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Title = "保存二进制断面数据";
    SaveDialog1->FileName = "二进制断面.bin";
    SaveDialog1->Filter = "二进制断面数据(*.bin)|*.bin";
    // Added to a name typed without an extension: "profile" is saved as "profile.bin".
    SaveDialog1->DefaultExt = "bin";
    SaveDialog1->Options.Include(ofOverwritePrompt);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Title = "打开二进制断面数据";
    OpenDialog1->Filter = "二进制断面数据(*.bin)|*.bin";
    OpenDialog1->Options.Include(ofFileMustExist);
    // The program folder may be read-only: files start where the user writes.
    SaveDialog1->InitialDir = OpenDialog1->InitialDir = ExcludeTrailingPathDelimiter(UserDataFolder());
}

// Entry stays the caller's and is used only while the window is open. The table is attached before
// ShowModal so that the grid has its rows when it appears, and the result is the window's
// ModalResult.
int TfrmHandKeyInput::Execute(THandKeyInput& Entry)
{
    FEntry = &Entry;
    DataSource1->SetDataSet(Entry.DaoTable1);
    // False when the entry could not open its table: the window still shows, but no row can be
    // typed into the grid.
    cxGrid1->SetEnabled(Entry.GridEnabled);
    // The keys go to the grid's rows.
    SetActiveControl(cxGrid1DBTableView1->GetSite());
    const int result = ShowModal();
    // The table is deleted with its entry, so the source and FEntry let go of both here; the
    // window keeps no pointer to them and can be run again over another entry.
    DataSource1->SetDataSet(nullptr);
    FEntry = nullptr;
    return result;
}

void TfrmHandKeyInput::tbutClearClick()
{
    // FEntry is null outside Execute, and the click then does nothing.
    if (FEntry) FEntry->tbutClearClick();
}

void TfrmHandKeyInput::tbutOpenClick()
{
    // With no entry the dialog is not even shown. The result is not needed here, as OpenFromFile
    // has already told the person of a failure.
    if (FEntry && OpenDialog1->Execute()) FEntry->OpenFromFile(OpenDialog1->FileName);
}

void TfrmHandKeyInput::tbutSaveClick()
{
    if (FEntry && SaveDialog1->Execute()) FEntry->SaveToFile(SaveDialog1->FileName);
}

void TfrmHandKeyInput::tbutCLoseClick()
{
    // Setting ModalResult ends ShowModal, so Execute returns mrCancel. Rows already posted stay in
    // the table.
    ModalResult = mrCancel;
}
