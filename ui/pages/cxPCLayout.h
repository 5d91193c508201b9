#pragma once
// The balancing of a run of tabs over a fixed number of rows, on its own so
// that it can be checked against the exhaustive search it replaces.

#include <vector>

namespace cxpclayout {

// Sizes: the tabs of one run along the line; GreedyStarts: the first tab of
// each row as line breaking found them (GreedyStarts[0] is 0). Answers the
// first tab of each row after balancing: every row starts at or before its
// greedy start and fits LineWidth; the largest free space of any row is
// least; among equal answers the last row starts as late as possible, and
// the rows before it follow the same rule for their own largest free space.
std::vector<int> BalanceRows(const std::vector<int>& Sizes, const std::vector<int>& GreedyStarts, int LineWidth,
                             int Gap);

}  // namespace cxpclayout
