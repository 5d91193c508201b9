#pragma once
// The number written beside point I of a survey map, the point at (X, Y):
// numbers in every alignment and turned every way, every LongEvery-th a
// remark as long as several cells.

#include <cmath>
#include <memory>
#include <string>

#include "platform/cadhost/CadEntity.h"

namespace cadtest {

inline std::unique_ptr<TCadText> SurveyNumber(int I, double X, double Y, int LongEvery)
{
    auto t = std::make_unique<TCadText>();
    t->Text = I % LongEvery == 0 ? "a number written out as a long remark" : std::to_string(I + 1);
    t->Height = 0.8;
    t->Rotation = (I % 7) * M_PI / 5;
    t->InsertionPoint = {X, Y + 0.5, 0};
    if (I % 3) t->SetAlignment(I % 15);
    if (t->Alignment == cadtext::taAligned || t->Alignment == cadtext::taFit) t->AlignmentPoint = {X + 3, Y + 1.5, 0};
    return t;
}

}  // namespace cadtest
