// The borehole commands: enabling, clearing all boreholes, the borehole
// list, the borehole-log command with its two layouts, and opening the
// boreholes for their view.
#include "boreholes/BoreholeCommands.h"

#include <cmath>
#include <memory>

#include "app/MainHost.h"
#include "app/Shared.h"
#include "app/dbMd.h"
#include "boreholes/BoreholeChecks.h"
#include "boreholes/BoreholeData.h"
#include "boreholes/BoreholeFields.h"
#include "boreholes/BoreholeRecord.h"
#include "boreholes/LogScript.h"
#include "boreholes/UnitHistogramSelectPlotStyle.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Forms.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

double F(TDaoTable& t, const char* Name) { return t.FieldByName(Name)->GetAsFloat(); }
String S(TDaoTable& t, const char* Name) { return t.FieldByName(Name)->GetAsString(); }

bool IsNumber(const String& Text) { return IsNumberText(Text); }

}  // namespace

TBoreholeCommands::TBoreholeCommands(TMainHost& AHost) : Host(AHost) {}

TBoreholeCommands::~TBoreholeCommands() = default;

// Switches the items that need an existing borehole. Adding, importing and clearing all are not
// touched here. Nothing calls this by itself when the table changes, so code that adds or removes
// boreholes has to call it afterwards.
void TBoreholeCommands::UpdateBoreholeCommands()
{
    const bool any = Host.ProjectData().dbBasic->GetActive() && !Host.ProjectData().dbBasic->IsEmpty();
    for (TCommandItem* item : {&nbHistogramDel, &nbHistogramEdit, &nbHistogramCalc, &nbHistogramPlotCAD, &mnuHistogramDel,
                               &mnuHistogramEdit, &mnuHistogramCalc, &mnuHistogramPlot})
        item->SetEnabled(any);
}

void TBoreholeCommands::mnuHistogramClearAllClick(TObject*)
{
    if (Host.AskYesNo("警告！\r\r确定要清除当前钻孔的所有相关数据吗？") != IDYES) return;
    try {
        // One transaction: a failure part-way leaves every table as it was,
        // so no detail rows outlive their borehole for a later borehole of
        // that number to inherit.
        Host.ProjectData().DB->BeginTrans();
        // Set only after BeginTrans has succeeded, so a transaction that never began is not rolled
        // back. It acts when an exception leaves the block, a failing commit included, before the
        // handler below shows its message.
        auto rollback = guard::on_failure([this] { Host.ProjectData().DB->RollbackTrans(); });
        TDaoTable& query = Host.StatementQuery();
        for (const char* sql : {"Delete * from Histogram", "Delete * From dbBedInfo", "Delete * From dbHydrology",
                                "Delete * From dbRQD", "Delete * From dbSample", "Delete * From dbSPT"}) {
            query.Close();
            query.ExecSQL(sql);
        }
        Host.ProjectData().DB->CommitTrans();
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法清除钻孔数据！\r\r描述：" + e.Message, 'E');
    }
    // The statements removed rows behind the open table's back, so it would go on showing them
    // until it is read again. This stands after the handler and so runs after a failure too.
    Quietly([this] { Reread(*Host.ProjectData().dbBasic); });
    UpdateBoreholeCommands();
}

// Writes one line per borehole, the number and the depth with a tab between them. The lines are
// gathered first, so a failing query leaves no half-written file. The query names no order, so
// none can be relied on.
void TBoreholeCommands::mnuHistogramCalcClick(TObject*)
{
    std::vector<String> lines;
    try {
        EachRow(Host.ProjectData().DB, "Select ZKNumber, Depth From Histogram",
                [&](TDaoTable& t) { lines.push_back(S(t, "ZKNumber") + "\t" + FloatToStr(F(t, "Depth"))); });
        SaveScriptFile(lines, Host.ProjectFolder() + "/钻孔统计.Txt");
    } catch (const Exception& e) {
        Host.MsgBox("错误：无法保存钻孔统计文件！\r\r描述：" + e.Message, 'E');
    }
}

namespace {

// The current borehole with its detail rows, in the orders the log reads them.
TBoreholeLog ReadCurrentBorehole(const TMainHost& Host, const TStringList* RockSoilNames)
{
    TBoreholeLog log;
    log.Header = ReadBoreholeHeader(*Host.ProjectData().dbBasic);
    // Must follow the header: this call gets only the database and the log, so the header is what
    // tells it which borehole's rows to read.
    ReadBoreholeDetails(Host.ProjectData().DB, log);
    const TrecWorkInfo& Texts = Host.ProjectTexts();
    log.WorkInfo = {Texts.Text1, Texts.Text2, Texts.Text3, Texts.Text4, Texts.Text5, Texts.Text6};
    // Without a list of names the log is still built, with RockSoilNames left empty.
    if (RockSoilNames)
        for (int i = 0; i < RockSoilNames->GetCount(); ++i) log.RockSoilNames.push_back(RockSoilNames->Get(i));
    log.AppPath = Host.Program().Path;
    log.WorkDir = Host.ProjectFolder();
    log.IsNumberText = IsNumber;
    return log;
}

}  // namespace

