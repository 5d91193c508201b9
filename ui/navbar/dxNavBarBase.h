#pragma once
// The values every part of the navigation bar shares: how much of the bar a
// change asks to rebuild, the drawing states, the gradient modes.

#include <cstdint>
#include <functional>

#include "platform/rtl/System.h"

class TObject;

// doRecreate rebuilds the layout objects, recalculates and redraws;
// doRecalc recalculates and redraws; doRedraw only redraws.
enum TdxNavBarChangeType : uint8_t { doRecreate = 0, doRecalc = 1, doRedraw = 2 };
using TdxNavBarChangeEvent = std::function<void(TObject* Sender, TdxNavBarChangeType AType)>;

// The drawing states of groups, links and buttons.
enum TdxNavBarObjectState { osActive, osDisabled, osExpanded, osHotTracked, osPressed, osSelected, osSpecial };
using TdxNavBarObjectStates = Set<TdxNavBarObjectState>;

enum TdxBarStyleGradientMode : uint8_t {
    gmHorizontal = 0,
    gmVertical = 1,
    gmForwardDiagonal = 2,
    gmBackwardDiagonal = 3
};
