// The grid of a large drawing is entered in ranges of slots on several
// threads: it must be, entry for entry, the grid one thread makes, on
// drawings whose entities merge runs within a cell, skip pieces that are
// not numbers, lie in no range at all (erased slots) or stretch over many
// cells; and a thread that
// fails leaves no thread running and the index to be built again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadSpatialIndex.h"
#include "tests/platform/cadhost/SurveyNumber.h"

struct TCadSpatialIndexProbe {
    static void ExpectSame(const TCadSpatialIndex& A, const TCadSpatialIndex& B)
    {
        ASSERT_EQ(A.FBuilt, B.FBuilt);
        EXPECT_EQ(A.FOx, B.FOx);
        EXPECT_EQ(A.FOy, B.FOy);
        EXPECT_EQ(A.FCell, B.FCell);
        ASSERT_EQ(A.FNx, B.FNx);
        ASSERT_EQ(A.FNy, B.FNy);
        EXPECT_EQ(A.FOffsets, B.FOffsets);
        ASSERT_EQ(A.FEntries.size(), B.FEntries.size());
        for (size_t k = 0; k < A.FEntries.size(); ++k) {
            const auto &a = A.FEntries[k], &b = B.FEntries[k];
            ASSERT_TRUE(a.Slot == b.Slot && a.First == b.First && a.Last == b.Last)
                << "entry " << k << ": slot " << a.Slot << " pieces " << a.First << ".." << a.Last << " against slot "
                << b.Slot << " pieces " << b.First << ".." << b.Last;
        }
        EXPECT_EQ(A.FChunkOffsets, B.FChunkOffsets);
        ASSERT_EQ(A.FChunks.size(), B.FChunks.size());
        for (size_t k = 0; k < A.FChunks.size(); ++k) {
            const auto &a = A.FChunks[k], &b = B.FChunks[k];
            EXPECT_TRUE(a.AllFinite == b.AllFinite && Same(a.minx, b.minx) && Same(a.miny, b.miny) &&
                        Same(a.maxx, b.maxx) && Same(a.maxy, b.maxy))
                << "run " << k;
        }
        ASSERT_EQ(A.FSlotBoxes.size(), B.FSlotBoxes.size());
        for (size_t k = 0; k < A.FSlotBoxes.size(); ++k) {
            const auto &a = A.FSlotBoxes[k], &b = B.FSlotBoxes[k];
            EXPECT_TRUE(Same(a.minx, b.minx) && Same(a.miny, b.miny) && Same(a.maxx, b.maxx) && Same(a.maxy, b.maxy))
                << "slot " << k;
        }
        EXPECT_EQ(A.FInGrid, B.FInGrid);
        EXPECT_EQ(A.FLoose, B.FLoose);
    }

    static size_t Entries(const TCadSpatialIndex& I) { return I.FEntries.size(); }

private:
    // Equal, or both not numbers.
    static bool Same(double A, double B) { return A == B || (std::isnan(A) && std::isnan(B)); }
};

namespace threaded_grid {

struct TMap {
    std::vector<std::unique_ptr<TCadEntity>> Owned;
    std::vector<TCadEntity*> Slots;

    TCadEntity* Add(std::unique_ptr<TCadEntity> E)
    {
        Owned.push_back(std::move(E));
        Slots.push_back(Owned.back().get());
        return Slots.back();
    }
    void Erased(size_t N) { Slots.insert(Slots.end(), N, nullptr); }
};

std::unique_ptr<TCadLine> Line(double X1, double Y1, double X2, double Y2)
{
    auto l = std::make_unique<TCadLine>();
    l->Start = {X1, Y1, 0};
    l->End = {X2, Y2, 0};
    return l;
}

// Contours around one top, wavy so that their runs cross cells, every
// fifth with bulges, between them their heights as texts.
void ContourMap(TMap& M)
{
    for (int k = 0; k < 120; ++k) {
        auto ring = std::make_unique<TCadPolyline>();
        ring->Closed = true;
        const double r = 10 + 3.0 * k;
        const int n = 24 + 3 * k;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, s = 1 + 0.08 * std::sin(7 * a + k);
            ring->Vertices.push_back({r * s * std::cos(a), 0.7 * r * s * std::sin(a), k % 5 == 0 && i % 4 == 0 ? 0.2 : 0});
        }
        M.Add(std::move(ring));
        auto t = std::make_unique<TCadText>();
        t->Text = std::to_string(100 + k);
        t->Height = 1.5;
        t->InsertionPoint = {r, 0, 0};
        M.Add(std::move(t));
    }
}

