// Fence selection through the grid when the drawing reaches as far as a
// double goes: the grid's size must not overflow.

#include <gtest/gtest.h>

#include <cfloat>

#include "platform/cadhost/CadDrawing.h"

namespace {

std::shared_ptr<TCadEntity> AddLine(TCadDrawing& D, double X1, double Y1, double X2, double Y2)
{
    auto l = std::make_unique<TCadLine>();
    l->Start = {X1, Y1, 0};
    l->End = {X2, Y2, 0};
    return D.Add(std::move(l));
}

TEST(CadSpatialIndex, FencesFindEntitiesInADrawingAsWideAsADoubleGoes)
{
    for (double far : {1e308, DBL_MAX}) {
        SCOPED_TRACE(far);
        TCadDrawing d;
        const auto across = AddLine(d, -far, 0, far, 0);
        const auto upright = AddLine(d, 0, -far, 0, far);
        const auto small = AddLine(d, 5, 5, 6, 6);
        struct {
            std::vector<TCadPoint> Fence;
            std::vector<std::shared_ptr<TCadEntity>> Found;
        } cases[] = {
            {{{-10, 1, 0}, {10, -1, 0}}, {across, upright}},
            {{{5, 6, 0}, {6, 5, 0}}, {small}},
            {{{20, 20, 0}, {30, 30, 0}}, {}},
            // A fence as long as the drawing: its tolerance grows with it.
            {{{-far, far / 2, 0}, {far, far / 2, 0}}, {upright}},
            {{{far / 2, -far, 0}, {far / 2, far, 0}}, {across}},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(d.SelectFence(c.Fence), c.Found) << c.Fence[0].x << "," << c.Fence[0].y;
        }
        // Entities added after the grid was built are found as well.
        const auto later = AddLine(d, -far, 10, far, 10);
        EXPECT_EQ(d.SelectFence({{1, 0.5, 0}, {1, 20, 0}}), (std::vector<std::shared_ptr<TCadEntity>>{later}));
    }
}

}  // namespace
