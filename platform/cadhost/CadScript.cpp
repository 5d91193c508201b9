// The script runner. Prompts, in the order each command asks them:
//
// NEW      template file ("." or an empty answer: a drawing without one)
// PLINE    start point; then points, W (start width, end width), C (close);
//          an empty answer ends it
// LINE     points; an empty answer ends it
// TEXT     start point, or S (style name) and J (TL TC TR ML MC MR BL BC BR,
//          C M R) first; height (not asked when the style fixes one);
//          rotation angle; the text (the rest of the line; empty: no text)
// INSERT   block name, insertion point, X scale, Y scale (empty: as X),
//          rotation angle
// BHATCH   internal points, or P (pattern name, scale, angle) first; an
//          empty answer ends it
// LAYER    S (name), ON (names), OFF (names; the current layer asks first);
//          an empty answer ends it
// STRETCH  C (two corners) for each crossing window, an empty answer ends
//          them; base point (or D); second point (empty: the base point is
//          the displacement)
// ZOOM     E, W (two corners), a point (the first corner), a scale factor
// OSNAP    the running object snaps, a list by commas (kept; typed points
//          are never snapped)
// DIMALIGNED  first and second extension line origins; T (the text) and
//          the dimension line location
// SAVEAS   file format (empty: the default), file name
//
// Points: "x,y" or "x,y,z"; "@dx,dy" from the last point; "d<a" and
// "@d<a" by distance and angle in degrees; "@" the last point itself.

#include "platform/cadhost/CadScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadHatch.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/DisplayText.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// Angles are typed and remembered in degrees; they become radians only where a sine or cosine is
// taken or an entity stores its rotation.
constexpr double kRadiansPerDeg = M_PI / 180;
// A script the program writes is a few hundred kilobytes at most.
constexpr std::streamoff kMaxScriptFile = 64 << 20;
// Coordinates and sizes beyond this are no drawing's.
constexpr double kMaxNumber = 1e15;
// Strokes one hatch may have; a denser pattern is refused.
constexpr size_t kMaxStrokes = 200000;
// Block references inside blocks deeper than this are a cycle.
constexpr int kMaxBlockDepth = 8;
// Pieces a boundary search looks at; more in view is a drawing to zoom into first.
constexpr size_t kMaxBoundaryPieces = 50000;

// One command line with the place it came from, so that a message can name it. Number counts from
// 1 within its Source; pieces cut out of one file line at a carriage return share its number.
// FromFile also decides whether SCRIPT may be used on the line (see Commands).
struct TLine {
    String Text;
    int Number = 0;
    std::shared_ptr<const String> Source;
    bool FromFile = false;
};

// A name in a message, as the person is shown it (a GBK file name as its characters).
String Quoted(const String& S) { return "\"" + Utf8ForDisplay(S) + "\""; }

// How a script file's bytes are text. People write scripts in UTF-8, the
// program writes them in GBK; the choice is made once for the whole file, as
// a careful text editor makes it: a UTF-8 byte-order mark means UTF-8 (the
// mark is no part of the first command); a file that is well-formed UTF-8
// throughout and holds bytes above ASCII is UTF-8, since GBK text of more than
// a character or two almost never is; anything else is GBK.
enum class TScriptEncoding { Utf8, Gbk };

// Changes Bytes: a leading mark is cut off, so this has to run before the text is split. Text that
// is ASCII throughout comes back as Gbk, which makes no difference to it, since ASCII bytes mean
// the same in both encodings.
TScriptEncoding DecideEncoding(std::string& Bytes)
{
    static const std::string kMark = "\xEF\xBB\xBF";
    if (Bytes.compare(0, kMark.size(), kMark) == 0) {
        Bytes.erase(0, kMark.size());
        return TScriptEncoding::Utf8;
    }
    const bool ascii = std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && rtl_utf8::WellFormed(Bytes) ? TScriptEncoding::Utf8 : TScriptEncoding::Gbk;
}

// Lines of a script file (FromFile: its encoding decided here) or of the
// command text a client sent (UTF-8 already).
std::vector<TLine> SplitLines(std::string Bytes, const std::shared_ptr<const String>& Source, bool FromFile)
{
    // For command text DecideEncoding is not called at all, so its bytes are taken as they are and
    // neither converted nor checked.
    const bool gbk = FromFile && DecideEncoding(Bytes) == TScriptEncoding::Gbk;
    std::vector<TLine> lines;
    size_t at = 0;
    int number = 0;
    while (at < Bytes.size()) {
        // Cutting the raw bytes before they are converted does no harm to GBK: the second byte of
        // a GBK character is 0x40 or higher and so can't be a line feed or a carriage return.
        size_t end = Bytes.find('\n', at);
        if (end == std::string::npos) end = Bytes.size();
        std::string raw = Bytes.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        String text;
        if (gbk) {
            try {
                // Converted line by line, so that a bad byte is reported with the number of the
                // line it stands on.
                text = GbkToUtf8(raw);
            } catch (const EConvertError&) {
                throw ECadScriptError(*Source + " 第 " + IntToStr(number) + " 行：这一行不是 GBK 文本。");
            }
        } else if (FromFile && !rtl_utf8::WellFormed(raw)) {
            // Only a file that starts with the mark gets here: its mark promised UTF-8.
            throw ECadScriptError(*Source + " 第 " + IntToStr(number) + " 行：这一行不是 UTF-8 文本。");
        } else {
            text = std::move(raw);
        }
        // A carriage return inside a line starts another command line.
        size_t from = 0;
        // "LINE\r0,0" becomes the lines "LINE" and "0,0", both under the same number. The body
        // pushes before it tests for the end, so a line without a carriage return, even an empty
        // one, still yields exactly one entry.
        for (;;) {
            const size_t cr = text.find('\r', from);
            lines.push_back({text.substr(from, cr == String::npos ? String::npos : cr - from), number, Source, FromFile});
            if (cr == String::npos) break;
            from = cr + 1;
        }
    }
    return lines;
}

// Reads the whole file at once, binary so that no line end is altered before SplitLines sees it.
// The size is found by seeking to the end and is checked against kMaxScriptFile before any room is
// made for it. Each failure becomes an ECadScriptError that names the file.
std::string ReadScriptFile(const String& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in) throw ECadScriptError("不能打开脚本文件 " + Quoted(FileName) + "。");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg answers -1 when the position can't be told; the test has to come before the cast to
    // size_t below, which would turn it into a huge size.
    if (size < 0) throw ECadScriptError("不能读取脚本文件 " + Quoted(FileName) + "。");
    if (size > kMaxScriptFile) throw ECadScriptError(Quoted(FileName) + " 太大，不能作为脚本读取。");
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) throw ECadScriptError("不能读取脚本文件 " + Quoted(FileName) + "。");
    return bytes;
}

// ---- the input -------------------------------------------------------------------------

struct TAnswer {
    // Without the quotes when the answer was quoted.
    String Text;
    // Points into the lines TInput holds. Splice can move those, so an answer taken before a
    // Splice must not be used after it.
    const TLine* Line = nullptr;
    // A quoted answer is plain text: IsOption, Number and TryPoint don't take it for a keyword, a
    // number or a point. It also tells "" from a bare Enter, which many prompts treat as the end
    // or the default.
    bool Quoted = false;
};

