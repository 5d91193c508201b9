// Reading a DXF drawing. The file is mapped into memory and scanned once
// (CadDxfScan.h): each record the drawing holds comes checked and whole,
// its values pointing into the mapped bytes and its numbers already read,
// and is built straight into its entity. The drawing is handed out only
// when the whole file was read; any refusal names the file and the line.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfBuild.h"
#include "platform/cadhost/CadDxfScan.h"
#include "platform/cadhost/CadDxfText.h"
#include "platform/cadhost/CadDxfThreads.h"
#include "platform/rtl/DisplayText.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr double kDegree = M_PI / 180;
// Beyond this degree a spline is damage: evaluating it would take the
// square of its degree for every point drawn.
constexpr int kMaxDegree = 25;

// A value's text without the carriage returns a line may still end in.
std::string_view TextValue(std::string_view V)
{
    while (!V.empty() && V.back() == '\r') V.remove_suffix(1);
    return V;
}

// The type of a record, as the scan compares it.
std::string_view RecordType(const std::vector<TDxfGroup>& R)
{
    std::string_view t = R[0].Value;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}

// A file cut short by another program while its mapping is scanned (or a
// disk that fails under it) raises SIGBUS at the first page past the new
// end, which would end the program. While a thread scans a mapping, its
// pages lost that way are replaced by zero pages and the read is marked
// lost: the scan reads on, and the load refuses the file. Any other SIGBUS
// goes where it went before.
struct TGuardedMapping {
    char* Begin;
    char* End;
    volatile sig_atomic_t Lost;
    TGuardedMapping* Outer;   // of the same thread, while this one is scanned
};

thread_local TGuardedMapping* tGuarded = nullptr;
struct sigaction gSigbusBefore;
long gPageSize = 4096;

void OnSigbus(int Signal, siginfo_t* Info, void* Context)
{
    char* at = static_cast<char*>(Info->si_addr);
    for (TGuardedMapping* m = tGuarded; m; m = m->Outer) {
        if (at < m->Begin || at >= m->End) continue;
        const auto page = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(at) & ~uintptr_t(gPageSize - 1));
        if (::mmap(page, static_cast<size_t>(m->End - page), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0) == MAP_FAILED)
            break;
        m->Lost = 1;
        return;   // the read is tried again, and finds zeros
    }
    if (gSigbusBefore.sa_flags & SA_SIGINFO) {
        if (gSigbusBefore.sa_sigaction) return gSigbusBefore.sa_sigaction(Signal, Info, Context);
    } else if (gSigbusBefore.sa_handler != SIG_DFL && gSigbusBefore.sa_handler != SIG_IGN) {
        return gSigbusBefore.sa_handler(Signal);
    }
    // As without this handler: the fault comes again and ends the program.
    ::signal(SIGBUS, SIG_DFL);
}

void GuardMappings()
{
    static const bool installed = [] {
        gPageSize = ::sysconf(_SC_PAGESIZE);
        struct sigaction action {};
        action.sa_sigaction = OnSigbus;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &gSigbusBefore) == 0;
    }();
    (void)installed;
}

// The file's bytes, mapped read-only. Pages already read are given back
// as the scan moves on, so the file never stays in memory whole beside the
// drawing made from it. Mapped rather than read: fresh memory to read
// into costs several times what the pages of the file cost here.
class TMappedFile {
public:
    explicit TMappedFile(const String& FileName)
    {
        const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw EFOpenError("不能打开文件 \"" + Utf8ForDisplay(FileName) + "\"。");
        auto close = guard::on_exit([&] { ::close(fd); });
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            throw EReadError("不能读取 \"" + Utf8ForDisplay(FileName) + "\"。");
        // Line numbers and places are counted in int: a larger file is
        // refused before any of it is read.
        if (st.st_size > std::numeric_limits<int>::max())
            throw EReadError("\"" + Utf8ForDisplay(FileName) + "\" 太大，不能作为图形读取。");
        FSize = static_cast<size_t>(st.st_size);
        if (FSize == 0) return;
        GuardMappings();
        void* p = ::mmap(nullptr, FSize, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) throw EReadError("不能读取 \"" + Utf8ForDisplay(FileName) + "\"。");
        FBytes = static_cast<const char*>(p);
        ::madvise(p, FSize, MADV_SEQUENTIAL);
        FGuard = {static_cast<char*>(p), static_cast<char*>(p) + FSize, 0, tGuarded};
        tGuarded = &FGuard;
    }
    ~TMappedFile()
    {
        if (!FBytes) return;
        assert(tGuarded == &FGuard);
        tGuarded = FGuard.Outer;
        ::munmap(const_cast<char*>(FBytes), FSize);
    }
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    // Pages of the file were lost while it was read (cut short meanwhile).
    bool Lost() const { return FBytes && (FGuard.Lost || FOtherThreadLost); }

    std::string_view Bytes() const { return {FBytes ? FBytes : "", FSize}; }

    // Everything from Released (a page boundary, moved on here) up to Upto
    // has been read for the last time. Each piece of a file read in pieces
    // gives back its own pages.
    // Pages are given back a megabyte or more at a time, or, Last, whatever
    // whole pages remain.
    void Done(size_t& Released, const char* Upto, bool Last = false)
    {
        constexpr size_t kStep = 1u << 20;
        if (!FBytes || Upto < FBytes + Released + (Last ? PageSize() : kStep)) return;
        const size_t upto = static_cast<size_t>(Upto - FBytes) / PageSize() * PageSize();
        ::madvise(const_cast<char*>(FBytes) + Released, upto - Released, MADV_DONTNEED);
        Released = upto;
    }

    // The first page boundary at or after At.
    static size_t PageAfter(size_t At) { return (At + PageSize() - 1) / PageSize() * PageSize(); }

