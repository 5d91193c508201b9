#include "platform/cadhost/CadDxfScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <map>
#include <string_view>

#include "platform/cadhost/CadDxfNumber.h"
#include "platform/cadhost/CadDxfText.h"
#include "platform/rtl/DisplayText.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr size_t kMaxLine = kDxfMaxLine;
// The highest group code a DXF file uses.
constexpr int kMaxGroupCode = 1071;

std::string_view TrimBlanks(std::string_view S)
{
    while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
    while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
    return S;
}

// Whether a record of this type may start a piece of the ENTITIES section
// read apart: an entity of its own, neither a part of the one before it nor
// the end of the section or the file.
bool StartsPiece(std::string_view Type)
{
    return !Type.empty() && !DxfTypeIs(Type, "VERTEX") && !DxfTypeIs(Type, "SEQEND") && !DxfTypeIs(Type, "ATTRIB") &&
           !DxfTypeIs(Type, "ENDSEC") && !DxfTypeIs(Type, "EOF") && !DxfTypeIs(Type, "SECTION");
}

bool ParseLong(std::string_view S, long& Value)
{
    S = TrimBlanks(S);
    if (!S.empty() && S.front() == '+') S.remove_prefix(1);
    const auto r = std::from_chars(S.data(), S.data() + S.size(), Value);
    return !S.empty() && r.ec == std::errc() && r.ptr == S.data() + S.size();
}

bool ParseDouble(std::string_view S, double& Value)
{
    S = TrimBlanks(S);
    if (!S.empty() && S.front() == '+') S.remove_prefix(1);
    const auto r = std::from_chars(S.data(), S.data() + S.size(), Value);
    return !S.empty() && r.ec == std::errc() && r.ptr == S.data() + S.size() && std::isfinite(Value);
}

enum class TValueKind : unsigned char { Text, Real, Int16, Int32, Int64 };

// What a group code's value must be.
constexpr TValueKind KindOfCode(int Code)
{
    if ((Code >= 10 && Code <= 59) || (Code >= 110 && Code <= 149) || (Code >= 210 && Code <= 239) ||
        (Code >= 460 && Code <= 469) || (Code >= 1010 && Code <= 1059))
        return TValueKind::Real;
    if ((Code >= 60 && Code <= 79) || (Code >= 170 && Code <= 179) || (Code >= 270 && Code <= 289) ||
        (Code >= 370 && Code <= 389) || (Code >= 400 && Code <= 409) || Code == 1070)
        return TValueKind::Int16;
    if ((Code >= 90 && Code <= 99) || (Code >= 420 && Code <= 429) || (Code >= 440 && Code <= 459) || Code == 1071)
        return TValueKind::Int32;
    if (Code >= 160 && Code <= 169) return TValueKind::Int64;
    return TValueKind::Text;
}

// The same, looked up: every group of a file asks.
struct TValueKinds {
    TValueKind Of[kMaxGroupCode + 1];
    constexpr TValueKinds() : Of()
    {
        for (int c = 0; c <= kMaxGroupCode; ++c) Of[c] = KindOfCode(c);
    }
};
constexpr TValueKinds kValueKinds;

TValueKind KindOf(int Code) { return kValueKinds.Of[Code]; }

// The largest value a whole-number group of the kind holds (its smallest is
// one below its negative), or -1 for no bound but the type's.
constexpr long LimitOf(TValueKind Kind)
{
    return Kind == TValueKind::Int16 ? 32767L : Kind == TValueKind::Int32 ? 2147483647L : -1;
}

using TGroup = TDxfGroup;

