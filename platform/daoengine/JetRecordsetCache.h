#pragma once
// The recordset's row cache: a window of rows read together, so that walking
// a dynaset reads its rows in runs, not one statement per row. The window
// grows while a walk runs on from it and starts small again after a jump or a
// write elsewhere, so that a single read after a write costs one row.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/daoengine/JetTypes.h"

namespace jet {

struct RowWindow {
    static constexpr size_t kListRows = 64;     // most rows read by a list of ids
    static constexpr size_t kRangeRows = 256;   // most rows read by a range of ids
    enum class SlotState : uint8_t { Absent, Present, Stale };

    std::vector<Row> rows;          // slot values; their storage is kept from window to window
    std::vector<int64_t> keys;      // the row id of each slot
    std::vector<SlotState> state;   // per slot: the table had the row, had none, or it was written since
    size_t start = 0;               // keyset place of the first slot
    size_t size = 1;                // rows the next read takes
    uint64_t generation = 0;        // database generation the rows were read at; 0: read them again
    size_t lastPlace = 0;           // the place read last, which tells a walk backwards
};

}  // namespace jet