    // While it lives, a thread that reads the mapping has its pages lost
    // replaced as the loading thread has.
    class TThreadGuard {
    public:
        explicit TThreadGuard(TMappedFile& Map) : FMap(Map)
        {
            if (!Map.FBytes) return;
            FGuard = {Map.FGuard.Begin, Map.FGuard.End, 0, tGuarded};
            tGuarded = &FGuard;
        }
        ~TThreadGuard()
        {
            if (!FMap.FBytes) return;
            tGuarded = FGuard.Outer;
            if (FGuard.Lost) FMap.FOtherThreadLost = true;
        }
        TThreadGuard(const TThreadGuard&) = delete;
        TThreadGuard& operator=(const TThreadGuard&) = delete;

    private:
        TMappedFile& FMap;
        TGuardedMapping FGuard{};
    };

private:
    static size_t PageSize() { return static_cast<size_t>(gPageSize); }

    const char* FBytes = nullptr;
    size_t FSize = 0;
    TGuardedMapping FGuard{};
    std::atomic<bool> FOtherThreadLost{false};
};

// A note on an entity read, its line counted once the lines before it are known.
struct TDxfNote {
    String Before;
    int Line;
    String After;

    String Text(int LinesBefore) const { return Before + IntToStr(Line + LinesBefore) + After; }
};

// What the threads reading the pieces of a file share.
struct TDxfShared {
    std::atomic<bool> Stop{false};   // a piece failed, or the read was stopped: read no further
};

// What a piece of the ENTITIES section makes, kept apart until it is
// joined to the drawing in file order.
struct TDxfPiece {
    size_t Begin = 0, End = 0;   // the cuts it lies between (End: the file's end for the last)
    bool Last = false;
    // In the piece's own store, which the drawing takes over as it is,
    // where a copy made on the joining thread would leave their first place
    // free in memory this thread cannot reuse.
    TCadEntityStore Store;
    std::vector<TCadEntity*> Entities;
    TCadSpatialIndex::TMeasures Measures;   // of Entities, as the drawing's index measures them
    std::vector<String> DimStyles;   // named by its dimensions, in order
    std::vector<TDxfNote> Notes;
    TDxfNotRead NotRead;
    TDxfPieceEnd Ended;
    std::exception_ptr Error;
    TCadNamePool Names;              // the piece's own: the drawing's are not shared among threads
    bool Done = false;               // guarded by the reading's mutex
};

// Builds the drawing from the records the scan hands over.
class TDxfBuilder : public TDxfRecords {
public:
    TDxfBuilder(TCadDrawing& D, const String& File, std::vector<TDxfNote>* Notes, TMappedFile& Map,
                const TDxfProgress& Progress)
        : FDrawing(D), FFile(File), FNotes(Notes), FMap(Map), FProgress(Progress) {}

    // Builds a piece's entities into Piece instead, reading texts as Head
    // (whose scan read the header) reads them.
    TDxfBuilder(TDxfPiece& Piece, const TDxfBuilder& Head, TDxfShared& Shared)
        : FDrawing(Head.FDrawing), FFile(Head.FFile), FNotes(Head.FNotes ? &Piece.Notes : nullptr), FMap(Head.FMap),
          FProgress(Head.FProgress), FPiece(&Piece), FShared(&Shared),
          FReleased(TMappedFile::PageAfter(Piece.Begin)), FTable(Head.FTable), FCodePage(Head.FCodePage),
          FUtf8(Head.FUtf8) {}

    // A record that cannot be read stops the building, but not the scan: a
    // damaged or cut file is told as such even where a record before the
    // damage could not be read either.
    bool TakesVertexRuns() const override { return true; }

    void Record(const std::vector<TDxfGroup>& R, std::span<const TDxfVertex> Vertices) override
    {
        if (!FError) try {
                FRecord = &R;
                FVertices = Vertices;
                IndexGroups(R);
                FType = RecordType(R);
                Dispatch(R, FType);
            } catch (...) {
                FError = std::current_exception();
            }
        FRecord = nullptr;
        const TDxfGroup& last = R.back();
        const char* upto = last.Value.data() + last.Value.size();
        FMap.Done(FReleased, upto);
        Report(upto);
        if (!FPiece) Foresee(upto);
    }

    bool Failed() const { return FError != nullptr; }

    // After the whole file was scanned: the first error met, raised, or
    // what is still open, closed.
    void Finish()
    {
        if (FError) std::rethrow_exception(FError);
        CommitPending();
        if (FPiece) return;
        if (TCadLayer* l = FDrawing.FindLayer(Decode(FActiveLayer, FActiveLayerLine, [] { return String("the current layer ($CLAYER)"); })))
            FDrawing.ActiveLayer = l->Name;
        if (TCadTextStyle* s =
                FDrawing.FindTextStyle(Decode(FActiveStyle, FActiveStyleLine, [] { return String("the current text style ($TEXTSTYLE)"); })))
            FDrawing.ActiveTextStyle = s->Name;
    }

    // A piece's bytes up to At were read: gives back its pages.
    void ReadUpTo(size_t At) { FMap.Done(FReleased, FMap.Bytes().data() + At, true); }

    // Adds what a piece made to the drawing, as though this builder had
    // read it: LinesBefore lines of the file come before the piece.
    void Join(TDxfPiece& Piece, int LinesBefore)
    {
        for (const String& name : Piece.DimStyles) FDrawing.AddDimStyle(name);
        // Between entities of the ENTITIES section, what is read goes to model space.
        FDrawing.AddRead(Piece.Store, Piece.Entities, &Piece.Measures);
        Piece.Entities.clear();
        if (FNotes)
            for (const TDxfNote& n : Piece.Notes) FNotes->push_back({n.Before, n.Line + LinesBefore, n.After});
        Foresee(FMap.Bytes().data() + Piece.Ended.At);
    }

private:
    // Tells the progress every megabyte or so; stops the read when told to.
    // A piece tells nothing (the read tells how far its pieces are joined)
    // and stops when the read stops.
    void Report(const char* Upto)
    {
        constexpr size_t kStep = 1u << 20;
        const std::string_view all = FMap.Bytes();
        if (FPiece) {
            if (FShared->Stop.load(std::memory_order_relaxed)) throw EAbort("");
            return;
        }
        const size_t done = static_cast<size_t>(Upto - all.data());
        if (!FProgress || done < FReported + kStep) return;
        FReported = done;
        if (!FProgress(static_cast<double>(done) / static_cast<double>(all.size()))) throw EAbort("");
    }

