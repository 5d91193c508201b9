// The plot wizard's rules.
#include "app/SetPlot.h"

#include "app/Shared.h"
#include "dao/DaoTable.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"

TSetPlotWizard::TSetPlotWizard(TComponent* Owner, TDaoDatabase* Database)
{
    tabCustomTable = new TDaoTable(Owner);
    tabCustomTable->SetDatabase(Database);
    tabCustomTable->SetTableName("CustomTable");
    tabCustomTable->Open();
    DclToVar();
}

TSetPlotWizard::~TSetPlotWizard()
{
    delete tabCustomTable;
}

void TSetPlotWizard::WriteCustomTableImage()
{
    if (!CustomTableStream) CustomTableStream = std::make_unique<TMemoryStream>();
    // Each write replaces the image: the saved blob must not grow with every save.
    CustomTableStream->Clear();
    tabCustomTable->WriteTableStream(CustomTableStream.get());
}

void TSetPlotWizard::DclToVar()
{
    const TSetPlotValues& v = Values;
    SetPlotInfo.ScaleXIndex = v.comboxScaleX;
    SetPlotInfo.ScaleYIndex = v.comboxScaleY;
    SetPlotInfo.ScaleX = v.comboxScaleX >= 0 && v.comboxScaleX < 9 ? ScaleTexts[v.comboxScaleX] : "";
    SetPlotInfo.ScaleY = v.comboxScaleY >= 0 && v.comboxScaleY < 9 ? ScaleTexts[v.comboxScaleY] : "";
    SetPlotInfo.AddDepth = v.spinAddDepth;
    SetPlotInfo.DimTextSpaceL = v.spinDimTextSpaceL;
    SetPlotInfo.PlotZKRQD = v.chkPlotZKRQD;
    SetPlotInfo.PlotZKTest = v.chkPlotZKTest;
    SetPlotInfo.PlotOverturn = v.chkPlotOverturn;
    SetPlotInfo.PlotStake = v.chkPlotStake;
    SetPlotInfo.LeftStartStake = v.edtLeftStartStake;
    SetPlotInfo.PlotStyle = v.rdoPlotStyle;
    SetPlotInfo.AddStart = v.edtAddStart;
    SetPlotInfo.AddEnd = v.edtAddEnd;
    WriteCustomTableImage();
}

void TSetPlotWizard::VarToDcl()
{
    TSetPlotValues& v = Values;
    v.comboxScaleX = SetPlotInfo.ScaleXIndex;
    v.comboxScaleY = SetPlotInfo.ScaleYIndex;
    v.spinAddDepth = SetPlotInfo.AddDepth;
    v.spinDimTextSpaceL = SetPlotInfo.DimTextSpaceL;
    v.chkPlotZKRQD = SetPlotInfo.PlotZKRQD;
    v.chkPlotZKTest = SetPlotInfo.PlotZKTest;
    v.chkPlotOverturn = SetPlotInfo.PlotOverturn;
    v.chkPlotStake = SetPlotInfo.PlotStake;
    v.edtLeftStartStake = SetPlotInfo.LeftStartStake;
    v.rdoPlotStyle = SetPlotInfo.PlotStyle;
    v.edtAddStart = SetPlotInfo.AddStart;
    v.edtAddEnd = SetPlotInfo.AddEnd;
    chkPlotStakeClick();
}

bool TSetPlotWizard::CheckStratumAttitude(const String& Text)
{
    const String text = Trim(Text);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '.' || c > '9') return false;
    const size_t slash = text.find('/');
    if (slash == String::npos || text.find('/', slash + 1) != String::npos) return false;
    int direction = 0, dip = 0;
    if (!TryStrToInt(text.substr(0, slash), direction) || !TryStrToInt(text.substr(slash + 1), dip)) return false;
    if (direction < 0 || direction > 360 || dip < 0 || dip > 90) return false;
    SetPlotInfo.DipDirection = direction;
    SetPlotInfo.DipAngle = dip;
    return true;
}

bool TSetPlotWizard::butOKClick()
{
    if (!CheckStratumAttitude(Values.edtStratum)) {
        NoticeBox("错误的岩层产状数据，请检查其格式是否正确！", 'E');
        return false;
    }
    DclToVar();
    return true;
}

void TSetPlotWizard::comboxScaleXClick()
{
    static const int spacings[9] = {25, 25, 50, 100, 200, 500, 1000, 2000, 5000};
    if (Values.comboxScaleX >= 0 && Values.comboxScaleX < 9) Values.spinDimTextSpaceL = spacings[Values.comboxScaleX];
}

void TSetPlotWizard::chkPlotStakeClick()
{
    Values.edtLeftStartStakeEnabled = Values.chkPlotStake;
}
