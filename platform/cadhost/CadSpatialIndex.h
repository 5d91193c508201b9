#pragma once
// A uniform grid over the pieces of a drawing's entities, so that a fence
// tests only the pieces that lie near it. Each cell lists runs of
// consecutive pieces of one entity (a contour passing through a cell is one
// entry, not one per segment). Entities added or changed after the grid was
// built are kept aside and tested directly until the next rebuild.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cadhost/CadGeometry.h"

class TCadEntity;

class TCadSpatialIndex {
public:
    // Test(slot, first piece, last piece) answers whether the entity in that
    // slot meets the query; once it has, it is not offered again.
    using TTest = std::function<bool(int Slot, int First, int Last)>;

    explicit TCadSpatialIndex(const std::vector<std::shared_ptr<TCadEntity>>& Slots) : FSlots(Slots) {}

    void Invalidate() { FBuilt = false; }
    void Added(int Slot);
    void Changed(int Slot);
    // Starts a selection: an entity taken by one of its queries is not offered again.
    void Begin();
    // Builds the grid now, when it is not current.
    void Prepare();
    // Offers every entity that may meet the segment (widened by Margin);
    // appends the slots for which Test answered true to Found.
    void Query(const TCadPiece& Segment, double Margin, const TTest& Test, std::vector<int>& Found);
    // The same for every entity that may lie in the box.
    void QueryBox(const TCadBox& Box, double Margin, const TTest& Test, std::vector<int>& Found);

private:
    struct TEntry {
        uint32_t Slot, First, Last;
    };

    void Build();
    void Offer(int Slot, int First, int Last, const TTest& Test, std::vector<int>& Found);

    const std::vector<std::shared_ptr<TCadEntity>>& FSlots;
    bool FBuilt = false;
    double FOx = 0, FOy = 0, FCell = 1;
    int FNx = 0, FNy = 0;
    std::vector<uint32_t> FOffsets;   // per cell, into FEntries (CSR layout)
    std::vector<TEntry> FEntries;
    std::vector<char> FInGrid;        // per slot: its grid entries are current
    std::vector<int> FLoose;          // slots to test directly
    std::vector<uint32_t> FStamp;     // per slot: query that already took it
    uint32_t FQuery = 0;
};