// Splits the file into lines: '\n' ends a line, a '\r' before it is not part of it.
class TLines {
public:
    TLines(std::string_view Bytes, const String& File) : FBytes(Bytes), FFile(File)
    {
        if (FBytes.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;   // a UTF-8 byte order mark
    }

    bool Next(std::string_view& Line)
    {
        if (FPos >= FBytes.size()) return false;
        const char* start = FBytes.data() + FPos;
        const size_t left = FBytes.size() - FPos;
        // Most lines end within the bytes looked at together, found free of NUL bytes.
        size_t length = ShortLineEnd(start, left);
        const bool noNul = length != kNoLineEnd;
        if (noNul) {
            FEnded = true;
        } else {
            const void* nl = std::memchr(start, '\n', left);
            length = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : left;
            FEnded = nl != nullptr;
        }
        FPos += FEnded ? length + 1 : length;
        if (length > 0 && start[length - 1] == '\r') --length;
        Line = std::string_view(start, length);
        ++FLine;
        if (Line.size() > kMaxLine)
            throw EReadError(DxfPlace(FFile, FLine) + "这一行超过 " + IntToStr(int(kMaxLine)) + " 个字符。");
        if (!noNul && std::memchr(Line.data(), '\0', Line.size()))
            throw EReadError(DxfPlace(FFile, FLine) + "这一行含有 NUL 字节。");
        return true;
    }

    // Reads the next line when it is a group code as files write it (a few
    // blanks, then digits): most lines of a file are, and these need no
    // search for their end. False, having read nothing, for any other line.
    bool NextPlainCode(std::string_view& Line, long& Code)
    {
        const char* p = FBytes.data() + FPos;
        const char* const end = FBytes.data() + FBytes.size();
        const char* const start = p;
        for (int blanks = 0; p < end && *p == ' ' && blanks < 8; ++blanks) ++p;
        long c = 0;
        const char* digits = p;
        while (p < end && dxfnumber::Digit(*p) && p - digits < 4) c = c * 10 + (*p++ - '0');
        if (p == digits) return false;
        const char* lineEnd = p;
        if (!Ends(p, end)) return false;
        Line = std::string_view(start, static_cast<size_t>(lineEnd - start));
        Code = c;
        return true;
    }

    // Reads the next line when it is a number as files write it, of the
    // kind Kind; false, having read nothing, when it is not or is out of the
    // kind's range. The value is then read from the line with the checks
    // every other value gets.
    bool NextPlainNumber(TValueKind Kind, std::string_view& Line, double& Number)
    {
        const char* const start = FBytes.data() + FPos;
        const char* const end = FBytes.data() + FBytes.size();
        const char* p;
        if (Kind == TValueKind::Real) {
            p = dxfnumber::ReadPlainReal(start, end, Number);
        } else {
            long v = 0;
            p = dxfnumber::ReadPlainInteger(start, end, v);
            const long limit = LimitOf(Kind);
            if (p && limit >= 0 && (v < -limit - 1 || v > limit)) return false;
            Number = static_cast<double>(v);
        }
        const char* lineEnd = p;
        if (!p || !Ends(p, end)) return false;
        Line = std::string_view(start, static_cast<size_t>(lineEnd - start));
        return true;
    }

    // Reads the lines of as many vertices of a lightweight polyline as
    // follow written plainly: "10", x, "20", y and maybe "42", bulge, one
    // line each, the codes as NextPlainCode reads them and the values as
    // NextPlainNumber does. Appends them to Out and returns how many, with
    // Last the end of the last value read. A vertex written any other way
    // (another group among its own, a number in another form, a file that
    // ends in it) is not read at all: it is read group by group, as the rest.
    size_t NextPlainVertices(std::vector<TDxfVertex>& Out, const char*& Last)
    {
        const char* p = FBytes.data() + FPos;
        const char* const end = FBytes.data() + FBytes.size();
        const size_t before = Out.size();
        int lines = 0;
        for (;;) {
            TDxfVertex v;
            const char* valueEnd = nullptr;
            const char* q = PlainCode(p, end, '1', '0');
            if (q) q = PlainReal(q, end, v.x, valueEnd);
            if (q) q = PlainCode(q, end, '2', '0');
            if (q) q = PlainReal(q, end, v.y, valueEnd);
            if (!q) break;
            lines += 4;
            double bulge;
            const char* bulgeEnd = nullptr;
            if (const char* b = PlainCode(q, end, '4', '2'); b && (b = PlainReal(b, end, bulge, bulgeEnd))) {
                v.Bulge = bulge;
                valueEnd = bulgeEnd;
                q = b;
                lines += 2;
            }
            Out.push_back(v);
            Last = valueEnd;
            p = q;
        }
        if (Out.size() == before) return 0;
        FPos = static_cast<size_t>(p - FBytes.data());
        FLine += lines;
        FEnded = true;
        return Out.size() - before;
    }

    int Line() const { return FLine; }
    // Where the next line starts.
    size_t Pos() const { return FPos; }
    // Reads on from Pos of Bytes (the same bytes, or fewer of them), with
    // Line lines read before it.
    void Resume(std::string_view Bytes, size_t Pos, int Line)
    {
        FBytes = Bytes;
        FPos = Pos;
        FLine = Line;
        FEnded = true;
    }
    // The bytes not read yet.
    std::string_view Rest() const { return FBytes.substr(FPos); }
    // Whether the line read last had its line end: every line of a whole
    // drawing has, so a last line without one is where the file was cut.
    bool Ended() const { return FEnded; }

private:
    static constexpr size_t kNoLineEnd = ~size_t(0);

    // Where the line at P, of the Left bytes left, ends ('\n'), when it ends
    // within the bytes looked at and no NUL byte comes before its end; else
    // kNoLineEnd, and the line is for the byte-wise search to split. Sixteen
    // bytes are looked at a time for both, as far as the longest line read.
    static size_t ShortLineEnd(const char* P, size_t Left)
    {
#if defined(__SSE2__)
        const __m128i newline = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
        const size_t most = std::min(Left, kMaxLine + 2);
        for (size_t at = 0; at + 16 <= Left && at < most; at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + at));
            const auto hits = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, newline), _mm_cmpeq_epi8(v, nul))));
            if (hits == 0) continue;
            const size_t first = at + static_cast<size_t>(std::countr_zero(hits));
            return P[first] == '\n' ? first : kNoLineEnd;
        }