// Hands out the answers in order and keeps the place between them: FIndex is the line, FPos the
// character in it. Commands have no marks around them in the text, so a handler that reads one
// answer too many or too few shifts the meaning of what follows.
class TInput {
public:
    explicit TInput(std::vector<TLine> Lines) : FLines(std::move(Lines)) {}

    // True only when the last line is used up. A blank left at the end of a line still counts as
    // an answer to come.
    bool AtEnd() const { return FIndex >= FLines.size(); }
    const TLine* Current() const { return AtEnd() ? nullptr : &FLines[FIndex]; }

    // The next answer: up to a space or the line's end.
    TAnswer Next()
    {
        // Running out here means that a command still wanted an answer, since the command loop
        // tests AtEnd before it asks for a command name. Run turns this into a message.
        if (AtEnd()) throw TEndOfScript();
        const TLine& line = FLines[FIndex];
        const String& t = line.Text;
        TAnswer a{String(), &line, false};
        // A quoted answer may hold blanks, as file names do. One blank after the closing quote is
        // its Enter and is swallowed; at the line's end the next line begins. A quote without a
        // partner is left to the plain rule below and stays part of the word.
        if (FPos < t.size() && t[FPos] == '"') {
            const size_t close = t.find('"', FPos + 1);
            if (close != String::npos) {
                a.Text = t.substr(FPos + 1, close - FPos - 1);
                a.Quoted = true;
                FPos = close + 1;
                if (FPos < t.size() && t[FPos] == ' ') {
                    ++FPos;
                } else if (FPos >= t.size()) {
                    NextLine();
                }
                return a;
            }
        }
        const size_t space = t.find(' ', FPos);
        if (space == String::npos) {
            // FPos equals the line's length after a closing blank, and on an empty line; the
            // result is then the empty answer, and the line is done.
            a.Text = t.substr(std::min(FPos, t.size()));
            NextLine();
        } else {
            a.Text = t.substr(FPos, space - FPos);
            FPos = space + 1;
        }
        return a;
    }

    // A text prompt takes what is left of the line.
    TAnswer RestOfLine()
    {
        if (AtEnd()) throw TEndOfScript();
        const TLine& line = FLines[FIndex];
        // Blanks inside the text are kept and quotes are not looked at. When the answer before
        // ended its line, this takes the whole of the next one.
        TAnswer a{line.Text.substr(std::min(FPos, line.Text.size())), &line, false};
        NextLine();
        return a;
    }

    // Lines read from a file go in after the current one.
    void Splice(std::vector<TLine> Lines)
    {
        FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(FIndex), std::make_move_iterator(Lines.begin()),
                      std::make_move_iterator(Lines.end()));
    }

    // Thrown to leave a handler from any depth when the input ends; Run catches it, so it does not
    // reach the callers of this unit.
    struct TEndOfScript {};

private:
    // FPos has to go back to 0 with each step, as it counts within the current line.
    void NextLine()
    {
        ++FIndex;
        FPos = 0;
    }

    std::vector<TLine> FLines;
    size_t FIndex = 0, FPos = 0;
};

// ---- numbers and points ------------------------------------------------------------------

bool ParseNumber(const String& Text, double& Value)
{
    // True only when the whole text is one number: "5x" is refused because the conversion stops
    // before the end, and "inf" or "nan" because they are not finite. Value may have been written
    // to even when the answer is false, so callers must not use it then.
    if (Text.empty()) return false;
    const char* b = Text.data();
    const char* e = Text.data() + Text.size();
    // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over here.
    if (*b == '+') ++b;
    if (b == e || *b == '+') return false;
    const auto r = std::from_chars(b, e, Value);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(Value) && std::fabs(Value) <= kMaxNumber;
}

String Upper(const String& S) { return UpperCase(S); }

// An option's name without the leading marks of the command line's
// language-independent spelling.
String OptionName(const String& S)
{
    // "_LINE", "._line" and "'_-LINE" all come out as "LINE". Only marks at the front go; text
    // made of marks alone gives an empty name.
    size_t i = 0;
    while (i < S.size() && (S[i] == '_' || S[i] == '-' || S[i] == '.' || S[i] == '\'')) ++i;
    return Upper(S.substr(i));
}

// Names must be given in capitals, as the answer is put into capitals before it is compared. The
// match is exact: a shortened form counts only when it is listed itself.
bool IsOption(const TAnswer& A, std::initializer_list<const char*> Names)
{
    if (A.Quoted) return false;
    const String n = OptionName(A.Text);
    for (const char* name : Names)
        if (n == name) return true;
    return false;
}

struct TTextStyleChoice {
    int Alignment;
    const char* Name;
};

// Names are in capitals, to match what OptionName returns. Left is not listed: it is what TEXT
// starts with when no justification is given.
constexpr TTextStyleChoice kJustifications[] = {
    {cadtext::taCenter, "C"},        {cadtext::taMiddle, "M"},        {cadtext::taRight, "R"},
    {cadtext::taTopLeft, "TL"},      {cadtext::taTopCenter, "TC"},    {cadtext::taTopRight, "TR"},
    {cadtext::taMiddleLeft, "ML"},   {cadtext::taMiddleCenter, "MC"}, {cadtext::taMiddleRight, "MR"},
    {cadtext::taBottomLeft, "BL"},   {cadtext::taBottomCenter, "BC"}, {cadtext::taBottomRight, "BR"},
    {cadtext::taCenter, "CENTER"},   {cadtext::taMiddle, "MIDDLE"},   {cadtext::taRight, "RIGHT"},
};

// A map of the plane, X = a*x + b*y + e and Y = c*x + d*y + f. As first made it changes nothing.
struct TAffine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    void Apply(double x, double y, double& X, double& Y) const
    {
        X = a * x + b * y + e;
        Y = c * x + d * y + f;
    }
    // Inner is applied first and this map after it. With this a shift by 10 along x and Inner a
    // scale of 2, the point (1,0) goes to (2,0) and then to (12,0). Swapping the two would give
    // (22,0).
    TAffine Then(const TAffine& Inner) const
    {
        return {a * Inner.a + b * Inner.c, a * Inner.b + b * Inner.d, c * Inner.a + d * Inner.c,
                c * Inner.b + d * Inner.d, a * Inner.e + b * Inner.f + e, c * Inner.e + d * Inner.f + f};
    }
};