// A survey map: at every point a short line and its number, turned.
void TextsAndLines(TMap& M)
{
    for (int i = 0; i < 900; ++i) {
        const double x = 2.5 * (i % 45), y = 10.0 * (i / 45);
        M.Add(Line(x - 0.5, y, x + 0.5, y));
        M.Add(cadtest::SurveyNumber(i, x, y, 50));
    }
}

// Entities of a damaged file among sound ones: lines reaching to the
// infinities or with an end that is not a number, a polyline with vertices
// that are not numbers inside runs and between them, an empty polyline,
// and erased slots, some ranges of them wholly.
void DamagedAndErased(TMap& M)
{
    M.Erased(40);
    for (int i = 0; i < 200; ++i) {
        const double x = i % 20, y = i / 20;
        switch (i % 9) {
        case 0: M.Add(Line(x, y, INFINITY, y)); break;
        case 1: M.Add(Line(-INFINITY, -INFINITY, x, y)); break;
        case 2: M.Add(Line(x, NAN, x + 1, y)); break;
        case 3: M.Add(std::make_unique<TCadPolyline>()); break;
        case 4: M.Erased(25); break;
        default: M.Add(Line(x, y, x + 0.7, y + 0.3)); break;
        }
    }
    auto p = std::make_unique<TCadPolyline>();
    for (int i = 0; i < 100; ++i) {
        const bool lost = i == 7 || i == 16 || i == 40 || i == 41 || i == 63;
        p->Vertices.push_back({lost ? NAN : 0.2 * i, lost ? 0 : 5 + std::sin(0.3 * i) * 4, 0});
    }
    M.Add(std::move(p));
    M.Erased(60);
}

// Long polylines zigzagging over the whole grid, pieces crossing many
// cells, one closed with its closing piece across the map, one bulged.
void LongPolylines(TMap& M)
{
    for (int k = 0; k < 4; ++k) {
        auto p = std::make_unique<TCadPolyline>();
        p->Closed = k == 1;
        for (int i = 0; i < 3000; ++i) {
            const double x = (i % 2 ? 500 : 0) + k * 3.0 + (i % 7) * 0.1, y = 0.15 * i;
            p->Vertices.push_back({x, y, k == 2 && i % 5 == 0 ? -0.4 : 0});
        }
        M.Add(std::move(p));
        // Short lines make the cells small.
        for (int i = 0; i < 200; ++i) M.Add(Line(i * 2.5 + k, i * 2.2, i * 2.5 + k + 0.3, i * 2.2 + 0.2));
    }
}

// Short scribbles over one another, each leaving cells at the pieces
// where others enter them: a range that took a cell's last entry for one
// of its own would merge runs of different entities.
void Scribbles(TMap& M)
{
    uint32_t seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245 + 12345) / 65536 % 1000 / 1000.0; };
    for (int k = 0; k < 1500; ++k) {
        auto p = std::make_unique<TCadPolyline>();
        double x = 60 * next(), y = 60 * next();
        const int n = 3 + static_cast<int>(12 * next());
        for (int i = 0; i < n; ++i) {
            p->Vertices.push_back({x, y, 0});
            x += 2 * next() - 1;
            y += 2 * next() - 1;
        }
        M.Add(std::move(p));
    }
}

const struct {
    const char* Name;
    void (*Make)(TMap&);
} kMaps[] = {
    {"scribbles", Scribbles},
    {"contour map", ContourMap},
    {"texts and lines", TextsAndLines},
    {"damaged and erased", DamagedAndErased},
    {"long polylines", LongPolylines},
};

