// The four state styles of every container in form streams: a style stores
// the values it sets itself and takes them as its own again when read; what
// it takes from its controller, its normal style or the defaults is not
// stored. A damaged style is refused naming the control's class and the
// property, and the control read into keeps its styles.
#include <gtest/gtest.h>

#include <vector>

#include "platform/classes/ClassRefs.h"
#include "platform/classes/Filer.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/startup/FormStreamingFixture.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/foundation/cxLookAndFeels.h"

namespace {

using testsupport::Replaced;

const TcxContainerStyleState kStates[] = {cssNormal, cssFocused, cssDisabled, cssHot};
const char* const kStyleNames[] = {"Style", "StyleFocused", "StyleDisabled", "StyleHot"};

// Where a property's path stands in a stream, npos when it is not there.
size_t StoredAt(const String& Bytes, const String& Path)
{
    return Bytes.find(static_cast<char>(Path.size()) + Path);
}

bool HoldsPathsUnder(const String& Bytes, const String& Prefix)
{
    return Bytes.find(Prefix + ".") != String::npos;
}

// Everything a style answers that its control uses, and the values it
// takes as its own, as text.
String Describe(TcxContainerStyle* S, TcxContainerStyleValues Hidden)
{
    String d = "assigned " + IntToStr(static_cast<int64_t>(S->GetAssignedValues().ToInt()));
    d += " borderColor " + IntToStr(S->GetBorderColor()) + " borderStyle " + IntToStr(S->GetBorderStyle());
    d += " color " + IntToStr(S->GetColor());
    if (!Hidden.Contains(csvEdges)) d += " edges " + IntToStr(static_cast<int64_t>(S->GetEdges().ToInt()));
    d += " font " + S->GetFont()->GetName() + "/" + IntToStr(S->GetFont()->GetSize());
    d += " hotTrack " + IntToStr(S->GetHotTrack()) + " shadow " + IntToStr(S->GetShadow());
    d += " textColor " + IntToStr(S->GetTextColor());
    d += " textStyle " + IntToStr(static_cast<int64_t>(S->GetTextStyle().ToInt()));
    d += " transparentBorder " + IntToStr(S->GetTransparentBorder());
    d += " kind " + IntToStr(S->GetLookAndFeel()->GetKind());
    if (auto* E = dynamic_cast<TcxCustomEditStyle*>(S)) {
        if (!Hidden.Contains(svButtonStyle)) d += " buttonStyle " + IntToStr(E->GetButtonStyle());
        if (!Hidden.Contains(svButtonTransparency))
            d += " buttonTransparency " + IntToStr(E->GetButtonTransparency());
    }
    return d;
}

String DescribeAll(TcxContainer* C)
{
    String d;
    for (TcxContainerStyleState state : kStates)
        d += Describe(C->GetStyles()->StyleOfState(state), C->GetHiddenStyleValues()) + "\n";
    return d;
}

// The container styles of the library's containers: the editors hide the
// values only editors with buttons use, the check box the edges too; the
// lists have plain container styles.
struct TStyleCase {
    const char* ClassName;
    bool EditStyle;
    bool StoresButtonStyle;
    bool StoresEdges;
};
const TStyleCase kCases[] = {
    {"TcxTextEdit", true, false, true},    {"TcxButtonEdit", true, true, true},
    {"TcxCheckBox", true, false, false},   {"TcxListBox", false, false, true},
    {"TcxCheckListBox", false, false, true},
};

class ContainerStylesStreaming : public FormStreamingTest {
protected:
    void SetUp() override
    {
        FormStreamingTest::SetUp();
        Other = new TForm(nullptr);
    }
    void TearDown() override
    {
        delete Other;
        FormStreamingTest::TearDown();
    }
    TcxContainer* PlaceOf(TForm* Owner, const char* ClassName, const char* Name)
    {
        TClass cls = GetClass(ClassName);
        EXPECT_NE(cls, nullptr) << ClassName;
        if (!cls) return nullptr;
        auto* control = CreateAs<TcxContainer>(cls, Owner);
        control->AfterCreate();
        control->SetName(Name);
        control->SetParent(Owner);
        return control;
    }
    // A few values of each style set, some through a state style that
    // passes them to the normal style.
    static void Dress(TcxContainer* C)
    {
        TcxContainerStyle* normal = C->GetStyle();
        normal->SetBorderColor(clRed);
        normal->SetColor(clYellow);
        normal->GetFont()->SetSize(13);
        normal->SetHotTrack(false);
        normal->SetTextStyle(TFontStyles{fsItalic});
        normal->GetLookAndFeel()->SetKind(lfFlat);
        C->GetStyleFocused()->SetEdges(TcxBorders{bLeft, bBottom});
        C->GetStyleFocused()->SetBorderColor(clBlue);
        C->GetStyleDisabled()->SetTextColor(clGray);
        C->GetStyleDisabled()->SetBorderStyle(cbsSingle);
        C->GetStyleHot()->SetColor(clAqua);
        if (auto* edit = dynamic_cast<TcxCustomEditStyle*>(normal)) {
            edit->SetButtonStyle(btsFlat);
            static_cast<TcxCustomEditStyle*>(C->GetStyleFocused())->SetButtonTransparency(ebtAlways);
            static_cast<TcxCustomEditStyle*>(C->GetStyleHot())->SetButtonStyle(btsOffice11);
        }
    }
    static String Written(TComponent* Root)
    {
        TStringStream out;
        out.WriteComponent(Root);
        return out.GetDataString();
    }
    TForm* Other = nullptr;
};

TEST_F(ContainerStylesStreaming, EachStyleReadsBackWithTheValuesItSetsAsItsOwn)
{
    for (const TStyleCase& c : kCases) {
        SCOPED_TRACE(c.ClassName);
        TcxContainer* source = PlaceOf(Form, c.ClassName, "Styled");
        Dress(source);
        const String bytes = Written(Form);

        TStringStream in(bytes);
        in.ReadComponent(Other);
        auto* read = dynamic_cast<TcxContainer*>(Other->FindComponent("Styled"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(DescribeAll(read), DescribeAll(source));
        EXPECT_EQ(read->GetStyle()->GetAssignedValues(),
                  (TcxContainerStyleValues{csvBorderColor, csvColor, csvEdges, csvFont, csvHotTrack, csvTextStyle}) +
                      (c.EditStyle ? TcxContainerStyleValues{svButtonStyle, svButtonTransparency}
                                   : TcxContainerStyleValues{}));
        EXPECT_EQ(read->GetStyleDisabled()->GetAssignedValues(),
                  (TcxContainerStyleValues{csvTextColor, csvBorderStyle}));
        // The control shows what its style says once read.
        EXPECT_EQ(read->GetColor(), clYellow);
        EXPECT_EQ(read->GetFont()->GetSize(), 13);
        EXPECT_FALSE(read->GetStyleHot()->GetHotTrack());

        // Only what a style sets is there: the state styles hold none of
        // the normal style's values, nothing they take from it or from the
        // defaults, and no look-and-feel of their own.
        for (const char* path : {"StyleFocused.HotTrack", "StyleFocused.Edges", "StyleHot.BorderColor",
                                 "StyleDisabled.Color", "Style.Shadow", "Style.TextColor", "Style.BorderStyle",
                                 "Style.TransparentBorder", "StyleFocused.ButtonTransparency"})
            EXPECT_EQ(StoredAt(bytes, path), String::npos) << path;
        for (const char* prefix : {"StyleFocused.Font", "StyleHot.LookAndFeel", "StyleDisabled.Font"})
            EXPECT_FALSE(HoldsPathsUnder(bytes, prefix)) << prefix;
        for (const char* path : {"Style.AssignedValues", "Style.BorderColor", "Style.Color", "Style.HotTrack",
                                 "Style.TextStyle", "Style.LookAndFeel.Kind", "StyleFocused.BorderColor",
                                 "StyleDisabled.TextColor", "StyleDisabled.BorderStyle", "StyleHot.Color"})
            EXPECT_NE(StoredAt(bytes, path), String::npos) << path;
        EXPECT_LT(StoredAt(bytes, "Style.AssignedValues"), StoredAt(bytes, "Style.BorderColor"));
        EXPECT_TRUE(HoldsPathsUnder(bytes, "Style.Font"));
        // A value the control does not use is kept by none of its styles,
        // even when set.
        EXPECT_EQ(StoredAt(bytes, "Style.Edges") != String::npos, c.StoresEdges);
        EXPECT_EQ(StoredAt(bytes, "Style.ButtonStyle") != String::npos, c.StoresButtonStyle);
        EXPECT_EQ(StoredAt(bytes, "StyleHot.ButtonStyle") != String::npos, c.StoresButtonStyle);
        EXPECT_EQ(StoredAt(bytes, "Style.ButtonTransparency") != String::npos, c.StoresButtonStyle);
        if (c.StoresButtonStyle) {
            auto* style = static_cast<TcxCustomEditStyle*>(read->GetStyle());
            EXPECT_EQ(style->GetButtonStyle(), btsFlat);
            EXPECT_EQ(style->GetButtonTransparency(), ebtAlways);
            EXPECT_EQ(static_cast<TcxCustomEditStyle*>(read->GetStyleHot())->GetButtonStyle(), btsOffice11);
        }
        // Written again, the control read gives the same stream.
        EXPECT_EQ(Written(Other), bytes);
        delete source;
        delete read;
    }
}

// A control as made, and as read from the stream it writes, stores none of
// its styles: each value a style answers comes from its controller, its
// normal style or the defaults.
TEST_F(ContainerStylesStreaming, AControlAsMadeStoresNoStyle)
{
    for (const TStyleCase& c : kCases) {
        SCOPED_TRACE(c.ClassName);
        TcxContainer* fresh = PlaceOf(Form, c.ClassName, "Fresh");
        const String bytes = Written(Form);
        for (const char* name : kStyleNames) EXPECT_FALSE(HoldsPathsUnder(bytes, name)) << name;
        TStringStream in(bytes);
        in.ReadComponent(Other);
        auto* read = dynamic_cast<TcxContainer*>(Other->FindComponent("Fresh"));
        ASSERT_NE(read, nullptr);
        for (TcxContainerStyleState state : kStates)
            EXPECT_EQ(read->GetStyles()->StyleOfState(state)->GetAssignedValues(), TcxContainerStyleValues{});
        EXPECT_EQ(Written(Other), bytes);
        delete fresh;
        delete read;
    }
}

// A value the style takes from its controller, the look its look-and-feel
// takes from the controller's, is not stored; the controller is, by name,
// and the style read takes the values from it again.
TEST_F(ContainerStylesStreaming, ValuesFromTheControllerAreNotStored)
{
    auto* shared = new TcxEditStyleController(Form);
    shared->SetName("Shared");
    shared->GetStyle()->SetBorderColor(clGreen);
    shared->GetStyle()->GetLookAndFeel()->SetKind(lfOffice11);
    TcxContainer* edit = PlaceOf(Form, "TcxTextEdit", "Edit");
    edit->GetStyle()->SetStyleController(shared);
    edit->GetStyle()->SetColor(clLime);
    ASSERT_EQ(edit->GetStyle()->GetBorderColor(), clGreen);
    ASSERT_EQ(edit->GetStyle()->GetLookAndFeel()->GetKind(), lfOffice11);
    const String bytes = Written(Form);
    // The edit's part of the stream, after the controller's.
    const size_t named = bytes.find(String("\x04") + "Edit");
    ASSERT_NE(named, String::npos);
    const String part = bytes.substr(named);
    EXPECT_NE(StoredAt(part, "Style.StyleController"), String::npos);
    EXPECT_NE(StoredAt(part, "Style.Color"), String::npos);
    EXPECT_EQ(StoredAt(part, "Style.BorderColor"), String::npos);
    EXPECT_FALSE(HoldsPathsUnder(part, "Style.LookAndFeel"));
    EXPECT_EQ(StoredAt(part, "StyleFocused.StyleController"), String::npos);

    TStringStream in(bytes);
    in.ReadComponent(Other);
    auto* read = dynamic_cast<TcxContainer*>(Other->FindComponent("Edit"));
    auto* readShared = dynamic_cast<TcxEditStyleController*>(Other->FindComponent("Shared"));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(readShared, nullptr);
    EXPECT_EQ(read->GetStyle()->GetStyleController(), readShared);
    EXPECT_EQ(read->GetStyle()->GetAssignedValues(), TcxContainerStyleValues{csvColor});
    EXPECT_EQ(read->GetStyle()->GetBorderColor(), clGreen);
    EXPECT_EQ(read->GetStyle()->GetLookAndFeel()->GetKind(), lfOffice11);
    // Changed afterwards, the controller still gives the style its value.
    readShared->GetStyle()->SetBorderColor(clMaroon);
    EXPECT_EQ(read->GetStyle()->GetBorderColor(), clMaroon);
}

// The controller's own four styles are stored as a control's are: each
// what it sets.
TEST_F(ContainerStylesStreaming, AControllerKeepsWhatEachOfItsStylesSets)
{
    auto* shared = new TcxEditStyleController(Form);
    shared->SetName("Shared");
    shared->GetStyle()->SetButtonStyle(btsUltraFlat);
    shared->GetStyleFocused()->SetBorderColor(clNavy);
    shared->GetStyleFocused()->SetHotTrack(false);
    const String bytes = Written(Form);
    EXPECT_NE(StoredAt(bytes, "Style.ButtonStyle"), String::npos);
    EXPECT_NE(StoredAt(bytes, "Style.HotTrack"), String::npos);
    EXPECT_EQ(StoredAt(bytes, "StyleFocused.HotTrack"), String::npos);
    TStringStream in(bytes);
    in.ReadComponent(Other);
    auto* read = dynamic_cast<TcxEditStyleController*>(Other->FindComponent("Shared"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetStyle()->GetButtonStyle(), btsUltraFlat);
    EXPECT_EQ(read->GetStyleFocused()->GetBorderColor(), clNavy);
    EXPECT_EQ(read->GetStyleFocused()->GetAssignedValues(), TcxContainerStyleValues{csvBorderColor});
    EXPECT_FALSE(read->GetStyle()->GetHotTrack());
}

// ---- damaged styles ---------------------------------------------------------------------------

class DamagedContainerStyles : public ContainerStylesStreaming {
protected:
    // A small styled text edit as the root of its own stream.
    String StyledStream()
    {
        TcxContainer* edit = PlaceOf(Form, "TcxTextEdit", "Styled");
        edit->GetStyle()->SetBorderColor(clRed);
        edit->GetStyle()->SetHotTrack(false);
        edit->GetStyleFocused()->SetBorderColor(clBlue);
        return Written(edit);
    }
    // The control damaged streams are read into, with styles of its own.
    TcxContainer* Target()
    {
        TcxContainer* target = PlaceOf(Other, "TcxTextEdit", "Target");
        target->GetStyle()->SetColor(clLime);
        target->GetStyleHot()->SetBorderColor(clPurple);
        return target;
    }
};

TEST_F(DamagedContainerStyles, AStreamCutAtAnyByteIsRefusedAndTheControlKeepsItsStyles)
{
    const String bytes = StyledStream();
    TcxContainer* target = Target();
    const String before = DescribeAll(target);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        TStringStream in(bytes.substr(0, cut));
        EXPECT_THROW(in.ReadComponent(target), EReadError) << "cut at " << cut;
        ASSERT_EQ(DescribeAll(target), before) << "cut at " << cut;
        ASSERT_EQ(target->GetName(), "Target") << "cut at " << cut;
    }
}

TEST_F(DamagedContainerStyles, AStyleValueOfTheWrongKindOrNameIsRefused)
{
    const String bytes = StyledStream();
    const size_t hotTrack = StoredAt(bytes, "Style.HotTrack");
    ASSERT_NE(hotTrack, String::npos);
    String hotTrackAsNumber = bytes;
    const size_t tag = hotTrack + 1 + String("Style.HotTrack").size();
    ASSERT_EQ(hotTrackAsNumber[tag], char(vaFalse));
    hotTrackAsNumber.replace(tag, 1, String("\x02\x00", 2));
    const struct {
        const char* Why;
        String Bytes;
        String Property;
    } cases[] = {
        {"a colour given as a text",
         testsupport::WithValue(bytes, "Style.BorderColor", String("\x06\x03red", 5)), "Style.BorderColor"},
        {"a switch given as a number", hotTrackAsNumber, "Style.HotTrack"},
        {"a property no style has", Replaced(bytes, "Style.HotTrack", "Style.HotTrick"), "Style.HotTrick"},
        {"a state style no container has", Replaced(bytes, "StyleFocused.BorderColor", "StyleFocusedXBorderColor"),
         "StyleFocusedXBorderColor"},
        {"a value no style has among its own",
         Replaced(bytes, String("\x0b") + "BorderColor\x08HotTrack", String("\x0b") + "BorderColor\x08HotTrick"),
         "Style.AssignedValues"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TcxContainer* target = Target();
        const String before = DescribeAll(target);
        testsupport::ExpectReadRefused(c.Bytes, target, {"TcxTextEdit", c.Property});
        EXPECT_EQ(DescribeAll(target), before);
        EXPECT_EQ(target->GetName(), "Target");
        delete target;
    }
}

// A list box's style is a container style: the values only editor styles
// have are no members of its assigned values, though an edit's style
// takes them.
TEST_F(DamagedContainerStyles, AContainerStyleRefusesTheValuesOnlyEditorStylesHave)
{
    TcxContainer* list = PlaceOf(Form, "TcxListBox", "List");
    list->GetStyle()->SetBorderColor(clRed);
    TcxContainer* edit = PlaceOf(Form, "TcxTextEdit", "Edit");
    edit->GetStyle()->SetBorderColor(clRed);
    // "BorderColor" and "ButtonStyle" have the same length.
    const String member = String("\x0b") + "BorderColor";
    const String other = String("\x0b") + "ButtonStyle";
    const String listBytes = testsupport::Replaced(Written(list), member, other);
    const String editBytes = testsupport::Replaced(Written(edit), member, other);

    TcxContainer* listTarget = PlaceOf(Other, "TcxListBox", "ListTarget");
    testsupport::ExpectReadRefused(listBytes, listTarget, {"TcxListBox", "Style.AssignedValues", "ButtonStyle"});
    EXPECT_EQ(listTarget->GetStyle()->GetAssignedValues(), TcxContainerStyleValues{});

    TcxContainer* editTarget = PlaceOf(Other, "TcxTextEdit", "EditTarget");
    TStringStream in(editBytes);
    in.ReadComponent(editTarget);
    EXPECT_EQ(editTarget->GetStyle()->GetAssignedValues(), (TcxContainerStyleValues{svButtonStyle, csvBorderColor}));
}

}  // namespace
