// Text properties published by name and reached through TObject only.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One refused access: Call has to throw an EPropertyError whose text equals Message exactly, while
// Name only labels the failure output.
struct TCase {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
};

// N is deduced from the array, so a table can grow without a count being kept beside it. Only
// EPropertyError is caught here: an exception of another type leaves the loop, skips the remaining
// cases and fails the calling test.
template <size_t N>
void ExpectPropertyErrors(const TCase (&Cases)[N])
{
    for (const TCase& c : Cases) {
        try {
            c.Call();
            // ADD_FAILURE records the miss without returning, so the cases after it still run.
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EPropertyError& E) {
            EXPECT_EQ(E.Message, c.Message) << c.Name;
        }
    }
}

class TKeyHolder : public TComponent {
public:
    using TComponent::TComponent;
    String GetKey() const { return FKey; }
    void SetKey(const String& Value) { FKey = Value; }

private:
    String FKey;
};

// GetKey is not virtual, so this one hides the base's version instead of overriding it. A getter
// registered as &TKeyHolder::GetKey therefore still returns the plain FKey for an object of this
// class, and the upper-case reading needs a registration of its own.
class TLoudKeyHolder : public TKeyHolder {
public:
    using TKeyHolder::TKeyHolder;
    String GetKey() const { return UpperCase(TKeyHolder::GetKey()); }
};

TEST(PublishedProperties, AreFoundByNameForTheClassAndItsDescendants)
{
    // The registry outlives the test body, so a static initializer makes the registration run once
    // per process.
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
    // A null object is answered with false, not with an exception.
    EXPECT_FALSE(IsPublishedProp(nullptr, "Key"));

    SetStrProp(&holder, "KEY", "地形");
    EXPECT_EQ(GetStrProp(&holder, "Key"), "地形");
    EXPECT_EQ(holder.GetKey(), "地形");
    // The descendant answers through the base's registration until it
    // publishes its own reading of the name.
    SetStrProp(&loud, "Key", "abc");
    EXPECT_EQ(GetStrProp(&loud, "Key"), "abc");
    // SetKey is inherited, so the base's setter is named. Only the reading changes: FKey still
    // holds "abc" from the write above, and the new getter turns it into "ABC". The check before
    // this line depends on running before the registration.
    RegisterStrProp<TLoudKeyHolder>("Key", &TLoudKeyHolder::GetKey, &TKeyHolder::SetKey);
    EXPECT_EQ(GetStrProp(&loud, "Key"), "ABC");
    // The descendant's registration must not leak up to objects of the base class.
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
    // The holder owns the bag, so the pointers that GetBag and GetObjectProp answer are borrowed
    // and end with the holder.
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
    // The property is of the right kind but holds a TParamBag, which is no TBagHolder, so the
    // typed read gives null. A property of the wrong kind throws instead, as the cases below show.
    EXPECT_EQ(GetObjectProp<TBagHolder>(&holder, "Bag"), nullptr) << "another class answers nothing";
    const TCase cases[] = {
        {"unknown", [&] { GetObjectProp(&plain, "Bag"); }, "Unknown property: 'Bag'"},
        {"text read as object", [&] { GetObjectProp(&holder, "Title"); }, "Invalid property type: Title"},
        {"object read as text", [&] { GetStrProp(&holder, "Bag"); }, "Invalid property type: Bag"},
        {"object written as text", [&] { SetStrProp(&holder, "Bag", "x"); }, "Invalid property type: Bag"},
    };
    ExpectPropertyErrors(cases);
}

}  // namespace

