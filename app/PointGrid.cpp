// The point grid of the section view: a table view over GetPoint with the
// columns of the column menu, sorted by chainage, several rows selectable,
// the indicator and a footer; only the type, the elevation and the remark
// are edited in place. What the grid's events mean to the section (modified,
// the delete commands' state, the borehole pick) is the main window's logic.
#include "app/DataGrids.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "app/dbMd.h"
#include "dao/DaoTable.h"
#include "platform/controls/Menus.h"
#include "platform/db/DataSource.h"
#include "platform/graphics/ImgList.h"
#include "ui/editors/value/PointTypeItems.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/pages/cxPC.h"

namespace {

// What a column adds to the plain field cell: its editor, whether it is
// edited, its footer.
struct TPointGridColumnLook {
    const char* FieldName;
    TClass Properties;
    bool Editing;
    TcxSummaryKind Summary;
    const char* SummaryFormat;
};

// The format routine puts a negative value's sign before the whole text
// ("-Min 0.43"); the footers that start with a word carry their own negative
// section so that the sign stays with the number.
const TPointGridColumnLook kColumnLooks[] = {
    {"ID", nullptr, false, skCount, "Σ 0"},
    {"PointType", ClassOf<TcxImageComboBoxProperties>(), true, skNone, ""},
    {"H", ClassOf<TcxCalcEditProperties>(), true, skMin, "Min 0.00;Min -0.00;Min 0.00"},
    {"SectionAngle", ClassOf<TcxTextEditProperties>(), false, skNone, ""},
    {"Dist", nullptr, false, skMax, "0.00m"},
    {"Space", nullptr, false, skSum, "Σ 0.00;Σ -0.00;Σ 0.00"},
    {"Memo", ClassOf<TcxButtonEditProperties>(), true, skNone, ""},
};

const TPointGridColumnLook* LookOf(const char* FieldName)
{
    for (const TPointGridColumnLook& look : kColumnLooks)
        if (String(look.FieldName) == FieldName) return &look;
    return nullptr;
}

// One small mark per point type, in the order of the type list: a disc for
// the ends and turns of the line, a square for terrain points, a triangle
// for the holes.
TImageList* MakePointTypeImages(TComponent* Owner)
{
    const TColor colours[] = {clGreen,  clRed,    clMaroon, clBlue,  clFuchsia, clTeal, clOlive,
                              clPurple, clNavy,   clGray,   clBlack, clRed,     clGreen};
    auto* images = new TImageList(Owner);
    images->SetName("ImageListPointType");
    images->SetWidth(16);
    images->SetHeight(16);
    int count = 0;
    const TPointTypeItem* types = PointTypeItems(count);
    for (int i = 0; i < count; ++i) {
        TBitmap mark;
        mark.SetSize(16, 16);
        TCanvas* c = mark.GetCanvas();
        c->GetBrush()->SetColor(clWhite);
        c->FillRect(Rect(0, 0, 16, 16));
        c->GetBrush()->SetColor(colours[types[i].ImageIndex]);
        c->GetPen()->SetColor(clBlack);
        if (types[i].ImageIndex <= 2) c->Ellipse(3, 3, 13, 13);
        else if (types[i].ImageIndex < 10) c->Rectangle(4, 4, 12, 12);
        else {
            const TPoint triangle[] = {Point(8, 2), Point(14, 13), Point(2, 13)};
            c->Polygon(triangle, 3);
        }
        images->AddMasked(&mark, clWhite);
    }
    return images;
}

}  // namespace