// Puts back the geometry an entity had, from a copy taken before a change.
void RestoreGeometry(TCadEntity& To, const TCadEntity& From)
{
    // Both entities must be of the same kind, as the casts go by To alone; Changing sees to that
    // by cloning. Only what STRETCH can move is put back: positions and vertices, not a circle's
    // radius or a text's rotation. A command that alters more through Changing has to extend the
    // cases here.
    switch (To.Kind()) {
    case TCadEntityKind::Line: {
        auto& t = static_cast<TCadLine&>(To);
        const auto& f = static_cast<const TCadLine&>(From);
        t.Start = f.Start;
        t.End = f.End;
        break;
    }
    case TCadEntityKind::Polyline:
    case TCadEntityKind::Polyline2d:
        static_cast<TCadPolyline&>(To).AssignVertices(static_cast<const TCadPolyline&>(From));
        break;
    case TCadEntityKind::Polyline3d:
        static_cast<TCadPolyline3d&>(To).Vertices = static_cast<const TCadPolyline3d&>(From).Vertices;
        break;
    case TCadEntityKind::Text: {
        auto& t = static_cast<TCadText&>(To);
        const auto& f = static_cast<const TCadText&>(From);
        t.InsertionPoint = f.InsertionPoint;
        t.AlignmentPoint = f.AlignmentPoint;
        break;
    }
    case TCadEntityKind::BlockReference:
        static_cast<TCadBlockReference&>(To).InsertionPoint = static_cast<const TCadBlockReference&>(From).InsertionPoint;
        break;
    case TCadEntityKind::Point:
        static_cast<TCadPointEntity&>(To).Position = static_cast<const TCadPointEntity&>(From).Position;
        break;
    case TCadEntityKind::Circle:
        static_cast<TCadCircle&>(To).Center = static_cast<const TCadCircle&>(From).Center;
        break;
    case TCadEntityKind::Arc:
        static_cast<TCadArc&>(To).Center = static_cast<const TCadArc&>(From).Center;
        break;
    case TCadEntityKind::AlignedDimension: {
        auto& t = static_cast<TCadAlignedDimension&>(To);
        const auto& f = static_cast<const TCadAlignedDimension&>(From);
        t.ExtLine1Point = f.ExtLine1Point;
        t.ExtLine2Point = f.ExtLine2Point;
        t.TextPosition = f.TextPosition;
        break;
    }
    case TCadEntityKind::Spline: {
        auto& t = static_cast<TCadSpline&>(To);
        const auto& f = static_cast<const TCadSpline&>(From);
        t.Curve = f.Curve;
        t.FitPoints = f.FitPoints;
        break;
    }
    case TCadEntityKind::Hatch: {
        auto& t = static_cast<TCadHatch&>(To);
        const auto& f = static_cast<const TCadHatch&>(From);
        t.Boundary = f.Boundary;
        t.Seed = f.Seed;
        t.PatternLines = f.PatternLines;
        break;
    }
    }
}

// ---- one run -----------------------------------------------------------------------------

class TRun {
public:
    // Options is kept by reference and must outlive the run. FPatterns may point at the member
    // FOwnPatterns, so a TRun has to stay where it was built. A missing pattern file is no error
    // here: the table stays as made, and hatches fall back to plain lines.
    TRun(TAcadApplication& App, const TCadScriptOptions& Options, std::vector<TLine> Lines, bool Commands)
        : FApp(App), FOptions(Options), FIn(std::move(Lines)), FCommands(Commands)
    {
        FPatterns = Options.Patterns;
        if (!FPatterns) {
            const String file = ProgramFolder() + "Support/lorvane.pat";
            if (FileExists(file)) FOwnPatterns.LoadFromFile(file);
            FPatterns = &FOwnPatterns;
        }
        FDoc = App.ActiveDocument();
        if (FDoc) {
            FDrawing = &FDoc->Drawing();
        } else {
            // With no document open the script works in a drawing of its own, which Commit opens
            // in the application. Until then FNew owns it, so a failed run simply drops it.
            FNew.push_back(std::make_unique<TCadDrawing>());
            FDrawing = FNew.back().get();
        }
    }

    // A run takes effect as a whole or not at all in the open drawing. Commands work on it
    // directly, and each leaves a step in FUndo; files, new documents and views wait for Commit.
    // When anything throws, Commit included, the guard takes the steps back and the exception goes
    // on to the caller. The result is the notes about things skipped or replaced.
    std::vector<String> Run()
    {
        TCadDrawing* const existing = FDoc ? &FDoc->Drawing() : nullptr;
        const String layer = existing ? existing->ActiveLayer : String();
        const String style = existing ? existing->ActiveTextStyle : String();
        auto undo = guard::on_failure([&] {
            // Last step first: an entity drawn by LINE and then stretched gets its geometry back
            // before it is erased, and a layer switched twice ends in its first state.
            for (auto it = FUndo.rbegin(); it != FUndo.rend(); ++it) (*it)();
            if (existing) {
                existing->ActiveLayer = layer;
                existing->ActiveTextStyle = style;
            }
        });
        try {
            Commands();
        } catch (const TInput::TEndOfScript&) {
            Fail(FCommandLine, "脚本在命令 " + FCommandName + " 的中途结束。");
        } catch (const ECadScriptError&) {
            // Already worded for the person, mostly with a more exact line than the command's own,
            // so it passes unchanged instead of being wrapped again.
            throw;
        } catch (const std::bad_alloc&) {
            Fail(FCommandLine, "图形容纳不下命令 " + FCommandName + " 生成的内容。");
        } catch (const Exception& e) {
            Fail(FCommandLine, e.Message);
        }
        // Outside the try but still under the guard: an error while saving reaches the caller as
        // it was thrown, and the drawing is put back.
        Commit();
        return FNotes;
    }

private:
    // ---- errors and notes ----
    [[noreturn]] void Fail(const TLine* Line, const String& What) const
    {
        // A null Line gives the message without a place. Otherwise it reads source, line number,
        // the fault, and the text of the line in brackets.
        if (!Line) throw ECadScriptError(What);
        throw ECadScriptError(*Line->Source + " 第 " + IntToStr(Line->Number) + " 行：" + What + "（" +
                              Trim(Line->Text) + "）");
    }
    [[noreturn]] void Refuse(const TAnswer& A, const String& Wanted) const
    {
        // Does not return, which lets callers use a value after it without a further test.
        Fail(A.Line, FCommandName + "：" + Quoted(A.Text) + " 不是" + Wanted + "。");
    }
    void Note(const TAnswer& A, const String& What)
    {
        // Unlike Fail, lets the run go on; the notes reach the caller only when the run succeeds.
        FNotes.push_back(*A.Line->Source + " 第 " + IntToStr(A.Line->Number) + " 行：" + What);
    }

    // ---- answers ----
    TAnswer Next() { return FIn.Next(); }

    double Number(const TAnswer& A, const String& Wanted)
    {
        double v;
        if (A.Quoted || !ParseNumber(A.Text, v)) Refuse(A, Wanted);
        return v;
    }
    double NumberOr(const TAnswer& A, double Default, const String& Wanted)
    {
        // Only a bare Enter takes the default. A quoted empty answer goes on to Number and is
        // refused.
        return A.Text.empty() && !A.Quoted ? Default : Number(A, Wanted);
    }

    // Reads a point without making it the last point, for prompts where the answer may also be
    // something else. Nothing comes back for a quoted or empty answer, for a lone number, or when
    // any part isn't a number; z is 0 when not given.
    std::optional<TCadPoint> TryPoint(const TAnswer& A)
    {
        if (A.Quoted || A.Text.empty()) return std::nullopt;
        String t = A.Text;
        bool relative = false;
        if (t[0] == '@') {
            relative = true;
            t = t.substr(1);
            if (t.empty()) return FLast;
        }
        TCadPoint p;
        // With the last point at 10,0, "@5<90" gives a distance of 5 straight up, so 10,5. The z
        // of this form is 0 before the last point is added, so a relative polar point keeps the
        // last z.
        const size_t lt = t.find('<');
        if (lt != String::npos) {
            double dist, angle;
            if (!ParseNumber(t.substr(0, lt), dist) || !ParseNumber(t.substr(lt + 1), angle)) return std::nullopt;
            p = {dist * std::cos(angle * kRadiansPerDeg), dist * std::sin(angle * kRadiansPerDeg), 0};
        } else {
            const size_t c1 = t.find(',');
            if (c1 == String::npos) return std::nullopt;
            const size_t c2 = t.find(',', c1 + 1);
            double z = 0;
            if (!ParseNumber(t.substr(0, c1), p.x) ||
                !ParseNumber(t.substr(c1 + 1, c2 == String::npos ? String::npos : c2 - c1 - 1), p.y) ||
                (c2 != String::npos && !ParseNumber(t.substr(c2 + 1), z)))
                return std::nullopt;
            p.z = z;
        }
        if (relative) {
            p.x += FLast.x;
            p.y += FLast.y;
            p.z += FLast.z;
        }
        return p;
    }
    // Takes the answer as a point or fails. This is where FLast moves on, so the order of the
    // calls matters: two points must be read in separate statements, or "@" in the second might be
    // taken from the wrong one.
    TCadPoint Point(const TAnswer& A)
    {
        const auto p = TryPoint(A);
        if (!p) Refuse(A, "点");
        FLast = *p;
        return *p;
    }

