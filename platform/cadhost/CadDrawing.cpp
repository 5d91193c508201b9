#include "platform/cadhost/CadDrawing.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "platform/cadhost/CadIntersect.h"
#include "platform/cadhost/CadSpatialIndex.h"

namespace {

// Table names compare without regard to ASCII letter case.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const String& A, const String& B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

template <typename T>
T* FindByName(std::vector<T>& Items, const String& Name)
{
    for (T& item : Items)
        if (SameName(item.Name, Name)) return &item;
    return nullptr;
}

}  // namespace

namespace {

// Scatters a slot number (or an edit's number) over 64 bits, so that the
// marks of different sets of slots do not cancel out (splitmix64).
uint64_t Mark(uint64_t v)
{
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}
// Edits are numbered apart from slots.
constexpr uint64_t kEditMark = 1ull << 63;

// Names of one drawing are shared by all its entities that name the same.
void ShareNames(TCadNamePool& Names, TCadEntity& E)
{
    Names.Share(E.Layer);
    Names.Share(E.Linetype);
    if (E.Kind() == TCadEntityKind::Text) Names.Share(static_cast<TCadText&>(E).StyleName);
}

}  // namespace

TCadDrawing::TCadDrawing() : FIndex(std::make_unique<TCadSpatialIndex>(FSlots))
{
    // What every new drawing has.
    AddLayer("0");
    AddLinetype({"ByBlock", "", {}});
    AddLinetype({"ByLayer", "", {}});
    AddLinetype({"Continuous", "Solid line", {}});
    AddTextStyle({"Standard", "txt", "", 0, 1});
    AddDimStyle("Standard");
}

bool TCadDrawing::HasDimStyle(const String& Name) const
{
    return std::any_of(FDimStyles.begin(), FDimStyles.end(), [&](const String& n) { return SameName(n, Name); });
}

void TCadDrawing::AddDimStyle(const String& Name)
{
    if (!HasDimStyle(Name)) FDimStyles.push_back(Name);
}

TCadDrawing::~TCadDrawing() = default;

TCadLayer* TCadDrawing::FindLayer(const String& Name) { return FindByName(FLayers, Name); }

TCadLayer& TCadDrawing::AddLayer(const String& Name)
{
    if (TCadLayer* l = FindLayer(Name)) return *l;
    FLayers.push_back({});
    FLayers.back().Name = Name;
    return FLayers.back();
}

TCadLinetype* TCadDrawing::FindLinetype(const String& Name) { return FindByName(FLinetypes, Name); }

TCadLinetype& TCadDrawing::AddLinetype(const TCadLinetype& Linetype)
{
    if (TCadLinetype* l = FindLinetype(Linetype.Name)) return *l = Linetype;
    FLinetypes.push_back(Linetype);
    return FLinetypes.back();
}

TCadTextStyle* TCadDrawing::FindTextStyle(const String& Name) { return FindByName(FTextStyles, Name); }

TCadTextStyle& TCadDrawing::AddTextStyle(const TCadTextStyle& Style)
{
    if (TCadTextStyle* s = FindTextStyle(Style.Name)) return *s = Style;
    FTextStyles.push_back(Style);
    return FTextStyles.back();
}

const TCadBlock* TCadDrawing::FindBlock(const String& Name) const
{
    for (const auto& b : FBlocks)
        if (SameName(b->Name, Name)) return b.get();
    return nullptr;
}

TCadBlock* TCadDrawing::FindBlock(const String& Name)
{
    return const_cast<TCadBlock*>(static_cast<const TCadDrawing*>(this)->FindBlock(Name));
}

TCadBlock& TCadDrawing::AddBlock(const String& Name, const TCadPoint& Base)
{
    TCadBlock* b = FindBlock(Name);
    if (!b) {
        FBlocks.push_back(std::make_unique<TCadBlock>());
        b = FBlocks.back().get();
    }
    for (const auto& e : b->Entities) ForgetHandle(*e);
    b->Entities.clear();
    b->Name = Name;
    b->Base = Base;
    return *b;
}

