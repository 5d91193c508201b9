// The survey text-file import: one point per line in one of three layouts.
#include <algorithm>
#include <cctype>

#include "app/MainHandlers.h"
#include "app/ProgramDialogs.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Streams.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Excerpt.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuard.h"
#include "section/PointTable.h"
#include "section/SectionPoint.h"

namespace {

// One line of a survey file: three numbers and the note after them (with
// the separator in front of it).
struct TSurveyLine {
    double A = 0, B = 0, H = 0;
    String Note;
};

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Reads the three numbers of a line; false when they are not there.
bool ParseSurveyLine(const String& Line, TSurveyLine& Out)
{
    size_t i = 0;
    double* slots[] = {&Out.A, &Out.B, &Out.H};
    for (double* slot : slots) {
        while (i < Line.size() && IsSeparator(Line[i])) ++i;
        const size_t start = i;
        while (i < Line.size() && !IsSeparator(Line[i])) ++i;
        if (start == i) return false;
        double v = 0;
        if (!TryStrToFloat(WithDecimalPoint(Line.substr(start, i - start)), v) || !std::isfinite(v)) return false;
        *slot = v;
    }
    Out.Note = Line.substr(i);
    return true;
}

}  // namespace

void TfrmMain::InportDataFormCreate()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(OptionsKey, false) && reg.ValueExists("InportDataPath")) {
        const String folder = reg.ReadString("InportDataPath");
        InportDataInitialDir = DirectoryExists(folder) ? folder : ProgramInfo.Path;
    }
}

void TfrmMain::mnuInportDataClick(TObject*)
{
    if (ProgramDialogs().InportData(*this) == mrOk && !InportDataFileName.empty()) {
        if (PointCount() == 0 || ConfirmBox("导入外部的数据文件将会删除当前的所有数据，要继续吗？\r\r请注意选择正确的数据格式！") != IDNO) {
            ReadInportData(InportDataFileName, InportDataLayout);
            TRegistry reg;
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            if (reg.OpenKey(OptionsKey, false))
                reg.WriteString("InportDataPath", IncludeTrailingPathDelimiter(ExtractFileDir(InportDataFileName)));
        }
    }
    UpdateCommandState();
}

namespace {

// A refusal of a survey file, naming the file and the line (0: the file as a whole).
[[noreturn]] void SurveyFault(const String& FileName, int Line, const String& Why)
{
    throw EReadError("文件：" + FileName + "\r" + (Line > 0 ? "第 " + IntToStr(Line) + " 行：" : String()) + Why);
}

}  // namespace

String TfrmMain::ReadSurveyText(const String& FileName)
{
    TFileStream file(FileName, fmOpenRead);
    // A survey file holds a point a line; anything near this size is not
    // one, and is refused before its bytes are taken into memory.
    constexpr int64_t kMaxSurveyFileBytes = 16 * 1024 * 1024;
    if (file.GetSize() > kMaxSurveyFileBytes) SurveyFault(FileName, 0, "文件太大，不是测量数据文件");
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    if (!bytes.empty()) file.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // NUL bytes belong to no text: a note would keep them unseen.
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
        SurveyFault(FileName, int(std::count(bytes.begin(), bytes.begin() + nul, '\n')) + 1, "含有空字符（NUL）");
    try {
        return GbkToUtf8(bytes);
    } catch (const EConvertError&) {
        // The line that is no GBK text, for the message.
        int line = 1;
        for (size_t at = 0; at < bytes.size(); ++line) {
            size_t end = bytes.find('\n', at);
            if (end == std::string::npos) end = bytes.size();
            try {
                GbkToUtf8(bytes.substr(at, end - at));
            } catch (const EConvertError&) {
                SurveyFault(FileName, line, "不是 GBK 文本");
            }
            at = end + 1;
        }
        throw;
    }
}