    // ---- the drawing ----
    bool Visible(const String& LayerName) const
    {
        // A layer the drawing doesn't know counts as shown. Locked layers are shown too.
        const TCadLayer* l = FDrawing->FindLayer(LayerName);
        return !l || (!l->Off && !l->Frozen);
    }

    // The way every new entity enters the drawing: on the current layer, with a step to erase it
    // again. The step shares ownership of the entity, so the reference it erases by stays good. In
    // a drawing made by NEW no step is kept, as a failed run drops that drawing whole.
    std::shared_ptr<TCadEntity> Place(std::unique_ptr<TCadEntity> E)
    {
        E->Layer = FDrawing->ActiveLayer;
        auto e = FDrawing->Add(std::move(E));
        if (!FNewActive) {
            TCadDrawing* d = FDrawing;
            FUndo.push_back([d, e] { d->Erase(*e); });
        }
        return e;
    }

    // Must be called before the entity is altered, since the copy taken here is what undo returns
    // to. The caller tells the drawing with Changed once the change is made; undo does the same
    // after putting the geometry back.
    void Changing(const std::shared_ptr<TCadEntity>& E)
    {
        if (FNewActive) return;
        TCadDrawing* d = FDrawing;
        std::shared_ptr<TCadEntity> copy(E->Clone());
        FUndo.push_back([d, E, copy] {
            RestoreGeometry(*E, *copy);
            d->Changed(*E);
        });
    }

    void View(const String& What) { FViews.push_back(What); }
    static String PointText(const TCadPoint& P)
    {
        return FloatToStr(P.x) + "," + FloatToStr(P.y) + "," + FloatToStr(P.z);
    }

    // ---- the command loop ----
    using THandler = void (TRun::*)();

    void Commands()
    {
        // Keys are in capitals and without leading marks, as OptionName gives them. Two names may
        // share one handler.
        static const std::unordered_map<String, THandler> handlers = {
            {"NEW", &TRun::New},         {"PLINE", &TRun::Pline},       {"LINE", &TRun::Line},
            {"TEXT", &TRun::Text},       {"DTEXT", &TRun::Text},        {"INSERT", &TRun::Insert},
            {"BHATCH", &TRun::Hatch},    {"HATCH", &TRun::Hatch},       {"LAYER", &TRun::Layer},
            {"STRETCH", &TRun::Stretch}, {"ZOOM", &TRun::Zoom},         {"OSNAP", &TRun::Osnap},
            {"DIMALIGNED", &TRun::DimAligned}, {"SAVEAS", &TRun::SaveAs}, {"SCRIPT", &TRun::Script},
        };
        // Null until a command has run, so empty lines at the top of a script are passed over.
        // Afterwards they count: when one empty line has ended LINE, a second one starts LINE
        // again.
        THandler last = nullptr;
        String lastName;
        while (!FIn.AtEnd()) {
            const TAnswer a = FIn.Next();
            // Set before the name is looked at, as Run uses it to place errors that carry no line
            // of their own.
            FCommandLine = a.Line;
            THandler h;
            if (a.Text.empty() && !a.Quoted) {
                // Enter at the command prompt repeats the last command.
                if (!last) continue;
                h = last;
                FCommandName = lastName;
            } else {
                FCommandName = OptionName(a.Text);
                const auto it = handlers.find(FCommandName);
                // SCRIPT is known only in command text, and not on lines that came from a file. So
                // a script can't read in another or itself, and the input can't grow without end.
                if (a.Quoted || it == handlers.end() || (it->second == &TRun::Script && (!FCommands || a.Line->FromFile)))
                    Fail(a.Line, "未知命令 " + Quoted(a.Text) + "。");
                h = it->second;
            }
            // Called before the command runs, with the whole line its name stands on; two commands
            // on one line give the same text twice.
            if (FOptions.OnCommand) FOptions.OnCommand(Trim(a.Line->Text));
            (this->*h)();
            last = h;
            lastName = FCommandName;
        }
    }

    void New()
    {
        const TAnswer a = Next();
        std::unique_ptr<TCadDrawing> d;
        if (a.Text.empty() || a.Text == ".") {
            d = std::make_unique<TCadDrawing>();
        } else {
            String path = a.Text;
            // The name is first tried as written and only then without regard to case.
            if (!FileExists(path)) path = FindFileNoCase(a.Text);
            if (!FileExists(path)) Fail(a.Line, "NEW：样板文件 " + Quoted(a.Text) + " 不存在。");
            try {
                d = LoadDxf(path);
            } catch (const Exception& e) {
                Fail(a.Line, "NEW：" + e.Message);
            }
        }
        // FNew holds pointers, so the address in FDrawing stays good when the list grows. Drawings
        // made earlier stay in it, and Commit opens them all.
        FNew.push_back(std::move(d));
        FDrawing = FNew.back().get();
        // From here on Place, Changing and SetLayerOff keep no undo steps.
        FNewActive = true;
        // The window belonged to the drawing worked in before. The last point and the remembered
        // widths, heights and pattern do carry over.
        FViewWindow.reset();
    }

    void Pline()
    {
        auto p = std::make_unique<TCadPolyline>();
        const TCadPoint start = Point(Next());
        // The polyline is flat: it lies at the z of its first point, and the z of later points is
        // not used.
        p->Elevation = start.z;
        p->AddVertex({start.x, start.y, 0}, FWidth, FWidth);
        for (;;) {
            const TAnswer a = Next();
            if (a.Text.empty() && !a.Quoted) break;
            if (IsOption(a, {"W", "WIDTH"})) {
                const double sw = NumberOr(Next(), FWidth, "宽度");
                const double ew = NumberOr(Next(), sw, "宽度");
                if (sw < 0 || ew < 0) Fail(a.Line, "PLINE：宽度不能小于 0。");
                // Widths belong to the vertex a segment starts from, so W changes the vertex
                // placed last. After the start point, W 2 0 gives the first segment a taper from 2
                // to 0, and since FWidth is then 0 the vertices after it get no width. FWidth also
                // lasts into the next PLINE.
                p->SetWidths(p->Vertices.size() - 1, sw, ew);
                FWidth = ew;
                continue;
            }
            // With fewer than three vertices there is nothing to close: C then falls through to
            // Point, which refuses it.
            if (IsOption(a, {"C", "CLOSE"}) && p->Vertices.size() >= 3) {
                p->Closed = true;
                break;
            }
            const TCadPoint q = Point(a);
            p->AddVertex({q.x, q.y, 0}, FWidth, FWidth);
        }
        // A start point alone draws nothing and is no error.
        if (p->Vertices.size() >= 2) Place(std::move(p));
    }