TCadEntity& TCadDrawing::AddToBlock(TCadBlock& Block, std::unique_ptr<TCadEntity> Entity)
{
    std::shared_ptr<TCadEntity> e = Entity->MoveToShared();
    Entity.reset();
    e->Owner = this;
    ShareNames(FNames, *e);
    Block.Entities.push_back(e);
    try {
        ClaimHandle(e, -1);
    } catch (...) {
        Block.Entities.pop_back();
        throw;
    }
    return *e;
}

TCadDrawing::TFound TCadDrawing::Find(const TCadHandle& Handle) const
{
    if (const String* text = Handle.Text()) {
        const auto it = FTextHandles.find(*text);
        return {nullptr, it == FTextHandles.end() ? nullptr : &it->second};
    }
    const uint64_t h = Handle.Number();
    if (h == 0) return {};
    // The first slot of a number is the one that has it, unless erased.
    if (h <= UINT32_MAX) {
        const auto at = std::lower_bound(FSlotHandles.begin(), FSlotHandles.end(), static_cast<uint32_t>(h));
        if (at != FSlotHandles.end() && *at == h) {
            TCadEntity* e = FSlots[static_cast<size_t>(at - FSlotHandles.begin())];
            if (e && e->Handle.Number() == h) return {e, nullptr};
        }
    }
    if (FOtherNumbers.empty()) return {};
    const auto it = FOtherNumbers.find(h);
    return {nullptr, it == FOtherNumbers.end() ? nullptr : &it->second};
}

namespace {

// The entry of a slot among the entities added otherwise than read (in the
// order of their slots), or the end.
template <typename TAdded>
auto AddedAt(TAdded& Added, int Slot)
{
    // A drawing made entity by entity (no map read into it) has them in
    // every slot: the slot's entry is where the slot says, until the
    // entries of erased entities are dropped.
    if (!Added.empty()) {
        const size_t at = static_cast<size_t>(Slot) - static_cast<size_t>(Added.front().first);
        if (at < Added.size() && Added[at].first == Slot) return Added.begin() + static_cast<std::ptrdiff_t>(at);
    }
    const auto it = std::lower_bound(Added.begin(), Added.end(), Slot, [](const auto& A, int S) { return A.first < S; });
    return it != Added.end() && it->first == Slot ? it : Added.end();
}

}  // namespace

std::shared_ptr<TCadEntity> TCadDrawing::Shared(TCadEntity* E) const
{
    // Entities added otherwise than read are few beside a map's: most
    // drawings hold none, or they lie in the last slots, after every
    // entity read (a fence over a map finds hundreds of those).
    if (!FAdded.empty() && E->Slot >= FAdded.front().first && E->Slot <= FAdded.back().first)
        if (const auto it = AddedAt(FAdded, E->Slot); it != FAdded.end()) return it->second;
    assert(FRead);
    return {FRead, E};
}

void TCadDrawing::ClaimHandle(const std::shared_ptr<TCadEntity>& E, int Slot)
{
    TCadHandle& handle = E->Handle;
    if (!handle.empty() && !Find(handle)) {
        // Handles are hexadecimal numbers; new ones continue above any kept.
        const uint64_t v = handle.Value();
        if (v >= FNextHandle && v < UINT64_MAX) FNextHandle = v + 1;
    } else {
        do handle = TCadHandle::OfNumber(FNextHandle++);
        while (Find(handle));
    }
    const uint64_t number = handle.Number(), last = FSlotHandles.empty() ? 0 : FSlotHandles.back();
    if (Slot >= 0) {
        assert(static_cast<size_t>(Slot) == FSlotHandles.size());
        const bool inOrder = number > last && number <= UINT32_MAX;
        FSlotHandles.push_back(static_cast<uint32_t>(inOrder ? number : last));
        if (inOrder) return;
    }
    try {
        if (const String* text = handle.Text())
            FTextHandles.emplace(*text, E);
        else
            FOtherNumbers.emplace(number, E);
    } catch (...) {
        if (Slot >= 0) FSlotHandles.pop_back();
        throw;
    }
}

void TCadDrawing::ForgetHandle(const TCadEntity& E)
{
    // A slot in order is free again once its entity is gone from it.
    if (const String* text = E.Handle.Text()) {
        const auto it = FTextHandles.find(*text);
        if (it != FTextHandles.end() && it->second.get() == &E) FTextHandles.erase(it);
    } else if (!FOtherNumbers.empty()) {
        const auto it = FOtherNumbers.find(E.Handle.Number());
        if (it != FOtherNumbers.end() && it->second.get() == &E) FOtherNumbers.erase(it);
    }
}

