#pragma once
// A uniform grid over the pieces of a drawing's entities, so that a fence
// tests only the pieces that lie near it. Each cell lists runs of
// consecutive pieces of one entity (a contour passing through a cell is one
// entry, not one per segment). Entities added or changed after the grid was
// built are kept aside and tested directly until the next rebuild.
// Beside the grid it keeps, for each entity of many pieces, the box of
// every run of PieceChunk consecutive pieces: a crossing test looks at the
// pieces of a run only when the run's box is near, so a long contour costs
// a look at its runs, not at each of its segments.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/cadhost/CadGeometry.h"

class TCadEntity;

// The XY box around the pieces of one run (or of a whole entity), and
// whether each of those pieces has a box of numbers (a piece of a damaged
// file may not).
struct TCadChunkBox {
    double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
    bool AllFinite = true;

    void Add(const TCadBox& B);
    // Inline: a crossing test reads it for every run it looks at.
    TCadBox Box() const { return {minx, miny, 0, maxx, maxy, 0}; }
    bool Meets(const TCadBox& B, double Margin) const
    {
        return minx - Margin <= B.maxx && B.minx - Margin <= maxx && miny - Margin <= B.maxy && B.miny - Margin <= maxy;
    }
};

class TCadSpatialIndex {
public:
    static constexpr int PieceChunk = 16;

    // Test(slot, first piece, last piece) answers whether the entity in that
    // slot meets the query; once it has, it is not offered again.
    using TTest = std::function<bool(int Slot, int First, int Last)>;

    explicit TCadSpatialIndex(const std::vector<TCadEntity*>& Slots) : FSlots(Slots) {}

    void Invalidate() { FBuilt = false; }
    void Added(int Slot);
    // Measures the entity in Slot for the first build now rather than in
    // it, while its pieces are fresh in memory (a drawing being read is
    // measured entity by entity and built once read). Slots are measured in
    // order from the first; one changed or erased after it was measured is
    // told through Changed, and the build measures everything again.
    void Measure(int Slot);
    // What measuring consecutive entities finds, gathered apart from the
    // index: on the thread that read them, while their pieces are fresh in
    // memory, rather than on the thread that joins them to the drawing.
    class TMeasures;
    // Takes what Measures found of the entities now in the slots from
    // FirstSlot on, as though Measure had measured each; left for the build
    // to measure unless those slots are the next to be measured. Leaves
    // Measures empty.
    void Measured(int FirstSlot, TMeasures& Measures);
    void Changed(int Slot);
    // Starts a selection: an entity taken by one of its queries is not offered again.
    void Begin();
    // Builds the grid now, when it is not current; a large one on up to
    // Threads threads.
    void Prepare(int Threads = 1);
    // Offers every entity that may meet the segment (widened by Margin);
    // appends the slots for which Test answered true to Found.
    void Query(const TCadPiece& Segment, double Margin, const TTest& Test, std::vector<int>& Found);
    // The same for every entity that may lie in the box.
    void QueryBox(const TCadBox& Box, double Margin, const TTest& Test, std::vector<int>& Found);
    // The run boxes of the entity in Slot, run k over pieces k * PieceChunk
    // on; empty when the entity has few pieces or changed since the build.
    std::span<const TCadChunkBox> Chunks(int Slot) const;
    // How many cells the grid has (none before it is built).
    size_t Cells() const { return FBuilt ? static_cast<size_t>(FNx) * FNy : 0; }

private:
    struct TEntry {
        uint32_t Slot, First, Last;
    };
    // The box around all pieces of a slot in single precision, rounded
    // outwards: a first test that never turns away an entity meeting the
    // query, in 16 bytes a slot where a map has hundreds of thousands.
    struct TSlotBox {
        float minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;

        explicit TSlotBox(const TCadChunkBox& B);
        TSlotBox() = default;
        bool Meets(const TCadBox& B, double Margin) const
        {
            return minx - Margin <= B.maxx && B.minx - Margin <= maxx && miny - Margin <= B.maxy && B.miny - Margin <= maxy;
        }
    };

