// Small routines shared by the editors.

#include "ui/foundation/cxEditUtils.h"

#include "platform/ole/Variant.h"
#include "platform/win/MessageQueue.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxClasses.h"

// Stateless helpers that turn mouse and shift state into message flags, combine sizes and regions,
// search owners, compare variants and send key messages. They share no data and need no order of
// calls.
bool IsBlankChar(char C)
{
    return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32;
}

TShiftState MouseButtonToShift(TMouseButton Button)
{
    switch (Button) {
    case mbLeft: return TShiftState{ssLeft};
    case mbRight: return TShiftState{ssRight};
    default: return TShiftState{ssMiddle};
    }
}

WORD ShiftStateToMouseKeys(TShiftState Shift)
{
    WORD result = 0;
    if (Shift.Contains(ssShift)) result |= MK_SHIFT;
    if (Shift.Contains(ssCtrl)) result |= MK_CONTROL;
    if (Shift.Contains(ssLeft)) result |= MK_LBUTTON;
    if (Shift.Contains(ssRight)) result |= MK_RBUTTON;
    if (Shift.Contains(ssMiddle)) result |= MK_MBUTTON;
    return result;
}

void EnlargeSize(TSize& Size, const TSize& Other)
{
    if (Other.cx > Size.cx) Size.cx = Other.cx;
    if (Other.cy > Size.cy) Size.cy = Other.cy;
}

// A failed GetRgnBox returns ERROR rather than NULLREGION, so an invalid handle is not reported as
// empty.
bool IsRegionEmpty(HRGN Region)
{
    RECT box{};
    return GetRgnBox(Region, &box) == NULLREGION;
}

void UniteRegions(HRGN Region, HRGN Other)
{
    CombineRgn(Region, Region, Other, RGN_OR);
}

TComponent* FindOwnerComponent(TPersistent* APersistent)
{
    for (TPersistent* p = APersistent; p != nullptr; p = GetPersistentOwner(p))
        if (auto* component = dynamic_cast<TComponent*>(p)) return component;
    return nullptr;
}

// The type test comes first, so an integer 1 and a double 1.0 differ here even if VariantsEqual
// would match them.
bool VarEqualsSameType(const Variant& V1, const Variant& V2)
{
    return VarType(V1) == VarType(V2) && VariantsEqual(V1, V2);
}

// SendMessage returns only after the window has handled the key, so its effects are in place when
// the caller goes on.
void SendKeyDownMessage(TWinControl* Edit, WORD Key)
{
    SendMessage(Edit->GetHandle(), WM_KEYDOWN, Key, 0);
}

void SendCharMessage(TWinControl* Edit, WORD Ch)
{
    SendMessage(Edit->GetHandle(), WM_CHAR, Ch, 0);
}
