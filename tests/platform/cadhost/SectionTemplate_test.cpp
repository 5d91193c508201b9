// The section template in the program folder holds every name the section
// drawing uses, and a reader nobody here wrote accepts it.

#include <gtest/gtest.h>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(SectionTemplate, HoldsTheNamesTheSectionDrawingUses)
{
    auto d = LoadDxf(testsupport::ProgramDir() + "/dwt/Lorvane.dwt");
    for (const char* layer : {"剖面", "特殊点", "钻孔", "标尺", "辅助", "栏目", "分层", "试验"})
        EXPECT_NE(d->FindLayer(layer), nullptr) << layer;
    for (const char* block : {"Ruler", "LeftArrow", "RightArrow", "RightArrow-CECS", "CrossLine", "ZK", "TK",
                              "InsertSection", "InsertSectionTop", "water"}) {
        const TCadBlock* b = d->FindBlock(block);
        ASSERT_NE(b, nullptr) << block;
        EXPECT_FALSE(b->Entities.empty()) << block;
    }
    for (const char* style : {"EngHT", "仿宋", "ISO-Test"}) EXPECT_NE(d->FindTextStyle(style), nullptr) << style;
    ASSERT_NE(d->FindLinetype("DASHDOT"), nullptr);
    EXPECT_FALSE(d->FindLinetype("DASHDOT")->Pattern.empty());
    EXPECT_EQ(d->Count(), 0);   // a new drawing starts empty

    // The ruler bar spans one 10-unit step up from its insertion point.
    const TCadBox ruler = d->FindBlock("Ruler")->Entities[0]->Bounds();
    EXPECT_DOUBLE_EQ(ruler.miny, 0);
    EXPECT_DOUBLE_EQ(ruler.maxy, 10);
}

}  // namespace
