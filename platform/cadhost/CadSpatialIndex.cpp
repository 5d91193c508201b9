#include "platform/cadhost/CadSpatialIndex.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <exception>
#include <thread>

#include "platform/cadhost/CadEntity.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// Cells are at most this many, whatever the drawing's size, and at most
// about as many as the grid has entries (a few more for a drawing of a few
// entities): a cell costs memory that is cleared at every build, and cells
// beyond the entries' number would mostly stand empty.
constexpr double kMaxCells = 4e6, kFewCells = 4096;
// The share of the entities on each side that may lie beyond the grid's
// extent: an entity far from the rest (a stray line at the origin of a map
// of survey coordinates) would otherwise stretch the grid over the empty
// land between, and the rest of the map would share a few cells.
constexpr double kStrayShare = 1.0 / 1024;
// Entities sampled to find that extent, at most.
constexpr size_t kExtentSamples = 1u << 16;
// Pieces enough to be worth entering on several threads: a few
// milliseconds' work, against a few tens of microseconds to start a thread.
constexpr size_t kPiecesToShare = 1u << 16;

// A piece with a coordinate that is not a number (a damaged file) is never
// found by a fence; it must not upset the grid either.
bool Finite(const TCadBox& B)
{
    return std::isfinite(B.minx) && std::isfinite(B.miny) && std::isfinite(B.maxx) && std::isfinite(B.maxy);
}

// The cell holding coordinate V along an axis of N cells from Origin. Far
// coordinates (a drawing spanning -1e308 to 1e308 overflows every
// difference) and non-numbers land in the first or last cell.
int CellOf(double V, double Origin, double Cell, int N)
{
    const double t = std::floor((V - Origin) / Cell);
    if (!(t >= 0)) return 0;
    if (t >= N - 1) return N - 1;
    return static_cast<int>(t);
}

// How many cells of size Cell cover Span, at least 1 and at most 4096.
int CellsFor(double Span, double Cell)
{
    const double n = Span / Cell;
    if (!(n >= 0)) return 1;
    if (n >= 4095) return 4096;
    return static_cast<int>(n) + 1;
}

// The vertices ending the pieces First .. Last of a polyline: piece i runs
// from vertex i to the next, the last of a closed one back to the first.
size_t EndVertex(const TCadPolyline& P, int Piece)
{
    const size_t next = static_cast<size_t>(Piece) + 1;
    return next < P.Vertices.size() ? next : 0;
}

// A run of pieces First .. Last of a polyline that are straight segments
// between finite vertices has the box of its vertices, and each piece the
// box of its ends; most runs of a contour map are such. Finds the run's box
// and each piece's larger side (Sizes), or answers false for any other run.
bool BoxStraightRun(const TCadPolyline& P, int First, int Last, TCadBox& Box, double* Sizes)
{
    const TCadVertex* v = P.Vertices.data();
    double minx = v[First].x, maxx = minx, miny = v[First].y, maxy = miny;
    bool straight = std::abs(minx) <= DBL_MAX && std::abs(miny) <= DBL_MAX;   // false for a NaN too
    for (int i = First; i <= Last; ++i) {
        const TCadVertex& a = v[i];
        const TCadVertex& z = v[EndVertex(P, i)];
        straight = straight && a.Bulge == 0 && std::abs(z.x) <= DBL_MAX && std::abs(z.y) <= DBL_MAX;
        minx = std::min(minx, z.x);
        maxx = std::max(maxx, z.x);
        miny = std::min(miny, z.y);
        maxy = std::max(maxy, z.y);
        Sizes[i - First] = std::max(std::max(a.x, z.x) - std::min(a.x, z.x), std::max(a.y, z.y) - std::min(a.y, z.y));
    }
    Box = {minx, miny, 0, maxx, maxy, 0};
    return straight;
}

// The boxes of an entity's pieces, in the order they are asked for. A
// polyline's come from its vertices without a virtual call; an outlined
// entity's (a text, where a survey map has hundreds of thousands) from its
// outline, found once rather than again for each of its four sides.
class TPieceBoxes {
public:
    explicit TPieceBoxes(const TCadEntity& E) : FEntity(E), FPolyline(AsPolyline(E))
    {
        switch (E.Kind()) {
        case TCadEntityKind::Text:
        case TCadEntityKind::BlockReference:
        case TCadEntityKind::AlignedDimension:
            FOutlined = true;
            FOutline = E.Bounds();
            break;
        default: break;
        }
    }
    const TCadPolyline* Polyline() const { return FPolyline; }
    TCadBox operator()(int Index) const
    {
        if (FPolyline) return FPolyline->PolylinePieceBox(Index);
        if (FOutlined) return TCadOutlined::Side(FOutline, Index).Box();
        return FEntity.PieceBox(Index);
    }

private:
    const TCadEntity& FEntity;
    const TCadPolyline* FPolyline;
    bool FOutlined = false;
    TCadBox FOutline;
};

