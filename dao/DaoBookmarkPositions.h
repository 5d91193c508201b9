#pragma once
// The positions of the records a table has handed out bookmarks of. Deleting
// a record moves every later one up a place; with a bookmark of every record
// handed out (a grid holding all its records selected), moving each entry on
// every delete made deleting them all cost the square of their number. Here
// a delete costs a logarithm of the records instead: an entry keeps a slot,
// and its position is the count of live slots before it; a delete marks one
// slot gone. An insert in the middle, rare and one at a time, renumbers the
// entries as before.

#include <cstdint>
#include <unordered_map>

#include "platform/rtl/LiveCount.h"

class TDaoBookmarkPositions {
public:
    void Clear();
    void Set(int32_t Bookmark, int Position);
    // The bookmark's position; false when it has none.
    bool Find(int32_t Bookmark, int& Position) const;
    bool Contains(int32_t Bookmark) const { return FSlots.count(Bookmark) > 0; }
    // The record of Bookmark at Position is gone: its entry goes, and every
    // entry after Position moves up a place.
    void Removed(int32_t Bookmark, int Position);
    // A record came at Position: the entries at it and after move down a place.
    void Inserted(int Position);

private:
    // A position's slot, and a slot's position. Slots past the counted ones
    // are all live; a negative position is kept as it is (a negative slot).
    int64_t SlotOf(int Position) const;
    int PositionOf(int64_t Slot) const;
    // Every entry's slot made its position again, all slots live: after a
    // change the slots cannot follow, each entry then moves as the change asks.
    template <typename Move>
    void Renumber(const Move& AMove);

    std::unordered_map<int32_t, int64_t> FSlots;   // bookmark -> slot
    ranks::LiveCount FLive;                          // slots [0, Size()): live or gone
};
