// A save whose entities are written on several threads, in runs of a
// buffer each: the text is the one a save on one thread writes, whatever
// the buffers' size and however the runs fall, and a failure on any thread
// or in the file stops the save with the file kept and no thread left.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadDxfWrite.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {

// An entity of a drawing made for these tests: its kind, and the vertices
// of a polyline (the letters of a text).
struct TPiece {
    // 'l' line, 'n' line on a layer of a name Size long, 'p' light polyline,
    // 'h' polyline of vertex records, 't' text, 'd' dimension
    char Kind;
    int Size = 0;
};

std::unique_ptr<TCadDrawing> Made(const std::vector<TPiece>& Pieces)
{
    auto d = std::make_unique<TCadDrawing>();
    d->AddLayer("等高线");
    d->AddDimStyle("ISO-25");
    // A block of its own, so that an empty model space still has entities elsewhere.
    d->AddToBlock(d->AddBlock("MARK", {0, 0, 0}), std::make_unique<TCadCircle>());
    int k = 0;
    for (const TPiece& p : Pieces) {
        const double at = 500000 + 1.25 * ++k;
        switch (p.Kind) {
        case 'l':
        case 'n': {
            auto l = std::make_unique<TCadLine>();
            if (p.Kind == 'n') l->Layer = String(static_cast<size_t>(p.Size), 'n');
            l->Start = {at, 3300000.5, 0};
            l->End = {at + 0.1, 3300001.0 / 3, 12.5};
            d->Add(std::move(l));
            break;
        }
        case 'p':
        case 'h': {
            auto l = std::make_unique<TCadPolyline>(p.Kind == 'h');
            l->Layer = "等高线";
            for (int i = 0; i < p.Size; ++i)
                l->AddVertex({at + i / 7.0, 3300000 - i / 3.0, i % 5 ? 0 : 0.5}, i % 4 ? 0 : 0.25, i % 4 ? 0 : 0.5);
            l->Elevation = 100 + k / 10.0;
            d->Add(std::move(l));
            break;
        }
        case 't': {
            auto t = std::make_unique<TCadText>();
            t->Text = String(static_cast<size_t>(p.Size), 'a') + "高程";
            t->InsertionPoint = {at, 3300000, 0};
            d->Add(std::move(t));
            break;
        }
        case 'd': {
            auto m = std::make_unique<TCadAlignedDimension>();
            m->ExtLine1Point = {at, 0, 0};
            m->ExtLine2Point = {at + 25, 0, 0};
            m->TextPosition = {at + 12.5, 2, 0};
            m->StyleName = "ISO-25";
            d->Add(std::move(m));
            break;
        }
        }
    }
    return d;
}

// What the save writes on one thread.
std::string OnOneThread(const TCadDrawing& D)
{
    TDxfChunks one;
    one.SmallestSection = SIZE_MAX;
    int jobs = -1;
    one.Jobs = &jobs;
    std::string image = DxfImageInChunks(D, one);
    EXPECT_EQ(jobs, 0);
    return image;
}

// Threads forced on the smallest drawing, with buffers of Chunk bytes, and
// told how the runs went.
struct TShared {
    TDxfChunks Chunks;
    int Jobs = -1, Spilled = -1;

    TShared(int Threads, size_t Chunk)
        : Chunks{.SmallestSection = 0, .Threads = Threads, .ChunkBytes = Chunk, .Jobs = &Jobs, .Spilled = &Spilled}
    {
    }
};

std::vector<TPiece> Many(std::vector<TPiece> Pattern, int Times)
{
    std::vector<TPiece> all;
    for (int i = 0; i < Times; ++i) all.insert(all.end(), Pattern.begin(), Pattern.end());
    return all;
}

