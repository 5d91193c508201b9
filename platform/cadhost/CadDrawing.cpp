#include "platform/cadhost/CadDrawing.h"

#include <algorithm>
#include <cassert>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/cadhost/CadIntersect.h"
#include "platform/cadhost/CadSpatialIndex.h"

namespace {

// Table names and handles compare without regard to ASCII letter case.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const String& A, const String& B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

String UpperHandle(const String& S)
{
    String r;
    for (char c : S)
        if (c != ' ' && c != '\t') r += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return r;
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

// The value of a handle written as a hexadecimal number of at most 16
// digits, as handles are; false for any other text.
bool HexValue(const String& Handle, uint64_t& Value)
{
    if (Handle.empty() || Handle.size() > 16) return false;
    uint64_t v = 0;
    for (char c : Handle) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        v = v << 4 | static_cast<uint64_t>(digit);
    }
    Value = v;
    return true;
}

}  // namespace

size_t TCadHandleHash::operator()(const String& Handle) const noexcept
{
    uint64_t v;
    return HexValue(Handle, v) ? static_cast<size_t>(v) : std::hash<String>()(Handle);
}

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
    for (const auto& e : b->Entities) FByHandle.erase(e->Handle);
    b->Entities.clear();
    b->Name = Name;
    b->Base = Base;
    return *b;
}

TCadEntity& TCadDrawing::AddToBlock(TCadBlock& Block, std::unique_ptr<TCadEntity> Entity)
{
    std::shared_ptr<TCadEntity> e(std::move(Entity));
    e->Owner = this;
    ClaimHandle(e);
    Block.Entities.push_back(e);
    return *e;
}

String TCadDrawing::NewHandle()
{
    for (;;) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(FNextHandle++));
        if (!FByHandle.count(buf)) return buf;
    }
}

void TCadDrawing::ClaimHandle(const std::shared_ptr<TCadEntity>& E)
{
    // One look into the table: a file read fills it with thousands of
    // entries lying far apart in memory, and each look costs a miss or two.
    E->Handle = UpperHandle(E->Handle);
    if (!E->Handle.empty() && FByHandle.try_emplace(E->Handle, E).second) {
        // Handles are hexadecimal numbers; new ones continue above any kept.
        uint64_t v = 0;
        if ((HexValue(E->Handle, v) || std::sscanf(E->Handle.c_str(), "%" SCNx64, &v) == 1) && v >= FNextHandle)
            FNextHandle = v + 1;
        return;
    }
    E->Handle = NewHandle();
    FByHandle.emplace(E->Handle, E);
}

std::shared_ptr<TCadEntity> TCadDrawing::Add(std::unique_ptr<TCadEntity> Entity)
{
    std::shared_ptr<TCadEntity> e(std::move(Entity));
    e->Owner = this;
    e->Erased = false;
    ClaimHandle(e);
    e->Slot = static_cast<int>(FSlots.size());
    FSlots.push_back(e);
    ++FLive;
    FIndex->Added(e->Slot);
    return e;
}

std::shared_ptr<TCadEntity> TCadDrawing::AddRead(std::unique_ptr<TCadEntity> Entity)
{
    auto e = Add(std::move(Entity));
    FIndex->Measure(e->Slot);
    return e;
}

void TCadDrawing::Reserve(size_t Entities)
{
    // Each growth of the handle table visits every entry, and a file's
    // entries lie scattered among the vertices read between them.
    FByHandle.reserve(Entities);
    FSlots.reserve(Entities);
}

void TCadDrawing::Erase(TCadEntity& Entity)
{
    if (Entity.Erased || Entity.Owner != this || Entity.Slot < 0) return;
    assert(FSlots[Entity.Slot].get() == &Entity && FLive > 0);
    Entity.Erased = true;
    FIndex->Changed(Entity.Slot);
    FByHandle.erase(Entity.Handle);
    --FLive;
    FSlots[Entity.Slot].reset();   // may free the entity: touch nothing after this
}

void TCadDrawing::Changed(TCadEntity& Entity)
{
    if (!Entity.Erased && Entity.Owner == this && Entity.Slot >= 0) FIndex->Changed(Entity.Slot);
}

std::shared_ptr<TCadEntity> TCadDrawing::HandleToObject(const String& Handle) const
{
    auto it = FByHandle.find(UpperHandle(Handle));
    return it == FByHandle.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TCadEntity>> TCadDrawing::ModelSpace() const
{
    std::vector<std::shared_ptr<TCadEntity>> all;
    all.reserve(FLive);
    for (const auto& e : FSlots)
        if (e) all.push_back(e);
    return all;
}

std::span<const TCadChunkBox> TCadDrawing::PieceChunks(const TCadEntity& Entity) const
{
    const auto slot = static_cast<size_t>(Entity.Slot);
    if (Entity.Erased || Entity.Owner != this || slot >= FSlots.size() || FSlots[slot].get() != &Entity) return {};
    return FIndex->Chunks(Entity.Slot);
}

void TCadDrawing::BuildIndex()
{
    FIndex->Prepare();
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
    for (int s : found) result.push_back(FSlots[s]);
    return result;
}
