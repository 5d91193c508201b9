// The drawing's own names stand beside the class library's in one file.

#include <gtest/gtest.h>

// The class library's paragraph alignment names its centre taCenter too, with
// another value; a file that includes both must still compile.
#include "platform/cadhost/CadEntity.h"
#include "platform/classes/Classes.h"
#include "tests/platform/cadhost/PolylineFields.h"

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

using cadtest::Fields;
using cadtest::TVertexFields;

// However a polyline is filled, a width set on one vertex leaves the others
// at 0, and widths set before or after vertices are added stay with theirs.
TEST(CadPolyline, WidthsStayWithTheirVerticesHoweverTheyAreSet)
{
    struct TCase {
        const char* Name;
        void (*Build)(TCadPolyline&);
        std::vector<TVertexFields> Want;
    } const cases[] = {
        {"no widths at all",
         [](TCadPolyline& p) {
             p.AddVertex({0, 0, 0.5});
             p.AddVertex({1, 0, 0});
         },
         {{0, 0, 0.5, 0, 0}, {1, 0, 0, 0, 0}}},
        {"a width on a later vertex",
         [](TCadPolyline& p) {
             p.AddVertex({0, 0, 0});
             p.AddVertex({1, 0, 0});
             p.AddVertex({2, 0, 0.25}, 0, 0.75);
             p.AddVertex({3, 0, 0});
         },
         {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 0, 0.25, 0, 0.75}, {3, 0, 0, 0, 0}}},
        {"a width set after the vertices were filled in place",
         [](TCadPolyline& p) {
             p.Vertices = {{0, 0, 0}, {1, 1, -1}, {2, 0, 0}};
             p.SetWidths(1, 0.5, 0.5);
         },
         {{0, 0, 0, 0, 0}, {1, 1, -1, 0.5, 0.5}, {2, 0, 0, 0, 0}}},
        {"a width set back to 0",
         [](TCadPolyline& p) {
             p.AddVertex({0, 0, 0}, 1, 2);
             p.AddVertex({1, 0, 0});
             p.SetWidths(0, 0, 0);
             p.SetWidths(1, 3, 0);
         },
         {{0, 0, 0, 0, 0}, {1, 0, 0, 3, 0}}},
        {"setting 0 where there are no widths",
         [](TCadPolyline& p) {
             p.AddVertex({0, 0, 0});
             p.SetWidths(0, 0, 0);
         },
         {{0, 0, 0, 0, 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCadPolyline p;
        c.Build(p);
        EXPECT_EQ(Fields(p), c.Want);
        // A copy, as undo keeps one, carries the widths with the vertices.
        TCadPolyline copy;
        copy.AssignVertices(p);
        EXPECT_EQ(Fields(copy), c.Want);
        EXPECT_EQ(Fields(static_cast<const TCadPolyline&>(*p.Clone())), c.Want);
    }
    TCadPolyline none;
    none.AddVertex({0, 0, 0});
    none.SetWidths(0, 0, 0);
    EXPECT_FALSE(none.HasWidths());   // 0 widths take no room
}

// Moving a polyline keeps its widths (a move keeps lengths); a reflection
// turns its arcs the other way round.
TEST(CadPolyline, MovedAndReflectedPolylinesKeepTheirWidths)
{
    TCadPolyline p;
    p.AddVertex({1, 0, 0});
    p.AddVertex({2, 0, 0.5}, 0.2, 0.4);
    p.AddVertex({2, 1, 0});
    const struct {
        const char* Name;
        TCadTransform T;
        std::vector<TVertexFields> Want;
    } cases[] = {
        {"shifted", TCadTransform::Translation(10, 20),
         {{11, 20, 0, 0, 0}, {12, 20, 0.5, 0.2, 0.4}, {12, 21, 0, 0, 0}}},
        {"mirrored in the y axis", TCadTransform::Mirror(0, 0, 0, 1),
         {{-1, 0, 0, 0, 0}, {-2, 0, -0.5, 0.2, 0.4}, {-2, 1, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto moved = p.Clone();
        moved->Transform(c.T);
        EXPECT_EQ(Fields(static_cast<const TCadPolyline&>(*moved)), c.Want);
    }
}

}  // namespace