    // Room for the entities the file holds, foreseen from how many the bytes
    // read so far held, made whenever the room made before fills up.
    void Foresee(const char* Upto)
    {
        const auto count = static_cast<size_t>(FDrawing.Count());
        if (count < FForeseen) return;
        const std::string_view all = FMap.Bytes();
        const auto done = static_cast<double>(Upto - all.data()), size = static_cast<double>(all.size());
        // No entity takes fewer than a few lines: a file cannot ask for more.
        const double most = size / 16;
        const double foreseen = std::min(most, std::max(2.0 * static_cast<double>(count),
                                                        1.25 * static_cast<double>(count) * size / std::max(done, 1.0)));
        FForeseen = std::max(count + 1, static_cast<size_t>(foreseen));
        FDrawing.Reserve(FForeseen);
    }

    // The shared text of a layer, linetype or style name: the drawing's, or
    // the piece's until the piece is joined to the drawing.
    TCadName SharedName(std::string_view Text) { return FPiece ? FPiece->Names.Name(Text) : FDrawing.Name(Text); }

    void AddDimStyle(const String& Name)
    {
        if (FPiece)
            FPiece->DimStyles.push_back(Name);
        else
            FDrawing.AddDimStyle(Name);
    }

    void Note(String Before, int Line, String After)
    {
        FNotes->push_back({std::move(Before), Line, std::move(After)});
    }

    void Dispatch(const std::vector<TDxfGroup>& R, std::string_view Type)
    {
        if (DxfTypeIs(Type, "LWPOLYLINE")) return LwPolyline(R);
        if (DxfTypeIs(Type, "VERTEX")) return Vertex(R);
        if (DxfTypeIs(Type, "SEQEND")) return CommitPending();
        if (DxfTypeIs(Type, "LINE")) {
            auto l = std::make_unique<TCadLine>();
            l->Start = PointOf(R, 10);
            l->End = PointOf(R, 11);
            return Put(std::move(l));
        }
        if (DxfTypeIs(Type, "TEXT")) return Text(R);
        if (DxfTypeIs(Type, "POLYLINE")) return Polyline(R);
        if (DxfTypeIs(Type, "SPLINE")) return Spline(R);
        if (DxfTypeIs(Type, "ARC")) {
            auto a = std::make_unique<TCadArc>();
            a->Center = PointOf(R, 10);
            a->Radius = RealOf(R, 40);
            a->StartAngle = NormalizeAngle(RealOf(R, 50) * kDegree);
            a->EndAngle = NormalizeAngle(RealOf(R, 51) * kDegree);
            return Put(std::move(a));
        }
        if (DxfTypeIs(Type, "CIRCLE")) {
            auto c = std::make_unique<TCadCircle>();
            c->Center = PointOf(R, 10);
            c->Radius = RealOf(R, 40);
            return Put(std::move(c));
        }
        if (DxfTypeIs(Type, "POINT")) {
            auto p = std::make_unique<TCadPointEntity>();
            p->Position = PointOf(R, 10);
            return Put(std::move(p));
        }
        if (DxfTypeIs(Type, "MTEXT")) return MText(R);
        if (DxfTypeIs(Type, "INSERT")) return Insert(R);
        if (DxfTypeIs(Type, "DIMENSION")) return Dimension(R);
        if (DxfTypeIs(Type, "HATCH")) return Hatch(R);
        if (DxfTypeIs(Type, "SECTION")) return Header(R);
        if (DxfTypeIs(Type, "TABLE")) {
            if (const TDxfGroup* g = LastGroup(R, 2)) FTable = TextValue(g->Value);
            return;
        }
        if (DxfTypeIs(Type, "LAYER")) return Layer(R);
        if (DxfTypeIs(Type, "LTYPE")) return Linetype(R);
        if (DxfTypeIs(Type, "STYLE")) return TextStyle(R);
        if (DxfTypeIs(Type, "DIMSTYLE")) {
            for (size_t i = 1; i < R.size(); ++i)
                if (R[i].Code == 2) FDrawing.AddDimStyle(DecodeAt(R[i].Value, R[i].Line + 1, 2));
            return;
        }
        if (DxfTypeIs(Type, "BLOCK")) return Block(R);
        if (DxfTypeIs(Type, "ENDBLK")) {
            CommitPending();
            FTo.CloseBlock();
        }
    }

    // ---- the groups of the record being read ----------------------------------
    // The last group of each code below kIndexed, found in one walk over the
    // record: an entity asks for a dozen codes, a long polyline holds
    // thousands of groups.
    static constexpr int kIndexed = 100;

    void IndexGroups(const std::vector<TDxfGroup>& R)
    {
        if (++FGeneration == 0) {
            std::fill(std::begin(FLastAt), std::end(FLastAt), 0u);
            FGeneration = 1;
        }
        for (size_t i = 1; i < R.size(); ++i) {
            const int code = R[i].Code;
            if (code >= 0 && code < kIndexed) {
                FLastAt[code] = FGeneration;
                FLastIndex[code] = static_cast<uint32_t>(i);
            }
        }
    }

    // The last group of a code in a record (a later group overrides an earlier one), or null.
    const TDxfGroup* LastGroup(const std::vector<TDxfGroup>& R, int Code) const
    {
        if (&R == FRecord && Code >= 0 && Code < kIndexed)
            return FLastAt[Code] == FGeneration ? &R[FLastIndex[Code]] : nullptr;
        for (size_t i = R.size(); i-- > 1;)
            if (R[i].Code == Code) return &R[i];
        return nullptr;
    }