// The text of every kind of run, made on threads in the smallest buffers
// and saved, is the text of one thread: no entities at all, one, one larger
// than its buffer (alone and among others, of either kind of polyline, whose
// vertex records take handles the entities after them must not take), a
// dimension whose picture block the threads look up, many small ones, and
// runs that outgrow their buffer after some of their entities.
TEST(CadDxfWrite, RunsOfEveryShapeOnThreadsAreTheTextOfOneThread)
{
    testsupport::TempDir dir;
    const struct {
        const char* Name;
        std::vector<TPiece> Pieces;
        bool Jobs, Spills;
    } cases[] = {
        {"no entities", {}, false, false},
        {"one line", {{'l'}}, true, false},
        {"one polyline larger than a buffer", {{'p', 400}}, true, true},
        {"one polyline of vertex records larger than a buffer", {{'h', 60}}, true, true},
        {"a large polyline of vertex records among others", Many({{'l'}, {'h', 3}, {'t', 20}, {'h', 90}, {'d'}, {'p', 9}}, 12), true, true},
        {"many small entities", Many({{'l'}, {'t', 5}, {'p', 4}, {'d'}}, 60), true, false},
        // A run's entities fit by their bounds, but names that long are not in them.
        {"entities whose layer names outgrow their run", Many({{'l'}, {'n', 1000}, {'n', 1000}, {'n', 1000}}, 3), true, true},
    };
    for (const auto& c : cases)
        for (int threads : {2, 4}) {
            SCOPED_TRACE(std::string(c.Name) + " on " + std::to_string(threads) + " threads");
            const auto d = Made(c.Pieces);
            const std::string expected = OnOneThread(*d);
            TShared shared(threads, kDxfSmallestChunk);
            EXPECT_TRUE(DxfImageInChunks(*d, shared.Chunks) == expected);
            EXPECT_EQ(shared.Jobs > 0, c.Jobs);
            EXPECT_EQ(shared.Spilled > 0, c.Spills);
            SaveDxfInChunks(*d, dir.File("a.dxf"), shared.Chunks);
            EXPECT_TRUE(testsupport::ReadFileBytes(dir.File("a.dxf")) == expected);
        }
}

// Buffers of every size around the text of the runs: runs that end a byte
// short of their buffer, on it, a byte beyond, and the rest of a large
// entity written through the buffer in its turn, with its own edges.
TEST(CadDxfWrite, BuffersOfEverySizeGiveTheSameText)
{
    const auto d = Made(Many({{'l'}, {'p', 45}, {'t', 30}, {'h', 11}, {'l'}, {'p', 70}}, 8));
    const std::string expected = OnOneThread(*d);
    bool spilled = false, whole = false;
    for (size_t chunk = kDxfSmallestChunk; chunk < kDxfSmallestChunk + 1800; chunk += 7) {
        TShared shared(3, chunk);
        ASSERT_TRUE(DxfImageInChunks(*d, shared.Chunks) == expected) << "buffers of " << chunk << " bytes";
        (shared.Spilled > 0 ? spilled : whole) = true;
    }
    EXPECT_TRUE(spilled);
    EXPECT_TRUE(whole);

    // One polyline whose text is Size bytes: in a buffer a byte short of it
    // the run cannot hold it; from some size up every run holds it whole.
    const auto one = Made({{'p', 80}});
    const std::string text = OnOneThread(*one);
    const size_t begin = text.find("  0\nLWPOLYLINE\n"), size = text.find("  0\nENDSEC\n", begin) - begin;
    ASSERT_GT(size, kDxfSmallestChunk);
    bool fits = false;
    for (size_t chunk = size - 1; chunk <= size + 64; ++chunk) {
        TShared shared(2, chunk);
        ASSERT_TRUE(DxfImageInChunks(*one, shared.Chunks) == text) << "buffers of " << chunk << " bytes";
        if (chunk < size) {
            EXPECT_EQ(shared.Spilled, 1);
        }
        if (fits) {
            EXPECT_EQ(shared.Spilled, 0) << "buffers of " << chunk << " bytes";
        }
        fits = shared.Spilled == 0;
    }
    EXPECT_TRUE(fits);
}