// Sorts the entries by cell (CellOf, one for each) into the compressed
// layout: cell c's are Entries[Offsets[c] .. Offsets[c + 1]). In place: a
// second array of entries would be the largest thing the build makes. Each
// entry out of place is carried to the next free place of its cell, and
// the entry found there carried on, until one comes back for the place the
// first left. Within a cell the order of entries does not matter: a query
// offers every entry of the cells it passes.
template <typename TEntries, typename TCell>
void SortByCell(TEntries& Entries, std::vector<TCell>& CellOf, size_t Cells, std::vector<uint32_t>& Offsets)
{
    using TEntry = typename TEntries::value_type;
    assert(Entries.size() == CellOf.size());
    Offsets.assign(Cells + 1, 0);
    for (TCell c : CellOf) ++Offsets[c + 1];
    for (size_t c = 0; c < Cells; ++c) Offsets[c + 1] += Offsets[c];
    std::vector<uint32_t> fill(Offsets.begin(), Offsets.end() - 1);   // the next free place of each cell
    for (uint32_t c = 0; c < Cells; ++c)
        for (uint32_t k = fill[c]; k < Offsets[c + 1]; k = ++fill[c]) {
            TCell to = CellOf[k];
            if (to == c) continue;
            TEntry carried = Entries[k];
            do {
                const uint32_t at = fill[to]++;
                std::swap(carried, Entries[at]);
                std::swap(to, CellOf[at]);
            } while (to != c);
            Entries[k] = carried;
        }
    assert(Offsets.back() == Entries.size());
}

// A compressed layout over Count items: one offset more than there are
// lists, starting at 0, never falling, ending at Count.
bool CompressedHolds(const std::vector<uint32_t>& Offsets, size_t Count)
{
    return !Offsets.empty() && Offsets.front() == 0 && std::is_sorted(Offsets.begin(), Offsets.end()) &&
           Offsets.back() == Count;
}

}  // namespace

void TCadChunkBox::Add(const TCadBox& B)
{
    // A box with a coordinate that is not a number meets nothing: it is
    // left out, and the run says so.
    if (std::isnan(B.minx) || std::isnan(B.miny) || std::isnan(B.maxx) || std::isnan(B.maxy)) {
        AllFinite = false;
        return;
    }
    minx = std::min(minx, B.minx);
    miny = std::min(miny, B.miny);
    maxx = std::max(maxx, B.maxx);
    maxy = std::max(maxy, B.maxy);
    AllFinite = AllFinite && Finite(B);
}

namespace {

// The float at or below V (at or above, Up): beyond the range of floats,
// the largest float, or the infinity, on that side.
float Outwards(double V, bool Up)
{
    if (std::isinf(V)) return V > 0 ? INFINITY : -INFINITY;
    if (V > FLT_MAX) return Up ? INFINITY : FLT_MAX;
    if (V < -FLT_MAX) return Up ? -FLT_MAX : -INFINITY;
    const float f = static_cast<float>(V);
    if (Up ? f >= V : f <= V) return f;
    return std::nextafter(f, Up ? INFINITY : -INFINITY);
}

}  // namespace

TCadSpatialIndex::TSlotBox::TSlotBox(const TCadChunkBox& B)
    : minx(Outwards(B.minx, false)), miny(Outwards(B.miny, false)), maxx(Outwards(B.maxx, true)), maxy(Outwards(B.maxy, true))
{
}

// Entries made by entering consecutive slots, with the cell of each (in 16
// bits where the grid has few enough cells).
struct TCadSpatialIndex::TEntered {
    TEntries Entries;
    std::vector<uint32_t> CellOf;
    std::vector<uint16_t> NarrowCellOf;
};

// Each cell keeps the last entry a thread made in it and where that run
// ends, so that the merge reads no entry back: the last one of a cell was
// mostly made many entities before and is long out of the processor's
// caches. Entries are numbered across all the ranges of slots the thread
// entered.
struct TCadSpatialIndex::TLastEntries {
    struct TLast {
        uint32_t Entry, Last;
    };
    static constexpr uint32_t kNone = UINT32_MAX;

    explicit TLastEntries(size_t Cells) : Cells(Cells, {kNone, 0}) {}
    std::vector<TLast> Cells;
    uint32_t Made = 0;
};

void TCadSpatialIndex::Added(int Slot)
{
    if (!FBuilt) return;
    if (static_cast<size_t>(Slot) >= FInGrid.size()) FInGrid.resize(Slot + 1, 0);
    FInGrid[Slot] = 0;
    FLoose.push_back(Slot);
}

