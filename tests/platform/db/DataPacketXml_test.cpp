// Reading the client dataset's XML data packet from damaged bytes: every
// damaged packet is refused with the project's own error and leaves the
// dataset as it was, or is read whole.

#include <gtest/gtest.h>

#include <exception>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/DbFixtures.h"
#include "tests/support/Mutations.h"

using namespace dbtest;

namespace {

// A packet with a field of every kind and rows holding values and nulls.
std::string SamplePacket()
{
    TClientDataSet ds(nullptr);
    AddEveryType(ds.GetFieldDefs(), 12);
    ds.CreateDataSet();
    for (int i = 0; i < 3; ++i) {
        ds.Append();
        ds.FieldByName("S")->SetAsString(i == 1 ? "钻孔 ZK1" : "a&b<c>");
        ds.FieldByName("I")->SetAsInteger(-2147483647 + i);
        ds.FieldByName("SI")->SetAsInteger(-32768 + i);
        ds.FieldByName("W")->SetAsInteger(65535 - i);
        ds.FieldByName("B")->SetAsBoolean(i % 2 == 0);
        ds.FieldByName("F")->SetAsFloat(0.1 * i);
        if (i != 2) ds.FieldByName("C")->SetAsFloat(1234.5678);
        ds.FieldByName("D")->SetAsDateTime(EncodeDate(2020, 12, 31));
        ds.FieldByName("T")->SetAsDateTime(EncodeTime(13, 5, 9, 250));
        ds.FieldByName("DT")->SetAsDateTime(EncodeDate(2021, 1, 1) + EncodeTime(0, 0, 1, 0));
        ds.FieldByName("M")->SetAsString("第一行\r\n第二行");
        ds.FieldByName("BL")->SetAsString(std::string("\0\x01\xfe\xff", 4));
        ds.Post();
    }
    return ds.GetXMLData();
}

}  // namespace

TEST(DataPacketXml, DamagedPacketsAreRefusedCleanlyOrReadWhole)
{
    const std::string sample = SamplePacket();
    TClientDataSet ds(nullptr);
    ds.SetXMLData(sample);
    int refused = 0;
    for (const testsupport::Mutation& m : testsupport::Mutations(sample, 20261212, 400, 400)) {
        SCOPED_TRACE(m.what);
        const std::string before = ds.GetXMLData();
        const std::string& damaged = m.bytes;
        try {
            ds.SetXMLData(damaged);
            // Read whole: what was read writes a packet that reads back the same.
            EXPECT_TRUE(ds.GetActive());
            TClientDataSet copy(nullptr);
            copy.SetXMLData(ds.GetXMLData());
            EXPECT_EQ(ds.GetXMLData(), copy.GetXMLData());
        } catch (const Exception& e) {
            ++refused;
            EXPECT_FALSE(e.Message.empty());
            EXPECT_TRUE(ds.GetActive());
            EXPECT_EQ(before, ds.GetXMLData()) << e.ClassName() << ": " << e.Message;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not the project's error: " << e.what();
        }
        if (ds.GetXMLData() != sample) ds.SetXMLData(sample);
    }
    // The damage is real: most packets are refused.
    EXPECT_GT(refused, 100);
}
