#include "boreholes/UnitSelectZK.h"

#include <memory>

#include "app/DataGrids.h"
#include "app/Shared.h"
#include "app/MainHost.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/BoreholeFields.h"
#include "boreholes/BoreholeGrids.h"
#include "dao/DaoTable.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "section/SectionPoint.h"
#include "ui/grid/cxGridDBDataBinding.h"

TfrmSelectZK::TfrmSelectZK(TComponent* AOwner, TdbMd& Data) : TForm(AOwner)
{
    SetCaption("选择一个钻孔");
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 520, 360);
    // Over the window it was opened from, as the program's other dialogs.
    SetPosition(poMainFormCenter);
    // The grid shows the header dataset as it is, controls enabled.
    if (!Data.dbBasic->GetActive()) Data.dbBasic->Open();
    Data.dbBasic->EnableControls();
    ApplyFieldLooks(*Data.dbBasic, "Histogram");
    auto* source = new TDataSource(this);
    source->SetDataSet(Data.dbBasic);
    TcxGridDBTableView* view =
        AddDBTableView(this, this, "cxGrid1", "cxGrid1DBTableView1", source, Data.GridTableViewStyleSheetQuarnel);
    cxGrid1DBTableView1 = view;
    // A borehole is known by its number: no two share one.
    SetRowKey(view, "ZKNumber");
    view->GetOptionsSelection()->SetMultiSelect(true);
    view->GetOptionsView()->SetFooter(true);
    view->GetOptionsView()->SetGroupByBox(false);
    view->GetOptionsData()->SetEditing(false);
    view->GetOptionsData()->SetInserting(false);
    view->GetOptionsData()->SetAppending(false);
    view->GetOptionsData()->SetDeleting(false);
    AddGridColumns(view, {{"ZKNumber", nullptr, {}, false, skCount, "0个"},
                          {"Altitude", nullptr, {}, false},
                          {"Depth", nullptr, {}, false, skSum, "0.00m"},
                          {"Location", nullptr, {}, false},
                          {"Groundwater", nullptr, {}, false}});
    view->SetOnDblClick([this](TObject* Sender) { cxGrid1DBTableView1DblClick(Sender); });
}

void TfrmSelectZK::cxGrid1DBTableView1DblClick(TObject*) { ModalResult = mrOk; }

// The Memo cell of a borehole, test-hole or pit point names the borehole
// picked for it, and takes its collar elevation when it has one.
void TBoreholeCommands::PickBoreholeForPoint(TDaoTable& Points)
{
    if (!Points.GetActive() || Points.IsEmpty()) return;
    TSectionPoint point = TPointFields(Points, {pcPointType}).Read();
    const String& type = point.PointType;
    if (type != "钻孔位置" && type != "触探位置" && type != "探坑位置") return;
    std::unique_ptr<TfrmSelectZK> picker(new TfrmSelectZK(Application, Host.ProjectData()));
    if (picker->ShowModal() != mrOk) return;
    TDaoTable& b = *Host.ProjectData().dbBasic;
    if (b.IsEmpty()) return;
    const double altitude = b.FieldByName("Altitude")->GetAsFloat();
    point.H = altitude;
    try {
        Points.Edit();
        point.Memo = b.FieldByName("ZKNumber")->GetAsString();
        // Without a collar elevation the point keeps its own.
        TPointFields(Points, altitude > 0 ? TPointTableColumns{pcMemo, pcH} : TPointTableColumns{pcMemo}).Write(point);
        Points.Post();
    } catch (const Exception& e) {
        Quietly([&Points] { Points.Cancel(); });
        Host.MsgBox("错误：无法修改数据点！\r\r描述：" + e.Message, 'E');
    }
}
