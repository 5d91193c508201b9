// The drawing's own names stand beside the class library's in one file.

#include <gtest/gtest.h>

#include "platform/cadhost/CadEntity.h"

// The class library's paragraph alignment names its centre taCenter too, with
// another value; a file that includes both must still compile.
enum TParagraphAlignment { taLeftJustify, taRightJustify, taCenter };

namespace {

TEST(CadEntity, TextAlignmentKeepsItsNumbersBesideTheClassLibrarys)
{
    // The numbers the automation interface reads and writes.
    const int codes[] = {cadtext::taLeft,          cadtext::taCenter,       cadtext::taRight,
                         cadtext::taAligned,       cadtext::taMiddle,       cadtext::taFit,
                         cadtext::taTopLeft,       cadtext::taTopCenter,    cadtext::taTopRight,
                         cadtext::taMiddleLeft,    cadtext::taMiddleCenter, cadtext::taMiddleRight,
                         cadtext::taBottomLeft,    cadtext::taBottomCenter, cadtext::taBottomRight};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(codes[i], i);
    EXPECT_EQ(taCenter, 2);
    TCadText t;
    t.SetAlignment(cadtext::taMiddleCenter);
    EXPECT_EQ(t.Alignment, 10);
}

}  // namespace