// A drawing of a few entities is saved on this thread alone, however many
// processors there are; one whose text takes megabytes is shared.
TEST(CadDxfWrite, OnlyALargeDrawingIsSharedAmongThreads)
{
    const struct {
        int Polylines;
        bool Shared;
    } cases[] = {{1, false}, {200, false}, {2000, true}};
    for (const auto& c : cases) {
        const auto d = Made(Many({{'p', 60}}, c.Polylines));
        TDxfChunks chunks;
        chunks.Threads = 4;
        int jobs = -1;
        chunks.Jobs = &jobs;
        const std::string image = DxfImageInChunks(*d, chunks);
        EXPECT_EQ(jobs > 0, c.Shared) << c.Polylines << " polylines, " << image.size() << " bytes";
        EXPECT_TRUE(image == OnOneThread(*d));
    }
}

// A text longer than a line may be, in a run another thread makes, in the
// rest of a run written in its turn, first or last: the save stops with
// the error one thread gives, the file before it kept, nothing beside it,
// and every thread gone.
TEST(CadDxfWrite, ATextTooLongOnAnyThreadStopsTheSaveAsOnOne)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    const TPiece tooLong{'t', 1100};
    const std::vector<TPiece> runs = Many({{'l'}, {'p', 20}, {'t', 8}}, 40);
    const struct {
        const char* Name;
        std::vector<TPiece> Pieces;
    } cases[] = {
        {"first", [&] { auto p = runs; p.insert(p.begin(), tooLong); return p; }()},
        {"in a run of its own", [&] { auto p = runs; p.insert(p.begin() + 60, tooLong); return p; }()},
        {"after a polyline larger than a buffer",
         [&] { auto p = runs; p.insert(p.begin() + 60, {{'p', 300}, tooLong}); return p; }()},
        {"last", [&] { auto p = runs; p.push_back(tooLong); return p; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto d = Made(c.Pieces);
        const testsupport::Thrown alone = testsupport::WhatThrew([&] { OnOneThread(*d); });
        ASSERT_EQ(alone.Class, "EWriteError");
        for (int threads : {2, 4}) {
            testsupport::WriteFileBytes(file, "old");
            const size_t running = testsupport::ThreadsRunning();
            TShared shared(threads, kDxfSmallestChunk);
            EXPECT_EQ(testsupport::WhatThrew([&] { DxfImageInChunks(*d, shared.Chunks); }), alone);
            EXPECT_EQ(testsupport::WhatThrew([&] { SaveDxfInChunks(*d, file, shared.Chunks); }), alone);
            EXPECT_EQ(testsupport::ThreadsRunning(), running);
            EXPECT_TRUE(testsupport::ReadFileBytes(file) == "old");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
        }
    }
}

// The disk stops a save midway while threads are making runs ahead of the
// file: the error names the file, the drawing that was there stays whole,
// nothing is left beside it, and no thread runs on.
TEST(CadDxfWrite, ASaveTheDiskStopsWhileThreadsWriteKeepsTheDrawingThatWasThere)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("map.dxf");
    SaveDxf(*Made({{'l'}}), file);
    const std::string before = testsupport::ReadFileBytes(file);
    const auto big = Made(Many({{'p', 250}}, 700));
    for (int threads : {2, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const std::string outcome = testsupport::WithFilesUpTo(3 << 20, [&] {
            // A thread first, so that what a process starts beside its first
            // one (the thread checker's own) runs before the count.
            std::thread([] {}).join();
            const size_t running = testsupport::ThreadsRunning();
            TShared shared(threads, 64 << 10);
            const testsupport::Thrown thrown = testsupport::WhatThrew([&] { SaveDxfInChunks(*big, file, shared.Chunks); });
            return thrown.Class + ": " + thrown.Message + "; threads left " +
                   std::to_string(testsupport::ThreadsRunning() - running);
        });
        EXPECT_EQ(outcome, "EWriteError: Cannot write file \"" + file + "\". File too large; threads left 0");
        EXPECT_TRUE(testsupport::ReadFileBytes(file) == before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
}

}  // namespace