    double RealOf(const std::vector<TDxfGroup>& R, int Code, double Default = 0) const
    {
        const TDxfGroup* g = LastGroup(R, Code);
        return g ? g->Number : Default;
    }

    int IntOf(const std::vector<TDxfGroup>& R, int Code, int Default = 0) const
    {
        const TDxfGroup* g = LastGroup(R, Code);
        return g ? static_cast<int>(g->Number) : Default;
    }

    TCadPoint PointOf(const std::vector<TDxfGroup>& R, int Code) const
    {
        return {RealOf(R, Code), RealOf(R, Code + 10), RealOf(R, Code + 20)};
    }

    // ---- text ----------------------------------------------------------------
    // The text Raw stands for; What names it in the refusal of a text its
    // code page cannot hold, and is made only then.
    template <typename TWhat>
    String Decode(std::string_view Raw, int Line, const TWhat& What) const
    {
        const TDxfCodePage page = FUtf8 ? TDxfCodePage::Utf8 : FCodePage;
        try {
            return DecodeDxfText(std::string(TextValue(Raw)), page);
        } catch (const EConvertError&) {
            throw EReadError(DxfPlace(FFile, Line) + What() + "不是代码页 " + DxfCodePageName(page) + " 的文字。");
        }
    }

    // A text of the record being read from a group of Code on Line. The
    // layer, linetype and style of most entities repeat the entity's
    // before: a text the same as the last one of its code is not decoded again.
    String DecodeAt(std::string_view Raw, int Line, int Code) const
    {
        TDecoded* last = Code == 8 ? &FLastLayer : Code == 6 ? &FLastLinetype : Code == 7 ? &FLastStyle : nullptr;
        const bool utf8 = FUtf8;
        if (last && last->Valid && last->Raw == Raw && last->Utf8 == utf8 && last->Page == FCodePage) return last->Text;
        String text = Decode(Raw, Line, [&] {
            const std::vector<TDxfGroup>& r = *FRecord;
            String what = "第 " + IntToStr(r[0].Line) + " 行 " + String(FType) + " 的组 " + IntToStr(Code) + " 的文字";
            if (!FTable.empty() && FType != "TABLE" && FTable == FType) what += "（表 " + String(FTable) + " 中）";
            return what;
        });
        if (last) *last = {true, utf8, FCodePage, std::string(Raw), text, {}, false};
        return text;
    }

    // The text of the record's last group of Code ("" when it has none).
    String TextOf(int Code) const
    {
        const TDxfGroup* g = LastGroup(*FRecord, Code);
        return g ? DecodeAt(g->Value, g->Line + 1, Code) : String();
    }

    // A layer (8), linetype (6) or style (7) name of the record, as the
    // drawing's shared text: entity after entity names the same.
    TCadName NameOf(int Code)
    {
        // The same bytes as the entity's before, read the same way: the same name.
        TDecoded& decoded = Code == 8 ? FLastLayer : Code == 6 ? FLastLinetype : FLastStyle;
        const TDxfGroup* g = LastGroup(*FRecord, Code);
        if (g && decoded.Named && decoded.Valid && decoded.Raw == g->Value && decoded.Utf8 == FUtf8 &&
            decoded.Page == FCodePage)
            return decoded.Name;
        const String text = TextOf(Code);
        TCadName& last = Code == 8 ? FLastLayerName : Code == 6 ? FLastLinetypeName : FLastStyleName;
        if (last.str() != text) last = SharedName(text);
        // TextOf left the bytes of this group decoded.
        decoded.Name = last;
        decoded.Named = g != nullptr;
        return last;
    }

    // ---- the header and the tables --------------------------------------------
    // The HEADER section's variables are the groups of its SECTION record:
    // a code 9 names one, and its value is its group of the lowest code.
    void Header(const std::vector<TDxfGroup>& R)
    {
        for (size_t i = 1; i < R.size();) {
            if (R[i].Code != 9 || R[i].Value.empty() || R[i].Value[0] != '$') {
                ++i;
                continue;
            }
            const std::string_view key = TextValue(R[i].Value);
            const TDxfGroup* value = nullptr;
            for (++i; i < R.size() && R[i].Code != 9; ++i)
                if (!value || R[i].Code <= value->Code) value = &R[i];
            if (!value || value->Code > 9) continue;
            const std::string_view v = TextValue(value->Value);
            if (key == "$ACADVER") {
                int release = 0;
                if (std::sscanf(std::string(v).c_str(), "AC%d", &release) == 1 && release >= 1021) FUtf8 = true;
            } else if (key == "$DWGCODEPAGE") {
                FCodePage = DxfCodePageFromName(String(v));
            } else if (key == "$CLAYER") {
                FActiveLayer = v;
                FActiveLayerLine = value->Line + 1;
            } else if (key == "$TEXTSTYLE") {
                FActiveStyle = v;
                FActiveStyleLine = value->Line + 1;
            }
        }
    }

    void Layer(const std::vector<TDxfGroup>& R)
    {
        const TDxfGroup* name = LastGroup(R, 2);
        if (!name || TextValue(name->Value).empty()) return;
        TCadLayer& l = FDrawing.AddLayer(TextOf(2));
        const int color = IntOf(R, 62, 256);
        l.Color = std::abs(color) >= 1 && std::abs(color) <= 255 ? std::abs(color) : 7;
        l.Off = color < 0;
        const int flags = IntOf(R, 70);
        l.Frozen = (flags & 1) != 0;
        l.Locked = (flags & 4) != 0;
        const TDxfGroup* lt = LastGroup(R, 6);
        l.Linetype = lt && !TextValue(lt->Value).empty() ? TextOf(6) : String("BYLAYER");
    }

    void Linetype(const std::vector<TDxfGroup>& R)
    {
        const TDxfGroup* name = LastGroup(R, 2);
        if (!name || TextValue(name->Value).empty()) return;
        TCadLinetype t{TextOf(2), TextOf(3), {}};
        for (size_t i = 1; i < R.size(); ++i)
            if (R[i].Code == 49) t.Pattern.push_back(R[i].Number);
        FDrawing.AddLinetype(t);
    }

