#pragma once
// How an owner-drawn item (a list box row, a menu item) stands when it is
// drawn: selected, greyed, disabled, checked, focused, ...

#include "platform/rtl/System.h"

enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
                           odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit };
using TOwnerDrawState = Set<TOwnerDrawStateItem>;
