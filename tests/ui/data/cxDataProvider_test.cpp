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

}  // namespace
