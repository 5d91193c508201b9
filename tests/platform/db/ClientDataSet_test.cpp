// The client dataset's XML data packet: the bytes written, a file written and
// read back field for field, and bad packets refused without harm.

#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/db/DbFixtures.h"
#include "tests/support/TestSupport.h"

using namespace dbtest;

// Moves datasets through the XML data packet in both directions and compares exact bytes, field
// values and errors. Field definitions come first, CreateDataSet then opens an empty dataset,
// records are added, and the packet is taken as text or saved to a file. Loading takes the
// structure from the packet itself, so it needs neither step. The failure tests look at the
// dataset or the file after the error, as neither may change. The last two tests cover closing,
// emptying and fields that were created before loading.
TEST(ClientDataSetXml, WritesThePacketLayout)
{
    TClientDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("Length", ftInteger);
    ds.GetFieldDefs()->Add("N1", ftFloat);
    ds.GetFieldDefs()->Add("Name", ftString, 8, true);
    ds.CreateDataSet();
    // The name holds all five characters that XML reserves, so each has to come out as its entity.
    ds.AppendRecord({Variant(1), Variant(1.05), Variant("a<\"&'>b")});
    // A null is written by leaving its attribute out, so this row has no N1. The line break must
    // become character references, because an XML reader turns a raw one inside an attribute into
    // blanks.
    ds.AppendRecord({Variant(2), Null(), Variant("x\r\ny")});
    EXPECT_EQ(ds.GetXMLData(),
              "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"Length\" fieldtype=\"i4\"/>"
              "<FIELD attrname=\"N1\" fieldtype=\"r8\"/>"
              "<FIELD attrname=\"Name\" fieldtype=\"string\" required=\"true\" WIDTH=\"8\"/>"
              "</FIELDS><PARAMS/></METADATA><ROWDATA>"
              "<ROW Length=\"1\" N1=\"1.05\" Name=\"a&lt;&quot;&amp;&apos;&gt;b\"/>"
              "<ROW Length=\"2\" Name=\"x&#13;&#10;y\"/>"
              "</ROWDATA></DATAPACKET>");
}

TEST(ClientDataSetXml, FileReadsBackFieldForField)
{
    testsupport::TempDir dir;
    std::string file = dir.File("all.xml");
    // Has a date, a time and milliseconds, so the date field and the time field can each be seen
    // to drop the other half.
    const TDateTime when = EncodeDate(2020, 12, 31) + EncodeTime(13, 5, 9, 250);
    {
        // The writing dataset is gone before the file is read, so whatever the second one holds
        // came from the file.
        TClientDataSet ds(nullptr);
        TFieldDefs* d = ds.GetFieldDefs();
        // The 12 is the size of the text field S, which is also the first definition and so the
        // one made required below.
        AddEveryType(d, 12);
        d->Items(0)->SetRequired(true);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName("S")->SetAsString("钻孔 ZK1");
        // The integers sit at or next to the ends of their ranges: one above the lowest 32-bit
        // value, the lowest signed and the highest unsigned 16-bit value.
        ds.FieldByName("I")->SetAsInteger(-2147483647);
        ds.FieldByName("SI")->SetAsInteger(-32768);
        ds.FieldByName("W")->SetAsInteger(65535);
        ds.FieldByName("B")->SetAsBoolean(true);
        // The sum is 0.30000000000000004 as a double. Written with 15 digits it would come back as
        // 0.3 and fail the exact comparison.
        ds.FieldByName("F")->SetAsFloat(0.1 + 0.2);
        ds.FieldByName("C")->SetAsFloat(1234.5678);
        ds.FieldByName("D")->SetAsDateTime(when);
        ds.FieldByName("T")->SetAsDateTime(when);
        ds.FieldByName("DT")->SetAsDateTime(when);
        ds.FieldByName("M")->SetAsString("第一行\r\n第二行");
        // The length is given because the first byte is zero, and a string built from the literal
        // alone would end there.
        ds.FieldByName("BL")->SetAsString(std::string("\0\x01\xfe\xff", 4));
        ds.Post();
        // The second record sets only S and B. The remaining fields stay null, except AI, which
        // numbers itself.
        ds.Append();
        ds.FieldByName("S")->SetAsString("");   // an empty text is a value, not null
        ds.FieldByName("B")->SetAsBoolean(false);
        ds.Post();
        ds.SaveToFile(file);
    }
    TClientDataSet back(nullptr);
    back.LoadFromFile(file);
    ASSERT_TRUE(back.GetActive());
    ASSERT_EQ(back.GetRecordCount(), 2);
    EXPECT_EQ(back.GetFieldDefs()->Find("S")->Size, 12);
    EXPECT_TRUE(back.GetFieldDefs()->Find("S")->GetRequired());
    EXPECT_EQ(back.FieldByName("C")->GetDataType(), ftCurrency);
    EXPECT_EQ(back.FieldByName("AI")->GetDataType(), ftAutoInc);
    back.First();
    EXPECT_EQ(back.FieldByName("S")->GetAsString(), "钻孔 ZK1");
    EXPECT_EQ(back.FieldByName("I")->GetAsInteger(), -2147483647);
    EXPECT_EQ(back.FieldByName("SI")->GetAsInteger(), -32768);
    EXPECT_EQ(back.FieldByName("W")->GetAsInteger(), 65535);
    EXPECT_EQ(back.FieldByName("AI")->GetAsInteger(), 1);
    EXPECT_TRUE(back.FieldByName("B")->GetAsBoolean());
    EXPECT_EQ(back.FieldByName("F")->GetAsFloat(), 0.1 + 0.2);   // every bit of the double
    EXPECT_EQ(back.FieldByName("C")->GetAsFloat(), 1234.5678);
    EXPECT_EQ(back.FieldByName("D")->GetAsDateTime(), EncodeDate(2020, 12, 31));
    // The time is the fraction of a day left from a larger number, so it is compared with a small
    // tolerance; the whole day above can be exact.
    EXPECT_DOUBLE_EQ(back.FieldByName("T")->GetAsDateTime(), EncodeTime(13, 5, 9, 250));
    EXPECT_DOUBLE_EQ(back.FieldByName("DT")->GetAsDateTime(), when);
    EXPECT_EQ(back.FieldByName("M")->GetAsString(), "第一行\r\n第二行");
    EXPECT_EQ(back.FieldByName("BL")->GetAsString(), std::string("\0\x01\xfe\xff", 4));
    back.Next();
    // An empty text is written as an empty attribute and a null as none at all, and reading must
    // keep the two apart. The same goes for False and null in B below.
    EXPECT_FALSE(back.FieldByName("S")->IsNull());
    EXPECT_EQ(back.FieldByName("S")->GetAsString(), "");
    EXPECT_TRUE(back.FieldByName("I")->IsNull());
    EXPECT_TRUE(back.FieldByName("DT")->IsNull());
    EXPECT_FALSE(back.FieldByName("B")->GetAsBoolean());
    EXPECT_FALSE(back.FieldByName("B")->IsNull());
    EXPECT_EQ(back.FieldByName("AI")->GetAsInteger(), 2);

    // Texts are stored in the system code page: 钻 is D7 EA in GBK.
    std::string bytes = testsupport::ReadFileBytes(file);
    EXPECT_NE(bytes.find("S=\"\xD7\xEA\xBF\xD7 ZK1\""), std::string::npos);
    // The milliseconds follow the seconds with no separator: 9 seconds and 250 milliseconds give
    // "09250".
    EXPECT_NE(bytes.find("D=\"20201231\" T=\"13:05:09250\" DT=\"20201231T13:05:09250\""), std::string::npos);
    EXPECT_NE(bytes.find("B=\"TRUE\""), std::string::npos);
    EXPECT_NE(bytes.find("BL=\"AAH+/w==\""), std::string::npos);
}