    void TextStyle(const std::vector<TDxfGroup>& R)
    {
        const TDxfGroup* name = LastGroup(R, 2);
        if (!name || TextValue(name->Value).empty()) return;   // shape files have no name
        const double width = RealOf(R, 41, 1);
        FDrawing.AddTextStyle({TextOf(2), TextOf(3), TextOf(4), RealOf(R, 40), width > 0 ? width : 1});
    }

    void Block(const std::vector<TDxfGroup>& R)
    {
        CommitPending();
        FTo.OpenBlock(TextOf(2), PointOf(R, 10));
    }

    // ---- entities ------------------------------------------------------------
    // Layer, linetype, colour and handle of the record being read.
    void Describe(TCadEntity& E)
    {
        const std::vector<TDxfGroup>& r = *FRecord;
        const TDxfGroup* layer = LastGroup(r, 8);
        E.Layer = layer && !TextValue(layer->Value).empty() ? NameOf(8) : TCadEntity::LayerZero();
        const TDxfGroup* lt = LastGroup(r, 6);
        if (lt && !TextValue(lt->Value).empty()) {
            E.Linetype = NameOf(6);
            if (SameText(E.Linetype, "BYLAYER")) E.Linetype = TCadEntity::ByLayer();
            if (SameText(E.Linetype, "BYBLOCK")) E.Linetype = SharedName("ByBlock");
        } else {
            E.Linetype = TCadEntity::ByLayer();
        }
        const double scale = RealOf(r, 48, 1);
        E.LinetypeScale = scale > 0 ? scale : 1;
        E.Color = IntOf(r, 62, 256);
        const TDxfGroup* handle = LastGroup(r, 5);
        if (handle)
            E.Handle = TextValue(handle->Value);
        else
            E.Handle.clear();
    }

    void Put(std::unique_ptr<TCadEntity> E)
    {
        CommitPending();
        Describe(*E);
        Store(std::move(E));
    }

    void Store(std::unique_ptr<TCadEntity> E)
    {
        if (FPiece) {
            FPiece->Entities.push_back(E->MoveInto(FPiece->Store));
            // Now, while its pieces are fresh in memory.
            FPiece->Measures.Add(*FPiece->Entities.back());
        } else
            FTo.Store(std::move(E));
    }

    void Text(const std::vector<TDxfGroup>& R)
    {
        auto t = std::make_unique<TCadText>();
        t->Text = TextOf(1);
        t->InsertionPoint = PointOf(R, 10);
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        t->AlignmentPoint = {RealOf(R, 11, nan), RealOf(R, 21, nan), RealOf(R, 31, nan)};
        t->Height = RealOf(R, 40, 2.5);
        const double width = RealOf(R, 41, 1);
        t->WidthFactor = width > 0 ? width : 1;
        t->Rotation = NormalizeAngle(RealOf(R, 50) * 2 * M_PI / 360);
        const TDxfGroup* style = LastGroup(R, 7);
        t->StyleName = style && !TextValue(style->Value).empty() ? NameOf(7) : TCadEntity::StandardStyle();
        t->Alignment = DxfTextAlignment(IntOf(R, 72), IntOf(R, 73));
        Put(std::move(t));
    }

    // A multiline text comes in chunks (group 3) before its last part (group 1).
    void MText(const std::vector<TDxfGroup>& R)
    {
        std::string raw;
        for (size_t i = 1; i < R.size(); ++i)
            if (R[i].Code == 3) raw += TextValue(R[i].Value);
        const TDxfGroup* last = LastGroup(R, 1);
        if (last) raw += TextValue(last->Value);
        CommitPending();
        TDxfMText m;
        m.Text = Decode(raw, last ? last->Line + 1 : R[0].Line,
                        [&] { return "第 " + IntToStr(R[0].Line) + " 行 MTEXT 的组 1 的文字"; });
        m.Insertion = PointOf(R, 10);
        m.Height = RealOf(R, 40, 2.5);
        m.LineSpacing = RealOf(R, 44, 1);
        m.DirX = RealOf(R, 11);
        m.DirY = RealOf(R, 21);
        m.AngleDegrees = RealOf(R, 50);
        m.Attachment = IntOf(R, 71, 1);
        const TDxfGroup* style = LastGroup(R, 7);
        if (style && !TextValue(style->Value).empty()) m.Style = TextOf(7);
        for (auto& t : DxfMTextLines(m)) Put(std::move(t));
    }

    void Insert(const std::vector<TDxfGroup>& R)
    {
        const TDxfGroup* name = LastGroup(R, 2);
        if (!name || TextValue(name->Value).empty()) return;   // a reference to no block
        auto b = std::make_unique<TCadBlockReference>();
        b->Name = TextOf(2);
        b->InsertionPoint = PointOf(R, 10);
        b->XScale = RealOf(R, 41, 1);
        b->YScale = RealOf(R, 42, 1);
        b->ZScale = RealOf(R, 43, 1);
        b->Rotation = NormalizeAngle(RealOf(R, 50) * kDegree);
        Put(std::move(b));
    }

    // Only aligned dimensions reach here (the scan passes over the others).
    void Dimension(const std::vector<TDxfGroup>& R)
    {
        if ((IntOf(R, 70) & 7) != 1) return;
        auto d = std::make_unique<TCadAlignedDimension>();
        d->ExtLine1Point = PointOf(R, 13);
        d->ExtLine2Point = PointOf(R, 14);
        d->TextPosition = PointOf(R, 11);
        const String text = TextOf(1);
        d->TextOverride = text == "<>" ? String() : text;
        const TDxfGroup* style = LastGroup(R, 3);
        if (style && !TextValue(style->Value).empty()) d->StyleName = TextOf(3);
        AddDimStyle(d->StyleName);
        Put(std::move(d));
    }