    void Line()
    {
        // Each further point makes an entity of its own from the point before it, so three points
        // give two lines and a single point gives none.
        TCadPoint from = Point(Next());
        for (;;) {
            const TAnswer a = Next();
            if (a.Text.empty() && !a.Quoted) break;
            const TCadPoint to = Point(a);
            auto l = std::make_unique<TCadLine>();
            l->Start = from;
            l->End = to;
            Place(std::move(l));
            from = to;
        }
    }

    void Text()
    {
        int alignment = cadtext::taLeft;
        TCadPoint at;
        for (;;) {
            const TAnswer a = Next();
            if (IsOption(a, {"S", "STYLE"})) {
                const TAnswer s = Next();
                if (s.Text.empty()) continue;
                const TCadTextStyle* style = FDrawing->FindTextStyle(s.Text);
                if (!style) Fail(s.Line, "TEXT：文字样式 " + Quoted(s.Text) + " 不存在。");
                // Changes the drawing's current style, not just this text's, so later texts use it
                // too. The name is taken from the style found. Run puts the old one back when the
                // script fails.
                FDrawing->ActiveTextStyle = style->Name;
                continue;
            }
            // A justification may be given after J or on its own. After J anything unknown is
            // refused; without J it may still be the start point.
            const bool keyword = IsOption(a, {"J", "JUSTIFY"});
            const TAnswer j = keyword ? Next() : a;
            const auto found = std::find_if(std::begin(kJustifications), std::end(kJustifications),
                                            [&](const TTextStyleChoice& c) { return !j.Quoted && OptionName(j.Text) == c.Name; });
            if (found != std::end(kJustifications)) {
                alignment = found->Alignment;
                continue;
            }
            if (keyword) Refuse(j, "本程序支持的对正方式（TL TC TR ML MC MR BL BC BR C M R）");
            at = Point(a);
            break;
        }
        // Looked up only now, as S above may have changed the style. A style with a height of its
        // own means that no height is asked for, so the style decides how many answers this
        // command takes.
        const TCadTextStyle* style = FDrawing->FindTextStyle(FDrawing->ActiveTextStyle);
        double height = style && style->Height > 0 ? style->Height : 0;
        if (height == 0) {
            const TAnswer h = Next();
            height = NumberOr(h, FTextHeight, "文字高度");
            if (!(height > 0)) Refuse(h, "大于 0 的文字高度");
            FTextHeight = height;
        }
        // An empty answer repeats the angle of the text before, or 0 for the first one.
        const double angle = NumberOr(Next(), FTextAngle, "角度");
        FTextAngle = angle;
        const TAnswer body = FIn.RestOfLine();
        // The blank that ends a script line is its Enter, not part of the text.
        const String text = TrimRight(body.Text);
        // Left only after every prompt has been answered, so the input stands at the next command.
        // Height and angle are remembered even though nothing is drawn.
        if (text.empty()) return;
        auto t = std::make_unique<TCadText>();
        t->Text = text;
        t->Height = height;
        t->Rotation = angle * kRadiansPerDeg;
        t->StyleName = FDrawing->ActiveTextStyle;
        if (style) t->WidthFactor = style->WidthFactor;
        t->SetAlignment(alignment);
        t->InsertionPoint = at;
        t->SetAnchorPoint(at);
        Place(std::move(t));
    }

    void Insert()
    {
        const TAnswer n = Next();
        if (n.Text.empty() || n.Text.find('=') != String::npos || n.Text == "?")
            Refuse(n, "图形中的块名");
        const TCadBlock* block = FDrawing->FindBlock(n.Text);
        if (!block) Fail(n.Line, "INSERT：图形中没有块 " + Quoted(n.Text) + "。");
        auto r = std::make_unique<TCadBlockReference>();
        // The block's own spelling is stored, not the one typed.
        r->Name = block->Name;
        r->InsertionPoint = Point(Next());
        const TAnswer xs = Next();
        r->XScale = NumberOr(xs, 1, "比例因子");
        const TAnswer ys = Next();
        // An empty Y takes the X scale just read. Zero is tested only after both are in, X first,
        // so an X of 0 with an empty Y is reported at the X answer. Negative scales pass.
        r->YScale = NumberOr(ys, r->XScale, "比例因子");
        if (r->XScale == 0) Refuse(xs, "不为 0 的比例因子");
        if (r->YScale == 0) Refuse(ys, "不为 0 的比例因子");
        r->ZScale = r->XScale;
        r->Rotation = NumberOr(Next(), 0, "角度") * kRadiansPerDeg;
        Place(std::move(r));
    }

    // The straight pieces that may bound a hatch: curves on layers that are
    // shown, and the curves inside block references, within the view.
    void Outline(const TCadEntity& E, const TAffine& A, const String& InheritedLayer, int Depth,
                 std::vector<TCadSegment>& Out) const
    {
        // Entities on layer "0" inside a block take the layer of the reference that shows them.
        // The layer found here is passed down: a reference on "0" within a block inserted on WALL
        // hands WALL on to its own contents. At the top level nothing is inherited.
        const String& layer = (E.Layer == "0" && !InheritedLayer.empty()) ? InheritedLayer : E.Layer.str();
        // The size is tested once per entity, so Out may end somewhat above the limit. That is
        // wanted: HatchAround tells from a size above kMaxBoundaryPieces that the search was cut
        // short.
        if (!Visible(layer) || Out.size() > kMaxBoundaryPieces) return;
        const auto add = [&](double x0, double y0, double x1, double y1) {
            TCadSegment s;
            A.Apply(x0, y0, s.x0, s.y0);
            A.Apply(x1, y1, s.x1, s.y1);
            Out.push_back(s);
        };
        if (E.Kind() == TCadEntityKind::BlockReference) {
            const auto& r = static_cast<const TCadBlockReference&>(E);
            const TCadBlock* block = FDrawing->FindBlock(r.Name);
            // The reference in model space has depth 0, so contents are followed through eight
            // levels, and blocks that hold each other come to an end.
            if (!block || Depth >= kMaxBlockDepth) return;
            const double c = std::cos(r.Rotation), s = std::sin(r.Rotation);
            TAffine ref{c * r.XScale, -s * r.YScale, s * r.XScale, c * r.YScale, 0, 0};
            // The shift is chosen so that the block's base lands on the insertion point. With base
            // (1,0), scale 2, no rotation and insertion at (10,0), e is 10 - 2 = 8, and the block
            // point (3,0) goes to 6 + 8 = 14, two scaled units past the insertion point.
            ref.e = r.InsertionPoint.x - (ref.a * block->Base.x + ref.b * block->Base.y);
            ref.f = r.InsertionPoint.y - (ref.c * block->Base.x + ref.d * block->Base.y);
            // The reference's own map has to act first and the outer one after it, which is the
            // order Then gives.
            for (const auto& e : block->Entities) Outline(*e, A.Then(ref), layer, Depth + 1, Out);
            return;
        }
        if (!E.IsCurve()) return;
        if (const TCadSplineCurve* s = E.Spline()) {
            if (!s->Valid()) return;
            TCadPoint prev{};
            bool first = true;
            // The curve becomes chords between neighbouring samples; the first sample only sets
            // the starting point.
            for (double u : s->SampleParams(16)) {
                const TCadPoint p = s->Evaluate(u);
                if (!first) add(prev.x, prev.y, p.x, p.y);
                prev = p;
                first = false;
            }
            return;
        }
        for (int i = 0; i < E.PieceCount(); ++i) {
            const TCadPiece p = E.Piece(i);
            if (!p.Arc) {
                add(p.x0, p.y0, p.x1, p.y1);
                continue;
            }
            // Arcs become chords of at most 5 degrees up to the cap of 144. A sweep of 1 radian
            // gives 11.46 and so 12 chords; a very short arc still gets two.
            const int n = static_cast<int>(std::clamp(std::ceil(std::fabs(p.sweep) / (M_PI / 36)), 2.0, 144.0));
            double px = p.x0, py = p.y0;
            for (int k = 1; k <= n; ++k) {
                double x, y;
                p.PointAt(static_cast<double>(k) / n, x, y);
                add(px, py, x, y);
                px = x;
                py = y;
            }
        }
    }