std::shared_ptr<TCadEntity> TCadDrawing::Add(std::unique_ptr<TCadEntity> Entity)
{
    std::shared_ptr<TCadEntity> e = Entity->MoveToShared();
    Entity.reset();
    if (FAddedErased > 64 && FAddedErased > FAdded.size() / 2) {
        std::erase_if(FAdded, [](const auto& A) { return !A.second; });
        FAddedErased = 0;
    }
    FAdded.emplace_back(static_cast<int>(FSlots.size()), e);
    try {
        Enter(e);
    } catch (...) {
        FAdded.pop_back();
        throw;
    }
    FContentMark ^= Mark(static_cast<uint64_t>(e->Slot));
    return e;
}

void TCadDrawing::Enter(const std::shared_ptr<TCadEntity>& E)
{
    E->Owner = this;
    E->Erased = false;
    ShareNames(FNames, *E);
    const int slot = static_cast<int>(FSlots.size());
    FSlots.push_back(E.get());
    try {
        ClaimHandle(E, slot);
    } catch (...) {
        FSlots.pop_back();
        throw;
    }
    E->Slot = slot;
    ++FLive;
    FIndex->Added(slot);
}

std::shared_ptr<TCadEntity> TCadDrawing::AddRead(std::unique_ptr<TCadEntity> Entity)
{
    if (!FRead) FRead = std::make_shared<TCadEntityStore>();
    // Should it fail to be entered, the entity stays in the store unseen.
    std::shared_ptr<TCadEntity> e(FRead, Entity->MoveInto(*FRead));
    Entity.reset();
    Enter(e);
    FIndex->Measure(e->Slot);
    return e;
}

void TCadDrawing::AddRead(TCadEntityStore& Store, const std::vector<TCadEntity*>& Entities,
                          TCadSpatialIndex::TMeasures* Measures)
{
    if (!FRead) FRead = std::make_shared<TCadEntityStore>();
    FRead->Adopt(Store);
    const int first = static_cast<int>(FSlots.size());
    const bool measured = Measures && Measures->Count() == Entities.size();
    for (TCadEntity* e : Entities) {
        Enter(std::shared_ptr<TCadEntity>(FRead, e));
        if (!measured) FIndex->Measure(e->Slot);
    }
    if (measured) FIndex->Measured(first, *Measures);
}

void TCadDrawing::Reserve(size_t Entities)
{
    // Each growth copies every slot, while the entities read lie scattered
    // in memory between them.
    FSlots.reserve(Entities);
    FSlotHandles.reserve(Entities);
}

void TCadDrawing::Erase(TCadEntity& Entity)
{
    if (Entity.Erased || Entity.Owner != this || Entity.Slot < 0) return;
    assert(FSlots[Entity.Slot] == &Entity && FLive > 0);
    Entity.Erased = true;
    FContentMark ^= Mark(static_cast<uint64_t>(Entity.Slot));
    // Its edits go with it: a fence bent and lifted by a capture, then taken away, leaves no trace.
    if (const auto edits = FEditMarks.find(Entity.Slot); edits != FEditMarks.end()) {
        FContentMark ^= edits->second;
        FEditMarks.erase(edits);
    }
    FIndex->Changed(Entity.Slot);
    ForgetHandle(Entity);
    --FLive;
    FSlots[Entity.Slot] = nullptr;
    // An entity read from a file stays in the store; one added otherwise
    // goes when nobody holds it any more.
    if (const auto it = AddedAt(FAdded, Entity.Slot); it != FAdded.end() && it->second) {
        ++FAddedErased;
        it->second.reset();   // may free the entity: touch nothing after this
    }
}

void TCadDrawing::Changed(TCadEntity& Entity)
{
    if (Entity.Erased || Entity.Owner != this || Entity.Slot < 0) return;
    FIndex->Changed(Entity.Slot);
    // Edits only add up: an entity moved and moved back is still a change.
    const uint64_t edit = Mark(kEditMark | ++FEdits);
    FContentMark ^= edit;
    FEditMarks[Entity.Slot] ^= edit;
}

