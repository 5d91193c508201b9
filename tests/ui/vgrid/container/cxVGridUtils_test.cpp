/*
 * Checks the geometry helpers of the vertical grid: the growing record lists, the scaler that
 * divides a rectangle among entries, the range helpers and the pattern brush. The list tests fill
 * a list and read the records back by the index that adding returned, including past a growth step
 * and after a copy. The scaler tests feed entries in, run one of the two calculations and then
 * read the rectangles from the scaler's own result list. Each test builds its own objects, so they
 * can run in any order.
 */
#include "ui/vgrid/container/cxVGridUtils.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/Exceptions.h"

namespace {

TEST(VGridDataListTest, GrowingKeepsEveryEarlierRecord)
{
    TcxRectList List;
    for (int I = 0; I < 1024; ++I) List.Add(TRect{I, I + 1, I + 2, I + 3});
    EXPECT_EQ(List.GetCapacity(), 1024);
    // The 1024 records fill the block exactly, so this one has to double it; the returned 1024 is
    // the zero-based index of the new record.
    EXPECT_EQ(List.Add(TRect{-1, -2, -3, -4}), 1024);
    EXPECT_EQ(List.GetCapacity(), 2048);
    for (int I = 0; I < 1024; ++I) ASSERT_EQ(List.GetRect(I), (TRect{I, I + 1, I + 2, I + 3})) << I;
    EXPECT_EQ(List.GetRect(1024), (TRect{-1, -2, -3, -4}));
    // Clearing drops the records but keeps the grown block.
    List.Clear();
    EXPECT_EQ(List.GetCount(), 0);
    EXPECT_EQ(List.GetCapacity(), 2048);
}

TEST(VGridDataListTest, IndexOutsideTheRecordsIsRefusedByName)
{
    TcxRectList List;
    for (int I = 0; I < 5; ++I) List.Add(TRect{I, 0, 0, 0});
    struct Case {
        int Index;
        const char* Message;
    };
    // The two nearest misses around five records, whose valid indexes are 0 to 4.
    for (const Case& C : {Case{-1, "Error TcxRectList: Invalid index -1"}, Case{5, "Error TcxRectList: Invalid index 5"}}) {
        try {
            List.GetItemAddress(C.Index);
            ADD_FAILURE() << C.Index;
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message, C.Message);
        }
    }
    EXPECT_NO_THROW(List.GetItemAddress(4));
    // A second list type shows that the message carries the name of the list concerned, and that
    // an empty list refuses even index 0.
    TIndentInfoList Indents;
    try {
        Indents.GetItem(0);
        ADD_FAILURE();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "Error TIndentInfoList: Invalid index 0");
    }
}

TEST(VGridDataListTest, AssignCopiesRectanglesIntoASmallerBlock)
{
    TcxRectList Source, Dest;
    // 1500 records exceed the 1024 that fitted before the doubling above, and the record already
    // in Dest must be replaced, not kept in front.
    for (int I = 0; I < 1500; ++I) Source.Add(TRect{I, 0, I, 1});
    Dest.Add(TRect{9, 9, 9, 9});
    Dest.Assign(&Source);
    ASSERT_EQ(Dest.GetCount(), 1500);
    EXPECT_EQ(Dest.GetRect(1499), (TRect{1499, 0, 1499, 1}));
    EXPECT_EQ(Dest.GetRect(0), (TRect{0, 0, 0, 1}));
}

TEST(VGridDataListTest, LockedLineListStoresNothing)
{
    TLineInfoList Lines;
    TBrush Brush;
    // The XY form takes a corner, a width and a height: 1, 2, 3, 4 is stored as left 1, top 2,
    // right 1 + 3 = 4, bottom 2 + 4 = 6.
    EXPECT_EQ(Lines.AddColorLineXY(1, 2, 3, 4, clRed), 0);
    EXPECT_EQ(Lines.AddBrushLine(TRect{0, 0, 5, 1}, &Brush), 1);
    // From here adding returns -1 instead of an index, while the two lines stored earlier stay
    // readable.
    Lines.Locked = true;
    EXPECT_EQ(Lines.AddColorLine(TRect{0, 0, 1, 1}, clBlue), -1);
    EXPECT_EQ(Lines.AddBrushLineXY(0, 0, 1, 1, &Brush), -1);
    ASSERT_EQ(Lines.GetCount(), 2);
    EXPECT_EQ(Lines.GetItem(0).Rect, (TRect{1, 2, 4, 6}));
    EXPECT_FALSE(Lines.GetItem(0).IsBrush);
    EXPECT_EQ(Lines.GetItem(0).Color, clRed);
    EXPECT_TRUE(Lines.GetItem(1).IsBrush);
    EXPECT_EQ(Lines.GetItem(1).Brush, &Brush);
}

struct ScalerCase {
    const char* Name;
    std::vector<TRectScaler::TEntry> Entries;
    bool Scaled;
    TRect Bounds;
    std::vector<TRect> Expected;
};