void TfrmMain::BuildPointGrid()
{
    dsData = new TDataSource(this);
    dsData->SetName("dsData");
    dsData->SetDataSet(tableData);
    TcxGridDBTableView* view = AddDBTableView(this, cxTabSheet1, "cxGrid1", "cxGrid1DBTableView1", nullptr,
                                              dbMd ? dbMd->GridTableViewStyleSheetQuarnel : nullptr, &cxGrid1);
    cxGrid1DBTableView1 = view;
    cxGrid1->SetPopupMenu(PopupMenu1);
    view->GetOptionsView()->SetIndicator(true);
    view->GetOptionsView()->SetFooter(true);
    view->GetOptionsSelection()->SetMultiSelect(true);
    view->GetOptionsData()->SetInserting(false);
    view->GetOptionsData()->SetAppending(false);
    view->GetOptionsBehavior()->SetImmediateEditor(true);
    // A post re-reads only its own row: the points are told apart by their number.
    SetRowKey(view, "ID");
    view->GetDataController()->SetDataSource(dsData);

    for (int i = 0; i < PointGridColumnCount; ++i) {
        const TPointColumn& shown = PointGridColumns[i];
        const TPointGridColumnLook* look = LookOf(shown.FieldName);
        TDBColumnLook column{shown.FieldName, shown.Caption, shown.Width};
        if (look) {
            column.Properties = look->Properties;
            column.Footer = look->Summary;
            column.FooterFormat = look->SummaryFormat;
        }
        TcxGridDBColumn* made = AddDBColumn(view, column);
        made->SetVisible(ColumnVisible[i]);
        made->GetOptions()->SetEditing(look && look->Editing);
    }
    auto* types = static_cast<TcxImageComboBoxProperties*>(PointGridColumn("PointType")->GetOwnProperties());
    types->SetImages(MakePointTypeImages(this));
    FillPointTypeItems(types);
    PointGridColumn("SectionAngle")->GetOwnProperties()->GetAlignment()->SetHorz(taRightJustify);
    TcxCustomEditProperties* memo = PointGridColumn("Memo")->GetOwnProperties();
    // The ellipsis is the default button, as the form designer makes it: Ctrl+Enter clicks it.
    static_cast<TcxEditButton*>(memo->GetButtons()->GetItem(0))->SetDefault(true);
    memo->OnButtonClick = [this](TObject* Sender, int Index) { cxGrid1DBTableView1MemoPropertiesButtonClick(Sender, Index); };
    PointGridColumn("Dist")->SetSortOrder(soAscending);

    view->OnEditValueChanged = [this](TcxCustomGridTableView*, TcxCustomGridTableItem*) {
        cxGrid1DBTableView1EditValueChanged();
    };
    view->OnSelectionChanged = [this](TcxCustomGridTableView*) { PointGridSelectionChanged(); };
    ShowPointGridFormats();
}

TcxGridDBColumn* TfrmMain::PointGridColumn(const String& FieldName) const
{
    for (int i = 0; i < PointGridColumnCount; ++i)
        if (FieldName == PointGridColumns[i].FieldName) return cxGrid1DBTableView1->GetColumn(i);
    return nullptr;
}

void TfrmMain::ShowPointGridColumns()
{
    if (!cxGrid1DBTableView1) return;
    for (int i = 0; i < PointGridColumnCount; ++i) cxGrid1DBTableView1->GetColumn(i)->SetVisible(ColumnVisible[i]);
}

void TfrmMain::ShowPointGridFormats()
{
    if (!cxGrid1DBTableView1) return;
    // The calculator writes its own text rather than the field's: it is told
    // the elevations' format.
    auto* h = static_cast<TcxCalcEditProperties*>(PointGridColumn("H")->GetOwnProperties());
    h->SetDisplayFormat(FPrecision.FormatH.empty() ? String("0.00") : FPrecision.FormatH);
}

void TfrmMain::PointGridSelectionChanged()
{
    TcxGridDBDataController* data = cxGrid1DBTableView1->GetDataController();
    const int id = PointGridColumn("ID")->GetIndex();
    SelectedPointIDs.clear();
    for (int i = 0; i < data->GetSelectedCount(); ++i) {
        const TcxRowInfo row = data->GetRowInfo(data->GetSelectedRowIndex(i));
        if (row.RecordIndex < 0) continue;
        const Variant value = data->GetValue(row.RecordIndex, id);
        if (!VarIsNull(value) && !VarIsEmpty(value)) SelectedPointIDs.push_back(value.AsInteger());
    }
    cxGrid1DBTableView1SelectionChanged();
}

void TfrmMain::cxGrid1DBTableView1MemoPropertiesButtonClick(TObject*, int)
{
    // What was typed into the remark stays in the row's edit; the pick then
    // writes over it and posts.
    cxGrid1DBTableView1->GetTableController()->GetEditingController()->HideEdit(true);
    PickBoreholeForPoint();
}