#else
        (void)P;
        (void)Left;
#endif
        return kNoLineEnd;
    }

    // Where the line after the line end at P ("\n" or "\r\n") starts, or null.
    static const char* AfterLineEnd(const char* P, const char* End)
    {
        if (P < End && *P == '\r') ++P;
        return P < End && *P == '\n' ? P + 1 : nullptr;
    }

    // The line after a plain code line at P of the two digits D1 D2, or null.
    static const char* PlainCode(const char* P, const char* End, char D1, char D2)
    {
        for (int blanks = 0; P < End && *P == ' ' && blanks < 8; ++blanks) ++P;
        if (End - P < 3 || P[0] != D1 || P[1] != D2) return nullptr;
        return AfterLineEnd(P + 2, End);
    }

    // The line after a plain real at P, read into Value (its end into
    // ValueEnd), or null with Value left as it may be.
    static const char* PlainReal(const char* P, const char* End, double& Value, const char*& ValueEnd)
    {
        const char* e = dxfnumber::ReadPlainReal(P, End, Value);
        if (!e) return nullptr;
        ValueEnd = e;
        return AfterLineEnd(e, End);
    }

    // When the line ends at P ("\n" or "\r\n"), takes it as read up to there.
    bool Ends(const char* P, const char* End)
    {
        if (P < End && *P == '\r') ++P;
        if (P >= End || *P != '\n') return false;
        FPos = static_cast<size_t>(P + 1 - FBytes.data());
        FEnded = true;
        ++FLine;
        return true;
    }

    std::string_view FBytes;
    const String& FFile;
    size_t FPos = 0;
    int FLine = 0;
    bool FEnded = true;
};

class TScanner {
public:
    TScanner(std::string_view Bytes, const String& File, TDxfRecords& Sink)
        : FLines(Bytes, File), FFile(File), FSink(Sink) {}

    std::vector<String> Run()
    {
        Scan(TUntil::FileEnd);
        return Ending();
    }

    // Scans the head of a file cut at End, a line start: the scan leaves
    // off there as though the bytes went on.
    TDxfPieceEnd Head(std::string_view Bytes, size_t End)
    {
        FLines.Resume(Bytes.substr(0, End), FLines.Pos(), 0);
        Scan(TUntil::Cut);
        return PieceEnd();
    }

    // Scans a piece of the ENTITIES section from Begin, where an entity
    // starts, with the scan before it between two entities there: up to
    // End, or with Last up to the section's ENDSEC.
    TDxfPieceEnd Piece(std::string_view Bytes, size_t Begin, size_t End, bool Last)
    {
        FLines.Resume(Last ? Bytes : Bytes.substr(0, End), Begin, 0);
        BetweenEntities();
        FPiece = true;
        Scan(Last ? TUntil::SectionEnd : TUntil::Cut);
        return PieceEnd();
    }

    // Scans on from At, the ENTITIES section's ENDSEC, to the file's end,
    // after the pieces before it (Lines lines) were scanned apart.
    std::vector<String> Tail(std::string_view Bytes, size_t At, int Lines)
    {
        FLines.Resume(Bytes, At, Lines);
        BetweenEntities();
        Scan(TUntil::FileEnd);
        return Ending();
    }

    TDxfNotRead& NotRead() { return FNotRead; }

private:
    // Where a scan stops: at the end of the file, at the end of the bytes
    // it was given (a cut), or before the group 0 of an ENDSEC.
    enum class TUntil { FileEnd, Cut, SectionEnd };