    void Hatch()
    {
        for (;;) {
            const TAnswer a = Next();
            if (a.Text.empty() && !a.Quoted) break;
            // The settings are kept for later picks and later BHATCH commands. Empty answers leave
            // the pattern, scale or angle as it was.
            if (IsOption(a, {"P", "PROPERTIES"})) {
                const TAnswer n = Next();
                if (!n.Text.empty()) {
                    if (n.Text == "?" || IsOption(n, {"S", "SOLID", "U", "USER"}))
                        Refuse(n, "填充图案名");
                    FPattern = n.Text;
                }
                const TAnswer s = Next();
                const double scale = NumberOr(s, FPatternScale, "图案比例");
                if (!(scale > 0)) Refuse(s, "大于 0 的图案比例");
                FPatternScale = scale;
                FPatternAngle = NumberOr(Next(), FPatternAngle, "角度");
                continue;
            }
            double number;
            // Sorted out before Point, which would refuse a lone number and so undo the whole
            // script.
            if (!a.Quoted && ParseNumber(a.Text, number)) {
                // A lone number where a point is picked picks nothing.
                Note(a, "BHATCH：" + Quoted(a.Text) + " 不是点，已跳过。");
                continue;
            }
            const TCadPoint at = Point(a);
            HatchAround(a, at);
        }
    }

    // Makes one hatch: gathers the pieces around, finds the closed boundary about the point,
    // places the pattern's lines, and tests how dense they come out before the hatch enters the
    // drawing. Any failure ends the script, except an unknown pattern, which is replaced.
    void HatchAround(const TAnswer& A, const TCadPoint& At)
    {
        std::vector<TCadSegment> segments;
        for (const auto& e : FDrawing->ModelSpace()) {
            // The test is on the entity's bounds: one that reaches into the window gives all its
            // pieces, also those outside. Without a window the whole model space is searched.
            if (FViewWindow && !e->Bounds().OverlapsXY(*FViewWindow)) continue;
            Outline(*e, TAffine{}, String(), 0, segments);
        }
        if (segments.size() > kMaxBoundaryPieces)
            Fail(A.Line, "BHATCH：视图中的线太多，找不到 " + FloatToStr(At.x) + "," + FloatToStr(At.y) +
                             " 周围的边界；请先放大到该区域。");
        auto h = std::make_unique<TCadHatch>();
        h->Boundary = FindBoundary(segments, At.x, At.y);
        if (h->Boundary.empty())
            Fail(A.Line, "BHATCH：" + FloatToStr(At.x) + "," + FloatToStr(At.y) + " 周围没有封闭的边界。");
        const TCadPattern* pattern = FPatterns->Find(FPattern);
        if (!pattern) {
            pattern = &TCadPatternTable::Fallback();
            // insert tells whether the name is new to the set, so a missing pattern is noted once
            // per run however often it is used, in whatever case it is spelt.
            if (FMissingPatterns.insert(AnsiUpperCase(FPattern)).second)
                Note(A, "BHATCH：没有填充图案 " + Quoted(FPattern) + "，改用直线填充。");
        }
        // The name asked for is kept even when the fallback lines are drawn in its place.
        h->PatternName = FPattern;
        h->PatternScale = FPatternScale;
        h->PatternAngle = FPatternAngle * kRadiansPerDeg;
        h->PatternLines = PlacePattern(*pattern, FPatternScale, FPatternAngle * kRadiansPerDeg);
        h->Seed = At;
        std::vector<std::pair<TCadPoint, TCadPoint>> strokes;
        // Called only to learn whether the strokes stay within kMaxStrokes; the strokes themselves
        // are dropped when the method ends.
        if (!h->Strokes(kMaxStrokes, strokes))
            Fail(A.Line, "BHATCH：图案 " + Quoted(FPattern) + " 在比例 " + FloatToStr(FPatternScale) +
                             " 下对它的区域过密。");
        Place(std::move(h));
    }

    // Every name is looked up before the caller switches a layer, so an unknown one fails with
    // none of the list changed. A blank ends a plain answer, so a list with blanks has to be
    // quoted: "WALL, DOOR" then gives both layers, the second after trimming.
    std::vector<TCadLayer*> LayerList(const TAnswer& A)
    {
        std::vector<TCadLayer*> layers;
        String rest = A.Text;
        for (;;) {
            const size_t comma = rest.find(',');
            const String name = Trim(rest.substr(0, comma));
            TCadLayer* l = FDrawing->FindLayer(name);
            if (!l) Fail(A.Line, "LAYER：图层 " + Quoted(name) + " 不存在。");
            layers.push_back(l);
            if (comma == String::npos) break;
            rest = rest.substr(comma + 1);
        }
        return layers;
    }

    void SetLayerOff(TCadLayer& L, bool Off)
    {
        // A layer already in the wanted state leaves no undo step.
        if (L.Off == Off) return;
        if (!FNewActive) {
            TCadDrawing* d = FDrawing;
            const String name = L.Name;
            const bool was = L.Off;
            // The step keeps the name and looks the layer up again, so it doesn't rely on the
            // layer's address.
            FUndo.push_back([d, name, was] {
                if (TCadLayer* l = d->FindLayer(name)) l->Off = was;
            });
        }
        L.Off = Off;
    }

    void Layer()
    {
        for (;;) {
            const TAnswer a = Next();
            if (a.Text.empty() && !a.Quoted) break;
            if (IsOption(a, {"S", "SET"})) {
                const TAnswer n = Next();
                if (n.Text.empty()) continue;
                TCadLayer* l = FDrawing->FindLayer(n.Text);
                if (!l) Fail(n.Line, "LAYER：图层 " + Quoted(n.Text) + " 不存在。");
                if (l->Frozen) Fail(n.Line, "LAYER：图层 " + Quoted(n.Text) + " 已冻结，不能设为当前图层。");
                // Run puts the old current layer back when the script fails. A layer that is off
                // may be made current; a frozen one may not.
                FDrawing->ActiveLayer = l->Name;
            } else if (IsOption(a, {"ON"})) {
                for (TCadLayer* l : LayerList(Next())) SetLayerOff(*l, false);
            } else if (IsOption(a, {"OFF"})) {
                // The list is complete before the loop starts, so the answers read inside it
                // follow the list in order. With "0" current, OFF 0,WALL takes one Yes or No for
                // "0" and then switches WALL off without asking.
                for (TCadLayer* l : LayerList(Next())) {
                    if (SameText(l->Name, FDrawing->ActiveLayer)) {
                        // Turning the current layer off is asked first; the default is No.
                        const TAnswer y = Next();
                        if (IsOption(y, {"Y", "YES"})) {
                            SetLayerOff(*l, true);
                        } else if (!(y.Text.empty() || IsOption(y, {"N", "NO"}))) {
                            Refuse(y, "Yes 或 No");
                        }
                        continue;
                    }
                    SetLayerOff(*l, true);
                }
            } else {
                Refuse(a, "本程序支持的 LAYER 选项（S、ON、OFF）");
            }
        }
    }

