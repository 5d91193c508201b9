// The section manager's window.
#include "app/SectionManagerWindow.h"

#include "app/DataGrids.h"
#include "app/MainDialogs.h"
#include "dao/DaoTable.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/DataSource.h"
#include "section/SectionStore.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridViewParts.h"

namespace {

// The order matters: ID has to stay first, because the constructor sorts on column 0 and FocusedID
// reads the key from item 0. The entries with calculator properties also get the three-decimal
// display format in the constructor.
const TDBColumnLook kSectionColumns[] = {
    {"ID", "ID", 40},
    {"SectionName", "剖面名称", 120, nullptr, skCount, "Σ 0"},
    {"SectionNumber", "编号", 80},
    {"Length", "剖面长度", 80, ClassOf<TcxCalcEditProperties>(), skSum, "Σ 0.00"},
    {"Handle", "句柄", 60},
    {"PlotScaleX", "水平比例", 70},
    {"PlotScaleY", "垂直比例", 70},
    {"Layer", "所属图层", 80},
    {"Type", "线型", 80},
    {"maxElevation", "最大高程", 80, ClassOf<TcxCalcEditProperties>()},
    {"minElevation", "最小高程", 80, ClassOf<TcxCalcEditProperties>()},
};

}  // namespace

TfrmManageSection::TfrmManageSection(TComponent* AOwner, TcxGridTableViewStyleSheet* Sheet) : TForm(AOwner)
{
    SetUpDialog(this, "剖面数据管理", 780, 420);
    auto* bottom = new TPanel(this);
    bottom->SetParent(this);
    bottom->SetAlign(alBottom);
    bottom->SetHeight(41);
    bottom->SetCaption("");
    bottom->SetBevelOuter(bvNone);
    butDelete = AddButton(this, "butDelete", "删除[&D]", 0, 8);
    butOpen = AddButton(this, "butOpen", "打开[&O]", 0, 8);
    butExit = AddButton(this, "butExit", "退出[&E]", 0, 8);
    // Three buttons, 98 apart, end at the right edge: 780 - 294 puts the first at 486, the next at
    // 584 and the last at 682. The loop also moves them from the form to the bottom panel.
    int left = 780 - 3 * 98;
    for (TButton* b : {butDelete, butOpen, butExit}) {
        b->SetParent(bottom);
        b->SetLeft(left);
        left += 98;
    }
    // Both stay disabled until Execute reads the store's flags through ButtonsUpdate.
    butDelete->SetEnabled(false);
    butOpen->SetEnabled(false);
    butDelete->OnClick = [this](TObject*) { butDeleteClick(); };
    butOpen->OnClick = [this](TObject*) { butOpenClick(); };
    // Exit needs no handler: its ModalResult closes the window, and Cancel lets Esc press it.
    butExit->ModalResult = mrCancel;
    butExit->Cancel = true;

    dsSection = new TDataSource(this);
    dsSection->SetName("dsSection");
    TcxGridDBTableView* view = AddDBTableView(this, this, "cxGrid1", "cxGrid1DBTableView1", dsSection, Sheet, &cxGrid1);
    cxGrid1DBTableView1 = view;
    SetRowKey(view, "ID");
    view->GetOptionsData()->SetEditing(false);
    view->GetOptionsData()->SetDeleting(false);
    view->GetOptionsData()->SetInserting(false);
    view->GetOptionsSelection()->SetMultiSelect(true);
    view->GetOptionsView()->SetFooter(true);
    for (const TDBColumnLook& look : kSectionColumns) {
        TcxGridDBColumn* column = AddDBColumn(view, look);
        if (look.Properties) SetColumnDisplayFormat(column, "0.000");
    }
    view->GetColumn(0)->SetSortOrder(soDescending);
    view->OnCellDblClick = [this](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*, TMouseButton, TShiftState,
                                  bool& Handled) {
        butOpenClick();
        Handled = true;
    };
}

int TfrmManageSection::Execute(TSectionStore& Store)
{
    // FStore has to be set before ButtonsUpdate, which reads it without a test.
    FStore = &Store;
    dsSection->SetDataSet(Store.tableSection);
    ButtonsUpdate();
    // The keys go to the grid's rows.
    SetActiveControl(cxGrid1DBTableView1->GetSite());
    const int result = ShowModal();
    // The store and its table belong to the caller, so the window lets go of both once it has
    // closed.
    dsSection->SetDataSet(nullptr);
    FStore = nullptr;
    return result == mrOk ? mrOk : mrCancel;
}

// Reads the ID from the grid's focused record, not from the table's current row. A record whose ID
// is null or empty also gives -1, and both click handlers take a negative ID as nothing to do.
int TfrmManageSection::FocusedID() const
{
    TcxCustomDataController* data = cxGrid1DBTableView1->GetDataController();
    const int record = data->GetFocusedRecordIndex();
    if (record < 0) return -1;
    const Variant id = data->GetValue(record, 0);
    return VarIsNull(id) || VarIsEmpty(id) ? -1 : id.AsInteger();
}

void TfrmManageSection::ButtonsUpdate()
{
    butDelete->SetEnabled(FStore->butManagerDeleteEnabled);
    butOpen->SetEnabled(FStore->butManagerOpenEnabled);
}

void TfrmManageSection::butOpenClick()
{
    const int id = FocusedID();
    // The double click comes here without passing through the button, so the button's enabled
    // state is tested too.
    if (!FStore || id < 0 || !butOpen->GetEnabled()) return;
    FStore->ManagerOpen(id);
    ModalResult = mrOk;
}

void TfrmManageSection::butDeleteClick()
{
    const int id = FocusedID();
    if (!FStore || id < 0) return;
    FStore->ManagerDelete(id);
    // The flags are read again after a deletion, since the store may have changed them; the window
    // stays open for the next one.
    ButtonsUpdate();
}