const struct {
    int Threads;
    size_t RangeSlots;
} kSplits[] = {{2, 1}, {3, 7}, {4, 64}, {4, 0}, {2, 100000}};

TCadIndexThreads Split(int Threads, size_t RangeSlots)
{
    TCadIndexThreads t;
    t.Threads = Threads;
    t.SmallestPieces = 0;
    t.PiecesPerSlot = 0;
    t.RangeSlots = RangeSlots;
    return t;
}

TEST(CadSpatialIndex, AGridEnteredInRangesOnThreadsIsTheOneOneThreadEnters)
{
    for (const auto& m : kMaps)
        for (bool measured : {false, true}) {
            TMap map;
            m.Make(map);
            // Measured while read: the first half, as a read interrupted by the build would leave it.
            TCadSpatialIndex serial(map.Slots);
            if (measured)
                for (size_t s = 0; s < map.Slots.size() / 2; ++s) serial.Measure(static_cast<int>(s));
            serial.Prepare();
            ASSERT_GT(TCadSpatialIndexProbe::Entries(serial), 0u) << m.Name;
            for (const auto& split : kSplits) {
                SCOPED_TRACE(testing::Message() << m.Name << (measured ? ", measured while read" : "") << ", "
                                                << split.Threads << " threads, ranges of " << split.RangeSlots);
                TCadSpatialIndex threaded(map.Slots);
                if (measured)
                    for (size_t s = 0; s < map.Slots.size() / 2; ++s) threaded.Measure(static_cast<int>(s));
                threaded.Prepare(Split(split.Threads, split.RangeSlots));
                TCadSpatialIndexProbe::ExpectSame(threaded, serial);
            }
        }
}

// Entities added after the build are kept aside until they are many; the
// rebuild that takes them in on threads makes the grid a fresh single
// thread makes of the same slots.
TEST(CadSpatialIndex, ARebuildOnThreadsTakesInTheEntitiesKeptAside)
{
    TMap map;
    ContourMap(map);
    map.Slots.reserve(map.Slots.size() + 400);
    TCadSpatialIndex threaded(map.Slots);
    threaded.Prepare(Split(3, 5));
    for (int i = 0; i < 400; ++i) {
        map.Add(Line(-300 + 1.5 * i, -200 + i, -299 + 1.5 * i, -150 + i));
        threaded.Added(static_cast<int>(map.Slots.size() - 1));
    }
    threaded.Prepare(Split(3, 5));
    TCadSpatialIndex serial(map.Slots);
    serial.Prepare();
    TCadSpatialIndexProbe::ExpectSame(threaded, serial);
}

// A line whose pieces cannot be boxed once Failing is set (as when memory
// runs out while the grid is entered).
struct TFailingLine : TCadLine {
    static inline bool Failing = false;
    TCadBox PieceBox(int Index) const override
    {
        if (Failing) throw std::bad_alloc();
        return TCadLine::PieceBox(Index);
    }
};

// The failure reaches the caller after every thread has ended (a thread
// still running would end the program), and the next build makes the
// whole grid.
TEST(CadSpatialIndex, AThreadFailingToEnterItsRangeLeavesTheGridToBuildAgain)
{
    TMap map;
    for (int i = 0; i < 300; ++i) {
        auto l = std::make_unique<TFailingLine>();
        l->Start = {i * 1.0, 0, 0};
        l->End = {i * 1.0 + 4, 3, 0};
        map.Add(std::move(l));
    }
    TCadSpatialIndex serial(map.Slots), threaded(map.Slots);
    serial.Prepare();
    // Measured beforehand, so that only the entering fails.
    for (size_t s = 0; s < map.Slots.size(); ++s) threaded.Measure(static_cast<int>(s));
    TFailingLine::Failing = true;
    EXPECT_THROW(threaded.Prepare(Split(4, 10)), std::bad_alloc);
    TFailingLine::Failing = false;
    threaded.Prepare(Split(4, 10));
    TCadSpatialIndexProbe::ExpectSame(threaded, serial);
}

}  // namespace threaded_grid
