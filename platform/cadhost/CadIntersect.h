#pragma once
// Crossings of two entities in the XY projection, as IntersectWith answers
// them: every crossing once, in order along the first entity, each point's z
// taken on the first entity.

#include <vector>

#include "platform/cadhost/CadGeometry.h"

class TCadEntity;

std::vector<TCadPoint> IntersectEntities(const TCadEntity& A, const TCadEntity& B);
// The same into Out (emptied first), for a caller that keeps its room from
// one call to the next.
void IntersectEntities(const TCadEntity& A, const TCadEntity& B, std::vector<TCadPoint>& Out);

// True when the entity meets the segment (the fence test).
bool EntityMeetsSegment(const TCadEntity& E, int FirstPiece, int LastPiece, const TCadPiece& Segment, double Eps);

// The merge distance for geometry of this extent (see CadGeometry.h).
double MergeTolerance(const TCadBox& Extent);