TEST(VGridRectScalerTest, LaysEntriesAlongTheRectangle)
{
    // Entries read size, minimum size, gap. In the first case entry one covers 0 to 100, the gap
    // moves the next start to 102, and its size would end it at 142, but the last entry runs to
    // the edge at 150. In the scaled halves, 50.5 becomes 50 and the last entry absorbs the
    // remainder up to 101.
    const ScalerCase Cases[] = {
        {"fixed, second cut at the edge", {{100, 24, 2}, {100, 40, 0}}, false, {0, 5, 150, 25},
         {{0, 5, 100, 25}, {102, 5, 150, 25}}},
        {"fixed, narrow entry widened, last to the edge", {{10, 30, 0}, {10, 0, 0}}, false, {0, 0, 100, 8},
         {{0, 0, 30, 8}, {30, 0, 100, 8}}},
        {"fixed, first passes the edge: layout stops", {{200, 0, 0}, {10, 0, 0}}, false, {10, 0, 110, 8},
         {{10, 0, 110, 8}}},
        {"scaled halves: 50.5 rounds to 50", {{1, 0, 0}, {1, 0, 0}}, true, {0, 0, 101, 10},
         {{0, 0, 50, 10}, {50, 0, 101, 10}}},
        {"scaled with gaps: (100 - 4) / 3 = 32 each", {{1, 0, 2}, {1, 0, 2}, {1, 0, 0}}, true, {0, 0, 100, 10},
         {{0, 0, 32, 10}, {34, 0, 66, 10}, {68, 0, 100, 10}}},
        {"scaled with no size at all", {{0, 5, 0}}, true, {0, 0, 100, 10}, {}},
        {"no entries", {}, false, {0, 0, 100, 10}, {}},
    };
    for (const ScalerCase& C : Cases) {
        TRectScaler Scaler;
        for (const auto& E : C.Entries) Scaler.AddEntryEx(E.Size, E.MinSize, E.Gap);
        if (C.Scaled)
            Scaler.CalculateScaled(C.Bounds);
        else
            Scaler.CalculateFixed(C.Bounds);
        const TcxRectList& Result = Scaler.GetScaledRects();
        // Must stop the test on a mismatch, because the loop below indexes Expected by the
        // result's count.
        ASSERT_EQ(Result.GetCount(), static_cast<int>(C.Expected.size())) << C.Name;
        for (int I = 0; I < Result.GetCount(); ++I) EXPECT_EQ(Result.GetRect(I), C.Expected[static_cast<size_t>(I)]) << C.Name << " " << I;
    }
}

TEST(VGridRectScalerTest, TotalsSumTheThreeColumns)
{
    TRectScaler Scaler;
    Scaler.AddEntry(10, 3);
    // The entry added without a gap counts as 0 there, so the gaps total 0 + 2.
    Scaler.AddEntryEx(20, 4, 2);
    TRectScaler::TTotals T;
    Scaler.GetTotals(T);
    EXPECT_EQ(T.Size, 30);
    EXPECT_EQ(T.MinSize, 7);
    EXPECT_EQ(T.Gap, 2);
}

TEST(VGridUtilsTest, ClampAndChoose)
{
    struct Case {
        int Value, Min, Max, Result;
        bool Inside;
    };
    for (const Case& C : {Case{7, 0, 5, 5, false}, Case{-2, 0, 5, 0, false}, Case{3, 0, 5, 3, true},
                          Case{0, 0, 5, 0, true}, Case{5, 0, 5, 5, true}}) {
        // The clamp writes through its argument, so it works on a copy; its return value tells
        // whether the number was inside before, with both ends counting as inside.
        int V = C.Value;
        EXPECT_EQ(ClampToRange(V, C.Min, C.Max), C.Inside) << C.Value;
        EXPECT_EQ(V, C.Result) << C.Value;
    }
    EXPECT_TRUE(ValueInRange(5, 5, 6));
    EXPECT_FALSE(ValueInRange(7, 5, 6));
    EXPECT_EQ(LargerOf(3, -4), 3);
    EXPECT_EQ(SmallerOf(3, -4), -4);
    EXPECT_EQ(ChooseValue(false, 1, 2), 2);
}

TEST(VGridUtilsTest, PatternBrushIsACheckerboard)
{
    std::unique_ptr<TBrush> Brush(CreatePatternBrush(clRed, clBlue));
    TBitmap* B = Brush->GetBitmap();
    ASSERT_NE(B, nullptr);
    ASSERT_EQ(B->GetWidth(), 8);
    // Column 0 takes $AA: bit 0 clear, bit 1 set; column 1 takes $55.
    EXPECT_EQ(ColorToRGB(B->GetCanvas()->GetPixel(0, 0)), ColorToRGB(clBlue));
    EXPECT_EQ(ColorToRGB(B->GetCanvas()->GetPixel(0, 1)), ColorToRGB(clRed));
    EXPECT_EQ(ColorToRGB(B->GetCanvas()->GetPixel(1, 0)), ColorToRGB(clRed));
    // Column 7 is odd and takes $55, whose bit 7 is clear, hence the second colour.
    EXPECT_EQ(ColorToRGB(B->GetCanvas()->GetPixel(7, 7)), ColorToRGB(clBlue));
}

}  // namespace