void TCadSpatialIndex::Changed(int Slot)
{
    if (!FBuilt) {
        // What was measured of it no longer holds.
        if (static_cast<size_t>(Slot) < FMeasured) ForgetMeasures();
        return;
    }
    if (static_cast<size_t>(Slot) < FInGrid.size() && !FInGrid[Slot]) return;   // already loose
    Added(Slot);
}

void TCadSpatialIndex::Begin()
{
    if (FStamp.size() < FSlots.size()) FStamp.resize(FSlots.size(), 0);
    if (++FQuery == 0) {
        std::fill(FStamp.begin(), FStamp.end(), 0);
        FQuery = 1;
    }
    Prepare();
}

void TCadSpatialIndex::Prepare(int Threads)
{
    // Rebuild when the entities kept aside grow to a noticeable share.
    FLoose.erase(std::remove_if(FLoose.begin(), FLoose.end(),
                                [&](int s) { return !FSlots[s]; }),
                 FLoose.end());
    if (!FBuilt || FLoose.size() > 256 + FSlots.size() / 16) Build(Threads);
}

void TCadSpatialIndex::Measure(int Slot)
{
    // Only the slots from the first on, in order, before any build: the
    // build goes on from the last one measured.
    const auto s = static_cast<size_t>(Slot);
    if (FBuilt || s != FMeasured || s >= FSlots.size()) return;
    FChunkOffsets.resize(s + 1);
    FSlotBoxes.resize(s + 1);
    MeasureSlot(s);
    FMeasured = s + 1;
    // Each slot measured has where its runs start and its box, and no more do.
    assert(FChunkOffsets.size() == FMeasured && FSlotBoxes.size() == FMeasured);
}

void TCadSpatialIndex::ForgetMeasures()
{
    FMeasured = 0;
    FChunks.clear();
    FStraightRuns.clear();
    FChunkOffsets.clear();
    FSlotBoxes.clear();
    FAll = TCadBox();
    FSizeSum = 0;
    FPieces = 0;
}

// The boxes of the runs of the entity in slot S and around all of it, and
// its part in the grid's extent and cell size.
void TCadSpatialIndex::MeasureSlot(size_t S)
{
    FChunkOffsets[S] = static_cast<uint32_t>(FChunks.size());
    double sizeSum = 0;
    FSlotBoxes[S] = MeasureEntity(FSlots[S], FChunks, FStraightRuns, FAll, sizeSum, FPieces);
    FSizeSum += sizeSum;
}

TCadSpatialIndex::TSlotBox TCadSpatialIndex::MeasureEntity(const TCadEntity* E, std::vector<TCadChunkBox>& Chunks,
                                                           std::vector<bool>& StraightRuns, TCadBox& All,
                                                           double& SizeSum, size_t& Pieces)
{
    if (!E) return TSlotBox();
    TCadChunkBox all;
    const int n = E->PieceCount();
    const bool chunked = n > PieceChunk;
    const TPieceBoxes pieceBox(*E);
    const TCadPolyline* polyline = pieceBox.Polyline();
    for (int first = 0; first < n; first += PieceChunk) {
        const int last = std::min(n, first + PieceChunk) - 1;
        if (chunked) Chunks.emplace_back();
        TCadBox run;
        double sizes[PieceChunk];
        const bool straight = polyline && BoxStraightRun(*polyline, first, last, run, sizes);
        if (chunked) StraightRuns.push_back(straight);
        if (straight) {
            // The same boxes, sums and counts as piece by piece below.
            for (int i = first; i <= last; ++i) SizeSum += sizes[i - first];
            all.Add(run);
            if (chunked) Chunks.back().Add(run);
            All.Add(run);
            Pieces += static_cast<size_t>(last - first + 1);
            continue;
        }
        for (int i = first; i <= last; ++i) {
            const TCadBox b = pieceBox(i);
            all.Add(b);
            if (chunked) Chunks.back().Add(b);
            if (!Finite(b)) continue;
            All.Add(b);
            SizeSum += std::max(b.maxx - b.minx, b.maxy - b.miny);
            ++Pieces;
        }
    }
    return TSlotBox(all);
}

void TCadSpatialIndex::TMeasures::Add(const TCadEntity& E)
{
    const auto ordinal = static_cast<uint32_t>(FCount++);
    if (E.PieceCount() <= PieceChunk) return;
    FOrdinals.push_back(ordinal);
    FChunkOffsets.push_back(static_cast<uint32_t>(FChunks.size()));
    double sizeSum = 0;
    FSlotBoxes.push_back(MeasureEntity(&E, FChunks, FStraightRuns, FAll, sizeSum, FPieces));
    FSizeSums.push_back(sizeSum);
}

