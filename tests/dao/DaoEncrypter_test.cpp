// A table with an encrypter: text, memo and blob values are stored as the
// encrypter encodes them and read back decoded; the rest pass unchanged.

#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "tests/dao/DaoFixture.h"

using namespace daotest;

namespace {

// Stores every byte as two hexadecimal digits.
class THexEncrypter : public TComponent {
public:
    using TComponent::TComponent;
    String GetEncoded() const { return FEncoded; }
    void SetEncoded(const String& Value)
    {
        // Both setters store their own side as given and rebuild the other from it, so the two
        // texts always describe the last value set, whichever way it came in.
        FEncoded = Value;
        FDecoded.clear();
        // Two digits make one byte, so "01FF" becomes the bytes 1 and 255. A last digit without a
        // partner is ignored, and a pair that does not start with a hexadecimal digit makes
        // std::stoi throw.
        for (size_t i = 0; i + 1 < Value.size(); i += 2)
            FDecoded += static_cast<char>(std::stoi(Value.substr(i, 2), nullptr, 16));
    }
    String GetDecoded() const { return FDecoded; }
    void SetDecoded(const String& Value)
    {
        FDecoded = Value;
        FEncoded.clear();
        // The loop variable is unsigned so that a byte such as 0xFF formats as "FF"; as a negative
        // char it would widen to a negative int and give more than two digits.
        for (unsigned char c : Value) FEncoded += Format("%.2X", {static_cast<int>(c)});
    }

private:
    String FEncoded, FDecoded;
};

// Has the right class shape but publishes nothing.
class TSilentEncrypter : public THexEncrypter {
public:
    using THexEncrypter::THexEncrypter;
};

// The initialiser runs the registrations once, before any test body starts.
const bool Published = [] {
    auto isHex = [](const TObject& O) {
        // A cast to the base class also succeeds for the silent subclass, so that one has to be
        // ruled out by name.
        return dynamic_cast<const THexEncrypter*>(&O) && !dynamic_cast<const TSilentEncrypter*>(&O);
    };
    // The accessors can use static_cast because isHex has already limited the property to this
    // class.
    RegisterStrProp(
        "EncodedString", isHex, [](TObject& O) { return static_cast<THexEncrypter&>(O).GetEncoded(); },
        [](TObject& O, const String& V) { static_cast<THexEncrypter&>(O).SetEncoded(V); });
    RegisterStrProp(
        "DecodedString", isHex, [](TObject& O) { return static_cast<THexEncrypter&>(O).GetDecoded(); },
        [](TObject& O, const String& V) { static_cast<THexEncrypter&>(O).SetDecoded(V); });
    return true;
}();

class DaoEncrypterTest : public DaoFixture {
protected:
    void SetUp() override
    {
        DaoFixture::SetUp();
        Connect();
    }

    // Posts one record through T with a name, a note, bytes and a number.
    static void AddOne(TDaoTable* T)
    {
        T->Append();
        T->FieldByName("Name")->SetAsString("地形");
        T->FieldByName("Note")->SetAsString("备注");
        T->FieldByName("Elev")->SetAsFloat(12.5);
        std::unique_ptr<TStream> s(T->CreateBlobStream(T->FieldByName("Data"), bmWrite));
        s->Write("\x01\xff", 2);
        // The stream is destroyed before Post, so it is finished with the field by the time the
        // record is saved.
        s.reset();
        T->Post();
    }

    static String Blob(TDaoTable* T)
    {
        std::unique_ptr<TStream> s(T->CreateBlobStream(T->FieldByName("Data"), bmRead));
        // The string is sized from the stream rather than from a terminator, so zero bytes in the
        // data would be kept.
        String out(static_cast<size_t>(s->GetSize()), '\0');
        s->Read(out.data(), static_cast<int>(out.size()));
        return out;
    }
};

TEST_F(DaoEncrypterTest, TextsMemosAndBlobsAreStoredEncodedAndReadDecoded)
{
    ASSERT_TRUE(Published);
    auto* hex = new THexEncrypter(owner.get());
    TDaoTable* t = NewTable("tableK", "Kinds");
    t->SetCacheMemos(true);
    t->SetEncrypter(hex);
    t->Open();
    AddOne(t);

    // A second table on the same records, with no encrypter, shows what was really stored.
    TDaoTable* raw = NewTable("tableRaw", "Kinds");
    raw->SetCacheMemos(true);
    raw->Open();
    // Each character takes three bytes in UTF-8, so two of them become twelve digits.
    EXPECT_EQ(raw->FieldByName("Name")->GetAsString(), "E59CB0E5BDA2");
    EXPECT_EQ(raw->FieldByName("Note")->GetAsString(), "E5A487E6B3A8");
    EXPECT_EQ(Blob(raw), "01FF");
    EXPECT_DOUBLE_EQ(raw->FieldByName("Elev")->GetAsFloat(), 12.5);   // numbers pass unchanged

    // Opening again makes the checks below read the stored record instead of what was just posted.
    t->Close();
    t->Open();
    EXPECT_EQ(t->FieldByName("Name")->GetAsString(), "地形");
    EXPECT_EQ(t->FieldByName("Note")->GetAsString(), "备注");
    EXPECT_EQ(Blob(t), String("\x01\xff", 2));
    EXPECT_DOUBLE_EQ(t->FieldByName("Elev")->GetAsFloat(), 12.5);
}

TEST_F(DaoEncrypterTest, AComponentThatPublishesNeitherTextChangesNothing)
{
    auto* silent = new TSilentEncrypter(owner.get());
    TDaoTable* t = NewTable("tableK", "Kinds");
    t->SetEncrypter(silent);
    t->Open();
    AddOne(t);
    TDaoTable* raw = NewTable("tableRaw", "Kinds");
    raw->Open();
    EXPECT_EQ(raw->FieldByName("Name")->GetAsString(), "地形");
    EXPECT_EQ(Blob(raw), String("\x01\xff", 2));
}

TEST_F(DaoEncrypterTest, AnEncrypterThatGoesClosesTheTableAndIsForgotten)
{
    auto* hex = new THexEncrypter(owner.get());
    TDaoTable* t = NewTable("tableK", "Kinds");
    t->Open();
    t->SetEncrypter(hex);   // an open table opens again with it
    EXPECT_TRUE(t->GetActive());
    AddOne(t);
    // Deleting the component early is fine although it has an owner, since a destroyed component
    // removes itself from its owner's list.
    delete hex;
    EXPECT_FALSE(t->GetActive());
    EXPECT_EQ(t->GetEncrypter(), nullptr);
    t->Open();
    // The record was posted while the encrypter was set, so without it the digits appear
    // undecoded.
    EXPECT_EQ(t->FieldByName("Name")->GetAsString(), "E59CB0E5BDA2");
}

}  // namespace