    // The corners may come in any order; adding both to the box sorts out its minimum and maximum.
    TCadBox Corners(const TCadPoint& A, const TCadPoint& B)
    {
        TCadBox box;
        box.Add(A.x, A.y);
        box.Add(B.x, B.y);
        return box;
    }

    void Stretch()
    {
        std::optional<TCadBox> window;
        for (;;) {
            const TAnswer a = Next();
            if (a.Text.empty() && !a.Quoted) break;
            if (!IsOption(a, {"C", "CROSSING"}))
                Refuse(a, "本程序支持的选择方式（C，交叉窗口）");
            const TCadPoint p1 = Point(Next());
            const TCadPoint p2 = Point(Next());
            // A later window replaces an earlier one, and StretchIn works with the last.
            window = Corners(p1, p2);
        }
        if (!window) return;   // nothing selected ends the command
        TCadPoint d;
        const TAnswer b = Next();
        if (b.Text.empty() || IsOption(b, {"D", "DISPLACEMENT"})) {
            d = Point(Next());
        } else {
            const TCadPoint base = Point(b);
            const TAnswer s = Next();
            if (s.Text.empty() && !s.Quoted) {
                // With no second point the first one is itself the distance to move: base 5,0 and
                // an Enter move by 5 along x.
                d = base;
            } else {
                const TCadPoint to = Point(s);
                // Point(b) has set the last point to the base, so with base 1,1 the answer "@5,0"
                // gives 6,1 and a displacement of 5,0.
                d = {to.x - base.x, to.y - base.y, to.z - base.z};
            }
        }
        StretchIn(*window, d);
    }

    // Moves what lies in the window and leaves the rest. With the window from 0,0 to 10,10 and a
    // move of 3,0, a line from 5,5 to 20,5 becomes one from 8,5 to 20,5. Points on the window's
    // edge count as inside. Entities on layers that are off, frozen or locked are passed over.
    void StretchIn(const TCadBox& W, const TCadPoint& D)
    {
        const auto in = [&](double x, double y) { return x >= W.minx && x <= W.maxx && y >= W.miny && y <= W.maxy; };
        const auto move = [&](TCadPoint& p) {
            if (!in(p.x, p.y)) return false;
            p.x += D.x;
            p.y += D.y;
            return true;
        };
        const TCadTransform shift = TCadTransform::Translation(D.x, D.y);
        for (const auto& e : FDrawing->ModelSpace()) {
            const TCadLayer* layer = FDrawing->FindLayer(e->Layer);
            if (layer && (layer->Off || layer->Frozen || layer->Locked)) continue;
            if (!e->Bounds().OverlapsXY(W)) continue;
            const TCadBox bounds = e->Bounds();
            // Taken before anything moves. Two opposite corners inside mean the whole box is
            // inside; arcs, splines and hatches are moved only then, and are never bent.
            const bool whole = in(bounds.minx, bounds.miny) && in(bounds.maxx, bounds.maxy);
            // Comes before the switch, so the copy holds the old geometry, even for entities that
            // turn out not to move.
            Changing(e);
            switch (e->Kind()) {
            case TCadEntityKind::Line: {
                auto& l = static_cast<TCadLine&>(*e);
                move(l.Start);
                move(l.End);
                break;
            }
            case TCadEntityKind::Polyline:
            case TCadEntityKind::Polyline2d:
                for (TCadVertex& v : static_cast<TCadPolyline&>(*e).Vertices)
                    if (in(v.x, v.y)) {
                        v.x += D.x;
                        v.y += D.y;
                    }
                break;
            case TCadEntityKind::Polyline3d:
                for (TCadPoint& v : static_cast<TCadPolyline3d&>(*e).Vertices) move(v);
                break;
            case TCadEntityKind::Text: {
                const TCadPoint a = static_cast<TCadText&>(*e).AnchorPoint();
                // Texts and block references keep their shape: they move as a whole when their
                // anchor or insertion point is in the window, and otherwise stay.
                if (in(a.x, a.y)) e->Transform(shift);
                break;
            }
            case TCadEntityKind::BlockReference: {
                const TCadPoint& a = static_cast<TCadBlockReference&>(*e).InsertionPoint;
                if (in(a.x, a.y)) e->Transform(shift);
                break;
            }
            case TCadEntityKind::Point: move(static_cast<TCadPointEntity&>(*e).Position); break;
            case TCadEntityKind::Circle: move(static_cast<TCadCircle&>(*e).Center); break;
            case TCadEntityKind::AlignedDimension: {
                auto& dim = static_cast<TCadAlignedDimension&>(*e);
                move(dim.ExtLine1Point);
                move(dim.ExtLine2Point);
                move(dim.TextPosition);
                break;
            }
            case TCadEntityKind::Arc:
            case TCadEntityKind::Spline:
            case TCadEntityKind::Hatch:
                if (whole) e->Transform(shift);
                break;
            }
            FDrawing->Changed(*e);
        }
    }

    void Zoom()
    {
        const TAnswer a = Next();
        if (IsOption(a, {"E", "EXTENTS"})) {
            // Zooming matters to the run itself only through FViewWindow, which limits where
            // HatchAround looks; what the application is to show is collected in FViews.
            FViewWindow.reset();
            View("ZoomExtents");
            return;
        }
        std::optional<TCadPoint> first;
        if (IsOption(a, {"W", "WINDOW"})) {
            // Read before the second corner, so that one may be given relative to it.
            first = Point(Next());
        } else if (auto p = TryPoint(a)) {
            first = p;
            FLast = *p;
        }
        if (first) {
            const TCadPoint second = Point(Next());
            FViewWindow = Corners(*first, second);
            View("ZoomWindow " + PointText({FViewWindow->minx, FViewWindow->miny, 0}) + " " +
                 PointText({FViewWindow->maxx, FViewWindow->maxy, 0}));
            return;
        }
        String t = Upper(a.Text);
        // "2X" and "0.5XP" are read as 2 and 0.5: the letters are cut off and not told apart.
        if (t.size() > 2 && t.compare(t.size() - 2, 2, "XP") == 0) t.resize(t.size() - 2);
        else if (!t.empty() && t.back() == 'X') t.pop_back();
        double factor;
        if (a.Quoted || !ParseNumber(t, factor) || !(factor > 0))
            Refuse(a, "本程序支持的 ZOOM 选项（E、W、窗口的角点、比例因子）");
        // The view grows or shrinks about its centre; hatches then look at the whole drawing.
        FViewWindow.reset();
    }

