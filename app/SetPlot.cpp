// The plot wizard's rules.
#include "app/SetPlot.h"

#include "app/Shared.h"
#include "dao/DaoTable.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"

// Settings is kept as a reference, so the caller's object must outlive the wizard. The table has
// to be open before DclToVar, which also writes its rows into the settings.
TSetPlotWizard::TSetPlotWizard(TComponent* Owner, TDaoDatabase* Database, TPlotSettings& Settings)
    : Settings(Settings)
{
    tabCustomTable = new TDaoTable(Owner);
    tabCustomTable->SetDatabase(Database);
    tabCustomTable->SetTableName("CustomTable");
    tabCustomTable->Open();
    DclToVar();
}

TSetPlotWizard::~TSetPlotWizard()
{
    // The table is freed here although it has an Owner, so the wizard must go before that owner
    // does.
    delete tabCustomTable;
}

void TSetPlotWizard::WriteCustomTableImage()
{
    if (!Settings.CustomTable) Settings.CustomTable = std::make_unique<TMemoryStream>();
    // Each write replaces the image: the saved blob must not grow with every save.
    Settings.CustomTable->Clear();
    tabCustomTable->WriteTableStream(Settings.CustomTable.get());
}

void TSetPlotWizard::DclToVar()
{
    const TSetPlotValues& v = Values;
    Settings.Info.ScaleXIndex = v.comboxScaleX;
    Settings.Info.ScaleYIndex = v.comboxScaleY;
    // An index outside 0 to 8, such as -1 for no choice, gives an empty scale text, while the
    // index itself is stored as it is.
    Settings.Info.ScaleX = v.comboxScaleX >= 0 && v.comboxScaleX < 9 ? ScaleTexts[v.comboxScaleX] : "";
    Settings.Info.ScaleY = v.comboxScaleY >= 0 && v.comboxScaleY < 9 ? ScaleTexts[v.comboxScaleY] : "";
    Settings.Info.AddDepth = v.spinAddDepth;
    Settings.Info.DimTextSpaceL = v.spinDimTextSpaceL;
    Settings.Info.PlotZKRQD = v.chkPlotZKRQD;
    Settings.Info.PlotZKTest = v.chkPlotZKTest;
    Settings.Info.PlotOverturn = v.chkPlotOverturn;
    Settings.Info.PlotStake = v.chkPlotStake;
    Settings.Info.LeftStartStake = v.edtLeftStartStake;
    Settings.Info.PlotStyle = v.rdoPlotStyle;
    Settings.Info.AddStart = v.edtAddStart;
    Settings.Info.AddEnd = v.edtAddEnd;
    WriteCustomTableImage();
}

void TSetPlotWizard::VarToDcl()
{
    TSetPlotValues& v = Values;
    v.comboxScaleX = Settings.Info.ScaleXIndex;
    v.comboxScaleY = Settings.Info.ScaleYIndex;
    v.spinAddDepth = Settings.Info.AddDepth;
    v.spinDimTextSpaceL = Settings.Info.DimTextSpaceL;
    v.chkPlotZKRQD = Settings.Info.PlotZKRQD;
    v.chkPlotZKTest = Settings.Info.PlotZKTest;
    v.chkPlotOverturn = Settings.Info.PlotOverturn;
    v.chkPlotStake = Settings.Info.PlotStake;
    v.edtLeftStartStake = Settings.Info.LeftStartStake;
    v.rdoPlotStyle = Settings.Info.PlotStyle;
    v.edtAddStart = Settings.Info.AddStart;
    v.edtAddEnd = Settings.Info.AddEnd;
    // The enabled state of the start stake is not a setting; it is worked out again from the check
    // box value just copied.
    chkPlotStakeClick();
}

bool TSetPlotWizard::CheckStratumAttitude(const String& Text)
{
    const String text = Trim(Text);
    if (text.empty()) return false;
    // The range from '.' to '9' holds the point, the slash and the digits, so signs and inner
    // spaces fail here. A point passes but fails later as a whole number: 120.5/35 is refused,
    // 120/35 gives 120 and 35.
    for (char c : text)
        if (c < '.' || c > '9') return false;
    // Exactly one slash is allowed; an empty side, as in /35, then fails the number conversion.
    const size_t slash = text.find('/');
    if (slash == String::npos || text.find('/', slash + 1) != String::npos) return false;
    int direction = 0, dip = 0;
    if (!TryStrToInt(text.substr(0, slash), direction) || !TryStrToInt(text.substr(slash + 1), dip)) return false;
    // Both limits are included: 360/90 is accepted, 361/45 is not.
    if (direction < 0 || direction > 360 || dip < 0 || dip > 90) return false;
    Settings.Info.DipDirection = direction;
    Settings.Info.DipAngle = dip;
    return true;
}

bool TSetPlotWizard::butOKClick()
{
    // The check comes before DclToVar, so a wrong attitude leaves all the settings unchanged, not
    // just the two angles.
    if (!CheckStratumAttitude(Values.edtStratum)) {
        NoticeBox("错误的岩层产状数据，请检查其格式是否正确！", 'E');
        return false;
    }
    DclToVar();
    return true;
}

void TSetPlotWizard::comboxScaleXClick()
{
    // One spacing for each scale index: index 3 gives 100. With no scale chosen the spacing stays
    // as it was.
    static const int spacings[9] = {25, 25, 50, 100, 200, 500, 1000, 2000, 5000};
    if (Values.comboxScaleX >= 0 && Values.comboxScaleX < 9) Values.spinDimTextSpaceL = spacings[Values.comboxScaleX];
}

void TSetPlotWizard::chkPlotStakeClick()
{
    Values.edtLeftStartStakeEnabled = Values.chkPlotStake;
}
