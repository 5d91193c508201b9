// The frame properties older forms hold: read into today's settings on the
// frame controller and the framed list box alike, never written.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "tests/ui/extra/lists/ListsFixture.h"
#include "ui/extra/lists/RzFrameController.h"
#include "ui/extra/lists/RzListBox.h"

namespace {

// A snapshot of the four frame settings the tests compare. The defaulted comparison covers every
// member, so one EXPECT_EQ notices a change in any of them.
struct TFrameState {
    bool HotTrack;
    TFrameStyle Style, HotStyle;
    bool Visible;
    bool operator==(const TFrameState&) const = default;
};

// A template because the controller and the list box are read through the same four getter names.
// The result is a copy, so a snapshot taken before a read stays as it was.
template <typename T>
TFrameState StateOf(T* Target)
{
    // The order must follow the members of TFrameState: Style and HotStyle share a type, so
    // swapping them would still compile.
    return {Target->GetFrameHotTrack(), Target->GetFrameStyle(), Target->GetFrameHotStyle(), Target->GetFrameVisible()};
}

// Puts the length in one byte before the characters, so "FrameFlat" becomes the byte 9 and nine
// characters. A name must therefore fit in 255 bytes.
String Name(const String& AName) { return String(1, char(AName.size())) + AName; }
String Ident(const String& AName) { return String(1, char(vaIdent)) + Name(AName); }

// A stream of a component of the class holding one property.
String OneProperty(const String& AClass, const String& AProperty, const String& AValue)
{
    // The two closing zeros end the property list and the list of child components. They are built
    // by count, since a literal of zeros would convert to an empty string.
    return String("LCS1") + Name(AClass) + Name("") + Name(AProperty) + AValue + String(2, '\0');
}

class RzOldPropsTest : public ListControlsTest {
protected:
    void SetUp() override
    {
        ListControlsTest::SetUp();
        Form = new TForm(Application);
    }
    void TearDown() override
    {
        // The form goes before the base fixture is torn down, the reverse of SetUp.
        delete Form;
        ListControlsTest::TearDown();
    }
    static void Read(TComponent* Target, const String& ABytes)
    {
        TMemoryStream stream;
        stream.WriteBuffer(ABytes.data(), static_cast<int>(ABytes.size()));
        // Writing leaves the position at the end, so without this the read would start past the
        // data.
        stream.SetPosition(0);
        stream.ReadComponent(Target);
    }
    static String Written(TComponent* Source)
    {
        TMemoryStream stream;
        stream.WriteComponent(Source);
        // The size is passed because the bytes may contain zeros; the copy outlives the local
        // stream.
        return String(reinterpret_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize()));
    }
    // Each case on a fresh controller and a fresh list box.
    template <typename F>
    void OnBoth(F Check)
    {
        {
            SCOPED_TRACE("frame controller");
            std::unique_ptr<TRzFrameController> controller(new TRzFrameController(Form));
            // The second argument takes a new snapshot at each call, so a check can compare before
            // and after. A failed ASSERT in Check leaves only that call, and the list box is still
            // tried.
            Check(controller.get(), [&] { return StateOf(controller.get()); });
        }
        {
            SCOPED_TRACE("list box");
            std::unique_ptr<TRzCustomListBox> box(new TRzCustomListBox(Form));
            box->SetParent(Form);
            Check(box.get(), [&] { return StateOf(box.get()); });
        }
    }

    TForm* Form = nullptr;
};

TEST_F(RzOldPropsTest, OldFramePropertiesAreReadIntoTodaysSettings)
{
    struct Case {
        const char* what;
        const char* property;
        // A function of the earlier state, so the two targets need not start with equal settings.
        String value;
        // From the state before the read, the state after it.
        std::function<TFrameState(TFrameState)> expected;
    };
    // Only a true FrameFlat sets all four values; false leaves the state alone.
    const std::vector<Case> cases = {
        {"flat", "FrameFlat", String(1, char(vaTrue)),
         [](TFrameState) { return TFrameState{true, fsStatus, fsLowered, true}; }},
        {"not flat", "FrameFlat", String(1, char(vaFalse)), [](TFrameState s) { return s; }},
        {"a focus style", "FrameFocusStyle", Ident("fsRaised"),
         [](TFrameState s) {
             s.HotStyle = fsRaised;
             return s;
         }},
        {"a flat style, dropped", "FrameFlatStyle", Ident("fsGroove"), [](TFrameState s) { return s; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnBoth([&](TComponent* target, const std::function<TFrameState()>& state) {
            const TFrameState before = state();
            // Hot tracking must start off, or the flat case could not show that the read turned it
            // on.
            ASSERT_FALSE(before.HotTrack);
            Read(target, OneProperty(target->ClassName(), c.property, c.value));
            EXPECT_EQ(state(), c.expected(before));
        });
    }
}

TEST_F(RzOldPropsTest, AnOldPropertyOfTheWrongKindIsRefusedAndChangesNothing)
{
    struct Case {
        const char* what;
        const char* property;
        String value;
        const char* named;
    };
    // The last case shows that a dropped property still has the kind of its value checked.
    const std::vector<Case> cases = {
        {"an unknown style", "FrameFocusStyle", Ident("fsWavy"), "fsWavy"},
        {"a text for a Boolean", "FrameFlat", String(1, char(vaString)) + Name("True"), "FrameFlat"},
        {"a number for a dropped style", "FrameFlatStyle", String(1, char(vaInt8)) + String(1, '\3'), "FrameFlatStyle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnBoth([&](TComponent* target, const std::function<TFrameState()>& state) {
            const TFrameState before = state();
            try {
                Read(target, OneProperty(target->ClassName(), c.property, c.value));
                // Reached only when the read did not throw.
                ADD_FAILURE() << "read";
            } catch (const EReadError& E) {
                EXPECT_NE(E.Message.find(target->ClassName() + "." + c.property), String::npos) << E.Message;
                EXPECT_NE(E.Message.find(c.named), String::npos) << E.Message;
            }
            EXPECT_EQ(state(), before);
        });
    }
}

TEST_F(RzOldPropsTest, TheOldPropertiesAreNeverWritten)
{
    OnBoth([&](TComponent* target, const std::function<TFrameState()>&) {
        Read(target, OneProperty(target->ClassName(), "FrameFlat", String(1, char(vaTrue))));
        const String bytes = Written(target);
        // Searching for "FrameFlat" would also find "FrameFlatStyle", as it is a prefix of it.
        for (const char* name : {"FrameFlat", "FrameFocusStyle", "FrameFlatStyle"})
            EXPECT_EQ(bytes.find(name), String::npos) << name;
    });
}

}  // namespace