    void Hatch(const std::vector<TDxfGroup>& R)
    {
        const char* why = nullptr;
        auto h = DxfHatch(R, [&](std::string_view Value, int Code) {
            const TDxfGroup* g = LastGroup(R, Code);
            return DecodeAt(Value, g ? g->Line + 1 : R[0].Line, Code);
        }, why);
        if (!h) {
            if (FNotes) Note("HATCH at line ", R[0].Line, String(" is not read: ") + why);
            return;
        }
        CommitPending();
        Store(std::move(h));
    }

    // A lightweight polyline holds its vertices in its own record: each
    // group 10 starts one, the groups after it (20, 30, 42, 40, 41) complete
    // it; a width given by group 43 holds for the vertices after it. A
    // vertex run stands for vertices of groups 10, 20 and 42 alone.
    void LwPolyline(const std::vector<TDxfGroup>& R)
    {
        CommitPending();
        const int flags = IntOf(R, 70);
        const size_t count = static_cast<size_t>(std::max(0, IntOf(R, 90)));   // the scan checked it against the record
        size_t run = 0;   // the first vertex of the next vertex run
        const auto nextRun = [&](const TDxfGroup& G) {
            const std::span<const TDxfVertex> vertices = FVertices.subspan(run, static_cast<size_t>(G.Number));
            run += vertices.size();
            return vertices;
        };
        if (flags & 8) {
            auto p = std::make_unique<TCadPolyline3d>();
            p->Closed = flags & 1;
            p->Vertices.reserve(count);
            for (size_t i = 1; i < R.size(); ++i) {
                const TDxfGroup& g = R[i];
                if (g.Code == kDxfVertexRun)
                    for (const TDxfVertex& v : nextRun(g)) p->Vertices.push_back({v.x, v.y, 0});
                else if (g.Code == 10) p->Vertices.push_back({g.Number, 0, 0});
                else if (p->Vertices.empty()) continue;
                else if (g.Code == 20) p->Vertices.back().y = g.Number;
                else if (g.Code == 30) p->Vertices.back().z = g.Number;
            }
            Describe(*p);
            return Store(std::move(p));
        }
        auto p = std::make_unique<TCadPolyline>(false);
        p->Closed = flags & 1;
        p->Elevation = RealOf(R, 38);
        p->Vertices.reserve(count);
        double width = 0;
        for (size_t i = 1; i < R.size(); ++i) {
            const TDxfGroup& g = R[i];
            if (g.Code == kDxfVertexRun) {
                const std::span<const TDxfVertex> vertices = nextRun(g);
                if (width == 0 && !p->HasWidths())
                    for (const TDxfVertex& v : vertices) p->Vertices.push_back({v.x, v.y, v.Bulge});
                else
                    for (const TDxfVertex& v : vertices) p->AddVertex({v.x, v.y, v.Bulge}, width, width);
            } else if (g.Code == 10) {
                p->AddVertex({g.Number, 0, 0}, width, width);
            } else if (g.Code == 43) {
                width = g.Number;
            } else if (p->Vertices.empty()) {
                continue;
            } else if (g.Code == 20) {
                p->Vertices.back().y = g.Number;
            } else if (g.Code == 42) {
                p->Vertices.back().Bulge = g.Number;
            } else if (g.Code == 40 || g.Code == 41) {
                const size_t last = p->Vertices.size() - 1;
                if (g.Code == 40) p->SetWidths(last, g.Number, p->EndWidth(last));
                else p->SetWidths(last, p->StartWidth(last), g.Number);
            }
        }
        assert(p->Vertices.size() == count);
        Describe(*p);
        Store(std::move(p));
    }

    // An old-style polyline: its vertices follow as records of their own up to a SEQEND.
    void Polyline(const std::vector<TDxfGroup>& R)
    {
        CommitPending();
        const int flags = IntOf(R, 70);
        if (flags & 8) {
            auto p = std::make_unique<TCadPolyline3d>();
            p->Closed = flags & 1;
            FPending = std::move(p);
        } else {
            auto p = std::make_unique<TCadPolyline>(true);
            p->Closed = flags & 1;
            p->Elevation = RealOf(R, 30);
            FPending = std::move(p);
        }
        Describe(*FPending);
    }

    void Vertex(const std::vector<TDxfGroup>& R)
    {
        if (!FPending) return;
        // A smoothed polyline also lists the frame it was fitted to; the
        // drawn curve runs through the other vertices only.
        if (IntOf(R, 70) & 16) return;
        if (FPending->Kind() == TCadEntityKind::Polyline3d) {
            static_cast<TCadPolyline3d&>(*FPending).Vertices.push_back(PointOf(R, 10));
            return;
        }
        if (FPending->Kind() != TCadEntityKind::Polyline2d) return;
        static_cast<TCadPolyline&>(*FPending).AddVertex({RealOf(R, 10), RealOf(R, 20), RealOf(R, 42)}, RealOf(R, 40),
                                                        RealOf(R, 41));
    }

    // A spline's knots (40), weights (41), control points (10, 20, 30) and
    // fit points (11, 21, 31) are listed in its record, in order.
    void Spline(const std::vector<TDxfGroup>& R)
    {
        CommitPending();
        auto s = std::make_unique<TCadSpline>();
        const int degree = IntOf(R, 71, 3);
        s->Curve.Degree = degree >= 0 && degree <= kMaxDegree ? degree : 0;
        const bool rational = (IntOf(R, 70, 4) & 4) != 0;
        std::vector<double> weights;
        for (size_t i = 1; i < R.size(); ++i) {
            const TDxfGroup& g = R[i];
            auto& cps = s->Curve.ControlPoints;
            auto& fit = s->FitPoints;
            switch (g.Code) {
            case 40: s->Curve.Knots.push_back(g.Number); break;
            case 41: weights.push_back(g.Number); break;
            case 10: cps.push_back({g.Number, 0, 0}); break;
            case 20: if (!cps.empty()) cps.back().y = g.Number; break;
            case 30: if (!cps.empty()) cps.back().z = g.Number; break;
            case 11: fit.push_back({g.Number, 0, 0}); break;
            case 21: if (!fit.empty()) fit.back().y = g.Number; break;
            case 31: if (!fit.empty()) fit.back().z = g.Number; break;
            default: break;
            }
        }
        if (rational) {
            s->Curve.Weights.resize(s->Curve.ControlPoints.size(), 1);
            for (size_t i = 0; i < weights.size() && i < s->Curve.Weights.size(); ++i)
                if (weights[i] > 0) s->Curve.Weights[i] = weights[i];
        }
        Describe(*s);
        const int line = R[0].Line;
        if (s->Curve.ControlPoints.empty() && !s->FitPoints.empty()) {
            // Given by its fit points only: the curve runs through them.
            s->Curve = TCadSplineCurve::ThroughFitPoints(s->FitPoints, PointOf(R, 12), PointOf(R, 13));
            if (!s->Curve.Valid()) return Unreadable("SPLINE", line, "它的拟合点构不成曲线。");
        } else if (!s->Curve.Valid()) {
            return Unreadable("SPLINE", line, "它的阶数、节点、控制点和权值构不成曲线。");
        }
        Store(std::move(s));
    }

