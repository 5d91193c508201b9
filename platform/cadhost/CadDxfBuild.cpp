/*
 * Turns the groups of DXF records into text and hatch entities and routes finished entities to
 * where they belong. The text and hatch functions keep no state between calls, whereas
 * TDxfDestination remembers whether a block is open or being passed over. Store consults that
 * state, so OpenBlock or PassOver must come before a block's entities and CloseBlock after them.
 * DxfRefusingFailures wraps a whole read and turns standard exceptions into read errors that name
 * the file.
 */
#include "platform/cadhost/CadDxfBuild.h"

#include <cmath>
#include <new>

#include "platform/cadhost/CadDrawing.h"
#include "platform/rtl/DisplayText.h"
#include "platform/rtl/SysUtils.h"

int DxfTextAlignment(int H, int V)
{
    using namespace cadtext;
    // Without a vertical justification, or with H above 2, H itself is the alignment, and a value
    // out of range falls back to taLeft.
    if (V <= 0 || H > 2) return H >= taLeft && H <= taFit ? H : taLeft;
    // Rows run top, middle, bottom while V counts upwards, so V = 2 with H = 1 gives row 1 and
    // taTopLeft + 4.
    const int row = V == 3 ? 0 : V == 2 ? 1 : 2;
    return taTopLeft + row * 3 + std::max(0, H);
}

const char* DxfCodePageName(TDxfCodePage Page)
{
    switch (Page) {
    case TDxfCodePage::Utf8: return "UTF-8";
    case TDxfCodePage::Gbk: return "ANSI_936";
    case TDxfCodePage::Latin1: return "ANSI_1252";
    }
    return "";
}

std::vector<std::unique_ptr<TCadText>> DxfMTextLines(const TDxfMText& M)
{
    std::vector<std::unique_ptr<TCadText>> out;
    std::vector<String> lines = MTextLines(M.Text);
    const double height = M.Height > 0 ? M.Height : 2.5;
    const double spacing = height * 5 / 3 * (M.LineSpacing > 0 ? M.LineSpacing : 1);
    const double rotation = M.DirX != 0 || M.DirY != 0 ? std::atan2(M.DirY, M.DirX) : M.AngleDegrees * M_PI / 180;
    const int attach = M.Attachment >= 1 && M.Attachment <= 9 ? M.Attachment - 1 : 0;
    const int column = attach % 3, row = attach / 3;   // left, centre, right; top, middle, bottom
    // Measured from the first line's top to the last line's foot: three lines of height 3 at
    // factor 1 are 5 apart and make 13. The size is cast before 1 is subtracted, so no lines
    // cannot wrap round.
    const double block = height + spacing * (static_cast<double>(lines.size()) - 1);
    const double top = row == 0 ? 0 : row == 1 ? block / 2 : block;   // the first line's top above the point
    for (size_t i = 0; i < lines.size(); ++i) {
        // A blank line makes no entity but still counts in i, so the lines below it keep their
        // places.
        if (Trim(lines[i]).empty()) continue;
        const double up = top - spacing * static_cast<double>(i);
        auto t = std::make_unique<TCadText>();
        t->Text = std::move(lines[i]);
        t->Height = height;
        t->Rotation = NormalizeAngle(rotation);
        t->StyleName = M.Style.empty() ? String("Standard") : M.Style;
        t->Alignment = cadtext::taTopLeft + column;
        t->InsertionPoint = t->AlignmentPoint = {M.Insertion.x - std::sin(rotation) * up,
                                                 M.Insertion.y + std::cos(rotation) * up, M.Insertion.z};
        out.push_back(std::move(t));
    }
    return out;
}

