// Text properties published by name and reached through TObject only.

#include <gtest/gtest.h>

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