bool TfrmMain::ReadInportData(const String& FileName, int Layout)
{
    TCursorScope hourglass(crHourGlass);
    // The whole file is read and checked first; the table changes in one
    // transaction, so a bad file leaves the working section as it was.
    std::vector<TSurveyLine> lines;
    try {
        const String text = ReadSurveyText(FileName);
        size_t start = 0;
        bool first = true;
        for (int number = 1; start < text.size(); ++number) {
            size_t end = text.find('\n', start);
            // Every line of a survey file ends with its line end: a last line
            // without one is where the file was cut, perhaps inside a number.
            if (end == String::npos) SurveyFault(FileName, number, "文件在这一行的行尾之前结束，文件不完整");
            String line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const bool origin = first && Layout == 2;
            if (Trim(line).empty() && !origin) continue;
            first = false;
            TSurveyLine l;
            if (!ParseSurveyLine(line, l)) SurveyFault(FileName, number, "“" + Excerpt(line) + "”不是三个数加备注");
            if (!origin && l.A == 0 && l.B == 0 && l.H == 0) continue;
            lines.push_back(l);
        }
        // Importing replaces every point: a file that gives none would only delete them.
        if (lines.empty()) SurveyFault(FileName, 0, "文件中没有可读的测点");
    } catch (const Exception& e) {
        NoticeBox("文件读取错误，请检查数据源的正确性!\r\r" + e.Message, 'I');
        return false;
    }
    // Closed before the controls are held back: the grid reads the points
    // imported once, when the table shows again (held back while open, it
    // would read them for the open and again for the change).
    tableData->Close();
    tableData->DisableControls();
    auto follow = guard::on_exit([this] { tableData->EnableControls(); });
    try {
        DB()->BeginTrans();
        auto rollback = guard::on_failure([this] {
            CancelPointEdit();
            RollbackQuietly(*DB());
        });
        dbQuery->ExecSQL("DELETE  * FROM GetPoint");
        tableData->SetSortedByText("ID");
        tableData->Open();
        double prevDist = 0, prevAzimuth = 0, x0 = 0, y0 = 0;
        int counter = 0;
        for (const TSurveyLine& l : lines) {
            ++counter;
            // Each point is given the columns its layout knows; the others stay empty.
            TSectionPoint p;
            TPointTableColumns given{pcID, pcH, pcMemo};
            p.ID = counter;
            String note = l.Note;
            double a = l.A;
            if (Layout == 2 && counter == 1) {
                x0 = l.A;
                y0 = l.B;
                p.X = l.A;
                p.Y = l.B;
                p.Space = p.Dist = 0;
                given += {pcX, pcY, pcSpace, pcDist};
                prevDist = prevAzimuth = 0;
            } else {
                double dist = 0, space = 0;
                if (Layout == 0) {
                    dist = l.B;
                    space = dist - prevDist;
                    if (!note.empty()) note.erase(0, 1);
                } else if (Layout == 1) {
                    space = l.B;
                    dist = space + prevDist;
                } else {
                    dist = PointDistance(x0, l.A, y0, l.B);
                    space = dist - prevDist;
                    a = PointAzimuth(x0, y0, l.A, l.B);
                    p.X = l.A;
                    p.Y = l.B;
                    given += {pcX, pcY};
                }
                p.Dist = dist;
                p.Space = space;
                p.SectionAngle = a;
                p.Angle = AzimuthToBearing(a, FPrecision);
                // The first direction after the origin only sets the
                // reference: a straight line has no turning point.
                const bool reference = Layout == 2 && counter == 2;
                const bool turns = !reference && CompareValue(a, prevAzimuth, FPrecision.AngleResolution) != 0;
                p.PointType = turns ? "转点" : "地形点";
                given += {pcDist, pcSpace, pcSectionAngle, pcAngle, pcPointType};
                prevDist = dist;
                prevAzimuth = a;
            }
            p.H = l.H;
            p.Memo = note;
            if (!Trim(note).empty()) {
                p.PointType = AnsiUpperCase(note).find("ZK") != String::npos ? "钻孔位置" : "特殊点";
                given += pcPointType;
            }
            tableData->Append();
            TPointFields(*tableData, given).Write(p);
            tableData->Post();
        }
        if (!lines.empty()) {
            const TPointFields typed(*tableData, {pcPointType});
            TSectionPoint end;
            tableData->First();
            tableData->Edit();
            end.PointType = "起点";
            typed.Write(end);
            tableData->Post();
            tableData->Last();
            tableData->Edit();
            end.PointType = "终点";
            typed.Write(end);
            tableData->Post();
        }
        DB()->CommitTrans();
    } catch (const Exception&) {
        ReopenPointsBy(*tableData, "ID");
        NoticeBox("文件读取错误，请检查数据源的正确性!", 'I');
        return false;
    }
    OpenSection.Modified = true;
    SortData();
    return true;
}
