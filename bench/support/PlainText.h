#pragma once
// What the baselines that draw with plain cairo and pango share: the pango
// context with the program's fonts, and the time of a run by its name.

#include <string>

#include "bench/support/PlainPango.h"
#include "bench/support/RatioReporter.h"

namespace benchsupport {

// The time of the run whose name is `Name` or starts with it and a '/' (the
// run's settings), in the unit the runs report; 0 when none ran.
inline double RunTime(const TTimes& Times, const std::string& Name)
{
    for (const auto& [run, time] : Times)
        if (run == Name || run.rfind(Name + "/", 0) == 0) return time;
    return 0;
}

}  // namespace benchsupport