    void Scan(TUntil Until)
    {
        // Each group is read into its place in the record: a copy of one just
        // written would wait on the stores that wrote it, group after group.
        std::vector<TGroup> record;
        bool lwPolyline = false;
        const bool runs = FSink.TakesVertexRuns();
        for (;;) {
            if (lwPolyline) VertexRun(record);
            const size_t at = FLines.Pos();
            if (!NextGroup(record.emplace_back(), FStarted)) {
                record.pop_back();
                break;
            }
            const TGroup& g = record.back();
            if (g.Code == 0) {
                const std::string_view type = TrimBlanks(g.Value);
                if (FPiece && record.size() == 1 && !StartsPiece(type))
                    Fail(g.Line, "文件的这一段不以图元开始。");
                if (Until == TUntil::SectionEnd && DxfTypeIs(type, "ENDSEC")) {
                    // Left for the scan that goes on from here.
                    const int line = g.Line;
                    record.pop_back();
                    if (!record.empty()) Record(record);
                    FStoppedAt = at;
                    FStoppedLines = line - 1;
                    return;
                }
                if (record.size() > 1) {
                    const TGroup type0 = g;
                    record.pop_back();
                    Record(record);
                    record.assign(1, type0);
                    FVertices.clear();
                }
                const std::string_view recordType = TrimBlanks(record[0].Value);
                lwPolyline = runs && DxfTypeIs(recordType, "LWPOLYLINE");
                if (DxfTypeIs(recordType, "EOF")) {
                    Record(record);
                    break;   // what follows the end (padding, a ^Z) is not read
                }
            } else if (FPiece && record.size() == 1) {
                Fail(g.Line, "文件的这一段不以图元开始。");
            } else if (g.Code == 999 && record.size() == 1) {
                record.pop_back();   // a comment before the first record
            }
        }
        if (Until == TUntil::FileEnd) {
            if (!FEnded && !record.empty()) Record(record);
        } else if (!record.empty()) {
            Record(record);   // the next record starts after the cut
        }
        FStoppedAt = FLines.Pos();
        FStoppedLines = FLines.Line();
    }

    // The scan's state at the start of an entity of the ENTITIES section.
    void BetweenEntities()
    {
        FSection = "ENTITIES";
        FIn = TSection::Entities;
        FSawSection = FFedSection = FStarted = true;
    }

    TDxfPieceEnd PieceEnd() const
    {
        return {FStoppedAt, FStoppedLines,
                !FEnded && FIn == TSection::Entities && FTable.empty() && !FInBlock && FSequence.empty()};
    }

    std::vector<String> Ending()
    {
        if (!FEnded) {
            if (!FSawSection) NotADrawing();
            throw EReadError(DxfPlace(FFile, FLines.Line()) +
                             "图形在这里结束，没有结尾的 EOF：文件不完整或已损坏。");
        }
        if (!FSawSection) NotADrawing();
        std::vector<String> notRead;
        for (const auto& [kind, seen] : FNotRead)
            notRead.push_back(IntToStr(seen.first) + " " + kind + (seen.first == 1 ? " entity" : " entities") +
                                    " (the first at line " + IntToStr(seen.second) +
                                    ") cannot be shown: the drawing holds no such kind.");
        return notRead;
    }

private:
    [[noreturn]] void NotADrawing() { throw EReadError("\"" + Utf8ForDisplay(FFile) + "\" 不是 DXF 图形。"); }

    [[noreturn]] void Fail(int Line, const String& What) { throw EReadError(DxfPlace(FFile, Line) + What); }

    bool NextGroup(TGroup& G, bool& Started)
    {
        std::string_view code;
        long c = 0;
        bool isCode = FLines.NextPlainCode(code, c);
        if (!isCode) {
            if (!FLines.Next(code)) return false;
            isCode = ParseLong(code, c);
        }
        G.Line = FLines.Line();
        if (!isCode || c < 0 || c > kMaxGroupCode) {
            if (!Started) NotADrawing();
            if (!FLines.Ended()) Fail(G.Line, "文件在组码中途提前结束：文件不完整。");
            Fail(G.Line, "\"" + String(TrimBlanks(code).substr(0, 40)) + "\" 不是组码。");
        }
        const TValueKind kind = KindOf(static_cast<int>(c));
        G.NumberRead = kind != TValueKind::Text && FLines.NextPlainNumber(kind, G.Value, G.Number);
        if (!G.NumberRead && !FLines.Next(G.Value)) {
            if (!Started) NotADrawing();
            Fail(G.Line, "组码为 " + IntToStr(int(c)) + " 的组没有值：文件不完整。");
        }
        if (!Started && c != 0 && c != 999) NotADrawing();
        Started = true;
        G.Code = static_cast<int>(c);
        return true;
    }

