#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxVariants.h"

namespace {

using cxdctest::TFixture;

TcxValueTypeClass IntType() { return cxValueTypeClass<TcxIntegerValueType>(); }
TcxValueTypeClass StrType() { return cxValueTypeClass<TcxStringValueType>(); }

TcxValueDef* DefOf(TFixture& F, int AItem) { return F.DC.GetItemField(AItem)->GetDefinition(); }

// Strata of three boreholes: borehole, layer name, depth.
TFixture& Strata(TFixture& F)
{
    F.Fill({{Variant("ZK2"), Variant("粉土"), 3},
            {Variant("ZK1"), Variant("粉质黏土"), 5},
            {Variant("ZK2"), Variant("砂岩"), 9},
            {Variant("ZK1"), Variant("粉土"), 2},
            {Variant("ZK3"), Null(), 4},
            {Variant("zk1"), Variant("粉土"), 7}});
    return F;
}

// The key locate object answers the first record whose key fields all equal
// the values read into its probe; a missing value is null and finds a null.
TEST(KeyLocateObject, FindsTheFirstRecordWithTheKeyValues)
{
    TFixture f({StrType(), StrType(), IntType()});
    Strata(f);
    struct TCase {
        const char* Name;
        Variant Hole, Layer;
        bool SetLayer;
        int Record;
    };
    const TCase cases[] = {
        {"both keys", Variant("ZK1"), Variant("粉土"), true, 3},
        {"first of two with the key", Variant("ZK2"), Variant("砂岩"), true, 2},
        {"text compares with case", Variant("ZK1"), Variant("粉土"), true, 3},
        {"a null layer", Variant("ZK3"), Null(), true, 4},
        {"an unset layer reads as null", Variant("ZK3"), Variant(), false, 4},
        {"no such pair", Variant("ZK3"), Variant("粉土"), true, -1},
        {"no such hole", Variant("ZK9"), Variant("粉土"), true, -1},
    };
    TcxDataStorage* storage = f.DC.GetStorage();
    const int firstFree = storage->NewInternalRecord();
    storage->FreeRecordBuffer(firstFree);
    for (const TCase& c : cases) {
        TcxDataControllerKeyLocateObject locate(&f.DC);
        locate.KeyFields = {f.DC.GetItemField(0), f.DC.GetItemField(1)};
        EXPECT_EQ(locate.FindRecordIndex(), -1) << c.Name << ": no probe yet";
        TcxValueDefUnboundReader reader;
        reader.SetValue(DefOf(f, 0), c.Hole);
        if (c.SetLayer) reader.SetValue(DefOf(f, 1), c.Layer);
        locate.ReadValues(&reader);
        EXPECT_LT(locate.GetProbeRecord(), 0) << c.Name;
        EXPECT_EQ(locate.FindRecordIndex(), c.Record) << c.Name;
    }
    // Probes are internal records: none is left behind, and the records are untouched.
    EXPECT_EQ(f.DC.GetRecordCount(), 6);
    EXPECT_EQ(storage->NewInternalRecord(), firstFree);
}

// A case-insensitive controller finds "zk1" by "ZK1"; the probe is read
// again in place when the values change.
TEST(KeyLocateObject, ComparesAsTheControllerDoesAndReadsAgainInPlace)
{
    TFixture f({StrType(), StrType(), IntType()});
    Strata(f);
    TcxDataControllerKeyLocateObject locate(&f.DC);
    locate.KeyFields = {f.DC.GetItemField(0), f.DC.GetItemField(2)};
    TcxValueDefUnboundReader reader;
    reader.SetValue(DefOf(f, 0), Variant("ZK1"));
    reader.SetValue(DefOf(f, 2), Variant(7));
    locate.ReadValues(&reader);
    const int probe = locate.GetProbeRecord();
    EXPECT_EQ(locate.FindRecordIndex(), -1);
    f.DC.SetOptions(f.DC.GetOptions() + dcoCaseInsensitive);
    EXPECT_EQ(locate.FindRecordIndex(), 5);
    reader.SetValue(DefOf(f, 2), Variant(2));
    locate.ReadValues(&reader);
    EXPECT_EQ(locate.GetProbeRecord(), probe);
    EXPECT_EQ(locate.FindRecordIndex(), 3);
    // Truncated values read as null from then on.
    reader.Truncate(1);
    EXPECT_EQ(reader.DefinitionCount(), 2);
    locate.ReadValues(&reader);
    EXPECT_EQ(locate.FindRecordIndex(), -1);
    reader.ClearValues();
    EXPECT_TRUE(VarIsNull(reader.ValueFor(DefOf(f, 0))));
}

// The storage dropping its internal records takes the probe with it: the
// object answers -1 until it reads again, and never reads a freed record.
// An object that outlives its controller is harmless.
TEST(KeyLocateObject, AProbeLostWithTheInternalRecordsIsMadeAgain)
{
    auto f = std::make_unique<TFixture>(std::vector<TcxValueTypeClass>{StrType(), StrType(), IntType()});
    Strata(*f);
    TcxDataControllerKeyLocateObject locate(&f->DC);
    locate.KeyFields = {f->DC.GetItemField(2)};
    TcxValueDefUnboundReader reader;
    reader.SetValue(DefOf(*f, 2), Variant(9));
    locate.ReadValues(&reader);
    EXPECT_EQ(locate.FindRecordIndex(), 2);
    f->DC.GetStorage()->DropInternalRecords();
    EXPECT_EQ(locate.GetProbeRecord(), 0);
    EXPECT_EQ(locate.FindRecordIndex(), -1);
    locate.ReadValues(&reader);
    EXPECT_EQ(locate.FindRecordIndex(), 2);
    f.reset();
    EXPECT_EQ(locate.GetController(), nullptr);
    EXPECT_EQ(locate.FindRecordIndex(), -1);
}

// The record reader copies another record, values and stored texts, into a probe.
TEST(ValueDefRecordReader, AProbeFilledFromARecordFindsThatRecordsTwin)
{
    TFixture f({StrType(), StrType(), IntType()});
    Strata(f);
    f.DC.ChangeTextStored(1, true);
    f.DC.SetDisplayText(1, 1, "粉质黏土");
    TcxDataControllerKeyLocateObject locate(&f.DC);
    locate.KeyFields = {f.DC.GetItemField(0), f.DC.GetItemField(1), f.DC.GetItemField(2)};
    TcxValueDefRecordReader reader(&f.DC, 4);
    locate.ReadValues(&reader);
    EXPECT_EQ(locate.FindRecordIndex(), 4);
    TcxValueDefRecordReader second(&f.DC, 1);
    locate.ReadValues(&second);
    EXPECT_EQ(locate.FindRecordIndex(), 1);
    EXPECT_EQ(f.DC.GetStorage()->RecordText(locate.GetProbeRecord(), DefOf(f, 1)), "粉质黏土");
    EXPECT_EQ(VarToStr(f.DC.GetStorage()->RecordValue(locate.GetProbeRecord(), DefOf(f, 0))), "ZK1");
}

// The group locate object finds a record of the group with the probe's
// grouping values down to its level, whichever direction each level sorts.
TEST(GroupLocateObject, FindsARecordOfTheGroupAtEachLevel)
{
    TFixture f({StrType(), StrType(), IntType()});
    Strata(f);
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    f.DC.GetGroups()->ChangeGrouping(1, 1);
    f.DC.ChangeSorting(1, soDescending);
    TcxDataControllerGroupLocateObject locate(&f.DC);
    ASSERT_EQ(locate.GetGroupFields().size(), 2u);
    EXPECT_TRUE(locate.IsBinarySearch());
    struct TCase {
        Variant Hole, Layer;
        int Level;
        bool Found;
    };
    const TCase cases[] = {
        {Variant("ZK2"), Variant("砂岩"), 1, true},   {Variant("ZK1"), Variant("粉土"), 1, true},
        {Variant("ZK1"), Variant("粉质黏土"), 1, true}, {Variant("ZK3"), Null(), 1, true},
        {Variant("ZK2"), Variant("无"), 1, false},    {Variant("ZK2"), Variant("无"), 0, true},
        {Variant("ZK4"), Variant("粉土"), 0, false},  {Variant("zk1"), Variant("粉土"), 1, true},
    };
    for (const TCase& c : cases) {
        const std::string name = VarToStr(c.Hole) + "/" + VarToStrDef(c.Layer, "null") + " level " +
                                 std::to_string(c.Level);
        locate.SetLocateLevel(c.Level);
        TcxValueDefUnboundReader reader;
        reader.SetValue(DefOf(f, 0), c.Hole);
        reader.SetValue(DefOf(f, 1), c.Layer);
        locate.ReadValues(&reader);
        const int record = locate.FindRecordIndex();
        ASSERT_EQ(record >= 0, c.Found) << name;
        if (!c.Found) continue;
        EXPECT_TRUE(SameVariants(f.DC.GetValue(record, 0), c.Hole)) << name;
        if (c.Level == 1) {
            EXPECT_TRUE(SameVariants(f.DC.GetValue(record, 1), c.Layer)) << name;
        }
    }
}

// Groups sorted by display text are not in value order: the object searches
// every record and compares values.
TEST(GroupLocateObject, GroupsSortedByTextAreSearchedByValue)
{
    TFixture f({IntType()});
    f.Fill({{10}, {9}, {100}, {9}, {2}});
    f.DC.SetOptions(f.DC.GetOptions() + dcoSortByDisplayText);
    f.DC.GetGroups()->ChangeGrouping(0, 0);
    TcxDataControllerGroupLocateObject locate(&f.DC);
    EXPECT_FALSE(locate.IsBinarySearch());
    for (int value : {10, 9, 100, 2, 3}) {
        TcxValueDefUnboundReader reader;
        reader.SetValue(DefOf(f, 0), Variant(value));
        locate.ReadValues(&reader);
        const int record = locate.FindRecordIndex();
        if (value == 3) {
            EXPECT_EQ(record, -1);
            continue;
        }
        ASSERT_GE(record, 0) << value;
        EXPECT_EQ(f.V(record), value);
    }
    EXPECT_FALSE(f.DC.SortByDisplayTextOff);
}

}  // namespace