void TCadSpatialIndex::Measured(int FirstSlot, TMeasures& Measures)
{
    auto emptied = guard::on_exit([&] { Measures = TMeasures(); });
    const auto first = static_cast<size_t>(FirstSlot);
    const size_t n = Measures.Count();
    if (FBuilt || first != FMeasured || first + n > FSlots.size()) return;
    // Half taken, the measures would not hold: the build measures all again.
    auto forget = guard::on_failure([&] { ForgetMeasures(); });
    FChunkOffsets.resize(first + n);
    FSlotBoxes.resize(first + n);
    const TMeasures& m = Measures;
    for (size_t k = 0, taken = 0; k < n; ++k) {
        const size_t s = first + k;
        if (taken == m.FOrdinals.size() || m.FOrdinals[taken] != k) {
            MeasureSlot(s);
            continue;
        }
        const auto from = static_cast<std::ptrdiff_t>(m.FChunkOffsets[taken]);
        const auto to = static_cast<std::ptrdiff_t>(taken + 1 < m.FOrdinals.size() ? m.FChunkOffsets[taken + 1] : m.FChunks.size());
        FChunkOffsets[s] = static_cast<uint32_t>(FChunks.size());
        FChunks.insert(FChunks.end(), m.FChunks.begin() + from, m.FChunks.begin() + to);
        FStraightRuns.insert(FStraightRuns.end(), m.FStraightRuns.begin() + from, m.FStraightRuns.begin() + to);
        FSlotBoxes[s] = m.FSlotBoxes[taken];
        FSizeSum += m.FSizeSums[taken];
        ++taken;
    }
    FAll.Add(m.FAll);
    FPieces += m.FPieces;
    FMeasured = first + n;
    assert(FChunkOffsets.size() == FMeasured && FSlotBoxes.size() == FMeasured);
    assert(FStraightRuns.size() == FChunks.size());
}