    // Reads the plainly written vertices that follow, if any, as one group
    // of the record: a contour's thousands of groups need no place each.
    void VertexRun(std::vector<TGroup>& R)
    {
        const int line = FLines.Line() + 1;
        const std::string_view rest = FLines.Rest();
        const char* last = nullptr;
        const size_t n = FLines.NextPlainVertices(FVertices, last);
        if (n == 0) return;
        TGroup& g = R.emplace_back();
        g.Code = kDxfVertexRun;
        g.Line = line;
        g.Value = rest.substr(0, static_cast<size_t>(last - rest.data()));
        g.Number = static_cast<double>(n);
        g.NumberRead = true;
    }

    static String TypeOf(const std::vector<TGroup>& R) { return String(TrimBlanks(R[0].Value)); }

    static std::string_view ViewOf(const std::vector<TGroup>& R, int Code)
    {
        for (size_t i = 1; i < R.size(); ++i)
            if (R[i].Code == Code) return TrimBlanks(R[i].Value);
        return {};
    }

    static String ValueOf(const std::vector<TGroup>& R, int Code) { return String(ViewOf(R, Code)); }

    static long CountOf(const std::vector<TGroup>& R, int Code)
    {
        long n = 0;
        for (size_t i = 1; i < R.size(); ++i) n += R[i].Code == Code;
        return n;
    }

    // The count a record claims with group Claim must be what it holds as
    // Held groups; dxflib allocates by the claim and keeps only that many.
    void CheckCount(const std::vector<TGroup>& R, int Claim, int Held, const char* Items)
    {
        long held = 0;
        const TGroup* claim = nullptr;
        for (size_t i = 1; i < R.size(); ++i) {
            held += R[i].Code == Held;
            // A vertex run holds a group 10 and a group 20 for each vertex.
            if (R[i].Code == kDxfVertexRun && (Held == 10 || Held == 20)) held += static_cast<long>(R[i].Number);
            if (R[i].Code == Claim) claim = &R[i];
        }
        long n = 0;
        if (claim && !ParseLong(claim->Value, n))
            Fail(claim->Line + 1, "\"" + String(TrimBlanks(claim->Value).substr(0, 40)) + "\" 不是整数。");
        const int line = claim ? claim->Line + 1 : R[0].Line;
        if (n < 0) Fail(line, TypeOf(R) + " 声称有 " + IntToStr(int64_t(n)) + " 个" + Items + "，这不是一个数目。");
        if (n > kMaxDxfItems)
            Fail(line, TypeOf(R) + " 声称有 " + IntToStr(int64_t(n)) + " 个" + Items + "，超出图形所能容纳的数目。");
        if (n != held)
            Fail(line, TypeOf(R) + "（第 " + IntToStr(R[0].Line) + " 行）声称有 " + IntToStr(int64_t(n)) + " 个" +
                           Items + "，实际只有 " + IntToStr(int64_t(held)) + " 个。");
    }

    // Checks every number group's value and keeps it as a number.
    void CheckValues(std::vector<TGroup>& R)
    {
        for (TGroup& g : R) {
            if (g.NumberRead) continue;
            const TValueKind kind = KindOf(g.Code);
            if (kind == TValueKind::Text) continue;
            bool ok;
            if (kind == TValueKind::Real) {
                ok = ParseDouble(g.Value, g.Number);
            } else {
                long v = 0;
                const long limit = LimitOf(kind);
                ok = ParseLong(g.Value, v) && (limit < 0 || (v >= -limit - 1 && v <= limit));
                g.Number = static_cast<double>(v);
            }
            if (!ok)
                Fail(g.Line + 1, "\"" + String(TrimBlanks(g.Value).substr(0, 40)) + "\" 不是组码 " + IntToStr(g.Code) +
                                     " 的值（在第 " + IntToStr(R[0].Line) + " 行的 " + TypeOf(R) + " 中）。");
        }
    }

    void Feed(std::vector<TGroup>& R)
    {
        assert(!R.empty() && R[0].Code == 0);   // a record starts with its type
        CheckValues(R);
        FSink.Record(R, FVertices);
    }

    void NotRead(const String& Kind, int Line)
    {
        auto& seen = FNotRead[Kind];
        if (seen.first++ == 0) seen.second = Line;
    }