std::shared_ptr<TCadEntity> TCadDrawing::HandleToObject(const String& Handle) const
{
    const TFound found = Find(TCadHandle(Handle));
    if (found.Kept) return *found.Kept;
    return found.Slotted ? Shared(found.Slotted) : nullptr;
}

std::vector<std::shared_ptr<TCadEntity>> TCadDrawing::ModelSpace() const
{
    std::vector<std::shared_ptr<TCadEntity>> all;
    all.reserve(FLive);
    // The entities added otherwise than read, in the order of their slots.
    auto added = FAdded.begin();
    for (size_t s = 0; s < FSlots.size(); ++s) {
        TCadEntity* e = FSlots[s];
        if (!e) continue;
        while (added != FAdded.end() && static_cast<size_t>(added->first) < s) ++added;
        if (added != FAdded.end() && static_cast<size_t>(added->first) == s)
            all.push_back(added->second);
        else
            all.emplace_back(FRead, e);
    }
    return all;
}

std::span<const TCadChunkBox> TCadDrawing::PieceChunks(const TCadEntity& Entity) const
{
    const auto slot = static_cast<size_t>(Entity.Slot);
    if (Entity.Erased || Entity.Owner != this || slot >= FSlots.size() || FSlots[slot] != &Entity) return {};
    return FIndex->Chunks(Entity.Slot);
}

void TCadDrawing::BuildIndex(int Threads)
{
    FIndex->Prepare(Threads);
}

TCadBox TCadDrawing::Extents() const
{
    TCadBox box;
    for (const auto& e : FSlots)
        if (e) box.Add(e->Bounds());
    return box;
}

std::vector<std::shared_ptr<TCadEntity>> TCadDrawing::SelectFence(const std::vector<TCadPoint>& Points)
{
    return Select(Points, false);
}

std::vector<std::shared_ptr<TCadEntity>> TCadDrawing::SelectCrossingPolygon(const std::vector<TCadPoint>& Points)
{
    return Select(Points, true);
}

namespace {

// Whether (x, y) lies inside the closed polygon (even-odd rule).
bool InsidePolygon(double x, double y, const std::vector<TCadPoint>& Ring)
{
    bool inside = false;
    for (size_t i = 0, j = Ring.size() - 1; i < Ring.size(); j = i++) {
        const TCadPoint& a = Ring[i];
        const TCadPoint& b = Ring[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace

std::vector<std::shared_ptr<TCadEntity>> TCadDrawing::Select(const std::vector<TCadPoint>& Points, bool Closed)
{
    std::vector<std::shared_ptr<TCadEntity>> result;
    if (Points.empty()) return result;
    for (const TCadPoint& p : Points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return result;   // a fence nowhere
    TCadBox fenceBox;
    for (const TCadPoint& p : Points) fenceBox.Add(p.x, p.y);
    const double eps = MergeTolerance(fenceBox);
    std::vector<TCadPoint> path = Points;
    if (Closed && Points.size() > 2) path.push_back(Points.front());
    std::vector<int> found;
    FIndex->Begin();
    for (size_t k = 0; k + 1 < path.size() || (k == 0 && path.size() == 1); ++k) {
        const TCadPoint& a = path[k];
        const TCadPoint& b = path.size() == 1 ? path[0] : path[k + 1];
        const TCadPiece seg = TCadPiece::Segment(a.x, a.y, b.x, b.y);
        FIndex->Query(seg, eps, [&](int Slot, int First, int Last) {
            return EntityMeetsSegment(*FSlots[Slot], First, Last, seg, eps);
        }, found);
    }
    if (Closed && Points.size() > 2) {
        // What does not meet the boundary lies wholly inside or wholly
        // outside: one point of it tells which.
        FIndex->QueryBox(fenceBox, eps, [&](int Slot, int First, int) {
            const TCadPiece piece = FSlots[Slot]->Piece(First);
            return InsidePolygon(piece.x0, piece.y0, Points);
        }, found);
    }
    std::sort(found.begin(), found.end());
    for (int s : found) result.push_back(Shared(FSlots[s]));
    return result;
}
