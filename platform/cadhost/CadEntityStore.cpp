#include "platform/cadhost/CadEntityStore.h"

#include <algorithm>
#include <cassert>

#include "platform/cadhost/CadEntity.h"

namespace {

// A small drawing's first block is small; later ones grow to about a
// megabyte, a size the allocator maps and unmaps whole.
constexpr size_t kFirstObjects = 16;
constexpr size_t kLargestBlock = size_t(1) << 20;

}  // namespace

TCadEntityStore::~TCadEntityStore()
{
    for (TRun& run : FRuns)
        for (const TBlock& block : run.Blocks)
            for (size_t i = 0; i < block.Used; ++i)
                std::launder(reinterpret_cast<TCadEntity*>(block.Bytes.get() + i * run.Size))->~TCadEntity();
}

void TCadEntityStore::Adopt(TCadEntityStore& Other)
{
    for (TRun& from : Other.FRuns) {
        TRun& to = RunOf(from.Size);
        // In front: placing goes on in this store's last block.
        to.Blocks.insert(to.Blocks.begin(), std::make_move_iterator(from.Blocks.begin()),
                         std::make_move_iterator(from.Blocks.end()));
    }
    Other.FRuns.clear();
}

TCadEntityStore::TRun& TCadEntityStore::RunOf(size_t Size)
{
    // A drawing's entities come in a handful of sizes.
    for (TRun& run : FRuns)
        if (run.Size == Size) return run;
    FRuns.push_back({Size, {}});
    return FRuns.back();
}

void* TCadEntityStore::Room(size_t Size)
{
    TRun& run = RunOf(Size);
    if (run.Blocks.empty() || run.Blocks.back().Used == run.Blocks.back().Capacity) {
        const size_t last = run.Blocks.empty() ? 0 : run.Blocks.back().Capacity;
        const size_t capacity = std::max<size_t>({kFirstObjects, std::min(2 * last, kLargestBlock / Size), 1});
        run.Blocks.reserve(run.Blocks.size() + 1);
        run.Blocks.push_back({std::make_unique_for_overwrite<std::byte[]>(capacity * Size), capacity, 0});
    }
    TBlock& block = run.Blocks.back();
    return block.Bytes.get() + block.Used++ * Size;
}

void TCadEntityStore::GiveBack(size_t Size)
{
    TBlock& block = RunOf(Size).Blocks.back();
    assert(block.Used > 0);
    --block.Used;
}