    void Record(std::vector<TGroup>& R)
    {
        // The type is compared as it stands in the file: a record of a map of
        // short entities costs little more than its type's comparisons.
        const std::string_view type = TrimBlanks(R[0].Value);
        const int line = R[0].Line;
        if (DxfTypeIs(type, "EOF")) {
            if (!FSection.empty())
                Fail(line, "第 " + IntToStr(FSectionLine) + " 行开始的段 " + FSection + " 在 EOF 之前没有结束。");
            FEnded = true;
            return;
        }
        if (DxfTypeIs(type, "SECTION")) {
            if (!FSection.empty())
                Fail(line, "SECTION 开始于第 " + IntToStr(FSectionLine) + " 行开始的段 " + FSection +
                               " 之内，而该段没有结束。");
            FSection = UpperCase(ValueOf(R, 2));
            if (FSection.empty()) Fail(line, "SECTION 没有名称。");
            FSectionLine = line;
            FSawSection = true;
            FIn = FSection == "HEADER"     ? TSection::Header
                  : FSection == "TABLES"   ? TSection::Tables
                  : FSection == "BLOCKS"   ? TSection::Blocks
                  : FSection == "ENTITIES" ? TSection::Entities
                                           : TSection::Other;
            FFedSection = FIn != TSection::Other;
            if (FFedSection) Feed(R);
            return;
        }
        if (FSection.empty()) Fail(line, String(type) + " 不在任何段之内。");
        if (DxfTypeIs(type, "ENDSEC")) {
            CloseSequence(line);
            if (!FTable.empty())
                Fail(line, "第 " + IntToStr(FTableLine) + " 行开始的 TABLE " + FTable + " 没有结束（ENDTAB）。");
            if (FInBlock)
                Fail(line, "第 " + IntToStr(FBlockLine) + " 行开始的 BLOCK 没有结束（ENDBLK）。");
            if (FFedSection) Feed(R);
            FSection.clear();
            FIn = TSection::None;
            return;
        }
        if (FIn == TSection::Tables) return Table(R, type, line);
        if (FIn == TSection::Blocks || FIn == TSection::Entities) return Entity(R, type, line);
        // HEADER holds its variables in its SECTION record; the other
        // sections are not read, only checked for their frame.
        if (FIn == TSection::Header) Fail(line, String(type) + " 不应出现在 HEADER 段中。");
    }

    void Table(std::vector<TGroup>& R, std::string_view Type, int Line)
    {
        if (DxfTypeIs(Type, "TABLE")) {
            if (!FTable.empty())
                Fail(Line, "TABLE 开始于第 " + IntToStr(FTableLine) + " 行开始的 TABLE " + FTable +
                               " 之内，而它没有结束。");
            FTable = UpperCase(ValueOf(R, 2));
            if (FTable.empty()) Fail(Line, "TABLE 没有名称。");
            FTableLine = Line;
            return Feed(R);
        }
        if (DxfTypeIs(Type, "ENDTAB")) {
            if (FTable.empty()) Fail(Line, "ENDTAB 没有对应的 TABLE。");
            FTable.clear();
            return Feed(R);
        }
        if (FTable.empty()) Fail(Line, String(Type) + " 不在任何 TABLE 之内。");
        if (DxfTypeIs(Type, "LTYPE")) CheckCount(R, 73, 49, "线段");
        if (DxfTypeIs(Type, "LAYER") || DxfTypeIs(Type, "LTYPE") || DxfTypeIs(Type, "STYLE") ||
            DxfTypeIs(Type, "DIMSTYLE"))
            Feed(R);
    }

    // POLYLINE vertices and the attributes of a block reference follow their
    // entity up to a SEQEND.
    void CloseSequence(int Line)
    {
        if (FSequence.empty()) return;
        Fail(Line, "第 " + IntToStr(FSequenceLine) + " 行的 " + FSequence + " 没有以 SEQEND 结束。");
    }

