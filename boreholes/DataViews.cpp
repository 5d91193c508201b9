// The borehole and test-hole views of the main window: a table view over
// the boreholes and one over the test holes, each made by the object whose
// commands it runs, on the page the main window gives it. What a change or a delete means
// (the commands' state, the detail rows that go along) stays with the
// datasets' handlers.
#include "app/DataGrids.h"
#include "app/MainHost.h"
#include "app/Shared.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeCommands.h"
#include "boreholes/BoreholeFields.h"
#include "boreholes/BoreholeGrids.h"
#include "boreholes/DptCommands.h"
#include "boreholes/UnitDongTan.h"
#include "dao/DaoTable.h"
#include "platform/db/DataSource.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/pages/cxPC.h"

namespace {

const std::vector<String> kScales5 = {"1:50", "1:100", "1:200", "1:500", "1:1000"};

TDataSource* NewSource(TComponent* Owner, const String& Name, TDataSet* DataSet)
{
    auto* source = new TDataSource(Owner);
    source->SetName(Name);
    source->SetDataSet(DataSet);
    return source;
}

// Below each borehole of View, its strata from the all-strata query, shown
// as they are: the borehole window is where they change.
void AddStrataLevel(TBoreholeCommands& Commands, TComponent* Owner, TcxGridDBTableView* View)
{
    TcxGridLevel* level = View->GetLevel()->Add(Owner);
    level->SetName("cxGrid2Level2");
    auto* strata = static_cast<TcxGridDBTableView*>(Commands.cxGrid2->CreateView(ClassOf<TcxGridDBTableView>()));
    strata->SetName("cxGrid2DBTableView2");
    level->SetGridView(strata);
    TcxGridDBDataController* data = strata->GetDataController();
    data->SetDataSource(NewSource(Owner, "DataSourceBedInfo", Commands.Host.ProjectData().QueryBedInfo));
    data->SetMasterKeyFieldNames("ZKNumber");
    data->SetDetailKeyFieldNames("ZKNumber");
    AddGridColumns(strata, {{"DHinfo", nullptr, {}, false}, {"FCdepth", nullptr, {}, false}, {"FCName", nullptr, {}, false}});
    strata->GetOptionsData()->SetEditing(false);
    strata->GetOptionsData()->SetInserting(false);
    strata->GetOptionsData()->SetAppending(false);
    strata->GetOptionsData()->SetDeleting(false);
    strata->GetOptionsView()->SetGroupByBox(false);
    strata->SetOnDblClick([&Commands](TObject* Sender) { Commands.mnuHistogramEditClick(Sender); });
}

}  // namespace

void TBoreholeCommands::BuildView(TComponent* Owner, TWinControl* Page)
{
    TdbMd& data = Host.ProjectData();
    KeepFieldLooks(*data.dbBasic, "Histogram");
    KeepFieldLooks(*data.QueryBedInfo, "dbBedInfo");

    // Every change of the boreholes may change what their commands can do.
    DataSourceHistogram = NewSource(Owner, "DataSourceHistogram", data.dbBasic);
    DataSourceHistogram->OnDataChange = [this](TObject*, TField*) { UpdateBoreholeCommands(); };

    cxGrid2DBTableView1 = AddDBTableView(Owner, Page, "cxGrid2", "cxGrid2DBTableView1", DataSourceHistogram,
                                         data.GridTableViewStyleSheetQuarnel, &cxGrid2);
    TcxGridDBTableView* view = cxGrid2DBTableView1;
    view->GetDataController()->SetKeyFieldNames("ZKNumber");
    view->GetOptionsSelection()->SetMultiSelect(true);
    view->GetOptionsView()->SetFooter(true);
    view->GetOptionsData()->SetInserting(false);
    view->GetOptionsData()->SetAppending(false);
    AddGridColumns(view, {
        {"ZKNumber", nullptr, {}, false, skCount, "0个"},
        {"Altitude", ClassOf<TcxCalcEditProperties>()},
        {"Depth", ClassOf<TcxCalcEditProperties>(), {}, true, skSum, "0.00m"},
        {"Scale", ClassOf<TcxComboBoxProperties>(), kScales5},
        {"BeginDate", ClassOf<TcxDateEditProperties>()},
        {"FinishDate", ClassOf<TcxDateEditProperties>()},
        {"Location"},
        {"Groundwater", ClassOf<TcxComboBoxProperties>(), {"干孔", "塌孔"}},
        {"ObservationDate"},
        {"HaveRock", ClassOf<TcxCheckBoxProperties>(), {}, true, skNone, "", "有基岩"},
        {"Bedrock", ClassOf<TcxCalcEditProperties>(), {}, true, skSum, "0.00m"},
        {"XXX", ClassOf<TcxCalcEditProperties>()},
        {"PlotNumber"},
    });
    view->SetOnDblClick([this](TObject* Sender) { mnuHistogramEditClick(Sender); });
    AddStrataLevel(*this, Owner, view);
}

void TDptCommands::BuildView(TComponent* Owner, TWinControl* Page)
{
    KeepFieldLooks(*dbDongtan, "Dongtan");
    DataSourceDongtan = NewSource(Owner, "DataSourceDongtan", dbDongtan);
    cxGrid3DBTableView1 = AddDBTableView(Owner, Page, "cxGrid3", "cxGrid3DBTableView1", DataSourceDongtan,
                                         Host.ProjectData().GridTableViewStyleSheetQuarnel, &cxGrid3);
    TcxGridDBTableView* view = cxGrid3DBTableView1;
    view->GetDataController()->SetKeyFieldNames("DTNumber");
    view->GetOptionsView()->SetFooter(true);
    view->GetOptionsData()->SetAppending(true);
    // The dataset asks before a hole goes; the grid asks nothing more.
    view->GetOptionsData()->SetDeletingConfirmation(false);
    AddGridColumns(view, {
        {"DTNumber", nullptr, {}, false, skCount, "0个"},
        {"Altitude"},
        {"Depth", nullptr, {}, true, skSum, "0.00m"},
        {"Scale", ClassOf<TcxComboBoxProperties>(), {"1:50", "1:100", "1:200"}},
        // Where the hole is: the window keeps it as its coordinate text.
        {"Coordinate", nullptr, {}, true, skNone, "", "探孔位置"},
        {"TestDate", ClassOf<TcxDateEditProperties>()},
        {"Groundwater"},
        {"TestType", ClassOf<TcxComboBoxProperties>(), DptTestTypes()},
        {"FcInfo"},
    });
    view->SetOnDblClick([this](TObject* Sender) { mnuDongtanEditClick(Sender); });
}
