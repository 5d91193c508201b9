#pragma once
// The records area of a view as its controller reads it when focusing,
// paging and scrolling. The table view info answers for its records view
// info; a view info of another kind may answer for itself.

#include "platform/win/WinTypes.h"

class IcxGridRecordsArea {
public:
    // The records area in site coordinates.
    virtual TRect GetRecordsAreaBounds() = 0;
    // How many records are wholly shown.
    virtual int GetVisibleRecordCount() = 0;
    // How many records fit from ARecordIndex downward or upward; -1 when the
    // view info has no estimate.
    virtual int GetPageRecordCount(int ARecordIndex, bool ACalculateDown) = 0;
    // Shifts the shown records by ADelta records; False when it cannot, and
    // the view is laid out again instead.
    virtual bool OffsetRecords(int ADelta) = 0;

protected:
    ~IcxGridRecordsArea() = default;
};
