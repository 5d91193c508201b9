// Boreholes marked in the linked drawing from a text file: a circle at each
// position, its name and elevation beside it and a leader line. The whole
// file is read first; a file that cannot be read draws nothing, and a
// drawing call that fails takes back what the command drew.
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/MainHost.h"
#include "app/Quietly.h"
#include "app/Shared.h"
#include "cad/CadLink.h"
#include "cad/SectionSheet.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Excerpt.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Beyond this a number is no coordinate of a drawing.
constexpr double kLargestCoordinate = 1e12;

struct TBoreholeMark {
    double X = 0, Y = 0, H = 0;
    String Name;
};

// Records of three numbers and a name: numbers stand apart by blanks or line
// breaks; the name is the rest of the line after the third number, less
// the one separator before it. Blank lines at the end add no record. Every
// line ends with a line end.
std::vector<TBoreholeMark> ReadBoreholeMarks(const String& FileName)
{
    std::string bytes;
    {
        TFileStream file(FileName, fmOpenRead);
        // A line a borehole: anything near this size is no such file.
        constexpr int64_t kMaxBytes = 16 * 1024 * 1024;
        if (file.GetSize() > kMaxBytes)
            throw EReadError("钻孔文件 " + FileName + " 太大，不是钻孔坐标文件");
        bytes.resize(static_cast<size_t>(file.GetSize()));
        if (!bytes.empty()) file.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Every line of such a file ends with its line end: a last line without
    // one is where the file was cut, and its record may have lost digits.
    if (!bytes.empty() && bytes.back() != '\n')
        throw EReadError("钻孔文件 " + FileName + " 第 " + IntToStr(int(std::count(bytes.begin(), bytes.end(), '\n')) + 1) +
                         " 行：文件在这一行的行尾之前结束，文件不完整");
    // NUL bytes belong to no text: a name would carry them into the drawing unseen.
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos)
        throw EReadError("钻孔文件 " + FileName + " 第 " +
                         IntToStr(int(std::count(bytes.begin(), bytes.begin() + nul, '\n')) + 1) + " 行：含有空字符（NUL）");
    String text;
    try {
        text = GbkToUtf8(bytes);
    } catch (const Exception& E) {
        throw EReadError("钻孔文件 " + FileName + " 不是 GBK 文本");
    }
    std::vector<TBoreholeMark> marks;
    size_t at = 0;
    int line = 1;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    auto skipBlanks = [&] {
        while (at < text.size() && isBlank(text[at])) {
            if (text[at] == '\n') ++line;
            ++at;
        }
    };
    auto number = [&]() {
        skipBlanks();
        const size_t start = at;
        while (at < text.size() && !isBlank(text[at])) ++at;
        const String token = text.substr(start, at - start);
        double value = 0;
        // Drawing coordinates and elevations: an infinite or absurdly large
        // one would put the mark nowhere anyone can see.
        if (token.empty() || !TryStrToFloat(token, value) || !std::isfinite(value) || std::fabs(value) > kLargestCoordinate)
            throw EReadError("钻孔文件 " + FileName + " 第 " + IntToStr(line) + " 行：" +
                             (token.empty() ? String("缺少数字") : "“" + Excerpt(token) + "”不是可用的数字"));
        return value;
    };
    for (;;) {
        skipBlanks();
        if (at >= text.size()) break;
        TBoreholeMark m;
        m.X = number();
        m.Y = number();
        m.H = number();
        size_t end = text.find('\n', at);
        if (end == String::npos) end = text.size();
        String rest = text.substr(at, end - at);
        if (!rest.empty() && rest.back() == '\r') rest.pop_back();
        m.Name = rest.empty() ? rest : rest.substr(1);
        at = end;
        marks.push_back(std::move(m));
    }
    if (marks.empty()) throw EReadError("钻孔文件 " + FileName + " 中没有钻孔，什么也没有绘制");
    return marks;
}

}  // namespace

void TCadLink::N26Click(TObject*)
{
    if (!CadLinked || VarIsEmpty(CadDocument)) {
        Host.MsgBox("与 AutoCAD 失去链接！", 'E');
        return;
    }
    Host.MsgBox("文件格式：CAD坐标系的X，Y，H，编号", 'I');
    if (!OpenDialog1) {
        OpenDialog1 = new TOpenDialog(FOwner);
        OpenDialog1->Title = "打开文本文件";
        OpenDialog1->Filter = "纯文本格式(*.txt)|*.txt";
        OpenDialog1->DefaultExt = "txt";
    }
    if (!OpenDialog1->Execute()) return;
    try {
        const std::vector<TBoreholeMark> marks = ReadBoreholeMarks(OpenDialog1->FileName);
        TSectionSheet sheet(CadDocument);
        std::vector<Variant> drawn;
        auto takeBack = guard::on_failure([&] {
            for (Variant& e : drawn) Quietly([&] { e.Call("Delete"); });
        });
        for (const TBoreholeMark& m : marks) {
            drawn.push_back(sheet.ModelSpace.Call("AddCircle", {TSectionSheet::Point(m.X, m.Y), 1.0}));
            drawn.push_back(sheet.Text(m.Name, m.X + 7, m.Y + 1.5, 2, txMiddleCenter));
            drawn.push_back(sheet.Text(FormatFloat("0.00", m.H), m.X + 7, m.Y - 1.5, 2, txMiddleCenter));
            drawn.push_back(sheet.Line(m.X + 2, m.Y, m.X + 12, m.Y));
        }
    } catch (const EReadError& E) {
        // A file refused: nothing was drawn, and the box says which file and where.
        Host.MsgBox(E.Message, 'E');
        return;
    } catch (const Exception& E) {
        Application->ShowException(E);
        return;
    }
    Host.MsgBox("绘图完成！", 'I');
}