void TCadSpatialIndex::Build(int Threads)
{
    FBuilt = true;
    // A build that fails (out of memory) leaves a grid to build again, not
    // a grid that would turn away the entities it never entered.
    auto unbuilt = guard::on_failure([&] { FBuilt = false; });
    FLoose.clear();
    FInGrid.assign(FSlots.size(), 0);
    TEntries().swap(FEntries);
    // The grid's extent and a cell of a few pieces' size; the run and
    // entity boxes on the way, going on from the entities measured before.
    const size_t measured = std::min(FMeasured, FSlots.size());
    if (measured == 0) ForgetMeasures();
    FChunkOffsets.resize(FSlots.size() + 1);
    FSlotBoxes.resize(FSlots.size());
    for (size_t s = measured; s < FSlots.size(); ++s) MeasureSlot(s);
    // Every run measured says whether it is straight; the runs of the
    // slots lie in slot order.
    assert(FStraightRuns.size() == FChunks.size());
    assert(std::is_sorted(FChunkOffsets.begin(), FChunkOffsets.end() - 1));
    const TCadBox all = FAll;
    const double sizeSum = FSizeSum;
    const size_t pieces = FPieces;
    std::vector<bool> straightRuns = std::move(FStraightRuns);
    FMeasured = 0;
    FAll = TCadBox();
    FSizeSum = 0;
    FPieces = 0;
    FStraightRuns.clear();
    FChunkOffsets[FSlots.size()] = static_cast<uint32_t>(FChunks.size());
    assert(CompressedHolds(FChunkOffsets, FChunks.size()));
    if (pieces == 0) {
        FNx = FNy = 0;
        FOffsets.assign(1, 0);
        return;
    }
    FExtent = all;
    const TCadBox grid = GridExtent(all);
    const double w = std::max(grid.maxx - grid.minx, 1e-9), h = std::max(grid.maxy - grid.miny, 1e-9);
    const double maxCells =
        std::clamp(static_cast<double>(FSlots.size()) + static_cast<double>(pieces) / PieceChunk, kFewCells, kMaxCells);
    FCell = std::max({8 * sizeSum / pieces, std::sqrt(w * h / maxCells), std::max(w, h) / 4096, 1e-9});
    FOx = grid.minx;
    FOy = grid.miny;
    FNx = CellsFor(w, FCell);
    FNy = CellsFor(h, FCell);
    const size_t cells = static_cast<size_t>(FNx) * FNy;
    // Whole cells round each side up by one.
    assert(static_cast<double>(cells) <= maxCells + FNx + FNy + 1);

    // Entries as (cell, run) pairs, consecutive pieces of one entity in one
    // cell merged into one run, with the cell of each in 16 bits where the
    // grid has few enough cells (a survey map's points make a grid of some
    // ten thousand). Room for an entry per entity (and a quarter more for
    // those lying across the side of a cell) and per four pieces (the runs
    // of a contour that cross cells are entered piece by piece) at first:
    // room that is never filled is memory never touched, and each growth
    // would copy every entry made.
    const bool narrow = cells <= UINT16_MAX + 1;
    const auto room = [](size_t Slots, size_t Pieces) { return Slots + Slots / 4 + Pieces / 4; };
    // A large drawing of long runs (a contour map) is entered on Threads
    // threads, in ranges of slots taken in turn, a few a thread so that one
    // whose entities cross more cells does not leave the others waiting.
    // An entity's entries are merged only among themselves: the ranges'
    // entries one after another are those one thread entering every slot
    // makes. Its entries are few beside its vertices; a map of short
    // entities (survey points) has about an entry an entity, quickly made,
    // where the ranges' entries beside the sorted ones would cost the
    // memory that sorting them in place saves. Where the cells are many
    // beside the entries, what each thread and range keeps per cell would
    // outweigh what it saves too.
    const size_t slots = FSlots.size(), runs = FChunks.size();
    int threads = Threads > 1 && pieces >= kPiecesToShare && runs * PieceChunk >= pieces / 2 ? Threads : 1;
    if (threads > 1 && 4 * static_cast<size_t>(threads) * cells > room(slots, pieces)) threads = 1;
    const size_t ranges = threads > 1 ? 4 * static_cast<size_t>(threads) : 1;
    // Ranges of about as many runs and slots each.
    std::vector<size_t> from(ranges + 1, slots);
    from[0] = 0;
    for (size_t r = 1; r < ranges; ++r) {
        const size_t share = (runs + slots) * r / ranges;
        size_t lo = from[r - 1], hi = slots;   // the first slot whose runs and slots before reach the share
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (FChunkOffsets[mid] + mid < share)
                lo = mid + 1;
            else
                hi = mid;
        }
        from[r] = lo;
    }
    std::vector<TEntered> entered(ranges);
    // Runs Work on every thread, each taking the ranges in turn from the
    // counter it is given; rethrows what any of them threw.
    const auto share = [&](const auto& Work) {
        std::vector<std::exception_ptr> failed(static_cast<size_t>(threads));
        std::atomic<size_t> next{0};
        const auto work = [&](int Thread) {
            try {
                Work(next);
            } catch (...) {
                failed[static_cast<size_t>(Thread)] = std::current_exception();
                next = ranges;
            }
        };
        {
            std::vector<std::thread> others;
            auto joined = guard::on_exit([&] {
                for (std::thread& t : others) t.join();
            });
            for (int t = 1; t < threads; ++t) others.emplace_back(work, t);
            work(0);
        }
        for (const std::exception_ptr& e : failed)
            if (e) std::rethrow_exception(e);
    };
    share([&](std::atomic<size_t>& Next) {
        TLastEntries last(cells);
        for (size_t r; (r = Next++) < ranges;) {
            // Entered apart from the other ranges, whose ends the other
            // threads move at every entry they add.
            TEntered range;
            const size_t guess = ranges == 1 ? room(slots, pieces) : room(from[r + 1] - from[r], pieces / ranges);
            range.Entries.reserve(guess);
            if (narrow)
                range.NarrowCellOf.reserve(guess);
            else
                range.CellOf.reserve(guess);
            EnterSlots(from[r], from[r + 1], straightRuns, range, last);
            entered[r] = std::move(range);
        }
    });
    std::vector<bool>().swap(straightRuns);
    if (ranges == 1) {
        // Sorted where they lie: a second array of entries would be the
        // largest thing the build makes.
        FEntries = std::move(entered[0].Entries);
        if (narrow)
            SortByCell(FEntries, entered[0].NarrowCellOf, cells, FOffsets);
        else
            SortByCell(FEntries, entered[0].CellOf, cells, FOffsets);
        assert(GridHolds());
        return;
    }
    // Each range's entries go straight to their cells' places, on the
    // threads that entered them, each range's memory given back once its
    // entries are placed: a cell's entries range after range, as sorting
    // them all one after another would place them. Where each range's
    // entries of a cell start: Starts[range * cells + cell].
    std::vector<uint32_t> starts(ranges * cells, 0);
    const auto cellsOf = [&](const TEntered& E, size_t K) -> size_t {
        return narrow ? E.NarrowCellOf[K] : E.CellOf[K];
    };
    share([&](std::atomic<size_t>& Next) {
        for (size_t r; (r = Next++) < ranges;)
            for (size_t k = 0; k < entered[r].Entries.size(); ++k) ++starts[r * cells + cellsOf(entered[r], k)];
    });
    FOffsets.assign(cells + 1, 0);
    uint32_t at = 0;
    for (size_t c = 0; c < cells; ++c) {
        FOffsets[c] = at;
        for (size_t r = 0; r < ranges; ++r) {
            const uint32_t n = starts[r * cells + c];
            starts[r * cells + c] = at;
            at += n;
        }
    }
    FOffsets[cells] = at;
    FEntries.resize(at);
    share([&](std::atomic<size_t>& Next) {
        for (size_t r; (r = Next++) < ranges;) {
            TEntered& e = entered[r];
            uint32_t* start = starts.data() + r * cells;
            for (size_t k = 0; k < e.Entries.size(); ++k) FEntries[start[cellsOf(e, k)]++] = e.Entries[k];
            e = TEntered();
        }
    });
    // Every place was written: the last range's entries of a cell end where
    // the next cell's begin.
    assert(std::equal(starts.end() - static_cast<std::ptrdiff_t>(cells), starts.end(), FOffsets.begin() + 1));
    assert(GridHolds());
}