// The data checks come before anything is touched on disk, so a borehole that fails them keeps its
// existing drawing. Each question answered with anything but yes ends the command without writing
// a script.
void TBoreholeCommands::PlotLog(TLogLayout Layout)
{
    const bool sl = Layout == TLogLayout::SL;
    // Chosen outside the try block so that the handler at the end can still show it.
    const String failure = sl ? "无法生成正确的SL73.2-95标准柱状图文件脚本，请检查数据的正确！"
                              : "无法生成正确的DL/T 5127-2001标准柱状图文件脚本，请检查数据的正确！";
    try {
        TBoreholeLog log = ReadCurrentBorehole(Host, RockSoilNames.get());
        TBoreholeCheck check = CheckBorehole(log);
        if (!check.Message.empty()) {
            Host.MsgBox(check.Message, 'E');
            return;
        }
        const String number = log.Header.ZKNumber;
        // The script asks for a .dwg, but the drawing program writes the
        // drawing as DXF under the .dxf name: that is the file already there.
        const String drawing = Host.ProjectFolder() + "/" + number + "工程地质柱状图.dxf";
        if (FileExists(drawing)) {
            if (Host.AskYesNo("钻孔:" + number + "\r\r的工程地质柱状图DWG文件已经存在，确定要重新绘制吗？") != IDYES) return;
            if (std::remove(drawing.c_str()) != 0) {
                Host.MsgBox("钻孔:" + number + "\r\r的工程地质柱状图DWG文件正在使用中，无法覆盖!\r\r请关闭后重新绘制", 'E');
                return;
            }
        }
        log.ScaleFactor = check.ScaleFactor;
        log.LogDepth = check.LogDepth;
        const double length = log.Header.Depth * check.ScaleFactor;
        int stretch = 0;
        // At 1:100 the factor is 10: a hole of 30 m is 300 units long, fits either frame and
        // leaves stretch at 0. A hole of 40 m gives 400, so the user is asked and stretch becomes
        // 400.
        if (length > (sl ? 322 : 332)) {
            if (Host.AskYesNo("绘制出的钻孔柱状图将超出 A3 图框，建议更改绘图比例\r\r是/否 要强制程序绘图？") != IDYES) return;
            // Rounds to the nearest whole unit, halves going to the even one in the default mode:
            // 66.5 m at 1:200 is 332.5 and gives 332.
            stretch = static_cast<int>(std::nearbyint(length));
        }
        std::vector<String> pairs = check.Pairs, lines;
        String message = BuildLogScript(Layout, log, stretch, pairs, lines);
        // BuildLogScript reports trouble as text. Returning here keeps an incomplete script from
        // being saved.
        if (!message.empty()) {
            Host.MsgBox(message, 'E');
            return;
        }
        SaveScriptFile(lines, ScriptFolder() + "钻孔柱状图脚本文件（Histogram）.scr");
        // The folder the script was written to, not the program's: that may be read-only.
        String folder = ScriptFolder();
        // ScriptFolder ends in a slash, as the file name is appended to it directly above. The DL
        // message shows the folder without it, but a lone "/" stays as it is.
        if (!sl && folder.size() > 1 && folder.back() == '/') folder.pop_back();
        Host.MsgBox(String(sl ? "成功生成SL73.2-95标准的柱状图脚本！" : "成功生成DL/T 5127-2001标准的柱状图脚本！") +
                   "\r\r请在AutoCAD中运行:钻孔柱状图脚本文件（Histogram）.scr\r\r文件所在目录:" + folder,
               'I');
    } catch (const Exception&) {
        Host.MsgBox(failure, 'I');
    }
}

void TBoreholeCommands::mnuHistogramPlotClick(TObject*)
{
    // Asked again here because the menu items follow the data only when UpdateBoreholeCommands
    // runs.
    if (!Host.ProjectData().dbBasic->GetActive() || Host.ProjectData().dbBasic->IsEmpty()) {
        Host.MsgBox("当前没有可供绘图的钻孔数据！", 'I');
        return;
    }
    // The chooser is freed on every way out, the early return after a cancel included.
    std::unique_ptr<TfrmHistogramSelectPlotStyle> chooser(new TfrmHistogramSelectPlotStyle(Application));
    if (chooser->ShowModal() != mrOk) return;
    switch (chooser->ChosenStyle()) {
    case 0: PlotLog(TLogLayout::SL); break;
    case 1: PlotLog(TLogLayout::DL); break;
    default:
        Host.MsgBox("提示：无法绘制此类格式的柱状图！\r\r此格式的柱状图正在开发之中，请留意作者网站上的新版本。", 'I');
        break;
    }
}

// May be called repeatedly: tables already open are left alone and keep their position, while the
// controls are enabled each time.
void TBoreholeCommands::OpenView()
{
    if (!Host.ProjectData().dbBasic->GetActive()) OpenWithLooks(*Host.ProjectData().dbBasic);
    Host.ProjectData().dbBasic->EnableControls();
    if (!Host.ProjectData().QueryBedInfo->GetActive()) OpenWithLooks(*Host.ProjectData().QueryBedInfo);
}
