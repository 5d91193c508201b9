#pragma once
// Checked handles for the objects the platform hands out (graphics objects,
// DCs, theme and image-list handles). A handle is not the object's address:
// the allocator hands a freed address to the next object at once, and a stale
// copy would then name someone else's pen or theme. A handle is a slot of a
// table and the slot's generation, which goes up each time the slot is freed,
// so a handle stays invalid once its object went, whatever came after it.
//
// Layout of a handle (64 bits): generation (32) | slot (28) | kind (4).
// Generations start at 1, so no handle is below 2^32: small integers that
// callers pass for "none" or as a colour index never name an object, and
// the kind keeps a handle of one table from naming an object of another.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace handles {

static_assert(sizeof(uintptr_t) == 8, "handles keep a 32-bit generation beside the slot");

// One value per table, so that a DC handle passed as a pen (or a window's
// number passed as a DC) is refused.
enum class Tag : uint32_t { GdiObject = 1, DC = 2, Theme = 3, ImageList = 4 };

template <typename T>
class Table {
public:
    explicit Table(Tag tag) : tag_(static_cast<uint32_t>(tag)) {}
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Files the object (not owned) and answers its handle.
    uintptr_t Add(T* object)
    {
        assert(object);
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            assert(slots_.size() < kSlotLimit);
            slot = static_cast<uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        Slot& s = slots_[slot];
        assert(!s.object && s.generation != kRetired);
        s.object = object;
        ++live_;
        return Encode(slot, s.generation);
    }

    // The object the handle names, or nullptr when it is stale, foreign or 0.
    T* Find(uintptr_t handle) const
    {
        const uint64_t v = handle;
        if ((v & kTagMask) != tag_) return nullptr;
        const uint64_t slot = (v >> kTagBits) & kSlotMask;
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == (v >> 32) ? s.object : nullptr;
    }

    // Forgets the object (the caller frees it): its handle and every copy of
    // it are refused from now on. False when the handle names nothing.
    bool Remove(uintptr_t handle)
    {
        if (!Find(handle)) return false;
        Free(static_cast<uint32_t>((handle >> kTagBits) & kSlotMask));
        return true;
    }

    // Forgets every object; their handles stay refused.
    void Clear()
    {
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object) Free(i);
    }

    template <typename F>
    void ForEach(F&& fn) const
    {
        for (const Slot& s : slots_)
            if (s.object) fn(s.object);
    }

    size_t Size() const { return live_; }

private:
    static constexpr unsigned kTagBits = 4;
    static constexpr uint64_t kTagMask = (uint64_t{1} << kTagBits) - 1;
    static constexpr uint64_t kSlotMask = (uint64_t{1} << 28) - 1;
    static constexpr size_t kSlotLimit = size_t{1} << 28;
    static constexpr uint32_t kRetired = 0xFFFFFFFFu;

    struct Slot {
        T* object = nullptr;
        uint32_t generation = 1;
    };

    uintptr_t Encode(uint32_t slot, uint32_t generation) const
    {
        return (uint64_t{generation} << 32) | (uint64_t{slot} << kTagBits) | tag_;
    }

    void Free(uint32_t slot)
    {
        Slot& s = slots_[slot];
        assert(s.object);
        s.object = nullptr;
        --live_;
        // A slot whose generations ran out is never handed out again, so
        // that no handle ever comes round to an old value.
        if (++s.generation != kRetired) free_.push_back(slot);
    }

    uint32_t tag_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace handles