bool TCadSpatialIndex::GridHolds() const
{
    // One list of entries a cell, over all the entries; each entry a run of
    // pieces of an entity in its slot, first to last, that the grid holds.
    if (FOffsets.size() != static_cast<size_t>(FNx) * FNy + 1 || !CompressedHolds(FOffsets, FEntries.size())) return false;
    return std::all_of(FEntries.begin(), FEntries.end(), [&](const TEntry& E) {
        const TCadEntity* e = E.Slot < FSlots.size() ? FSlots[E.Slot] : nullptr;
        return e && FInGrid[E.Slot] && E.First <= E.Last && E.Last < static_cast<uint32_t>(e->PieceCount());
    });
}

TCadBox TCadSpatialIndex::GridExtent(const TCadBox& All) const
{
    // The boxes of the entities (of every so many, in a large drawing)
    // ranked along each side: the grid reaches the box of all but the
    // outermost few on each side, widened by an eighth of its size, never
    // beyond the whole extent. A map without strays keeps its whole
    // extent; one with them keeps the cells of the rest as fine as they
    // were. What lies beyond the grid falls in the cells along its edges,
    // where queries beyond it look too.
    const size_t step = std::max<size_t>(1, FSlotBoxes.size() / kExtentSamples);
    std::vector<float> minx, miny, maxx, maxy;
    for (size_t s = 0; s < FSlotBoxes.size(); s += step) {
        const TSlotBox& b = FSlotBoxes[s];
        if (!std::isfinite(b.minx) || !std::isfinite(b.miny) || !std::isfinite(b.maxx) || !std::isfinite(b.maxy))
            continue;
        minx.push_back(b.minx);
        miny.push_back(b.miny);
        maxx.push_back(b.maxx);
        maxy.push_back(b.maxy);
    }
    const size_t n = minx.size(), skip = static_cast<size_t>(static_cast<double>(n) * kStrayShare);
    if (skip == 0) return All;
    const auto ranked = [&](std::vector<float>& V, size_t K) {
        std::nth_element(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(K), V.end());
        return static_cast<double>(V[K]);
    };
    const double x0 = ranked(minx, skip), x1 = ranked(maxx, n - 1 - skip);
    const double y0 = ranked(miny, skip), y1 = ranked(maxy, n - 1 - skip);
    const double wx = (x1 - x0) / 8, wy = (y1 - y0) / 8;
    TCadBox grid = All;
    grid.minx = std::max(All.minx, x0 - wx);
    grid.maxx = std::min(All.maxx, x1 + wx);
    grid.miny = std::max(All.miny, y0 - wy);
    grid.maxy = std::min(All.maxy, y1 + wy);
    // Boxes rounded outwards to single precision may miss every piece.
    if (!(grid.minx <= grid.maxx && grid.miny <= grid.maxy)) return All;
    return grid;
}