namespace {

// The values run 0, 1, 2 in order, which is why Raised reads back as the ordinal 2 below.
enum class TFrameStyle : uint8_t { None, Flat, Raised };

class TTheme : public TObject {};
class TOtherTheme : public TObject {};

// Publishes one property for each way of access: a checked ordinal, an ordinal without a setter, a
// set held as bits, and an object pointer the panel does not own.
class TFramedPanel : public TComponent {
public:
    using TComponent::TComponent;
    TFrameStyle GetStyle() const { return FStyle; }
    void SetStyle(TFrameStyle Value)
    {
        // Writing by name can bring in a number that no enumerator has. The check comes before the
        // assignment, so a refused value such as 7, above Raised at 2, leaves FStyle untouched.
        if (Value > TFrameStyle::Raised) throw ERangeError("style out of range");
        FStyle = Value;
    }
    int GetColor() const { return FColor; }
    uint32_t GetSides() const { return FSides; }
    // Bits above the lowest four are dropped silently: 0xFFFFFFFF is stored as 0xF, while 0b1010
    // passes unchanged.
    void SetSides(uint32_t Value) { FSides = Value & 0xF; }   // four sides, no more
    TTheme* GetTheme() const { return FTheme; }
    void SetTheme(TTheme* Value) { FTheme = Value; }

private:
    TFrameStyle FStyle = TFrameStyle::None;
    int FColor = 0x00FF00;
    uint32_t FSides = 0;
    TTheme* FTheme = nullptr;
};

// More than one test needs these properties and either may run first, so each calls this function
// and the static lets only the first call register.
void PublishFramedPanel()
{
    static const bool registered = [] {
        RegisterOrdProp<TFramedPanel>("FrameStyle", &TFramedPanel::GetStyle, &TFramedPanel::SetStyle);
        // This form takes plain functions: a test of which objects have the property, a reader and
        // a writer. The dynamic_cast also accepts descendants, and the reader's static_cast relies
        // on that test having passed. The null writer makes Color read-only.
        RegisterOrdProp(
            "Color", [](const TObject& O) { return dynamic_cast<const TFramedPanel*>(&O) != nullptr; },
            [](TObject& O) -> int64_t { return static_cast<TFramedPanel&>(O).GetColor(); }, nullptr);
        RegisterSetProp<TFramedPanel>("FrameSides", &TFramedPanel::GetSides, &TFramedPanel::SetSides);
        RegisterObjectProp<TFramedPanel>("FileTheme", &TFramedPanel::GetTheme, &TFramedPanel::SetTheme);
        return true;
    }();
    (void)registered;
}

TEST(PublishedProperties, OrdinalSetAndObjectPropertiesAreWrittenByName)
{
    PublishFramedPanel();
    TFramedPanel panel(nullptr);
    TTheme theme;

    SetOrdProp(&panel, "framestyle", static_cast<int64_t>(TFrameStyle::Raised));
    EXPECT_EQ(panel.GetStyle(), TFrameStyle::Raised);
    EXPECT_EQ(GetOrdProp(&panel, "FrameStyle"), 2);
    EXPECT_EQ(GetOrdProp(&panel, "Color"), 0x00FF00);

    SetSetProp(&panel, "FrameSides", 0b1010);
    EXPECT_EQ(GetSetProp(&panel, "FrameSides"), 0b1010u);
    SetSetProp(&panel, "FrameSides", 0xFFFFFFFF);
    EXPECT_EQ(GetSetProp(&panel, "FrameSides"), 0xFu) << "the setter keeps only the members it has";

    // The panel keeps just the pointer to this local theme, so the object must live as long as the
    // property refers to it; the null written below ends that.
    SetObjectProp(&panel, "FileTheme", &theme);
    EXPECT_EQ(panel.GetTheme(), &theme);
    EXPECT_EQ(GetObjectProp<TTheme>(&panel, "FileTheme"), &theme);
    SetObjectProp(&panel, "FileTheme", nullptr);
    EXPECT_EQ(panel.GetTheme(), nullptr);

    EXPECT_EQ(PropKind(&panel, "FrameStyle"), TPropKind::Ord);
    EXPECT_EQ(PropKind(&panel, "FrameSides"), TPropKind::Set);
    EXPECT_EQ(PropKind(&panel, "FileTheme"), TPropKind::Object);
}

TEST(PublishedProperties, EachKindRefusesTheOthersAccessors)
{
    PublishFramedPanel();
    TFramedPanel panel(nullptr);
    // Derives from TObject like TTheme but is unrelated to it, so it has the right kind and the
    // wrong class for FileTheme.
    TOtherTheme other;
    // The lambdas refer to panel and other by reference and run only inside ExpectPropertyErrors.
    // Writing ordinal 0 to FileTheme checks that a zero does not pass for a null object.
    const TCase cases[] = {
        {"ordinal read as text", [&] { GetStrProp(&panel, "FrameStyle"); }, "Invalid property type: FrameStyle"},
        {"ordinal read as set", [&] { GetSetProp(&panel, "FrameStyle"); }, "Invalid property type: FrameStyle"},
        {"set written as ordinal", [&] { SetOrdProp(&panel, "FrameSides", 1); }, "Invalid property type: FrameSides"},
        {"object written as ordinal", [&] { SetOrdProp(&panel, "FileTheme", 0); }, "Invalid property type: FileTheme"},
        {"set read as object", [&] { GetObjectProp(&panel, "FrameSides"); }, "Invalid property type: FrameSides"},
        {"read-only ordinal", [&] { SetOrdProp(&panel, "Color", 1); }, "Property is read-only"},
        {"object of another class", [&] { SetObjectProp(&panel, "FileTheme", &other); },
         "Invalid property value: FileTheme"},
        {"unknown kind asked", [&] { PropKind(&panel, "Nothing"); }, "Unknown property: 'Nothing'"},
        {"unknown ordinal", [&] { SetOrdProp(&panel, "Nothing", 0); }, "Unknown property: 'Nothing'"},
    };
    ExpectPropertyErrors(cases);
    EXPECT_EQ(panel.GetTheme(), nullptr) << "a refused object leaves the property as it was";
    // The setter's own refusal comes through unchanged.
    EXPECT_THROW(SetOrdProp(&panel, "FrameStyle", 7), ERangeError);
    // FStyle was never written successfully in this test, so None shows that the refused 7 did not
    // get through.
    EXPECT_EQ(panel.GetStyle(), TFrameStyle::None);
}

}  // namespace
