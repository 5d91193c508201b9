/*
 * Exercises a table view's data layer without a database: rows put in with Fill pass through the
 * item bindings and the data controller and come back as display texts, a data stream and filter
 * conditions. Other tests follow record and data changes through the view's change queue, where a
 * hand-made record view info plays the record on screen and counts its recalculations. A record
 * change made between the grid's BeginUpdate and EndUpdate waits and may be merged or dropped,
 * while one made outside runs at once, so the order of these calls decides the counts expected.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "tests/ui/grid/GridTableTestSupport.h"
#include "ui/data/cxFilter.h"

using gridtest::TTestItem;
using gridtest::TTestRecordViewInfo;
using gridtest::TTestTableView;

namespace {

class GridDataBindingTest : public GridTableTest {
protected:
    TcxGridDataController* GridData() const { return View->GetGridDataController(); }
    // A second view of the same grid with one item.
    TTestTableView* OtherView()
    {
        auto* view = static_cast<TTestTableView*>(Grid->CreateView(ClassOf<TTestTableView>()));
        // One item, as in the view that writes the data, so the values read have an item to go to.
        view->AddTestItem();
        return view;
    }
    // The view info of the row's record, where the records view info would
    // put it.
    std::unique_ptr<TTestRecordViewInfo> ShowRecord(int ARow)
    {
        // The caller owns the result and has to hold it while repaints are counted. It is made for
        // the record the row has now, so after the records are rebuilt a new one is needed.
        auto viewInfo = std::make_unique<TTestRecordViewInfo>(View->GetViewInfo(), View->TestViewData()->GetRowRecord(ARow));
        // Rows are 20 high and stacked from the top: row 1 covers 20 to 40.
        viewInfo->Bounds = TRect{0, ARow * 20, 100, ARow * 20 + 20};
        return viewInfo;
    }
};

void WriteCount(TStream* AStream, int32_t ACount)
{
    // Goes out low byte first whatever the machine's own order. The unsigned copy keeps the shifts
    // well defined for negative counts, -1 becoming four bytes of 0xFF.
    const auto value = static_cast<uint32_t>(ACount);
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    AStream->WriteBuffer(bytes, 4);
}

TEST_F(GridDataBindingTest, DataGoesOutAsACountAndTheControllersStreamAndComesBackWhenLoaded)
{
    View->AddTestItem();
    // An item alone is not data worth storing; it takes records to turn this true.
    EXPECT_FALSE(GridData()->StoresData());
    Fill({{"甲"}, {"乙"}});
    ASSERT_TRUE(GridData()->StoresData());

    TMemoryStream written;
    GridData()->WriteData(&written);
    TMemoryStream own;
    GridData()->SaveToStream(&own);
    ASSERT_EQ(written.GetSize(), own.GetSize() + 4);
    written.SetPosition(0);
    uint8_t count[4] = {};
    written.ReadBuffer(count, 4);
    // The count is the length in bytes of what follows, not the number of records, and its low
    // byte comes first.
    EXPECT_EQ(count[0] | count[1] << 8 | count[2] << 16 | count[3] << 24, static_cast<int>(own.GetSize()));

    TTestTableView* other = OtherView();
    auto* otherData = other->GetGridDataController();
    written.SetPosition(0);
    // ReadData only takes the bytes in and keeps them pending; Loaded turns them into records and
    // lets go of them, so the record count goes from 0 to 2 across that call.
    otherData->ReadData(&written);
    EXPECT_EQ(otherData->GetRecordCount(), 0);   // not before the items are all there
    otherData->Loaded();
    EXPECT_FALSE(otherData->HasPendingData());
    ASSERT_EQ(otherData->GetRecordCount(), 2);
    EXPECT_EQ(otherData->GetDisplayText(1, 0), "乙");
}

TEST_F(GridDataBindingTest, ADataCountTheStreamCannotHoldIsRefusedAndNothingIsKept)
{
    struct Case {
        const char* name;
        int32_t count;   // INT32_MIN: only three bytes of a count
        int bytesAfter;
    } cases[] = {
        {"negative", -1, 10},
        {"beyond the stream", 11, 10},
        {"far beyond", 0x7FFFFFFF, 0},
        {"a cut count", INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        // Two bytes ahead of the data make its start position 2, so the last check can tell a
        // restored position from a plain rewind to 0.
        const uint8_t lead[2] = {0xAB, 0xCD};
        stream.WriteBuffer(lead, 2);
        // Two bytes and one more leave three of the four a count needs; INT32_MIN only marks this
        // case and is not written itself.
        if (c.count == INT32_MIN) {
            stream.WriteBuffer(lead, 2);
            stream.WriteBuffer(lead, 1);
        } else {
            // "beyond the stream" announces 11 bytes with 10 following, so it misses by a single
            // byte, while "far beyond" announces the largest count with nothing behind it.
            WriteCount(&stream, c.count);
            std::vector<uint8_t> tail(static_cast<size_t>(c.bytesAfter), 7);
            if (!tail.empty()) stream.WriteBuffer(tail.data(), c.bytesAfter);
        }
        stream.SetPosition(2);
        try {
            GridData()->ReadData(&stream);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& e) {
            // rfind with position 0 can match only at the very start, so this demands the prefix
            // and not just the word somewhere in the message.
            EXPECT_EQ(e.Message.rfind("Data: ", 0), 0u) << e.Message;
        }
        // A refused read leaves no trace: nothing is pending, and the stream stands where it did
        // before the count.
        EXPECT_FALSE(GridData()->HasPendingData());
        EXPECT_EQ(stream.GetPosition(), 2);
    }
}

TEST_F(GridDataBindingTest, AValueTypeIsChosenByItsCaption)
{
    TTestItem* item = View->AddTestItem();
    TcxGridItemDataBinding* binding = item->GetDataBinding();
    struct Case {
        const char* caption;
        const char* shown;
        bool stored;
    } cases[] = {
        {"String", "String", false},
        {"Integer", "Integer", true},
        {"Integer", "Integer", true},
        {"NoSuchType", "", true},   // no type at all, and no error
        {"String", "String", false},
    };
    // The cases run in order on one binding, each starting from the type the last one left.
    // Integer is set twice to cover setting the same type again, and String at the end shows that
    // the binding recovers from having no type and stores nothing once more.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        binding->SetValueType(c.caption);
        EXPECT_EQ(binding->GetValueType(), c.shown);
        EXPECT_EQ(binding->StoresValueType(), c.stored);
    }
}

TEST_F(GridDataBindingTest, TheItemsDataTextHandlerHasTheLastWord)
{
    TTestItem* item = View->AddTestItem();
    Fill({{"12"}});
    // AText arrives holding the item's text, "12", and is changed in place; both the data
    // controller and the view's record give the result.
    item->OnGetDataText = [](TcxCustomGridTableItem*, int ARecordIndex, String& AText) {
        AText += " m (" + std::to_string(ARecordIndex) + ")";
    };
    EXPECT_EQ(Data()->GetDisplayText(0, 0), "12 m (0)");
    EXPECT_EQ(View->TestViewData()->GetRowRecord(0)->GetDisplayText(0), "12 m (0)");
    EXPECT_EQ(Data()->GetItemCaption(0), item->GetCaption());
}

TEST_F(GridDataBindingTest, RecordChangesRepaintOnlyShownRecordsAndMergeInABracket)
{
    TTestItem* a = View->AddTestItem();
    TTestItem* b = View->AddTestItem();
    Fill({{"a", "b"}, {"c", "d"}});
    auto shown = ShowRecord(0);
    TcxCustomGridRecord* record = shown->GridRecord;

    // Outside a bracket the change runs at once, which accounts for the first recalculation.
    record->Invalidate();
    EXPECT_EQ(shown->Calculations, 1);
    View->TestViewData()->GetRowRecord(1)->Invalidate();   // not on screen
    EXPECT_EQ(shown->Calculations, 1);

    Grid->BeginUpdate();
    record->Invalidate(a);
    record->Invalidate(a);
    record->Invalidate(b);
    // The two changes for a merge into one and b adds its own, so the count goes from 1 to 3.
    Grid->EndUpdate();
    EXPECT_EQ(shown->Calculations, 3);

    b->SetVisible(false);
    record->Invalidate(b);   // a hidden item has no cell to repaint
    EXPECT_EQ(shown->Calculations, 3);
}

TEST_F(GridDataBindingTest, AQueuedRecordChangeNeverReachesARecordThatWasFreed)
{
    View->AddTestItem();
    Fill({{"a"}, {"b"}});
    {
        // A data change drops what it makes needless before it runs.
        auto shown = ShowRecord(1);
        Grid->BeginUpdate();
        shown->GridRecord->Invalidate();
        // The data change rebuilds the records straight away, even inside the bracket, and takes
        // the waiting record change with it. That is why GridRecord is already null before
        // EndUpdate and nothing is recalculated afterwards.
        View->AddViewChange(new TcxGridDataChange(View));
        EXPECT_EQ(shown->GridRecord, nullptr);   // the record went with the rebuild
        Grid->EndUpdate();
        EXPECT_EQ(shown->Calculations, 0);
    }
    // Records freed while the view is being laid out: the size change that
    // would absorb the queued change is dropped, so the change runs, and
    // looks its record up again by the record index.
    auto shown = ShowRecord(1);
    std::unique_ptr<TTestRecordViewInfo> again;
    Grid->BeginUpdate();
    shown->GridRecord->Invalidate();
    // Rebuilds the records in the middle of the layout, so the record the waiting change was made
    // for is gone, and again is tied to the new record with the same index.
    View->TestViewInfo()->OnCalculate = [&] {
        View->TestViewData()->Refresh(Data()->GetRowCount());
        again = ShowRecord(1);
    };
    View->GetViewInfo()->Recalculate();
    // The handler captures again by reference, so it is taken off before that local goes out of
    // scope.
    View->TestViewInfo()->OnCalculate = nullptr;
    EXPECT_EQ(Grid->GetChangeQueueCount(), 1);
    Grid->EndUpdate();
    // The view info of the freed record gets nothing; the one repaint goes to its successor, found
    // by index 1.
    EXPECT_EQ(shown->Calculations, 0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Calculations, 1);
}

TEST_F(GridDataBindingTest, AFocusedRecordChangeWithAGonePreviousRecordStillReportsTheNewOne)
{
    View->AddTestItem();
    Fill({{"a"}, {"b"}});
    auto shown = ShowRecord(0);
    std::vector<std::pair<TcxCustomGridRecord*, TcxCustomGridRecord*>> reported;
    View->OnFocusedRecordChanged = [&](TcxCustomGridTableView*, TcxCustomGridRecord* APrev,
                                       TcxCustomGridRecord* ARecord, bool) { reported.emplace_back(APrev, ARecord); };
    // 5 is the previous index and 0 the new one. With two records there is no record 5, so the
    // handler gets null for it, and the new record is still repainted once.
    View->AddViewChange(new TcxGridFocusedRecordChange(View, 5, 0, false));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, nullptr);
    EXPECT_EQ(reported[0].second, View->TestViewData()->GetRowRecord(0));
    EXPECT_EQ(shown->Calculations, 1);
}

TEST_F(GridDataBindingTest, RememberedFilterValuesKeepTheNewestUpToTheViewsCount)
{
    TTestItem* item = View->AddTestItem();
    TcxGridFilterMRUValueItems* values = item->GetDataBinding()->GetFilterMRUValueItems();
    EXPECT_EQ(values->GetMaxCount(), 5);
    // The newest value goes to index 0 and the oldest drops off the end: adding 1 to 6 with room
    // for five leaves 6 first and 2 last.
    for (int i = 1; i <= 6; ++i) values->Add(new TcxGridFilterMRUValueItem(Variant(i), std::to_string(i)));
    ASSERT_EQ(values->GetCount(), 5);
    EXPECT_EQ(values->GetValueItem(0)->Value.AsInteger(), 6);
    EXPECT_EQ(values->GetValueItem(4)->Value.AsInteger(), 2);   // 1 went
    // Entries are matched by value and not by text, so this 4 meets the one already listed, which
    // keeps its own text "4" and moves to the front.
    values->Add(new TcxGridFilterMRUValueItem(Variant(4), "four"));
    ASSERT_EQ(values->GetCount(), 5);
    EXPECT_EQ(values->GetValueItem(0)->Value.AsInteger(), 4);
    EXPECT_EQ(values->GetValueItem(0)->DisplayText, "4");   // the entry already there moved up

    // The limit belongs to the view's filtering options, and an existing list follows a change to
    // it.
    View->GetFiltering()->SetItemMRUItemsListCount(2);
    EXPECT_EQ(values->GetMaxCount(), 2);
}

TEST_F(GridDataBindingTest, AFilterConditionForAnItemTakesItsDisplayText)
{
    TTestItem* item = View->AddTestItem();
    TTestItem* other = View->AddTestItem();
    TcxGridItemDataBinding* binding = item->GetDataBinding();
    TcxDataFilterCriteria* filter = Data()->GetFilter();
    other->GetDataBinding()->AddToFilter(nullptr, ckEqual, Variant(String("keep")), "", false);
    binding->AddToFilter(nullptr, ckEqual, Variant(String("old")), "", false);

    item->OnGetFilterDisplayText = [](TcxCustomGridTableItem*, const Variant&, String& AText) { AText = "<" + AText + ">"; };
    // With true as the last argument the item's earlier condition is replaced: "keep" and "old"
    // before, "keep" and the new one after, so the root still counts two. The display text passed
    // is empty, so it is made from the value 5 and then wrapped by the handler into "<5>".
    TcxFilterCriteriaItem* condition = binding->AddToFilter(nullptr, ckGreater, Variant(5), "", true);
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->DisplayValue, "<5>");
    EXPECT_EQ(filter->GetRoot()->GetCount(), 2);   // the old condition on the item went
    EXPECT_TRUE(binding->IsFiltered());
    // Takes away this item's conditions only; the one on the other item stays in the filter.
    binding->SetFiltered(false);
    EXPECT_FALSE(binding->IsFiltered());
    EXPECT_TRUE(other->GetDataBinding()->IsFiltered());
}

}  // namespace