void TCadSpatialIndex::EnterSlots(size_t From, size_t To, const std::vector<bool>& StraightRuns, TEntered& Out,
                                  TLastEntries& LastEntries)
{
    const bool narrow = LastEntries.Cells.size() <= UINT16_MAX + 1;
    TEntries& entries = Out.Entries;
    // Entries are numbered on from those the thread made before, so that a
    // cell's last entry from another range is never taken for this one's.
    const uint32_t base = LastEntries.Made;
    auto counted = guard::on_exit([&] { LastEntries.Made = base + static_cast<uint32_t>(entries.size()); });
    constexpr uint32_t kNone = TLastEntries::kNone;
    std::vector<TLastEntries::TLast>& lastEntry = LastEntries.Cells;
    uint32_t entering = 0;    // the slot of the entity being entered
    size_t slotEntries = 0;   // and its first entry
    auto enter = [&](size_t Cell, uint32_t First, uint32_t Last) {
        TLastEntries::TLast& last = lastEntry[Cell];
        if (last.Entry != kNone && last.Entry >= base + slotEntries && last.Last + 1 == First) {
            entries[last.Entry - base].Last = last.Last = Last;
            return;
        }
        last = {base + static_cast<uint32_t>(entries.size()), Last};
        entries.push_back({entering, First, Last});
        if (narrow)
            Out.NarrowCellOf.push_back(static_cast<uint16_t>(Cell));
        else
            Out.CellOf.push_back(static_cast<uint32_t>(Cell));
    };
    // Straight pieces between finite vertices: each vertex's cell is found
    // once, and a piece covers the cells between its ends' (the cell of a
    // coordinate grows with it, so the cell of the least is the least cell).
    // Along an axis on which the whole run lies in one cell, so does every
    // vertex of it: most runs are less than a cell high or wide.
    // Cells X0 .. X1 and Y0 .. Y1 are those of the run's box.
    auto enterStraight = [&](const TCadPolyline& P, int First, int Last, int X0, int X1, int Y0, int Y1) {
        int cx[PieceChunk + 1], cy[PieceChunk + 1];
        const bool oneColumn = X0 == X1, oneRow = Y0 == Y1;
        for (int i = First; i <= Last + 1; ++i) {
            const TCadVertex& v = P.Vertices[i <= Last ? static_cast<size_t>(i) : EndVertex(P, Last)];
            cx[i - First] = oneColumn ? X0 : CellOf(v.x, FOx, FCell, FNx);
            cy[i - First] = oneRow ? Y0 : CellOf(v.y, FOy, FCell, FNy);
        }
        for (int i = First; i <= Last; ++i) {
            const int k = i - First;
            const int x0 = std::min(cx[k], cx[k + 1]), x1 = std::max(cx[k], cx[k + 1]);
            const int y0 = std::min(cy[k], cy[k + 1]), y1 = std::max(cy[k], cy[k + 1]);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    enter(static_cast<size_t>(y) * FNx + x, static_cast<uint32_t>(i), static_cast<uint32_t>(i));
        }
    };
    size_t asked = From;   // the slots before this one were looked at to ask for vertices
    for (size_t s = From; s < To; ++s) {
        const auto& e = FSlots[s];
        if (!e) continue;
        // The vertices of a drawing just read are long out of the processor's
        // caches: those of the next polyline (a map has a text or a few
        // between two contours) are asked for while this entity's pieces
        // are entered, rather than line by line as they are read.
        for (; asked < std::min(To, s + 8); ++asked)
            if (const TCadPolyline* next = asked > s && FSlots[asked] ? AsPolyline(*FSlots[asked]) : nullptr) {
                const char* v = reinterpret_cast<const char*>(next->Vertices.data());
                const size_t bytes = next->Vertices.size() * sizeof(TCadVertex);
                for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(v + at);
                ++asked;
                break;
            }
        FInGrid[s] = 1;
        entering = static_cast<uint32_t>(s);
        slotEntries = entries.size();
        const TPieceBoxes pieceBox(*e);
        const TCadPolyline* polyline = pieceBox.Polyline();
        const int n = e->PieceCount();
        const size_t chunk0 = FChunkOffsets[s];
        for (int i = 0; i < n; ++i) {
            if (i % PieceChunk == 0 && chunk0 + i / PieceChunk < FChunkOffsets[s + 1]) {
                // A run lying in one cell is entered whole: most do, as a
                // cell is several pieces wide.
                const TCadChunkBox& run = FChunks[chunk0 + i / PieceChunk];
                const int x0 = CellOf(run.minx, FOx, FCell, FNx), x1 = CellOf(run.maxx, FOx, FCell, FNx);
                const int y0 = CellOf(run.miny, FOy, FCell, FNy), y1 = CellOf(run.maxy, FOy, FCell, FNy);
                if (run.AllFinite && x0 == x1 && y0 == y1) {
                    const int last = std::min(n, i + PieceChunk) - 1;
                    enter(static_cast<size_t>(y0) * FNx + x0, static_cast<uint32_t>(i), static_cast<uint32_t>(last));
                    i = last;
                    continue;
                }
                if (StraightRuns[chunk0 + i / PieceChunk]) {
                    const int last = std::min(n, i + PieceChunk) - 1;
                    enterStraight(*polyline, i, last, x0, x1, y0, y1);
                    i = last;
                    continue;
                }
            }
            const TCadBox b = pieceBox(i);
            if (!Finite(b)) continue;
            const int x0 = CellOf(b.minx, FOx, FCell, FNx), x1 = CellOf(b.maxx, FOx, FCell, FNx);
            const int y0 = CellOf(b.miny, FOy, FCell, FNy), y1 = CellOf(b.maxy, FOy, FCell, FNy);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    enter(static_cast<size_t>(y) * FNx + x, static_cast<uint32_t>(i), static_cast<uint32_t>(i));
        }
    }
}