    // Leaves what it makes to be written: the entries of a large drawing
    // are grown to their number before the threads write each in its place,
    // and memory touched at the growth would be touched on one thread.
    template <typename T>
    struct TUnfilled : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = TUnfilled<U>;
        };
        TUnfilled() = default;
        template <typename U>
        TUnfilled(const TUnfilled<U>&) {}
        template <typename U, typename... TArgs>
        void construct(U* At, TArgs&&... Args)
        {
            if constexpr (sizeof...(TArgs) == 0)
                ::new (static_cast<void*>(At)) U;
            else
                ::new (static_cast<void*>(At)) U(std::forward<TArgs>(Args)...);
        }
    };
    using TEntries = std::vector<TEntry, TUnfilled<TEntry>>;
    struct TEntered;
    struct TLastEntries;

    void Build(int Threads);
    // Enters the slots From .. To - 1 into Out as Build does; a run of
    // pieces whose flag in StraightRuns is set is straight.
    void EnterSlots(size_t From, size_t To, const std::vector<bool>& StraightRuns, TEntered& Out,
                    TLastEntries& LastEntries);
    void MeasureSlot(size_t S);
    // The extent the grid's cells cover, within All, the extent of every piece.
    TCadBox GridExtent(const TCadBox& All) const;
    // Measures E (null: an erased slot), its run boxes and straight-run
    // flags appended to Chunks and StraightRuns; adds its pieces to All and
    // Pieces, and answers its box and the sum of its pieces' larger sides.
    // The sums are added entity by entity in slot order, so that a drawing
    // gets the same grid however many threads measured it.
    static TSlotBox MeasureEntity(const TCadEntity* E, std::vector<TCadChunkBox>& Chunks,
                                  std::vector<bool>& StraightRuns, TCadBox& All, double& SizeSum, size_t& Pieces);
    void ForgetMeasures();
    // Whether the grid just built holds together (checked after each build).
    bool GridHolds() const;
    void Offer(int Slot, int First, int Last, const TTest& Test, std::vector<int>& Found);

    const std::vector<TCadEntity*>& FSlots;
    bool FBuilt = false;
    double FOx = 0, FOy = 0, FCell = 1;
    TCadBox FExtent;   // around every piece entered, whether in the grid's extent or beyond it
    int FNx = 0, FNy = 0;
    std::vector<uint32_t> FOffsets;   // per cell, into FEntries (CSR layout)
    TEntries FEntries;
    std::vector<uint32_t> FChunkOffsets;   // per slot, into FChunks (CSR layout)
    std::vector<TCadChunkBox> FChunks;
    std::vector<TSlotBox> FSlotBoxes;   // per slot, around all its pieces
    // Measured before building: slots [0, FMeasured), the extent of their
    // pieces, the sum of the pieces' larger sides, how many, and per run
    // whether its pieces are straight between finite vertices.
    size_t FMeasured = 0;
    TCadBox FAll;
    double FSizeSum = 0;
    size_t FPieces = 0;
    std::vector<bool> FStraightRuns;
    std::vector<char> FInGrid;        // per slot: its grid entries are current
    std::vector<int> FLoose;          // slots to test directly
    std::vector<uint32_t> FStamp;     // per slot: query that already took it
    uint32_t FQuery = 0;
};

class TCadSpatialIndex::TMeasures {
public:
    // Counts E, the next entity, and measures it when it has runs of
    // pieces. One of a few pieces costs little to measure when it is
    // joined, and a survey map's hundreds of thousands of them would cost
    // memory while they wait.
    void Add(const TCadEntity& E);
    size_t Count() const { return FCount; }

private:
    friend class TCadSpatialIndex;
    size_t FCount = 0;
    // Per entity measured: which of those counted, where its runs start
    // in FChunks, its box and the sum of its pieces' larger sides.
    std::vector<uint32_t> FOrdinals;
    std::vector<uint32_t> FChunkOffsets;
    std::vector<TSlotBox> FSlotBoxes;
    std::vector<double> FSizeSums;
    std::vector<TCadChunkBox> FChunks;
    std::vector<bool> FStraightRuns;
    TCadBox FAll;
    size_t FPieces = 0;
};