    void Osnap()
    {
        static const std::set<String> modes = {
            "NONE", "NON", "OFF", "END", "ENDP", "ENDPOINT", "MID", "MIDPOINT", "CEN", "CENTER", "NOD", "NODE",
            "QUA", "QUADRANT", "INT", "INTERSECTION", "INS", "INSERT", "INSERTION", "PER", "PERPENDICULAR", "TAN",
            "TANGENT", "NEA", "NEAREST", "APP", "APPARENT", "EXT", "EXTENSION", "PAR", "PARALLEL"};
        const TAnswer a = Next();
        String rest = a.Text;
        for (;;) {
            const size_t comma = rest.find(',');
            // The list is checked but sets nothing. One unknown mode, or an empty answer, refuses
            // the whole of it.
            if (!modes.count(OptionName(Trim(rest.substr(0, comma))))) Refuse(a, "对象捕捉模式的列表");
            if (comma == String::npos) break;
            rest = rest.substr(comma + 1);
        }
    }

    void DimAligned()
    {
        auto d = std::make_unique<TCadAlignedDimension>();
        d->ExtLine1Point = Point(Next());
        d->ExtLine2Point = Point(Next());
        // When the drawing lacks the style a new dimension starts with, the drawing's first style
        // is used; with no styles at all the name stays.
        if (!FDrawing->HasDimStyle(d->StyleName) && !FDrawing->DimStyles().empty()) d->StyleName = FDrawing->DimStyles().front();
        for (;;) {
            const TAnswer a = Next();
            if (IsOption(a, {"T", "TEXT"})) {
                // The text takes the rest of its line, so the location of the dimension line has
                // to come on the next one.
                d->TextOverride = TrimRight(FIn.RestOfLine().Text);
                continue;
            }
            d->TextPosition = Point(a);
            break;
        }
        Place(std::move(d));
    }

    void SaveAs()
    {
        static const std::set<String> formats = {"", "DXF", "R14", "2000", "2004", "2007", "2010", "2013", "2018"};
        const TAnswer f = Next();
        // The answer is checked and then has no further effect: the drawing is written as DXF
        // whichever format is named.
        if (f.Quoted || !formats.count(Upper(f.Text))) Refuse(f, "文件格式（留空为默认，或 DXF、2000 等）");
        const TAnswer n = Next();
        if (n.Text.empty()) Refuse(n, "文件名");
        // What is saved is a DXF drawing, and it is named so.
        const String path = DxfFileNameFor(NativePath(n.Text));
        const String folder = ExtractFilePath(path);
        if (!folder.empty() && !DirectoryExists(folder))
            Fail(n.Line, "SAVEAS：文件夹 " + Quoted(folder) + " 不存在。");
        std::string image;
        try {
            // The image is made now, so the file will hold the drawing as it stands at this
            // command; what later commands draw doesn't get into it. It is written only by Commit,
            // so a script that fails before then leaves no file.
            image = DxfImage(*FDrawing);
        } catch (const EWriteError& e) {
            Fail(n.Line, "SAVEAS：" + e.Message);
        }
        FSaves.push_back({FDrawing, path, std::move(image)});
    }

    void Script()
    {
        const TAnswer n = Next();
        String path = n.Text;
        // The ending is added only when there is no file of the name as given.
        if (!FileExists(path) && FileExists(path + ".scr")) path += ".scr";
        std::string bytes;
        try {
            bytes = ReadScriptFile(path);
        } catch (const ECadScriptError& e) {
            Fail(n.Line, e.Message);
        } catch (const std::bad_alloc&) {
            Fail(n.Line, "SCRIPT：" + Quoted(path) + " 太大，不能作为脚本读取。");
        }
        // Outside the try, since errors in splitting already name the script file and its line.
        // This must be the last step: it can move the lines that n and FCommandLine point into,
        // and the command loop sets FCommandLine afresh with its next answer.
        FIn.Splice(SplitLines(std::move(bytes), std::make_shared<const String>(Quoted(path)), true));
    }

    // ---- the end of a successful run ----
    void Commit()
    {
        // First, because writing can fail, and the guard in Run can still take the drawing back
        // while nothing has been opened or renamed.
        for (const TSave& s : FSaves) SaveDxfImage(s.Image, s.File);
        // From here on nothing fails: the script has run.
        for (auto& d : FNew) {
            String name;
            // No break: the last save of a drawing gives it its name. One that was not saved is
            // opened with an empty name. The comparison needs the pointer, so it comes before d is
            // moved away.
            for (const TSave& s : FSaves)
                if (s.Drawing == d.get()) name = s.File;
            FApp.OpenDrawing(std::move(d), name);
        }
        if (FDoc) {
            for (const TSave& s : FSaves)
                if (s.Drawing == &FDoc->Drawing()) FDoc->Renamed(s.File);
        }
        for (String& v : FViews) FApp.Session().Views.push_back(std::move(v));
    }

    struct TSave {
        // Used only to tell which drawing was saved; the contents are in Image.
        const TCadDrawing* Drawing;
        String File;
        std::string Image;
    };

    TAcadApplication& FApp;
    const TCadScriptOptions& FOptions;
    TInput FIn;
    bool FCommands;
    const TCadPatternTable* FPatterns = nullptr;
    TCadPatternTable FOwnPatterns;
    // Shared, so the document stays alive for the length of the run.
    std::shared_ptr<TAcadDocument> FDoc;
    // Owns the drawings this run made until Commit hands them to the application.
    std::vector<std::unique_ptr<TCadDrawing>> FNew;
    // The drawing worked in, owned by FDoc or by FNew.
    TCadDrawing* FDrawing = nullptr;
    bool FNewActive = false;   // the drawing worked in is one the script made
    std::vector<std::function<void()>> FUndo;
    std::vector<TSave> FSaves;
    std::vector<String> FViews, FNotes;
    std::set<String> FMissingPatterns;
    const TLine* FCommandLine = nullptr;
    String FCommandName;
    // The last point given, which "@" refers to; one for all commands, as Point keeps it.
    TCadPoint FLast;
    std::optional<TCadBox> FViewWindow;
    // What an empty answer stands for at the prompts of PLINE and TEXT; each command leaves its
    // last values here.
    double FWidth = 0, FTextHeight = 2.5, FTextAngle = 0;
    String FPattern = "ANSI31";
    double FPatternScale = 1, FPatternAngle = 0;
};

}  // namespace

// The file is read and split before a TRun exists, so a file that can't be read or decoded changes
// nothing. The run is made without SCRIPT.
std::vector<String> RunCadScript(TAcadApplication& App, const String& FileName, const TCadScriptOptions& Options)
{
    std::vector<TLine> lines;
    try {
        lines = SplitLines(ReadScriptFile(FileName), std::make_shared<const String>(Quoted(FileName)), true);
    } catch (const std::bad_alloc&) {
        throw ECadScriptError(Quoted(FileName) + " 太大，不能作为脚本读取。");
    }
    return TRun(App, Options, std::move(lines), false).Run();
}

// Differs from RunCadScript in two ways: the text is taken as UTF-8 without choosing an encoding,
// and SCRIPT is allowed, so a client can have a script file run amid its commands. Messages name
// the command line as their source instead of a file.
std::vector<String> RunCadCommands(TAcadApplication& App, const String& Text, const TCadScriptOptions& Options)
{
    std::vector<TLine> lines;
    try {
        lines = SplitLines(Text, std::make_shared<const String>(String("命令行")), false);
    } catch (const std::bad_alloc&) {
        throw ECadScriptError("命令文本太大，不能读取。");
    }
    return TRun(App, Options, std::move(lines), true).Run();
}
