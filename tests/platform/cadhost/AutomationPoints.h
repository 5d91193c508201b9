#pragma once
// A point as the drawing's automation members take it: a safe array of three doubles.

#include "platform/ole/Variant.h"

namespace cadtest {

inline Variant Pt(double x, double y, double z = 0) { return VarArrayOf({x, y, z}, varDouble); }

}  // namespace cadtest
