#include "dao/DaoBookmarkPositions.h"

void TDaoBookmarkPositions::Clear()
{
    FSlots.clear();
    FLive.Build(0, [](size_t) { return true; });
}

int64_t TDaoBookmarkPositions::SlotOf(int Position) const
{
    if (Position < 0) return Position;
    const size_t p = static_cast<size_t>(Position);
    if (p < FLive.Total()) return static_cast<int64_t>(FLive.Nth(p));
    return static_cast<int64_t>(FLive.Size() + (p - FLive.Total()));
}

int TDaoBookmarkPositions::PositionOf(int64_t Slot) const
{
    if (Slot < 0) return static_cast<int>(Slot);
    const size_t s = static_cast<size_t>(Slot);
    const size_t beyond = s > FLive.Size() ? s - FLive.Size() : 0;
    return static_cast<int>(FLive.Before(s) + beyond);
}

void TDaoBookmarkPositions::Set(int32_t Bookmark, int Position) { FSlots[Bookmark] = SlotOf(Position); }

bool TDaoBookmarkPositions::Find(int32_t Bookmark, int& Position) const
{
    const auto it = FSlots.find(Bookmark);
    if (it == FSlots.end()) return false;
    Position = PositionOf(it->second);
    return true;
}

template <typename Move>
void TDaoBookmarkPositions::Renumber(const Move& AMove)
{
    for (auto& entry : FSlots) entry.second = AMove(PositionOf(entry.second));
    FLive.Build(0, [](size_t) { return true; });
}

void TDaoBookmarkPositions::Removed(int32_t Bookmark, int Position)
{
    FSlots.erase(Bookmark);
    if (Position < 0) {
        // A record of no known place: every entry past it moves, one by one.
        Renumber([&](int p) { return p > Position ? p - 1 : p; });
        return;
    }
    // The live slot of that position goes: the entries after it lose one live
    // slot before them, the ones at it or before keep their count.
    const size_t slot = static_cast<size_t>(SlotOf(Position));
    while (FLive.Size() <= slot) FLive.Append(true);
    FLive.Change(slot, false);
}

void TDaoBookmarkPositions::Inserted(int Position)
{
    Renumber([&](int p) { return p >= Position ? p + 1 : p; });
}
