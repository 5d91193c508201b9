#pragma once
// The summary sheet of every borehole's hydrological tests.

#include <vector>

#include "platform/rtl/System.h"

class Variant;

struct THydrologySheetRow {
    String ZKNumber;
    double Altitude = 0;
    double BeginDepth = 0, FinishDepth = 0;
    String K, Kinds;
};

// The title in A1, then one row per test from row 2 in the order given: the
// number, the collar elevation as text, the interval's depths and elevations
// as numbers, the result and the kind of test as texts.
void FillHydrologySheet(const Variant& Sheet, const std::vector<THydrologySheetRow>& Rows);
