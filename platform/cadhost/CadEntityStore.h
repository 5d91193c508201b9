#pragma once
// Where a drawing keeps the entities it read from a file. A map holds
// hundreds of thousands of small entities that come together and go
// together: each one allocated alone would carry a count of owners and the
// allocator's own word, a quarter of a line's size. The store places them
// side by side in large blocks, one run of blocks per object size (so that
// it knows where each object starts without keeping a word for it), and
// destroys them all when it goes. Whoever holds one of its entities holds
// the store (a std::shared_ptr sharing the store's count). An entity erased
// from the drawing stays in the store until then: what a map takes never
// grows past what it took when read.

#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class TCadEntity;

class TCadEntityStore {
public:
    TCadEntityStore() = default;
    TCadEntityStore(const TCadEntityStore&) = delete;
    TCadEntityStore& operator=(const TCadEntityStore&) = delete;
    ~TCadEntityStore();

    // Takes over every entity Other holds, which is left empty.
    void Adopt(TCadEntityStore& Other);

    // The object moved into the store.
    template <typename T>
    T* Place(T&& Object)
    {
        static_assert(alignof(T) <= kAlign && sizeof(T) % kAlign == 0, "the store packs objects by their size");
        void* room = Room(sizeof(T));
        try {
            T* placed = new (room) T(std::move(Object));
            // The store destroys its objects through the entity at their start.
            assert(static_cast<void*>(static_cast<TCadEntity*>(placed)) == room);
            return placed;
        } catch (...) {
            GiveBack(sizeof(T));
            throw;
        }
    }

private:
    // Blocks are aligned for any object; an object of a size that is a
    // multiple of this starts at such a multiple.
    static constexpr size_t kAlign = 8;

    struct TBlock {
        std::unique_ptr<std::byte[]> Bytes;
        size_t Capacity;   // objects
        size_t Used;       // objects placed, from the first
    };
    // The blocks of one object size, placed into from the last.
    struct TRun {
        size_t Size;
        std::vector<TBlock> Blocks;
    };

    void* Room(size_t Size);
    // Takes back the room made last for an object of that size, never made.
    void GiveBack(size_t Size);
    TRun& RunOf(size_t Size);

    std::vector<TRun> FRuns;
};
