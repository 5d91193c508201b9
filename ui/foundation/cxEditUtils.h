#pragma once
// Small routines the editors of every kind share: mouse buttons and shift
// states as message flags, sizes, regions, owners and same-type comparison.

#include "platform/controls/Controls.h"
#include "platform/win/Region.h"

class Variant;

// True for NUL, tab, line feed, form feed, carriage return and the blank.
bool IsBlankChar(char C);
TShiftState MouseButtonToShift(TMouseButton Button);
// The mouse-message key flags of Shift; Alt and double-click have none.
WORD ShiftStateToMouseKeys(TShiftState Shift);
// Each dimension of Size grows to at least that of Other.
void EnlargeSize(TSize& Size, const TSize& Other);
bool IsRegionEmpty(HRGN Region);
// Region becomes the union of itself and Other.
void UniteRegions(HRGN Region, HRGN Other);
// The first component among APersistent and its owners; nil when there is none.
TComponent* FindOwnerComponent(TPersistent* APersistent);
// Both of one variant type, and equal as an editor compares values.
bool VarEqualsSameType(const Variant& V1, const Variant& V2);
void SendKeyDownMessage(TWinControl* Edit, WORD Key);
void SendCharMessage(TWinControl* Edit, WORD Ch);