std::unique_ptr<TCadHatch> DxfHatch(const std::vector<TDxfGroup>& R, const TDxfTextOf& Text, const char*& Why)
{
    constexpr double kRad = M_PI / 180;
    auto h = std::make_unique<TCadHatch>();
    // The same code means different things in different parts of the record, so this state decides
    // how a group is taken. A point (10, 20) met in Head, such as the elevation point, is ignored.
    enum { Head, Path, Edges, Pattern, Seeds } at = Head;
    int paths = 0;
    bool edgeLine = false;
    for (size_t i = 1; i < R.size(); ++i) {
        const int code = R[i].Code;
        const double v = R[i].Number;
        if (code == 5) h->Handle = R[i].Value;
        else if (code == 8) h->Layer = Text(R[i].Value, 8);
        else if (code == 6) h->Linetype = Text(R[i].Value, 6);
        else if (code == 62) h->Color = static_cast<int>(v);
        else if (code == 2 && at == Head) h->PatternName = Text(R[i].Value, 2);
        else if (code == 92) {
            // Bit 2 marks a polyline path. Later paths go back to Head, so their points never join
            // the first outline.
            at = ++paths == 1 ? ((static_cast<long>(v) & 2) ? Path : Edges) : Head;
        } else if (code == 97 && (at == Path || at == Edges)) {
            at = Head;
        } else if (code == 72 && at == Edges) {
            edgeLine = v == 1;
            if (!edgeLine) {
                Why = "only straight boundary edges are read.";
                return nullptr;
            }
        } else if ((code == 10 || code == 20) && (at == Path || (at == Edges && edgeLine))) {
            // A 10 starts a vertex and the 20 after it completes that vertex; a 20 before any 10
            // is dropped.
            if (code == 10) h->Boundary.push_back({v, 0, 0});
            else if (!h->Boundary.empty()) h->Boundary.back().y = v;
        } else if (code == 52 && at == Head) h->PatternAngle = v * kRad;
        else if (code == 41 && at == Head) h->PatternScale = v;
        else if (code == 78) at = Pattern;
        else if (at == Pattern && code == 53) h->PatternLines.push_back({v, 0, 0, 0, 0, {}});
        else if (at == Pattern && !h->PatternLines.empty() && code >= 43 && code <= 46) {
            TCadPatternLine& l = h->PatternLines.back();
            (code == 43 ? l.X : code == 44 ? l.Y : code == 45 ? l.DX : l.DY) = v;
        } else if (at == Pattern && !h->PatternLines.empty() && code == 49) {
            h->PatternLines.back().Dashes.push_back(v);
        } else if (code == 98) at = Seeds;
        else if (at == Seeds && code == 10) h->Seed.x = v;
        else if (at == Seeds && code == 20) h->Seed.y = v;
    }
    // Each straight edge's end is the next edge's start: the starts make the outline.
    if (h->Boundary.size() < 3) {
        Why = "its boundary is no closed outline.";
        return nullptr;
    }
    return h;
}

std::unique_ptr<TCadDrawing> DxfRefusingFailures(const String& FileName,
                                                 const std::function<std::unique_ptr<TCadDrawing>()>& Read)
{
    try {
        return Read();
    } catch (const Exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, from which bad_alloc derives.
        throw EReadError("\"" + Utf8ForDisplay(FileName) + "\" 太大，内存不足，不能读取。");
    } catch (const std::exception& e) {
        throw EReadError("不能读取 \"" + Utf8ForDisplay(FileName) + "\"：" + e.what());
    }
}

void TDxfDestination::OpenBlock(const String& Name, const TCadPoint& Base)
{
    if (Name.empty() || Name[0] == '*' || SameText(Name, "$MODEL_SPACE") || SameText(Name, "$PAPER_SPACE"))
        return PassOver();
    // The pointer stays good while further blocks are added, because the drawing holds each block
    // through a unique_ptr.
    FBlock = &FDrawing.AddBlock(Name, Base);
}

void TDxfDestination::CloseBlock()
{
    FBlock = nullptr;
    FSkipping = false;
}

void TDxfDestination::PassOver()
{
    FBlock = nullptr;
    FSkipping = true;
}

void TDxfDestination::Store(std::unique_ptr<TCadEntity> E)
{
    // Must be tested first: PassOver also clears FBlock, so a skipped block's entities would
    // otherwise land in model space. Only CloseBlock ends the skipping; OpenBlock does not.
    if (FSkipping) return;
    if (FBlock)
        FDrawing.AddToBlock(*FBlock, std::move(E));
    else
        FDrawing.AddRead(std::move(E));
}