    // An entity of a kind the drawing holds that cannot be read: noted when
    // the caller keeps notes, else the whole drawing is refused.
    void Unreadable(const char* Type, int Line, const String& Why)
    {
        if (!FNotes) throw EReadError(DxfPlace(FFile, Line) + Type + " 不能读取：" + Why);
        Note("第 ", Line, " 行的 " + String(Type) + " 不能读取：" + Why);
    }

    void CommitPending()
    {
        if (!FPending) return;
        Store(std::move(FPending));
    }

    TCadDrawing& FDrawing;
    const String& FFile;
    std::vector<TDxfNote>* FNotes;
    TMappedFile& FMap;
    const TDxfProgress& FProgress;
    TDxfPiece* FPiece = nullptr;                   // the piece built, if one is
    TDxfShared* FShared = nullptr;                 // and what its reading shares
    size_t FReleased = 0;   // the file's bytes before this have been given back
    size_t FForeseen = 0;   // entities the drawing has room for
    size_t FReported = 0;   // bytes read when the progress was told last
    std::exception_ptr FError;
    const std::vector<TDxfGroup>* FRecord = nullptr;   // the record being read
    std::span<const TDxfVertex> FVertices;             // of its vertex runs
    uint32_t FGeneration = 0;                          // of the record being read, for FLastAt
    uint32_t FLastAt[kIndexed] = {};                   // per code: the generation that has one
    uint32_t FLastIndex[kIndexed] = {};                // per code: where the record's last one is
    std::string_view FType;                            // and its type
    std::string FTable;                                // the name of the table read last
    TDxfCodePage FCodePage = TDxfCodePage::Latin1;
    bool FUtf8 = false;
    std::string FActiveLayer, FActiveStyle;
    int FActiveLayerLine = 0, FActiveStyleLine = 0;
    TDxfDestination FTo{FDrawing};
    std::unique_ptr<TCadEntity> FPending;   // an old-style polyline, until its SEQEND
    // The last text decoded of the layer (8), linetype (6) and style (7) groups.
    struct TDecoded {
        bool Valid = false;
        bool Utf8 = false;
        TDxfCodePage Page = TDxfCodePage::Latin1;
        std::string Raw;
        String Text;
        TCadName Name;        // the shared name of Text, once asked for
        bool Named = false;
    };
    mutable TDecoded FLastLayer, FLastLinetype, FLastStyle;
    TCadName FLastLayerName, FLastLinetypeName, FLastStyleName;
};

EReadError Lost(const String& FileName)
{
    return EReadError("\"" + Utf8ForDisplay(FileName) + "\" 在读取时被其他程序截短或损坏。");
}

// The drawing read, indexed (on up to Threads threads), and its notes handed out.
std::unique_ptr<TCadDrawing> Finished(std::unique_ptr<TCadDrawing> Drawing, const std::vector<TDxfNote>& Notes,
                                      const std::vector<String>& NotRead, std::vector<String>* Out, int Threads)
{
    // The first fence selection finds the grid built: a capture right after
    // opening costs what every later one does.
    Drawing->BuildIndex(Threads);
    if (Out) {
        std::vector<String> notes;
        notes.reserve(Notes.size() + NotRead.size());
        for (const TDxfNote& n : Notes) notes.push_back(n.Text(0));
        notes.insert(notes.end(), NotRead.begin(), NotRead.end());
        *Out = std::move(notes);
    }
    return Drawing;
}

std::unique_ptr<TCadDrawing> ReadWhole(TMappedFile& Map, const String& FileName, std::vector<String>* Notes,
                                       const TDxfProgress& Progress)
{
    auto drawing = std::make_unique<TCadDrawing>();
    std::vector<TDxfNote> notes;
    TDxfBuilder builder(*drawing, FileName, Notes ? &notes : nullptr, Map, Progress);
    std::vector<String> notRead;
    try {
        notRead = ScanDxf(Map.Bytes(), FileName, builder);
        builder.Finish();
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        // What the scan met in the zero pages is no fault of the file as it was.
        if (Map.Lost()) throw Lost(FileName);
        throw;
    }
    if (Map.Lost()) throw Lost(FileName);
    return Finished(std::move(drawing), notes, notRead, Notes, 1);
}