std::span<const TCadChunkBox> TCadSpatialIndex::Chunks(int Slot) const
{
    const auto s = static_cast<size_t>(Slot);
    if (!FBuilt || s >= FInGrid.size() || !FInGrid[s] || s + 1 >= FChunkOffsets.size()) return {};
    return {FChunks.data() + FChunkOffsets[s], FChunks.data() + FChunkOffsets[s + 1]};
}

void TCadSpatialIndex::Offer(int Slot, int First, int Last, const TTest& Test, std::vector<int>& Found)
{
    if (FStamp[Slot] == FQuery || !FSlots[Slot]) return;
    if (Test(Slot, First, Last)) {
        FStamp[Slot] = FQuery;
        Found.push_back(Slot);
    }
}

void TCadSpatialIndex::Query(const TCadPiece& Segment, double Margin, const TTest& Test, std::vector<int>& Found)
{
    if (FStamp.size() < FSlots.size()) FStamp.resize(FSlots.size(), 0);
    const TCadBox q = Segment.Box();
    if (!Finite(q)) return;
    for (int s : FLoose) {
        const auto& e = FSlots[s];
        if (e && e->Bounds().OverlapsXY(q, Margin)) Offer(s, 0, e->PieceCount() - 1, Test, Found);
    }
    if (FNx == 0) return;
    if (!FExtent.OverlapsXY(q, Margin)) return;
    // Walk the rows of cells the segment passes and, in each, only the cells
    // between where it enters and leaves the row. The first and last rows
    // and columns hold what lies beyond the grid on their side too: their
    // bands reach on past the grid where something lies beyond it.
    const double x0 = Segment.x0, y0 = Segment.y0, x1 = Segment.x1, y1 = Segment.y1;
    const int r0 = CellOf(q.miny - Margin, FOy, FCell, FNy), r1 = CellOf(q.maxy + Margin, FOy, FCell, FNy);
    for (int r = r0; r <= r1; ++r) {
        double bandLo = FOy + r * FCell - Margin, bandHi = FOy + (r + 1) * FCell + Margin;
        if (r == 0 && FExtent.miny < FOy) bandLo = -INFINITY;
        if (r == FNy - 1 && FExtent.maxy > FOy + FNy * FCell) bandHi = INFINITY;
        double xa, xb;
        if (y1 == y0) {
            xa = std::min(x0, x1);
            xb = std::max(x0, x1);
        } else {
            const double ta = std::clamp((bandLo - y0) / (y1 - y0), 0.0, 1.0);
            const double tb = std::clamp((bandHi - y0) / (y1 - y0), 0.0, 1.0);
            xa = x0 + std::min(ta, tb) * (x1 - x0);
            xb = x0 + std::max(ta, tb) * (x1 - x0);
            if (xa > xb) std::swap(xa, xb);
        }
        const int c0 = CellOf(xa - Margin, FOx, FCell, FNx), c1 = CellOf(xb + Margin, FOx, FCell, FNx);
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = static_cast<size_t>(r) * FNx + c;
            for (uint32_t k = FOffsets[cell]; k < FOffsets[cell + 1]; ++k) {
                const TEntry& en = FEntries[k];
                // An entity whose box misses the segment's meets it nowhere.
                if (en.Slot < FInGrid.size() && FInGrid[en.Slot] && FSlotBoxes[en.Slot].Meets(q, Margin))
                    Offer(en.Slot, en.First, en.Last, Test, Found);
            }
        }
    }
}

void TCadSpatialIndex::QueryBox(const TCadBox& Box, double Margin, const TTest& Test, std::vector<int>& Found)
{
    if (FStamp.size() < FSlots.size()) FStamp.resize(FSlots.size(), 0);
    if (!Finite(Box)) return;
    for (int s : FLoose) {
        const auto& e = FSlots[s];
        if (e && e->Bounds().OverlapsXY(Box, Margin)) Offer(s, 0, e->PieceCount() - 1, Test, Found);
    }
    if (FNx == 0 || !FExtent.OverlapsXY(Box, Margin)) return;
    const int r0 = CellOf(Box.miny - Margin, FOy, FCell, FNy), r1 = CellOf(Box.maxy + Margin, FOy, FCell, FNy);
    const int c0 = CellOf(Box.minx - Margin, FOx, FCell, FNx), c1 = CellOf(Box.maxx + Margin, FOx, FCell, FNx);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = static_cast<size_t>(r) * FNx + c;
            for (uint32_t k = FOffsets[cell]; k < FOffsets[cell + 1]; ++k) {
                const TEntry& en = FEntries[k];
                if (en.Slot < FInGrid.size() && FInGrid[en.Slot]) Offer(en.Slot, en.First, en.Last, Test, Found);
            }
        }
}