    void Entity(std::vector<TGroup>& R, std::string_view Type, int Line)
    {
        if (FIn == TSection::Blocks) {
            if (DxfTypeIs(Type, "BLOCK")) {
                CloseSequence(Line);
                if (FInBlock)
                    Fail(Line, "BLOCK 开始于第 " + IntToStr(FBlockLine) + " 行开始的 BLOCK 之内，而它没有结束（ENDBLK）。");
                FInBlock = true;
                FBlockLine = Line;
                return Feed(R);
            }
            if (DxfTypeIs(Type, "ENDBLK")) {
                CloseSequence(Line);
                if (!FInBlock) Fail(Line, "ENDBLK 没有对应的 BLOCK。");
                FInBlock = false;
                return Feed(R);
            }
            if (!FInBlock) Fail(Line, String(Type) + " 不在任何 BLOCK 之内。");
        }
        if (!FSequence.empty()) {
            const bool member = (FSequence == "POLYLINE" && DxfTypeIs(Type, "VERTEX")) ||
                                (FSequence == "INSERT" && DxfTypeIs(Type, "ATTRIB"));
            if (member) {
                if (FSequenceFed) Feed(R);
                return;
            }
            if (DxfTypeIs(Type, "SEQEND")) {
                if (FSequenceFed && FSequence == "POLYLINE") Feed(R);
                FSequence.clear();
                return;
            }
            CloseSequence(Line);
        }
        if (DxfTypeIs(Type, "SEQEND") || DxfTypeIs(Type, "VERTEX") || DxfTypeIs(Type, "ATTRIB"))
            Fail(Line, String(Type) + " 前面没有它所属的图元。");

        bool read = true;
        if (DxfTypeIs(Type, "HATCH")) return Feed(R);   // its counts are not trusted: its groups are read as they stand
        if (DxfTypeIs(Type, "LWPOLYLINE")) {
            CheckCount(R, 90, 10, "顶点");
        } else if (DxfTypeIs(Type, "SPLINE")) {
            CheckCount(R, 72, 40, "节点");
            CheckCount(R, 73, 10, "控制点");
            CheckCount(R, 74, 11, "拟合点");
            if (CountOf(R, 41) > CountOf(R, 10))
                Fail(Line, "SPLINE 的权值比控制点多。");
        } else if (DxfTypeIs(Type, "POLYLINE")) {
            long flags = 0;
            ParseLong(ViewOf(R, 70), flags);
            read = (flags & (16 | 64)) == 0;   // meshes are not drawn here
        } else if (DxfTypeIs(Type, "DIMENSION")) {
            long kind = 0;
            ParseLong(ViewOf(R, 70), kind);
            read = (kind & 7) == 1;   // aligned dimensions only
        } else {
            read = DxfTypeIs(Type, "LINE") || DxfTypeIs(Type, "SPLINE") || DxfTypeIs(Type, "ARC") ||
                   DxfTypeIs(Type, "CIRCLE") || DxfTypeIs(Type, "POINT") || DxfTypeIs(Type, "TEXT") ||
                   DxfTypeIs(Type, "MTEXT") || DxfTypeIs(Type, "INSERT");
        }
        long follows = 0;
        ParseLong(ViewOf(R, 66), follows);
        if (DxfTypeIs(Type, "POLYLINE") || (DxfTypeIs(Type, "INSERT") && follows == 1)) {
            FSequence.assign(Type);
            FSequenceLine = Line;
            FSequenceFed = read;
        }
        if (read)
            Feed(R);
        else
            NotRead(DxfTypeIs(Type, "POLYLINE")    ? String("POLYLINE mesh")
                    : DxfTypeIs(Type, "DIMENSION") ? String("DIMENSION (not aligned)")
                                          : String(Type),
                    Line);
    }

    TLines FLines;
    const String& FFile;
    TDxfRecords& FSink;
    bool FEnded = false, FSawSection = false, FFedSection = false, FInBlock = false, FSequenceFed = false;
    bool FStarted = false;   // a group was read: the file is no DXF drawing unless it starts so
    bool FPiece = false;     // a piece of the ENTITIES section is scanned
    size_t FStoppedAt = 0;   // where the scan left off
    int FStoppedLines = 0;   // and the lines it read
    String FSection, FTable, FSequence;
    // The section FSection names, among those read.
    enum class TSection : unsigned char { None, Header, Tables, Blocks, Entities, Other } FIn = TSection::None;
    int FSectionLine = 0, FTableLine = 0, FBlockLine = 0, FSequenceLine = 0;
    TDxfNotRead FNotRead;
    std::vector<TDxfVertex> FVertices;                // of the vertex runs of the record being read
};

}  // namespace

String DxfPlace(const String& FileName, int Line)
{
    return "\"" + Utf8ForDisplay(FileName) + "\" 第 " + IntToStr(Line) + " 行：";
}

std::vector<String> ScanDxf(std::string_view Bytes, const String& FileName, TDxfRecords& Sink)
{
    // A DWG drawing starts with its version, "AC1015" and the like: a person
    // who opens one is told what to do rather than where its bytes go wrong.
    if (Bytes.size() >= 6 && Bytes.compare(0, 4, "AC10") == 0 && std::isdigit(static_cast<unsigned char>(Bytes[4])) &&
        std::isdigit(static_cast<unsigned char>(Bytes[5])))
        throw EReadError("\"" + Utf8ForDisplay(FileName) + "\" 是 DWG 图形。不能读取 DWG 图形；请在制作它的程序中"
                         "把它另存为 DXF，再打开 .dxf 文件。");
    return TScanner(Bytes, FileName, Sink).Run();
}