TEST(ClientDataSetXml, ReadsACorrectionTable)
{
    // The shape of the penetration-test correction tables: the length first,
    // factors addressed by position.
    const std::string packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"Length\" fieldtype=\"i4\"/><FIELD attrname=\"N1\" fieldtype=\"r8\"/>"
        "<FIELD attrname=\"N3\" fieldtype=\"r8\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW Length=\"1\" N1=\"1\" N3=\"1\"/><ROW Length=\"2\" N1=\"0.96\" N3=\"0.94\"/>"
        "<ROW N3=\"0.9\" Length=\"4\"/></ROWDATA></DATAPACKET>\r\n";
    TClientDataSet ds(nullptr);
    // Loading opens the dataset by itself, and the line break after the closing tag is accepted.
    ds.SetXMLData(packet);
    EXPECT_EQ(ds.GetFieldCount(), 3);
    // Positions follow the order in FIELDS, not the order of attributes in a row. The last row
    // names N3 before Length, yet N3 is still field 2.
    EXPECT_EQ(ds.Fields(0)->GetFieldName(), "Length");
    std::vector<std::string> rows;
    for (ds.First(); !ds.GetEOF(); ds.Next())
        rows.push_back(ds.FieldByName("Length")->GetAsString() + ":" + ds.Fields(1)->GetAsString() + ":" +
                       ds.Fields(2)->GetAsString());
    // The last row has no N1, so the field is null and reads as an empty text between the two
    // colons.
    EXPECT_EQ(rows, (std::vector<std::string>{"1:1:1", "2:0.96:0.94", "4::0.9"}));
}

