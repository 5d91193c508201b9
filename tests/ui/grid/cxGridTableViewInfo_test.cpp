/*
 * Checks how a grid table view lays itself out: bands take strips off the top and bottom of the
 * client rectangle, the filter box and its buttons are placed in such a strip, and records fill
 * what is left. The fixture fills rows, sets a filter and forces a fresh layout, and the tests
 * then compare rectangles with sums worked out from the client bounds, painter sizes and fixed row
 * sizes. Later tests drive record indexing, shifting and height caching directly. Tests that set
 * the first record index by hand put it back to -1 before they end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/grid/GridTableTestSupport.h"
#include "ui/data/cxFilter.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

using gridtest::TTestItem;
using gridtest::TTestRecordsViewInfo;
using gridtest::TTestRowViewInfo;

namespace {

// A band of a fixed height at one side.
class TTestPart : public TcxCustomGridPartViewInfo {
    LORVANE_CLASS(TTestPart, TcxCustomGridPartViewInfo)
public:
    // The base constructor gets the view info and enters the part in its list, so the order of
    // construction decides the stacking order.
    TTestPart(TcxCustomGridTableViewInfo* AViewInfo, TcxGridPartAlignment AAlignment, int AHeight, bool AFullWidth = true)
        : TcxCustomGridPartViewInfo(AViewInfo), FAlignment(AAlignment), FHeight(AHeight), FFullWidth(AFullWidth)
    {
    }
    TcxGridPartAlignment GetAlignment() override { return FAlignment; }
    int CalculateHeight() override { return FHeight; }
    // Matters only for a part that is not full width: such a band covers 40 pixels from the left
    // edge, while the others span the whole client width.
    int CalculateWidth() override { return 40; }
    bool IsFullWidth() override { return FFullWidth; }
    TClass GetHitTestClass() override { return ClassOf<TcxGridViewNoneHitTest>(); }

private:
    TcxGridPartAlignment FAlignment;
    int FHeight;
    bool FFullWidth;
};

// Supplies the view info accessors and the fill, filter and layout steps that the tests share.
// Changing data or filter does not lay anything out by itself here, so tests call Relayout before
// reading bounds.
class GridTableViewInfoTest : public GridTableTest {
protected:
    void SetUp() override
    {
        GridTableTest::SetUp();
        // The flag is static and would carry over into later tests in the same process, so
        // TearDown switches it off again.
        TTestRecordsViewInfo::ShowRecords = true;
    }
    void TearDown() override
    {
        TTestRecordsViewInfo::ShowRecords = false;
        GridTableTest::TearDown();
    }
    // Asked from the view on every call and not stored, so the helpers below don't hold on to a
    // view info that has been replaced.
    TcxCustomGridTableViewInfo* ViewInfo() const { return View->TestViewInfo(); }
    TcxCustomGridRecordsViewInfo* Records() const { return ViewInfo()->GetRecordsViewInfo(); }
    TcxGridFilterViewInfo* FilterBox() const { return ViewInfo()->GetFilterViewInfo(); }
    // The site's whole client rectangle, before any band takes from it.
    TRect SiteClient() const
    {
        TRect R;
        View->GetSite()->GetClientBounds(R);
        return R;
    }
    void Relayout()
    {
        ViewInfo()->Recalculate();
        // Handles whatever the recalculation posted, so that a test doesn't read bounds with
        // messages still waiting.
        ProcessPendingMessages();
    }
    // Rows 0 .. ACount - 1 hold "r0", "r1", ... in one item.
    void FillRows(int ACount)
    {
        // The item is added once; a second call in the same test replaces the rows and keeps the
        // column.
        if (View->GetItemCount() == 0) View->AddTestItem("A");
        std::vector<std::vector<String>> rows;
        for (int i = 0; i < ACount; ++i) rows.push_back({"r" + std::to_string(i)});
        Fill(rows);
    }
    // Replaces the whole filter with one "equals" condition on the first item, so FillRows must
    // have run before. The clearing, adding and activating sit inside one update bracket to act as
    // a single change. The value is passed twice, as the compared value and as its display text.
    void FilterOn(const String& AValue)
    {
        TcxDataFilterCriteria* filter = Data()->GetFilter();
        filter->BeginUpdate();
        filter->Clear();
        filter->AddItem(filter->GetRoot(), View->GetItem(0), ckEqual, Variant(AValue), AValue);
        filter->SetActive(true);
        filter->EndUpdate();
    }
};

// ---- bands -------------------------------------------------------------------------------

TEST_F(GridTableViewInfoTest, BandsStackOutwardFromTheRecordsInTheirListOrder)
{
    // The hidden box still holds place 0 in the parts list, which is why C is at index 3 before it
    // is moved and PartCount at the end includes the box.
    View->GetFiltering()->SetVisible(fvNever);
    // Parts list: the filter box (hidden), A top 10, B top 15, C bottom 7, D
    // bottom 4 and only 40 wide.
    auto a = std::make_unique<TTestPart>(ViewInfo(), gpaTop, 10);
    auto b = std::make_unique<TTestPart>(ViewInfo(), gpaTop, 15);
    auto c = std::make_unique<TTestPart>(ViewInfo(), gpaBottom, 7);
    auto d = std::make_unique<TTestPart>(ViewInfo(), gpaBottom, 4, false);
    FilterBox()->CalculatePart();
    // The parts are calculated by hand in list order, without a full Relayout. Their owners are
    // local, so they are destroyed when the test body ends, before TearDown takes the view apart.
    for (TTestPart* part : {a.get(), b.get(), c.get(), d.get()}) part->CalculatePart();
    const TRect full = SiteClient();

    EXPECT_EQ(FilterBox()->Height, 0);
    // Top bands add up to 10 + 15 = 25 and bottom bands to 7 + 4 = 11; together they give the 36
    // expected below as the height not available to records.
    EXPECT_EQ(ViewInfo()->GetPartsTopHeight(), 25);
    EXPECT_EQ(ViewInfo()->GetPartsBottomHeight(), 11);
    EXPECT_EQ(ViewInfo()->GetClientBounds(), (TRect{full.left, full.top + 25, full.right, full.bottom - 11}));
    // The first top band at the very top, the last one right above the records.
    EXPECT_EQ(a->Bounds, (TRect{full.left, full.top, full.right, full.top + 10}));
    EXPECT_EQ(b->Bounds, (TRect{full.left, full.top + 10, full.right, full.top + 25}));
    // The first bottom band lowest.
    EXPECT_EQ(c->Bounds, (TRect{full.left, full.bottom - 7, full.right, full.bottom}));
    // D stands on top of C: its lower edge is at bottom - 7 and its upper edge 4 higher, at bottom
    // - 11.
    EXPECT_EQ(d->Bounds, (TRect{full.left, full.bottom - 11, full.left + 40, full.bottom - 7}));
    EXPECT_EQ(ViewInfo()->GetNonRecordsAreaHeight(false), 36);

    // Moving C to the end of the list puts it right below the records.
    c->SetIndex(4);
    EXPECT_EQ(c->GetIndex(), 4);
    c->CalculatePart();
    d->CalculatePart();
    EXPECT_EQ(c->Bounds, (TRect{full.left, full.bottom - 11, full.right, full.bottom - 4}));
    EXPECT_EQ(d->Bounds, (TRect{full.left, full.bottom - 4, full.left + 40, full.bottom}));

    d.reset();   // a band that goes leaves the list
    // The filter box, A, B and C remain.
    EXPECT_EQ(ViewInfo()->PartCount(), 4);
}

TEST_F(GridTableViewInfoTest, TheFilterBoxShowsByItsVisibilityAndSitsAtItsPosition)
{
    FillRows(3);
    TcxLookAndFeelPainterClass painter = View->GetLookAndFeelPainter();
    struct Case {
        TcxGridFilterVisible Visible;
        bool Filtered;
        TcxGridFilterPosition Position;
        bool Shown;
    };
    // The cases run on one view, so the filter from the second must be cleared for the third.
    // fvNonEmpty follows the filter, fvAlways shows the box without one, and fvNever hides it even
    // while a filter is active.
    for (const Case& c : {Case{fvNonEmpty, false, fpBottom, false}, Case{fvNonEmpty, true, fpBottom, true},
                          Case{fvAlways, false, fpTop, true}, Case{fvNever, true, fpTop, false}}) {
        SCOPED_TRACE(testing::Message() << "visible " << c.Visible << " filtered " << c.Filtered);
        if (c.Filtered) FilterOn("r1");
        else Data()->GetFilter()->Clear();
        View->GetFiltering()->SetVisible(c.Visible);
        View->GetFiltering()->SetPosition(c.Position);
        Relayout();
        const TRect full = SiteClient();
        if (!c.Shown) {
            EXPECT_EQ(FilterBox()->Height, 0);
            EXPECT_EQ(ViewInfo()->GetClientBounds(), full);
            continue;
        }
        // Text line plus 6, or the tallest visible button plus 8: the
        // customize button is its text line plus its borders and offsets.
        const int line = FilterBox()->TextHeightWithOffset();
        const int customize = 2 * painter->ButtonBorderWidth(cxbsNormal) + line + 2 * painter->ButtonCaptionOffset();
        int tallest = customize;
        // The close and activate buttons are hidden for an empty filter, so their heights count
        // only when there is one.
        if (c.Filtered)
            tallest = std::max({tallest, painter->FilterCloseButtonExtent().y, painter->FilterActivateButtonExtent().y});
        // With a text line of 13, a border of 1 and a caption offset of 3, the customize button is
        // 2 + 13 + 6 = 21 high, so the box is max(19, 29) = 29 if no other button is taller.
        const int height = std::max(line + 6, tallest + 8);
        EXPECT_EQ(FilterBox()->Height, height);
        const TRect expected = c.Position == fpTop ? TRect{full.left, full.top, full.right, full.top + height}
                                                   : TRect{full.left, full.bottom - height, full.right, full.bottom};
        EXPECT_EQ(FilterBox()->Bounds, expected);
        String text;
        FilterBox()->GetText(text);
        if (!c.Filtered) {
            // An empty filter shows a fixed placeholder where the condition would stand.
            EXPECT_EQ(text, "<没有过滤条件>");
        }
    }
}

TEST_F(GridTableViewInfoTest, FilterButtonsLineUpFromBothEndsAndTheArrowFollowsAShortText)
{
    FillRows(3);
    TcxLookAndFeelPainterClass painter = View->GetLookAndFeelPainter();
    // Two filters applied one after the other: the first is offered again.
    FilterOn("r1");
    View->GetFiltering()->AddFilterToMRUItems();
    FilterOn("r2");
    View->GetFiltering()->AddFilterToMRUItems();
    // Without an earlier filter to offer there is no arrow button to place, and the checks below
    // would mean nothing.
    ASSERT_TRUE(View->GetFiltering()->IsMRUItemsListAvailable());
    Relayout();

    TcxGridFilterButtonsViewInfo* buttons = FilterBox()->GetButtonsViewInfo();
    // The order is fixed as close, activate, customize, arrow; the other tests pick buttons by
    // these indices too.
    ASSERT_EQ(buttons->Count(), 4);
    TcxCustomGridFilterButtonViewInfo* close = buttons->GetItem(0);
    TcxCustomGridFilterButtonViewInfo* activate = buttons->GetItem(1);
    TcxCustomGridFilterButtonViewInfo* customize = buttons->GetItem(2);
    TcxCustomGridFilterButtonViewInfo* dropDown = buttons->GetItem(3);
    EXPECT_EQ(buttons->DropDownButton, dropDown);
    const TRect box = FilterBox()->Bounds;
    // Centred; an odd leftover puts the extra pixel above.
    const auto centred = [&](int AHeight) { return (box.top + box.bottom - AHeight + 1) / 2; };

    const TPoint closeSize = painter->FilterCloseButtonExtent();
    EXPECT_EQ(close->Bounds, (TRect{box.left + 4, centred(closeSize.y), box.left + 4 + closeSize.x,
                                    centred(closeSize.y) + closeSize.y}));
    const TPoint activateSize = painter->FilterActivateButtonExtent();
    const int activateLeft = close->Bounds.right + 4;
    EXPECT_EQ(activate->Bounds, (TRect{activateLeft, centred(activateSize.y), activateLeft + activateSize.x,
                                       centred(activateSize.y) + activateSize.y}));
    const int customizeWidth = customize->CalculateWidth();
    EXPECT_EQ(customize->Bounds.right, box.right - 4);
    EXPECT_EQ(customize->Bounds.left, box.right - 4 - customizeWidth);
    // Covers the margin at the edge, both buttons, the gap between them and the gap after the
    // last. With widths 10 and 12 the activate button ends 30 pixels from the box's left edge and
    // LeftWidth is 34.
    EXPECT_EQ(buttons->LeftWidth(), closeSize.x + 4 + activateSize.x + 4 + 4);
    // The arrow's width is reserved on the right even when the arrow itself stands further left,
    // next to a short text.
    EXPECT_EQ(buttons->RightWidth(), customizeWidth + 4 + painter->FilterDropDownButtonExtent().x + 4 + 4);

    // The text lies between, 3 pixels off each side of what the buttons leave.
    TRect textBounds;
    FilterBox()->GetTextBounds(textBounds);
    TRect cellText;
    // The qualified call goes past the filter box's own version and gives the text rectangle
    // before the buttons take their share.
    FilterBox()->TcxCustomGridPartViewInfo::GetTextBounds(cellText);
    EXPECT_EQ(textBounds.left, cellText.left + buttons->LeftWidth() + 3);
    EXPECT_EQ(textBounds.right, cellText.right - buttons->RightWidth() - 3);
    // A short text: the arrow stands 9 pixels after it.
    TRect text;
    FilterBox()->CalculateTextRect(text);
    // Makes sure the arrow has room after the text; otherwise it would be held back by the
    // customize button and the next check would test the other case.
    ASSERT_LT(text.right + 9, customize->Bounds.left - 4 - dropDown->CalculateWidth());
    EXPECT_EQ(dropDown->Bounds.left, text.right + 9);

    // A text too long for the box: the arrow stays left of the customize button.
    FilterOn(String(200, 'x'));
    // Storing this filter before the next one is applied keeps an earlier entry on offer, so the
    // arrow button stays.
    View->GetFiltering()->AddFilterToMRUItems();
    FilterOn(String(300, 'y'));
    Relayout();
    // Fetched again, since the pointers taken earlier may not outlast the new layout.
    buttons = FilterBox()->GetButtonsViewInfo();
    EXPECT_EQ(buttons->GetItem(3)->Bounds.right, buttons->GetItem(2)->Bounds.left - 4);
}

TEST_F(GridTableViewInfoTest, AnEmptyFilterShowsNoCloseActivateOrArrowButton)
{
    FillRows(2);
    View->GetFiltering()->SetVisible(fvAlways);
    // The customize button is the one that would still show with an empty filter; switching it off
    // leaves the box with no visible button.
    View->GetFiltering()->SetCustomizeDialog(false);
    Relayout();
    TcxGridFilterButtonsViewInfo* buttons = FilterBox()->GetButtonsViewInfo();
    for (int i = 0; i < buttons->Count(); ++i) EXPECT_FALSE(buttons->GetItem(i)->GetVisible()) << i;
    EXPECT_EQ(buttons->MaxHeight(), 0);
    EXPECT_EQ(buttons->LeftWidth(), 0);
    EXPECT_EQ(buttons->RightWidth(), 0);
    // With no button to make room for, the text line plus 6 alone decides the height.
    EXPECT_EQ(FilterBox()->Height, FilterBox()->TextHeightWithOffset() + 6);
}

// ---- hit tests ---------------------------------------------------------------------------

TEST_F(GridTableViewInfoTest, HitTestsFindBandsButtonsRecordsAndCells)
{
    FillRows(3);
    FilterOn("r1");
    View->GetFiltering()->SetPosition(fpTop);
    Relayout();
    TcxGridFilterButtonsViewInfo* buttons = FilterBox()->GetButtonsViewInfo();
    const TRect close = buttons->GetItem(0)->Bounds;
    TRect text;
    FilterBox()->CalculateTextRect(text);
    ASSERT_EQ(Records()->Count(), 1);   // the filter keeps one row
    const TRect row = Records()->GetItem(0)->Bounds;
    struct Case {
        TPoint P;
        int Code;
    };
    // The two points in the row differ only in being inside or past CellWidth: the first hits the
    // cell (107), the second the row beside it (106). A point below the last row gives code 0, yet
    // still a hit test object and not null.
    for (const Case& c : {Case{TPoint{close.left + 1, close.top + 1}, 103},
                          Case{TPoint{buttons->GetItem(1)->Bounds.left + 1, buttons->GetItem(1)->Bounds.top + 1}, 102},
                          Case{TPoint{buttons->GetItem(2)->Bounds.left + 1, buttons->GetItem(2)->Bounds.top + 1}, 105},
                          Case{TPoint{text.left + 1, text.top + 1}, 101},
                          // between two buttons: the box itself
                          Case{TPoint{close.right + 1, FilterBox()->Bounds.top + 1}, 101},
                          Case{TPoint{row.left + 12, row.top + 12}, 107},
                          Case{TPoint{row.left + TTestRowViewInfo::CellWidth + 5, row.top + 5}, 106},
                          Case{TPoint{row.left + 5, row.bottom + 5}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.P.x << "," << c.P.y);
        TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(c.P);
        ASSERT_NE(hitTest, nullptr);
        EXPECT_EQ(hitTest->GetHitTestCode(), c.Code);
        // The cast yields null for hits that carry no record, such as the box and its buttons, so
        // the record is compared only where there is one.
        if (auto* recordHit = dynamic_cast<TcxGridRecordHitTest*>(hitTest)) {
            EXPECT_EQ(recordHit->GetHitRecord(), Records()->GetItem(0)->GridRecord);
        }
    }
}

// ---- records -----------------------------------------------------------------------------

TEST_F(GridTableViewInfoTest, RecordPlacesCountFromTheTopRecordEitherWay)
{
    FillRows(10);
    Relayout();
    TTestRecordsViewInfo::ShowRecords = false;
    struct Case {
        int First;
        bool Down;
        int MaxCount;
        int RecordOfPlace2;
        int PlaceOfRecord4;
    };
    // Downwards, place i holds record First + i and 10 - First places exist; upwards it holds
    // First - i and First + 1 exist. From 6 upwards, place 2 is record 4 and there are 7 places.
    // GetRecordIndex does plain arithmetic without a range check, hence record 11 for place 2 from
    // 9 although the last record is 9.
    for (const Case& c : {Case{3, true, 7, 5, 1}, Case{3, false, 4, 1, -1}, Case{9, true, 1, 11, -1},
                          Case{6, false, 7, 4, 2}}) {
        SCOPED_TRACE(testing::Message() << c.First << (c.Down ? " down" : " up"));
        ViewInfo()->FirstRecordIndex = c.First;
        ViewInfo()->CalculateDown = c.Down;
        // Must follow the two assignments, so that the new view infos start from the chosen record
        // and direction.
        ViewInfo()->RecreateViewInfos();
        EXPECT_TRUE(ViewInfo()->GetIsInternalUse());
        EXPECT_EQ(Records()->MaxCount(), c.MaxCount);
        EXPECT_EQ(Records()->GetRecordIndex(2), c.RecordOfPlace2);
        // Creates up to three places before the lookup, enough for the expected places 1 and 2,
        // without going past MaxCount.
        for (int i = 0; i < 3 && i < c.MaxCount; ++i) Records()->GetItem(i);
        EXPECT_EQ(Records()->GetItemIndexByRecordIndex(4), c.PlaceOfRecord4);
    }
    // A first record index of -1 ends the internal use that the cases above switched on.
    ViewInfo()->FirstRecordIndex = -1;
    ViewInfo()->CalculateDown = true;
    EXPECT_FALSE(ViewInfo()->GetIsInternalUse());
}

TEST_F(GridTableViewInfoTest, ShiftingByOneRecordKeepsTheOthersAndMakesOneNew)
{
    FillRows(20);
    Relayout();
    const int shown = Records()->Count();
    ASSERT_GT(shown, 3);
    const TRect content = Records()->ContentBounds;
    std::vector<TcxCustomGridRecordViewInfo*> before;
    // The addresses are kept so that the test can tell reused view infos from newly made ones.
    for (int i = 0; i < shown; ++i) before.push_back(Records()->GetItem(i));

    // A shift must leave at least one shown record in place: with 8 shown, 7 is allowed but 8 and
    // -8 are not.
    EXPECT_TRUE(Records()->CanOffset(shown - 1));
    EXPECT_FALSE(Records()->CanOffset(shown));
    EXPECT_FALSE(Records()->CanOffset(-shown));

    // The view's first record moves forward by one: rows move up by a row.
    ViewInfo()->FirstRecordIndex = 1;
    ViewInfo()->DoOffset(1, 0, 0);
    EXPECT_EQ(Records()->ShiftDistance, -TTestRowViewInfo::RowHeight);
    ASSERT_EQ(Records()->Count(), shown);
    for (int i = 0; i + 1 < shown; ++i) {
        // Compares pointers: the info now at place i is the very object that stood at i + 1.
        EXPECT_EQ(Records()->GetItem(i), before[static_cast<size_t>(i + 1)]) << i;
        EXPECT_EQ(Records()->GetItem(i)->Bounds.top, content.top + i * TTestRowViewInfo::RowHeight) << i;
    }
    TcxCustomGridRecordViewInfo* made = Records()->GetItem(shown - 1);
    // With 8 shown, places 0 to 7 now hold records 1 to 8, so the new one at the last place is
    // record 8.
    EXPECT_EQ(made->GridRecord->GetIndex(), shown);
    EXPECT_EQ(made->Bounds.top, content.top + (shown - 1) * TTestRowViewInfo::RowHeight);

    // And back: the record above comes in at the top, the rest move down.
    ViewInfo()->FirstRecordIndex = 0;
    ViewInfo()->DoOffset(-1, 0, 0);
    EXPECT_EQ(Records()->ShiftDistance, TTestRowViewInfo::RowHeight);
    EXPECT_EQ(Records()->GetItem(0)->GridRecord->GetIndex(), 0);
    EXPECT_EQ(Records()->GetItem(0)->Bounds.top, content.top);
    for (int i = 1; i < shown; ++i)
        EXPECT_EQ(Records()->GetItem(i)->Bounds.top, content.top + i * TTestRowViewInfo::RowHeight) << i;
    ViewInfo()->FirstRecordIndex = -1;
}

TEST_F(GridTableViewInfoTest, AShiftNearTheEndLeavesThePlacesBeyondTheLastRecordEmpty)
{
    FillRows(6);
    // The records area shows more rows than there are.
    Relayout();
    // All six rows fit, so a shift by 2 uncovers places for which no record exists.
    ASSERT_EQ(Records()->Count(), 6);
    ViewInfo()->FirstRecordIndex = 2;
    ViewInfo()->DoOffset(2, 0, 0);
    // Records 2 .. 5 remain; nothing follows them.
    ASSERT_EQ(Records()->Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Records()->GetItem(i)->GridRecord->GetIndex(), i + 2) << i;
    EXPECT_EQ(Records()->VisibleCount, 4);
    ViewInfo()->FirstRecordIndex = -1;
}

TEST_F(GridTableViewInfoTest, OnlyWhollyShownRecordsCountAsVisible)
{
    FillRows(50);
    Relayout();
    const TRect content = Records()->ContentBounds;
    const int whole = content.Height() / TTestRowViewInfo::RowHeight;
    const bool partial = content.Height() % TTestRowViewInfo::RowHeight != 0;
    // For a content height of 105 and rows of 20, five rows fit whole and a sixth is cut off:
    // Count is 6, but the visible count is 5.
    ASSERT_EQ(Records()->Count(), whole + (partial ? 1 : 0));
    EXPECT_EQ(ViewInfo()->GetVisibleRecordCount(), whole);
    EXPECT_TRUE(Records()->GetItem(whole - 1)->GetVisible());
    if (partial) {
        EXPECT_FALSE(Records()->GetItem(whole)->GetVisible());
    }
}

TEST_F(GridTableViewInfoTest, RecordHeightsAreCachedPerRecordUntilUnassigned)
{
    FillRows(3);
    Relayout();
    auto* cache = static_cast<TcxCustomGridTableViewInfoCache*>(View->GetViewInfoCache());
    ASSERT_NE(cache, nullptr);
    // One entry per record, addressed by record index; the layout has already filled in the
    // heights.
    ASSERT_EQ(cache->Count(), 3);
    auto* item = static_cast<TcxCustomGridTableViewInfoCacheItem*>(cache->GetItem(1));
    EXPECT_TRUE(item->HasHeight);
    EXPECT_EQ(item->GetHeight(), TTestRowViewInfo::RowHeight);
    EXPECT_EQ(item->GetGridRecord(), Records()->GetItem(1)->GridRecord);
    // Recalculate takes the height from the cache when one is assigned, so the row becomes 33 high
    // without being measured again.
    item->SetHeight(33);
    Records()->GetItem(1)->Recalculate();
    EXPECT_EQ(Records()->GetItem(1)->Bounds.Height(), 33);
    cache->UnassignValues(false);
    // The entry itself survives the call and stays readable; just its height is no longer marked
    // as known.
    EXPECT_FALSE(item->HasHeight);
}

}  // namespace
