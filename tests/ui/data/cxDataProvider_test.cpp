#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/data/cxDataControllerTestSupport.h"

namespace {

using cxdctest::TFixture;

// Hands out the handles of a list, repeats included; appending adds a handle.
class THandleSource : public TcxCustomDataSource {
public:
    explicit THandleSource(std::vector<THandle> AHandles) : Handles(std::move(AHandles)) {}
    Variant GetValue(THandle AHandle, int) override { return Variant(static_cast<long long>(AHandle)); }
    int GetRecordCount() override { return static_cast<int>(Handles.size()); }
    THandle GetRecordHandle(int AIndex) override { return Handles[static_cast<size_t>(AIndex)]; }
    THandle AppendRecord() override { return Next; }
    THandle Next = 0;
    std::vector<THandle> Handles;
};

// The first record holding a handle, found by walking the records.
int FirstRecordOf(TcxCustomDataController& ADC, intptr_t AHandle)
{
    for (int r = 0; r < ADC.GetRecordCount(); ++r)
        if (ADC.GetProvider()->GetRecordHandle(r) == AHandle) return r;
    return -1;
}

// The record of a handle is the first one holding it, as a walk from the
// first record finds it, also after records are deleted and appended.
TEST(DataProvider, IndexOfHandleFindsTheFirstRecordHoldingIt)
{
    using TStep = void (*)(TcxDataController&, THandleSource&);
    // Records of handles 7 3 0 12 -5 40.
    struct {
        const char* Name;
        TStep Step;
        const char* Records;
    } steps[] = {
        {"loaded", [](TcxDataController&, THandleSource&) {}, "0 1 3 4 6 -1"},
        {"first deleted", [](TcxDataController& dc, THandleSource&) { dc.DeleteRecord(0); }, "1 0 2 3 5 -1"},
        {"a repeat appended",
         [](TcxDataController& dc, THandleSource& s) {
             s.Next = 3;
             dc.AppendRecord();
         },
         "1 0 2 3 5 -1"},
        {"deleted and appended",
         [](TcxDataController& dc, THandleSource& s) {
             dc.DeleteRecord(1);
             s.Next = 40;
             dc.AppendRecord();
         },
         "-1 0 1 2 4 6"},
        {"last deleted", [](TcxDataController& dc, THandleSource&) { dc.DeleteRecord(dc.GetRecordCount() - 1); },
         "-1 0 1 2 4 -1"},
    };
    TFixture f;
    THandleSource source({7, 3, 7, 0, 12, 3, -5});
    f.DC.SetCustomDataSource(&source);
    for (const auto& step : steps) {
        step.Step(f.DC, source);
        std::string records;
        for (intptr_t handle : {7, 3, 0, 12, -5, 40}) {
            const int record = f.DC.GetProvider()->IndexOfHandle(handle);
            records += (records.empty() ? "" : " ") + std::to_string(record);
            EXPECT_EQ(record, FirstRecordOf(f.DC, handle)) << step.Name << " " << handle;
        }
        EXPECT_EQ(records, step.Records) << step.Name;
        EXPECT_EQ(f.DC.GetProvider()->IndexOfHandle(5), -1) << step.Name;
    }
    f.DC.SetCustomDataSource(nullptr);
}

// The same, keeping each handle's number (the handle itself, -10 to 53) in
// place, as a source that lets the controller read its numbers there.
class TInPlaceHandleSource : public THandleSource {
public:
    using THandleSource::THandleSource;
    bool SupportsCompareInfo() override { return true; }
    bool GetInfoForCompare(THandle AHandle, int, const uint8_t*& AData) override
    {
        AData = reinterpret_cast<const uint8_t*>(&Numbers.at(static_cast<size_t>(AHandle + 10)));
        return true;
    }
    std::vector<int32_t> Numbers = [] {
        std::vector<int32_t> numbers;
        for (int32_t n = -10; n < 54; ++n) numbers.push_back(n);
        return numbers;
    }();
};

// A filter reads each record's handle as the record holds it now: after
// records are deleted and appended, and after the source's records are
// loaded anew with other handles.
TEST(DataProvider, AFilterReadsTheHandlesTheRecordsHoldNow)
{
    using TStep = void (*)(TcxDataController&, THandleSource&);
    // Records of handles 7 3 7 0 12 3 -5; each record's value is its handle.
    struct {
        const char* Name;
        TStep Step;
        const char* Rows;   // of values above 5
    } steps[] = {
        {"loaded", [](TcxDataController&, THandleSource&) {}, "0 2 4"},
        {"first deleted", [](TcxDataController& dc, THandleSource&) { dc.DeleteRecord(0); }, "1 3"},
        {"appended",
         [](TcxDataController& dc, THandleSource& s) {
             s.Next = 40;
             dc.AppendRecord();
         },
         "1 3 6"},
        {"deleted and appended",
         [](TcxDataController& dc, THandleSource& s) {
             dc.DeleteRecord(1);
             s.Next = 9;
             dc.AppendRecord();
         },
         "2 5 6"},
        {"loaded anew",
         [](TcxDataController& dc, THandleSource& s) {
             s.Handles = {20, 1, 6};
             dc.ResetData();
         },
         "0 2"},
    };
    auto filter = [](TFixture& f) {
        TcxDataFilterCriteria* criteria = f.DC.GetFilter();
        criteria->BeginUpdate();
        criteria->Clear();
        criteria->AddItem(criteria->GetRoot(), f.Columns[0].get(), ckGreater, Variant(5), "");
        criteria->SetActive(true);
        criteria->EndUpdate();
    };
    for (bool inPlace : {false, true}) {
        TFixture f;
        THandleSource plain({7, 3, 7, 0, 12, 3, -5});
        TInPlaceHandleSource kept({7, 3, 7, 0, 12, 3, -5});
        THandleSource& source = inPlace ? kept : plain;
        f.DC.SetCustomDataSource(&source);
        for (const auto& step : steps) {
            step.Step(f.DC, source);
            f.DC.GetFilter()->SetActive(false);
            filter(f);
            EXPECT_EQ(f.Rows(), step.Rows) << step.Name << (inPlace ? " in place" : "");
        }
        f.DC.SetCustomDataSource(nullptr);
    }
}

// Counts its records; each record's handle is its index plus Shift (0: the
// handles are the indexes) and its value is its handle. Asked for the
// value of handle ReloadOn, it gives its records new handles and has the
// controller load them anew, in the middle of a run.
class TReloadingSource : public TcxCustomDataSource {
public:
    Variant GetValue(THandle AHandle, int) override
    {
        Asked.push_back(AHandle);
        if (AHandle == ReloadOn && Controller) {
            ReloadOn = -1;
            Shift = NewShift;
            Controller->ResetData();
        }
        return Variant(static_cast<int>(AHandle));
    }
    int GetRecordCount() override { return Count; }
    THandle GetRecordHandle(int AIndex) override { return AIndex + Shift; }
    int Count = 600;
    THandle Shift = 0, NewShift = 0, ReloadOn = -1;
    TcxDataController* Controller = nullptr;
    std::vector<THandle> Asked;
};

// A run of records reads each record's handle as the record holds it when
// its value is asked: where the handles are the indexes and where they are
// not, when the source loads its records anew with other handles (or the
// indexes again) part way through a block of the run, and for a record past
// the last, which is refused as one value at a time is.
TEST(DataProvider, ARunAsksEachRecordByTheHandleItHoldsWhenAsked)
{
    struct {
        const char* Name;
        TcxCustomDataSource::THandle Shift, NewShift;
        int ReloadAt;   // the record whose value makes the source load anew; -1: none
    } cases[] = {
        {"indexes", 0, 0, -1},
        {"kept handles", 5000, 5000, -1},
        {"indexes, then others", 0, 1000, 300},
        {"others, then indexes", 1000, 0, 255},
        {"indexes, loaded anew alike", 0, 0, 256},
        {"indexes, the last record loads anew", 0, 7, 599},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFixture f;
        TReloadingSource source;
        source.Shift = c.Shift;
        source.NewShift = c.NewShift;
        f.DC.SetCustomDataSource(&source);
        source.Controller = &f.DC;
        if (c.ReloadAt >= 0) source.ReloadOn = c.ReloadAt + c.Shift;
        std::vector<intptr_t> records(600);
        for (size_t r = 0; r < records.size(); ++r) records[r] = static_cast<intptr_t>(r);
        std::vector<double> numbers(records.size());
        size_t read = 0;
        Variant other;
        f.DC.GetProvider()->GetNumbers(f.DC.GetItemField(0), records.data(), records.size(), numbers.data(), read,
                                       other);
        ASSERT_EQ(read, records.size());
        ASSERT_EQ(source.Asked.size(), records.size());
        for (size_t r = 0; r < records.size(); ++r) {
            const auto expected = static_cast<TcxCustomDataSource::THandle>(r) +
                                     (c.ReloadAt >= 0 && r > static_cast<size_t>(c.ReloadAt) ? c.NewShift : c.Shift);
            EXPECT_EQ(source.Asked[r], expected) << "record " << r;
            EXPECT_EQ(numbers[r], static_cast<double>(expected)) << "record " << r;
        }
        // A record past the last stops the run there, as asking for its value
        // alone does.
        source.Asked.clear();
        records = {0, 1, 600, 2};
        const std::string alone = cxdctest::ErrorOf([&] { f.DC.GetProvider()->GetValue(600, f.DC.GetItemField(0)); });
        const std::string run = cxdctest::ErrorOf([&] {
            f.DC.GetProvider()->GetNumbers(f.DC.GetItemField(0), records.data(), records.size(), numbers.data(), read,
                                           other);
        });
        EXPECT_NE(alone, "no error");
        EXPECT_EQ(run, alone);
        EXPECT_EQ(read, 2u);
        EXPECT_EQ(source.Asked.size(), 2u);
        source.Controller = nullptr;
        f.DC.SetCustomDataSource(nullptr);
    }
}

}  // namespace