TEST(ClientDataSetXml, BadPacketsAreRefusedAndTheDatasetStaysAsItWas)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 2);
    // Leaves the cursor on the second record. A refusal that reloaded or rewound the dataset would
    // then show ID 1 instead of 2.
    ds.Next();
    // message is only the beginning of the expected text; name labels the case when a check fails.
    // "1x" must not be read as 1, and "20201341" has the right length but names a thirteenth
    // month.
    struct {
        const char* name;
        std::string packet;
        const char* message;
    } cases[] = {
        {"not XML", "<DATAPACKET", "Invalid data packet: not well-formed XML"},
        {"other root", "<ROOT/>", "Invalid data packet: no DATAPACKET element"},
        {"no fields", "<DATAPACKET><METADATA><FIELDS/></METADATA></DATAPACKET>", "Invalid data packet: no fields"},
        {"unknown type",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"blob.x\"/></FIELDS></METADATA></DATAPACKET>",
         "Invalid data packet: field 'A' has the unknown type \"blob.x\""},
        {"bad number",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW A=\"1x\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: \"1x\" is not a valid value for field 'A'"},
        {"bad date",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"date\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW A=\"20201341\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: \"20201341\" is not a valid value for field 'A'"},
        {"change log",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW RowState=\"2\" A=\"1\"/></ROWDATA></DATAPACKET>",
         "Invalid data packet: rows with a change log cannot be read"},
    };
    // The same dataset serves all cases, so damage from one refusal would also show in those after
    // it.
    for (const auto& c : cases) {
        const Thrown got = WhatThrew([&] { ds.SetXMLData(c.packet); });
        EXPECT_EQ(got.Class, testsupport::ClassOf<EDatabaseError>()) << c.name;
        // Compares only as many characters as the expected text has, which lets a message go on
        // with further detail.
        EXPECT_EQ(got.Message.substr(0, std::string(c.message).size()), c.message) << c.name;
        EXPECT_TRUE(ds.GetActive()) << c.name;
        EXPECT_EQ(ds.GetRecordCount(), 2) << c.name;
        EXPECT_EQ(ds.FieldByName("ID")->GetAsInteger(), 2) << c.name;
    }
}

TEST(ClientDataSetXml, FailedSaveLeavesTheOldFile)
{
    testsupport::TempDir dir;
    std::string file = dir.File("t.xml");
    testsupport::WriteFileBytes(file, "old");
    TClientDataSet ds(nullptr);
    MakePeople(ds, 1);
    // The edit is left open on purpose, so that saving has to post it first.
    ds.Edit();
    ds.FieldByName("Name")->SetAsString("😀");   // no GBK form
    EXPECT_EQ(WhatThrew([&] { ds.SaveToFile(file); }),
              testsupport::Threw<EConvertError>("Cannot convert \"😀\" to the system code page GBK: the character "
                                                "\"😀\" (U+1F600) has no GBK encoding (character 1)"));
    // The text must be converted before the old file is touched, or a character without a GBK form
    // would leave an empty or partial file.
    EXPECT_EQ(testsupport::ReadFileBytes(file), "old");
    EXPECT_EQ(ds.GetState(), dsBrowse);   // the edit was posted before writing
    const std::string missing = dir.File("missing.xml");
    EXPECT_EQ(WhatThrew([&] { ds.LoadFromFile(missing); }),
              testsupport::Threw<EFOpenError>("Cannot open file \"" + missing + "\". No such file or directory"));
    // A file that cannot be opened must not cost the dataset the record it already holds.
    EXPECT_EQ(ds.GetRecordCount(), 1);
}

TEST(ClientDataSetXml, UtfEightPacketsAreReadAsDeclared)
{
    TClientDataSet ds(nullptr);
    // Packets that declare no encoding are in the system code page, so the declaration has to be
    // honoured here. Even the attribute name is outside ASCII, so names need the same decoding as
    // values.
    ds.SetXMLData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET><METADATA><FIELDS>"
                  "<FIELD attrname=\"名称\" fieldtype=\"string\" WIDTH=\"10\"/></FIELDS></METADATA>"
                  "<ROWDATA><ROW 名称=\"地形点\"/></ROWDATA></DATAPACKET>");
    EXPECT_EQ(ds.FieldByName("名称")->GetAsString(), "地形点");
}

TEST(ClientDataSetBehaviour, ClosingDropsTheRecordsAndEmptyDataSetKeepsTheStructure)
{
    TClientDataSet ds(nullptr);
    MakePeople(ds, 3);
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.GetFieldCount(), 3);
    // The dataset is still open after being emptied, so a record can be added at once. One value
    // is given for three fields.
    ds.AppendRecord({Variant(1)});
    EXPECT_EQ(ds.GetRecordCount(), 1);
    ds.Close();
    // Closing lost the records, and with neither a packet nor a provider there is nothing to open
    // from. CreateDataSet below still works, as the field definitions remain.
    EXPECT_EQ(WhatThrew([&] { ds.Open(); }), DbError("cds: Missing data provider or data packet"));
    ds.CreateDataSet();
    EXPECT_EQ(ds.GetRecordCount(), 0);
}

TEST(ClientDataSetBehaviour, PersistentFieldsMustMatchTheLoadedPacket)
{
    TClientDataSet source(nullptr);
    MakePeople(source, 1);
    std::string packet = source.GetXMLData();
    TClientDataSet ds(nullptr);
    ds.SetName("t");
    // The field exists before any data is loaded and says ID is a text, while the packet declares
    // an integer.
    auto* f = new TStringField(nullptr);
    f->SetFieldName("ID");
    f->SetDataSet(&ds);
    EXPECT_EQ(WhatThrew([&] { ds.SetXMLData(packet); }),
              DbError("t: Type mismatch for field 'ID', expecting: String actual: Integer"));
    // The dataset was closed before the refused load and must not be left half open.
    EXPECT_FALSE(ds.GetActive());
}