namespace {

// A line without its blanks and its carriage return.
std::string_view TrimLine(std::string_view Line)
{
    while (!Line.empty() && (Line.back() == '\r')) Line.remove_suffix(1);
    return TrimBlanks(Line);
}

// The line that starts at P, and where the next one starts (npos at the end).
std::string_view LineAt(std::string_view Bytes, size_t P, size_t& Next)
{
    const size_t nl = Bytes.find('\n', P);
    Next = nl == std::string_view::npos ? nl : nl + 1;
    return TrimLine(Bytes.substr(P, nl == std::string_view::npos ? nl : nl - P));
}

// The first line start at or after From where an entity's group 0 starts,
// or npos when the section ends first. A line "0" followed by a line that
// is a name starts a record: after a value "0" comes a group code, which
// is a number in every file the scan accepts.
size_t NextEntity(std::string_view Bytes, size_t From)
{
    size_t p = From;
    if (p > 0 && p < Bytes.size() && Bytes[p - 1] != '\n') {
        p = Bytes.find('\n', p);
        p = p == std::string_view::npos ? p : p + 1;
    }
    while (p < Bytes.size()) {
        size_t next;
        if (LineAt(Bytes, p, next) == "0" && next < Bytes.size()) {
            size_t after;
            const std::string_view type = LineAt(Bytes, next, after);
            if (DxfTypeIs(type, "ENDSEC") || DxfTypeIs(type, "EOF") || DxfTypeIs(type, "SECTION"))
                return std::string_view::npos;
            if (StartsPiece(type) && std::isupper(static_cast<unsigned char>(type[0]))) return p;
        }
        p = next;
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<size_t> DxfEntityCuts(std::string_view Bytes, size_t PieceBytes, const std::vector<size_t>& Targets)
{
    // The section's name follows the code 2 of a SECTION record.
    size_t first = std::string_view::npos;
    for (size_t at = Bytes.find("ENTITIES"); at != std::string_view::npos; at = Bytes.find("ENTITIES", at + 1)) {
        if (at == 0 || Bytes[at - 1] != '\n') continue;
        size_t next;
        if (LineAt(Bytes, at, next) != "ENTITIES" || next == std::string_view::npos) continue;
        // The two lines before: "SECTION", then "  2".
        const auto lineBefore = [&](size_t End) -> size_t {
            if (End < 2) return std::string_view::npos;
            const size_t nl = Bytes.rfind('\n', End - 2);
            return nl == std::string_view::npos ? 0 : nl + 1;
        };
        const size_t code = lineBefore(at), name = code == std::string_view::npos ? code : lineBefore(code);
        size_t skip;
        if (name == std::string_view::npos || LineAt(Bytes, code, skip) != "2" || LineAt(Bytes, name, skip) != "SECTION")
            continue;
        first = NextEntity(Bytes, next);
        if (first != next) first = std::string_view::npos;   // the section starts with something else
        break;
    }
    std::vector<size_t> cuts;
    if (first == std::string_view::npos) return cuts;
    cuts.push_back(first);
    const auto cutAt = [&](size_t Target) {
        if (Target <= cuts.back()) return true;
        const size_t at = NextEntity(Bytes, Target);
        if (at == std::string_view::npos) return false;
        if (at > cuts.back()) cuts.push_back(at);
        return true;
    };
    if (!Targets.empty()) {
        for (size_t t : Targets)
            if (!cutAt(t)) break;
    } else if (PieceBytes > 0) {
        for (size_t t = first + PieceBytes; t < Bytes.size() && cutAt(t); t += PieceBytes) {}
    }
    return cuts;
}

struct TDxfSplitScan::TImpl {
    TScanner Scanner;
};

TDxfSplitScan::TDxfSplitScan(std::string_view Bytes, const String& FileName, TDxfRecords& Sink)
    : FBytes(Bytes), FImpl(new TImpl{TScanner(Bytes, FileName, Sink)}) {}

TDxfSplitScan::~TDxfSplitScan() = default;

TDxfPieceEnd TDxfSplitScan::Head(size_t End) { return FImpl->Scanner.Head(FBytes, End); }

void TDxfSplitScan::AddNotRead(const TDxfNotRead& Piece, int LinesBefore)
{
    TDxfNotRead& all = FImpl->Scanner.NotRead();
    for (const auto& [kind, seen] : Piece) {
        auto& count = all[kind];
        if (count.first == 0) count.second = seen.second + LinesBefore;
        count.first += seen.first;
    }
}

std::vector<String> TDxfSplitScan::Tail(size_t At, int Lines) { return FImpl->Scanner.Tail(FBytes, At, Lines); }

TDxfPieceEnd ScanDxfPiece(std::string_view Bytes, size_t Begin, size_t End, bool Last, const String& FileName,
                          TDxfRecords& Sink, TDxfNotRead& NotRead)
{
    TScanner scanner(Bytes, FileName, Sink);
    const TDxfPieceEnd end = scanner.Piece(Bytes, Begin, End, Last);
    NotRead = std::move(scanner.NotRead());
    return end;
}