// Reads the file in the pieces that Cuts make, the head and the tail of the
// file on this thread and the pieces of its ENTITIES section on Threads
// threads, this one among them; the pieces are joined to the drawing in
// file order as they come. Null when the pieces do not make the file read
// whole: a cut fell where the scan was not between entities, or a piece
// failed (which piece failed first, and how, is the whole read's to tell).
std::unique_ptr<TCadDrawing> ReadInPieces(TMappedFile& Map, const String& FileName, std::vector<String>* Notes,
                                          const TDxfProgress& Progress, const std::vector<size_t>& Cuts, int Threads,
                                          int* Joined)
{
    const std::string_view bytes = Map.Bytes();
    auto drawing = std::make_unique<TCadDrawing>();
    std::vector<TDxfNote> notes;
    TDxfBuilder head(*drawing, FileName, Notes ? &notes : nullptr, Map, Progress);
    TDxfSplitScan scan(bytes, FileName, head);
    const TDxfPieceEnd headEnd = scan.Head(Cuts[0]);
    if (!headEnd.BetweenEntities || headEnd.At != Cuts[0] || head.Failed()) return nullptr;

    std::vector<std::unique_ptr<TDxfPiece>> pieces;
    for (size_t i = 0; i < Cuts.size(); ++i) {
        auto& p = *pieces.emplace_back(std::make_unique<TDxfPiece>());
        p.Begin = Cuts[i];
        p.Last = i + 1 == Cuts.size();
        p.End = p.Last ? bytes.size() : Cuts[i + 1];
    }
    TDxfShared shared;
    std::mutex mutex;
    std::condition_variable doneOne;
    std::atomic<size_t> next{0};
    // Only this thread tells the progress: how far the pieces are joined,
    // every megabyte or so. The pieces read ahead by other threads do not
    // count yet, so what is told, and when a stop is asked, is the same
    // however fast the threads run.
    size_t told = Cuts[0];
    const auto tell = [&](size_t JoinedTo) {
        if (!Progress || JoinedTo < told + (1u << 20)) return;
        told = JoinedTo;
        if (Progress(static_cast<double>(JoinedTo) / static_cast<double>(bytes.size()))) return;
        throw EAbort("");
    };
    const auto read = [&](TDxfPiece& P) {
        try {
            TDxfBuilder builder(P, head, shared);
            P.Ended = ScanDxfPiece(bytes, P.Begin, P.End, P.Last, FileName, builder, P.NotRead);
            builder.Finish();
            builder.ReadUpTo(P.Ended.At);
        } catch (...) {
            P.Error = std::current_exception();
            shared.Stop = true;
        }
        {
            std::lock_guard lock(mutex);
            P.Done = true;
        }
        doneOne.notify_all();
    };
    // Pieces are taken in file order: every piece before one taken is taken.
    const auto work = [&] {
        for (size_t i; !shared.Stop && (i = next++) < pieces.size();) read(*pieces[i]);
    };
    std::vector<std::thread> workers;
    // However this ends, no thread reads on after it.
    auto joinWorkers = guard::on_exit([&] {
        shared.Stop = true;
        for (std::thread& t : workers) t.join();
    });
    for (int t = 1; t < Threads && static_cast<size_t>(t) < pieces.size(); ++t)
        workers.emplace_back([&] {
            TMappedFile::TThreadGuard guard(Map);
            work();
        });

    int lines = headEnd.Lines;   // before the piece joined next
    size_t joined = 0, tailAt = 0;
    // Joins the pieces done (or, Wait, all), in order; false when one cannot be.
    const auto join = [&](bool Wait) {
        for (; joined < pieces.size(); ++joined) {
            TDxfPiece& p = *pieces[joined];
            {
                std::unique_lock lock(mutex);
                if (!p.Done && !Wait) return true;
                doneOne.wait(lock, [&] { return p.Done; });
            }
            if (p.Error || !p.Ended.BetweenEntities || (!p.Last && p.Ended.At != p.End)) return false;
            head.Join(p, lines);
            scan.AddNotRead(p.NotRead, lines);
            lines += p.Ended.Lines;
            tailAt = p.Ended.At;
            pieces[joined].reset();
            tell(tailAt);
        }
        return true;
    };
    for (size_t i; !shared.Stop && (i = next++) < pieces.size();) {
        if (!join(false)) break;
        read(*pieces[i]);
    }
    const bool whole = join(true);
    if (!whole || Map.Lost()) return nullptr;
    const std::vector<String> notRead = scan.Tail(tailAt, lines);
    head.Finish();
    if (Map.Lost()) return nullptr;
    if (Joined) *Joined = static_cast<int>(pieces.size());
    return Finished(std::move(drawing), notes, notRead, Notes, Threads);
}

std::unique_ptr<TCadDrawing> ReadMapped(const String& FileName, std::vector<String>* Notes, const TDxfProgress& Progress,
                                        const TDxfPieces& Pieces)
{
    if (!FileExists(FileName)) throw EFOpenError("不能打开文件 \"" + Utf8ForDisplay(FileName) + "\"。");
    TMappedFile map(FileName);
    if (Pieces.Joined) *Pieces.Joined = 0;
    const std::string_view bytes = map.Bytes();
    const int threads = Pieces.Threads > 0 ? Pieces.Threads : DxfThreads();
    if (threads > 1 && bytes.size() >= Pieces.SmallestFile) {
        const size_t pieceBytes =
            Pieces.PieceBytes > 0 ? Pieces.PieceBytes : std::max<size_t>(1u << 20, bytes.size() / (4 * threads));
        const std::vector<size_t> cuts = DxfEntityCuts(bytes, pieceBytes, Pieces.Targets);
        if (cuts.size() >= 2) try {
                if (auto d = ReadInPieces(map, FileName, Notes, Progress, cuts, threads, Pieces.Joined)) return d;
            } catch (const EAbort&) {
                throw;
            } catch (...) {
                // Read whole below: the refusal it gives is the one to give.
            }
    }
    return ReadWhole(map, FileName, Notes, Progress);
}

}  // namespace

std::unique_ptr<TCadDrawing> LoadDxf(const String& FileName, std::vector<String>* Notes, const TDxfProgress& Progress)
{
    return LoadDxfInPieces(FileName, Notes, Progress, {});
}

std::unique_ptr<TCadDrawing> LoadDxfInPieces(const String& FileName, std::vector<String>* Notes,
                                             const TDxfProgress& Progress, const TDxfPieces& Pieces)
{
    return DxfRefusingFailures(FileName, [&] { return ReadMapped(FileName, Notes, Progress, Pieces); });
}
