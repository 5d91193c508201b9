// Text properties published by name and reached through TObject only.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

class TKeyHolder : public TComponent {
public:
    using TComponent::TComponent;
    String GetKey() const { return FKey; }
    void SetKey(const String& Value) { FKey = Value; }

private:
    String FKey;
};

class TLoudKeyHolder : public TKeyHolder {
public:
    using TKeyHolder::TKeyHolder;
    String GetKey() const { return UpperCase(TKeyHolder::GetKey()); }
};

TEST(PublishedProperties, AreFoundByNameForTheClassAndItsDescendants)
{
    static const bool registered = [] {
        RegisterStrProp<TKeyHolder>("Key", &TKeyHolder::GetKey, &TKeyHolder::SetKey);
        return true;
    }();
    (void)registered;
    TKeyHolder holder(nullptr);
    TLoudKeyHolder loud(nullptr);
    TComponent plain(nullptr);
    EXPECT_TRUE(IsPublishedProp(&holder, "key"));   // any case
    EXPECT_TRUE(IsPublishedProp(&loud, "Key"));
    EXPECT_FALSE(IsPublishedProp(&plain, "Key"));
    EXPECT_FALSE(IsPublishedProp(&holder, "Lock"));
    EXPECT_FALSE(IsPublishedProp(nullptr, "Key"));

    SetStrProp(&holder, "KEY", "地形");
    EXPECT_EQ(GetStrProp(&holder, "Key"), "地形");
    EXPECT_EQ(holder.GetKey(), "地形");
    // The descendant answers through the base's registration until it
    // publishes its own reading of the name.
    SetStrProp(&loud, "Key", "abc");
    EXPECT_EQ(GetStrProp(&loud, "Key"), "abc");
    RegisterStrProp<TLoudKeyHolder>("Key", &TLoudKeyHolder::GetKey, &TKeyHolder::SetKey);
    EXPECT_EQ(GetStrProp(&loud, "Key"), "ABC");
    EXPECT_EQ(GetStrProp(&holder, "Key"), "地形");

    try {
        GetStrProp(&plain, "Key");
        ADD_FAILURE() << "no error";
    } catch (const EPropertyError& E) {
        EXPECT_EQ(E.Message, "Unknown property: 'Key'");
    }
    EXPECT_THROW(SetStrProp(&holder, "Lock", "x"), EPropertyError);
}

}  // namespace

namespace {

class TParamBag : public TObject {};

class TBagHolder : public TComponent {
public:
    using TComponent::TComponent;
    TParamBag* GetBag() const { return FBag.get(); }
    String GetTitle() const { return "t"; }
    void SetTitle(const String&) {}

private:
    std::unique_ptr<TParamBag> FBag = std::make_unique<TParamBag>();
};

TEST(PublishedProperties, ObjectPropertiesAnswerTheObjectTheyHold)
{
    static const bool registered = [] {
        RegisterObjectProp<TBagHolder>("Bag", &TBagHolder::GetBag);
        RegisterStrProp<TBagHolder>("Title", &TBagHolder::GetTitle, &TBagHolder::SetTitle);
        return true;
    }();
    (void)registered;
    TBagHolder holder(nullptr);
    TComponent plain(nullptr);
    EXPECT_TRUE(IsPublishedProp(&holder, "bag"));
    EXPECT_FALSE(IsPublishedProp(&plain, "Bag"));
    EXPECT_EQ(GetObjectProp(&holder, "BAG"), holder.GetBag());
    EXPECT_EQ(GetObjectProp<TParamBag>(&holder, "Bag"), holder.GetBag());
    EXPECT_EQ(GetObjectProp<TBagHolder>(&holder, "Bag"), nullptr) << "another class answers nothing";
    struct TCase {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    };
    const TCase cases[] = {
        {"unknown", [&] { GetObjectProp(&plain, "Bag"); }, "Unknown property: 'Bag'"},
        {"text read as object", [&] { GetObjectProp(&holder, "Title"); }, "Invalid property type: Title"},
        {"object read as text", [&] { GetStrProp(&holder, "Bag"); }, "Invalid property type: Bag"},
        {"object written as text", [&] { SetStrProp(&holder, "Bag", "x"); }, "Invalid property type: Bag"},
    };
    for (const TCase& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EPropertyError& E) {
            EXPECT_EQ(E.Message, c.Message) << c.Name;
        }
    }
}

}  // namespace
