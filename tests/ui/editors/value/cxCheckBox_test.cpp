// Check states in their four value forms, both ways, and the drawing of one
// check: border styles, fills, the check mark, the system's check button and
// user glyphs.
#include "ui/editors/value/cxCheckBox.h"

#include <climits>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiFrames.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/foundation/cxCanvas.h"

namespace {

// Checks how check states turn into an edit value and back, then how a single check is drawn. The
// conversion tests put captions behind the item interface, pass it to CheckStatesToEditValue and
// EditValueToCheckStates, and compare types, values and states. The drawing tests paint on an
// in-memory surface and compare its pixels with system colours, with the check mark mask, or with
// a second surface painted by the system. They need the value editors started first, which their
// fixture does; the conversion and glyph index tests run without it.
class CaptionList : public IcxCheckItems {
public:
    explicit CaptionList(std::vector<String> Captions) : Captions(std::move(Captions)) {}
    // The at() call throws on an index outside the list, so a conversion that asks for an item
    // beyond GetCount fails the test instead of reading stray memory.
    String GetCaption(int Index) override { return Captions.at(static_cast<size_t>(Index)); }
    int GetCount() override { return static_cast<int>(Captions.size()); }
    std::vector<String> Captions;
};

// In the states string these appear as the digits 0, 1 and 2, one per item, so {C, G, U, C} is
// written "1201".
constexpr TcxCheckBoxState U = cbsUnchecked, C = cbsChecked, G = cbsGrayed;

const char* FormatName(TcxCheckStatesValueFormat F)
{
    // Indexed by the enumerator itself, so the names must stay in the order of the enum's values;
    // a format added there needs its name here at the same place.
    static const char* Names[] = {"captions", "indices", "integer", "states string"};
    return Names[F];
}

TEST(CheckStatesValueTest, StatesWriteInEachForm)
{
    struct Case {
        std::vector<String> Items;
        TcxCheckStates States;
        const char* Captions;
        const char* Indices;
        long long Integer;
        const char* StatesString;
    };
    // Captions and indices put the grayed items before the semicolon and the checked ones after
    // it. For {C, G, U, C} over ab, c, d, e that gives "1:c;2:ab1:e" and "1;0,3", while the
    // integer sets bit 0 and bit 3, 1 + 8 = 9. The number before a caption counts characters, not
    // bytes: 黄土 is written with 2. The semicolon is left out when nothing is checked, and with no
    // items the result is still an empty text or 0.
    const Case Cases[] = {
        {{"Ab", "Cde"}, {G, C}, "2:Ab;3:Cde", "0;1", 2, "21"},
        {{"Ab", "Cde"}, {U, C}, ";3:Cde", ";1", 2, "01"},
        {{"Ab", "Cde"}, {G, U}, "2:Ab", "0", 0, "20"},
        {{"Ab", "Cde"}, {U, U}, "", "", 0, "00"},
        {{"ab", "c", "d", "e"}, {C, G, U, C}, "1:c;2:ab1:e", "1;0,3", 9, "1201"},
        {{"黄土", "粉质黏土", "x"}, {C, G, C}, "4:粉质黏土;2:黄土1:x", "1;0,2", 5, "121"},
        {{}, {}, "", "", 0, ""},
    };
    for (const Case& K : Cases) {
        CaptionList Items(K.Items);
        // Looked up by format below, so the order must match the enum. The integer is wrapped as a
        // long long because the written value has to be a 64-bit one.
        const Variant Expected[] = {K.Captions, K.Indices, Variant(K.Integer), K.StatesString};
        for (TcxCheckStatesValueFormat F : {cvfCaptions, cvfIndices, cvfInteger, cvfStatesString}) {
            SCOPED_TRACE(String(FormatName(F)) + " of " + K.StatesString);
            // Starts as a plain number, so a form that failed to write its value would be caught
            // by the type check as well as by the comparison.
            Variant Value = 7;
            CheckStatesToEditValue(K.States, &Items, F, Value);
            EXPECT_EQ(VarType(Value), F == cvfInteger ? varInt64 : varString);
            EXPECT_EQ(Value, Expected[F]);
            // And back.
            TcxCheckStates Read;
            EXPECT_TRUE(EditValueToCheckStates(Value, &Items, F, Read));
            TcxCheckStates Want = K.States;
            // A bit can say only checked or not, so a grayed item comes back unchecked from the
            // integer: {G, C} is written as 2 and reads as {U, C}.
            if (F == cvfInteger)
                for (auto& S : Want)
                    if (S == G) S = U;
            EXPECT_EQ(Read, Want);
        }
    }
}

TEST(CheckStatesValueTest, ValuesReadIntoStatesOrAreRefusedWhole)
{
    struct Case {
        const char* Name;
        TcxCheckStatesValueFormat Format;
        Variant Value;
        TcxCheckStates Expected;   // empty: refused, every item unchecked
    };
    // Null counts as no states in the four forms, but an empty text is refused as an integer. A
    // states string shorter than the list leaves the remaining items unchecked, and characters
    // past the last item are not looked at, so the 9 in "0000129" does no harm while the 3 in "13"
    // refuses the value. The integer may come as a number, a numeric text or a whole double: 4.0
    // sets bit 2, the third item.
    const std::vector<Case> Cases = {
        {"captions: grayed, then checked", cvfCaptions, "1:c;2:ab1:e", {C, G, U, C}},
        {"captions ignore case", cvfCaptions, ";2:AB1:E", {C, U, U, C}},
        {"captions: Null", cvfCaptions, Null(), {U, U, U, U}},
        {"captions: empty text", cvfCaptions, "", {U, U, U, U}},
        {"captions: a trailing ;", cvfCaptions, "2:ab;", {}},
        {"captions: a second ;", cvfCaptions, "2:ab;1:c;1:d", {}},
        {"captions: a name of no item", cvfCaptions, ";1:c1:x", {}},
        {"captions: a length beyond the text", cvfCaptions, "5:ab", {}},
        {"captions: no colon", cvfCaptions, "2ab", {}},
        {"captions: no length", cvfCaptions, ":ab", {}},
        {"captions: a length beyond 32 bits", cvfCaptions, "2147483648:ab", {}},
        {"captions: the largest length, not there", cvfCaptions, "2147483647:ab", {}},
        {"captions: a number", cvfCaptions, Variant(3), {}},
        {"indices: ;0,2", cvfIndices, ";0,2", {C, U, C, U}},
        {"indices: grayed and checked", cvfIndices, "0,1;3", {G, G, U, C}},
        {"indices: a comma at the end", cvfIndices, "2,", {U, U, G, U}},
        {"indices: no comma needed", cvfIndices, "0;1", {G, C, U, U}},
        {"indices: beyond the items", cvfIndices, "4", {}},
        {"indices: nothing after ;", cvfIndices, "1;", {}},
        {"indices: a second ;", cvfIndices, "0;1;2", {}},
        {"indices: a letter", cvfIndices, "0,a", {}},
        {"indices: empty", cvfIndices, "", {U, U, U, U}},
        {"indices: Null", cvfIndices, Null(), {U, U, U, U}},
        {"indices: a number", cvfIndices, Variant(1), {}},
        {"integer: Null is 0", cvfInteger, Null(), {U, U, U, U}},
        {"integer: a number", cvfInteger, Variant(9), {C, U, U, C}},
        {"integer: a text", cvfInteger, "6", {U, C, C, U}},
        {"integer: a double", cvfInteger, Variant(4.0), {U, U, C, U}},
        {"integer: a text that is not one", cvfInteger, "6x", {}},
        {"integer: a text beyond 64 bits", cvfInteger, "99999999999999999999", {}},
        {"integer: an empty text", cvfInteger, "", {}},
        {"states: 12", cvfStatesString, "12", {C, G, U, U}},
        {"states: 13", cvfStatesString, "13", {}},
        {"states: extra characters", cvfStatesString, "0000129", {U, U, U, U}},
        {"states: Null", cvfStatesString, Null(), {U, U, U, U}},
        {"states: a number", cvfStatesString, Variant(12), {}},
    };
    // Four items, which the expected vectors above must match in length, since states are compared
    // as whole vectors.
    CaptionList Items({"ab", "c", "d", "e"});
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        // Begins with the wrong length and a checked entry, so the test sees that the result is
        // resized and cleared even when the value is refused.
        TcxCheckStates States{C};
        const bool Read = EditValueToCheckStates(K.Value, &Items, K.Format, States);
        // An empty Expected can stand for a refusal because a successful read over four items has
        // four states.
        EXPECT_EQ(Read, !K.Expected.empty());
        EXPECT_EQ(States, K.Expected.empty() ? TcxCheckStates(4, U) : K.Expected);
    }
}

TEST(CheckStatesValueTest, CaptionsHoldingSeparatorsAndDigitsComeBack)
{
    // The captions hold the characters that the format itself uses, an empty text, and two texts
    // that differ only in case.
    CaptionList Items({"a;b", "1:2", "", "x,y", "A;B"});
    const TcxCheckStates States{C, G, U, C, G};
    Variant Value;
    CheckStatesToEditValue(States, &Items, cvfCaptions, Value);
    // Grayed entries are "3:1:2" and "3:A;B", then comes the separator, then "3:a;b" and "3:x,y".
    // The length tells the reader where a caption ends, so the semicolon and colon inside it are
    // not taken for separators.
    EXPECT_EQ(Value, Variant("3:1:23:A;B;3:a;b3:x,y"));
    TcxCheckStates Read;
    EXPECT_TRUE(EditValueToCheckStates(Value, &Items, cvfCaptions, Read));
    // "a;b" and "A;B" are one caption ignoring case: the first item takes
    // the first entry found, the second the other.
    EXPECT_EQ(Read[1], G);
    EXPECT_EQ(Read[2], U);
    EXPECT_EQ(Read[3], C);
    EXPECT_NE(Read[0], U);
    EXPECT_NE(Read[4], U);
    // The vectors are not compared whole because equal captions may trade states on the way back;
    // what must hold is that one of the pair is grayed and the other checked.
    EXPECT_NE(Read[0], Read[4]);
}

TEST(CheckStatesValueTest, OneCaptionNamedOnceMarksOnlyTheFirstOfTwoEqualItems)
{
    CaptionList Items({"Sand", "sand"});
    TcxCheckStates Read;
    // An entry is used up by the first item that matches it, so the second "sand" finds nothing
    // left and stays unchecked.
    EXPECT_TRUE(EditValueToCheckStates(";4:SAND", &Items, cvfCaptions, Read));
    EXPECT_EQ(Read, (TcxCheckStates{C, U}));
    // With two entries both items are served in text order: the grayed entry stands before the
    // semicolon, so the first item becomes grayed and the second checked.
    EXPECT_TRUE(EditValueToCheckStates("4:sand;4:Sand", &Items, cvfCaptions, Read));
    EXPECT_EQ(Read, (TcxCheckStates{G, C}));
}

TEST(CheckStatesValueTest, TheIntegerFormHoldsTheFirstSixtyFourItems)
{
    std::vector<String> Captions;
    // Seventy items leave six, numbers 64 to 69, without a bit in a 64-bit integer.
    for (int I = 0; I < 70; ++I) Captions.push_back("层" + IntToStr(I));
    CaptionList Items(Captions);
    Variant Value;
    // Bits 0 to 63 are set and the six checked items after them leave no trace, which as a signed
    // number is -1.
    CheckStatesToEditValue(TcxCheckStates(70, C), &Items, cvfInteger, Value);
    EXPECT_EQ(VarType(Value), varInt64);
    EXPECT_EQ(Value.AsInt64(), -1);   // all 64 bits

    TcxCheckStates Read;
    EXPECT_TRUE(EditValueToCheckStates(Value, &Items, cvfInteger, Read));
    // Stops here on a wrong length, since the loop below indexes the vector up to 69.
    ASSERT_EQ(Read.size(), 70u);
    for (int I = 0; I < 70; ++I) EXPECT_EQ(Read[I], I < 64 ? C : U) << I;

    // The smallest 64-bit number has just its sign bit set, so item 63 alone is checked. It shows
    // that the sign bit is read like the others.
    EXPECT_TRUE(EditValueToCheckStates(Variant(static_cast<long long>(LLONG_MIN)), &Items, cvfInteger, Read));
    for (int I = 0; I < 70; ++I) EXPECT_EQ(Read[I], I == 63 ? C : U) << I;
}

// ---- drawing ----------------------------------------------------------------------------

class CheckDrawingTest : public FoundationTest {
protected:
    // The base fixture comes up first and the value editors second; TearDown undoes them in
    // reverse. The check mark mask exists only between the start and the stop.
    void SetUp() override
    {
        FoundationTest::SetUp();
        StartValueEditors();
    }
    void TearDown() override
    {
        StopValueEditors();
        FoundationTest::TearDown();
    }
    // The pixels of R in both surfaces are the same.
    static void ExpectSamePixels(Surface& Drawn, Surface& Reference, const TRect& R)
    {
        // Right and bottom are exclusive. The first differing pixel ends the helper, which keeps
        // one fault from filling the log, but the calling test goes on.
        for (int Y = R.top; Y < R.bottom; ++Y)
            for (int X = R.left; X < R.right; ++X) ASSERT_EQ(Drawn.At(X, Y), Reference.At(X, Y)) << X << "," << Y;
    }
    // True where the check mark is, in the coordinates of its 13 x 13 cell.
    static bool MarkAt(int X, int Y)
    {
        // A mask pixel of 0, black, belongs to the mark. Points outside the cell answer false, so
        // callers may pass shifted or negative coordinates. The mask must exist, so this cannot be
        // used after StopValueEditors.
        TBitmap* Mask = CheckMarkMask();
        return X >= 0 && Y >= 0 && X < Mask->GetWidth() && Y < Mask->GetHeight() && Mask->PixelAt(X, Y) == 0;
    }
};

TEST_F(CheckDrawingTest, TheMaskIsTheCheckMarkOfTheSystemSheet)
{
    TBitmap* Mask = CheckMarkMask();
    ASSERT_NE(Mask, nullptr);
    EXPECT_EQ(Mask->GetWidth(), 13);
    EXPECT_EQ(Mask->GetHeight(), 13);
    TSize Size{};
    // Without a theme and without a user glyph the size is that of one cell of the system's check
    // boxes.
    GetCheckSize(nullptr, false, nullptr, Size, 0);
    EXPECT_EQ(Size, (TSize{13, 13}));
    // Inside the box only, and a mark of more than a few pixels.
    int Marked = 0;
    for (int Y = 0; Y < 13; ++Y)
        for (int X = 0; X < 13; ++X) {
            if (!MarkAt(X, Y)) continue;
            ++Marked;
            // The two outermost pixels on each side are left for the ring and the frame, which
            // puts the mark in columns and rows 2 to 10.
            EXPECT_TRUE(X >= 2 && X < 11 && Y >= 2 && Y < 11) << X << "," << Y;
        }
    EXPECT_GE(Marked, 7);
    // Drawn as the system draws a checked box on an empty one.
    TBitmap Sheet;
    // The first two cells of the sheet lie side by side, 13 pixels apart: an empty box and a
    // checked one. Where they differ is the mark, so the expected shape comes from the system and
    // not from a stored picture.
    Sheet.SetHandle(LoadBitmap(nullptr, OBM_CHECKBOXES));
    for (int Y = 0; Y < 13; ++Y)
        for (int X = 0; X < 13; ++X)
            EXPECT_EQ(MarkAt(X, Y), Sheet.PixelAt(X, Y) != Sheet.PixelAt(X + 13, Y)) << X << "," << Y;

    // The mask goes away with the services. They are started again so that the stop in TearDown
    // has a start to match.
    StopValueEditors();
    EXPECT_EQ(CheckMarkMask(), nullptr);
    StartValueEditors();
}

TEST_F(CheckDrawingTest, TheMarkTakesTheColourOnlyWhereTheMaskIsBlackAndInsideTheRectangle)
{
    Surface S(30, 30);
    TcxCanvas Canvas(S.Bitmap.GetCanvas());
    // The rectangle stands for the inside of a check, so the mask cell begins two pixels up and
    // left of it, at 10,10. Its width of 7 shows mask columns 2 to 8 and cuts off 9 and 10.
    const TRect R{12, 12, 19, 21};   // cuts the mark on the right
    DrawCheckMark(&Canvas, R, clRed);
    // Counts the expected mark pixels. Without the count, an empty mask would agree with an
    // untouched surface and the test would pass.
    int Red = 0;
    for (int Y = 0; Y < 30; ++Y)
        for (int X = 0; X < 30; ++X) {
            const bool Inside = X >= R.left && X < R.right && Y >= R.top && Y < R.bottom;
            const bool Want = Inside && MarkAt(X - 10, Y - 10);
            Red += Want;
            EXPECT_EQ(S.At(X, Y), Want ? RGB(255, 0, 0) : RGB(255, 255, 255)) << X << "," << Y;
        }
    EXPECT_GT(Red, 0);
}

TEST_F(CheckDrawingTest, UltraFlatChecksTakeTheirFrameFillAndMarkByState)
{
    struct Case {
        const char* Name;
        TcxEditBorderStyle Style;
        TcxCheckBoxState State;
        TcxEditCheckState Button;
        TcxCheckBoxNullValueShowingStyle Null;
        bool Focused;
        TColor Frame, Fill, Mark;   // Mark clNone: no mark
    };
    // The flag picks between the ultra-flat colours (false) and those of Office 2003 (true), as
    // the cases below use it.
    const TColor Highlight = GetEditHighlightBorderColor(false);
    // Hot, pressed or focused turns the frame to the highlight colour, but disabled wins over
    // focus: that case passes Focused as true and still expects the shadow frame. For a grayed
    // state the null style decides alone: checked gives a mark in the shadow colour, inactive a
    // button-face fill, unchecked a plain empty box.
    const Case Cases[] = {
        {"normal, unchecked", ebsUltraFlat, U, ecsNormal, nssGrayedChecked, false, clBtnShadow, clWindow, clNone},
        {"normal, focused, checked", ebsUltraFlat, C, ecsNormal, nssGrayedChecked, true, Highlight, clWindow,
         clBtnText},
        {"hot, checked", ebsUltraFlat, C, ecsHot, nssGrayedChecked, false, Highlight,
         GetUltraFlatButtonColor(false, false), clBtnText},
        {"pressed", ebsUltraFlat, U, ecsPressed, nssGrayedChecked, false, Highlight,
         GetUltraFlatButtonColor(true, false), clNone},
        {"disabled, checked", ebsUltraFlat, C, ecsDisabled, nssGrayedChecked, true, clBtnShadow, clBtnFace,
         clBtnShadow},
        {"grayed shown checked", ebsUltraFlat, G, ecsNormal, nssGrayedChecked, false, clBtnShadow, clWindow,
         clBtnShadow},
        {"grayed shown inactive", ebsUltraFlat, G, ecsNormal, nssInactive, false, clBtnShadow, clBtnFace, clNone},
        {"grayed shown unchecked", ebsUltraFlat, G, ecsNormal, nssUnchecked, false, clBtnShadow, clWindow, clNone},
        {"Office 2003, normal", ebsOffice11, C, ecsNormal, nssGrayedChecked, false, clBtnText, clWindow, clBtnText},
        {"Office 2003, disabled", ebsOffice11, U, ecsDisabled, nssGrayedChecked, false, clBtnShadow, clBtnFace,
         clNone},
        {"Office 2003, hot", ebsOffice11, U, ecsHot, nssGrayedChecked, false, GetEditHighlightBorderColor(true),
         GetUltraFlatButtonColor(false, true), clNone},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Surface S(13, 13);
        TcxCanvas Canvas(S.Bitmap.GetCanvas());
        // Black is passed as the border colour and lime as the background. These two styles choose
        // their own frame colour, so black must not show up, and lime may appear in the outer ring
        // only.
        DrawCheck(&Canvas, TRect{0, 0, 13, 13}, K.State, K.Button, nullptr, 0, K.Style, false, clBlack, clLime, true,
                  false, K.Focused, true, K.Null);
        EXPECT_EQ(S.At(0, 0), Sys(clLime));    // the background ring
        EXPECT_EQ(S.At(12, 6), Sys(clLime));
        EXPECT_EQ(S.At(1, 1), Sys(K.Frame));
        EXPECT_EQ(S.At(11, 7), Sys(K.Frame));
        for (int Y = 2; Y < 11; ++Y)
            for (int X = 2; X < 11; ++X) {
                // The whole 9 x 9 inside is compared, so both a misplaced mark and a fill that
                // misses a pixel are noticed.
                const TColor Want = K.Mark != clNone && MarkAt(X, Y) ? K.Mark : K.Fill;
                ASSERT_EQ(S.At(X, Y), Sys(Want)) << X << "," << Y;
            }
    }
}

TEST_F(CheckDrawingTest, ATransparentCheckLeavesTheBackgroundRingAlone)
{
    Surface S(13, 13);
    TcxCanvas Canvas(S.Bitmap.GetCanvas());
    // The flag after the lime background is false here, where the other tests pass true; the ring
    // then keeps the white the surface started with.
    DrawCheck(&Canvas, TRect{0, 0, 13, 13}, C, ecsNormal, nullptr, 0, ebsUltraFlat, false, clBlack, clLime, false,
              false, false, true, nssGrayedChecked);
    for (int I = 0; I < 13; ++I) {
        EXPECT_EQ(S.At(I, 0), RGB(255, 255, 255));
        EXPECT_EQ(S.At(0, I), RGB(255, 255, 255));
    }
}

TEST_F(CheckDrawingTest, OtherStylesDrawTheSystemCheckButtonInsideTheirFrame)
{
    struct Case {
        const char* Name;
        TcxEditBorderStyle Style;
        TcxCheckBoxState State;
        TcxEditCheckState Button;
        TcxCheckBoxNullValueShowingStyle Null;
        UINT Flags;   // what the system button is asked to draw
    };
    // Flat adds DFCS_FLAT and 3-D leaves it out. Disabled is drawn as a pushed three-state button,
    // with DFCS_CHECKED when a mark is to show and DFCS_INACTIVE when not, and a grayed state
    // shown unchecked asks for no extra flag at all.
    const Case Cases[] = {
        {"flat, unchecked", ebsFlat, U, ecsNormal, nssGrayedChecked, DFCS_FLAT},
        {"flat, checked", ebsFlat, C, ecsNormal, nssGrayedChecked, DFCS_CHECKED | DFCS_FLAT},
        {"flat, checked, pressed", ebsFlat, C, ecsPressed, nssGrayedChecked, DFCS_CHECKED | DFCS_PUSHED | DFCS_FLAT},
        {"3-D, checked", ebs3D, C, ecsNormal, nssGrayedChecked, DFCS_CHECKED},
        {"3-D, grayed shown checked", ebs3D, G, ecsNormal, nssGrayedChecked, DFCS_BUTTON3STATE | DFCS_CHECKED},
        {"3-D, grayed shown inactive", ebs3D, G, ecsHot, nssInactive, DFCS_BUTTON3STATE | DFCS_INACTIVE},
        {"3-D, grayed shown unchecked", ebs3D, G, ecsNormal, nssUnchecked, 0},
        {"single, disabled, checked", ebsSingle, C, ecsDisabled, nssGrayedChecked,
         DFCS_PUSHED | DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT},
        {"thick, disabled, unchecked", ebsThick, U, ecsDisabled, nssGrayedChecked,
         DFCS_PUSHED | DFCS_BUTTON3STATE | DFCS_INACTIVE | DFCS_FLAT},
        {"none, disabled, grayed shown inactive", ebsNone, G, ecsDisabled, nssInactive,
         DFCS_PUSHED | DFCS_BUTTON3STATE | DFCS_INACTIVE | DFCS_FLAT},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Surface S(17, 17);
        TcxCanvas Canvas(S.Bitmap.GetCanvas());
        DrawCheck(&Canvas, TRect{2, 2, 15, 15}, K.State, K.Button, nullptr, 0, K.Style, false, clRed, clLime, true,
                  false, false, true, K.Null);
        Surface Reference(17, 17);
        RECT Whole{2, 2, 15, 15};
        // The reference is painted by the system at the same place, so the expected pixels follow
        // whatever the platform draws for these flags.
        DrawFrameControl(Reference.dc(), &Whole, DFC_BUTTON, DFCS_BUTTONCHECK | K.Flags);
        // Leaves out the two outer pixels of the 13 x 13 check, because there each style draws its
        // own frame over the system button.
        ExpectSamePixels(S, Reference, TRect{4, 4, 13, 13});
        // Nothing outside the rectangle.
        for (int I = 0; I < 17; ++I) {
            EXPECT_EQ(S.At(I, 0), RGB(255, 255, 255));
            EXPECT_EQ(S.At(16, I), RGB(255, 255, 255));
        }
    }
}

TEST_F(CheckDrawingTest, EachStyleFramesTheCheckWithinTwoPixels)
{
    struct Case {
        const char* Name;
        TcxEditBorderStyle Style;
        TColor Outer, Inner;   // the pixels at the top-left corner, one and two in
    };
    const Case Cases[] = {
        {"none: two pixels of background", ebsNone, clLime, clLime},
        {"single: background, then the border colour", ebsSingle, clLime, clRed},
        {"thick: two pixels of the border colour", ebsThick, clRed, clRed},
        {"flat: a sunken edge, then the button face", ebsFlat, clBtnShadow, clBtnFace},
        {"3-D: a sunken edge, then the dark shadow", ebs3D, clBtnShadow, cl3DDkShadow},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Surface S(13, 13);
        TcxCanvas Canvas(S.Bitmap.GetCanvas());
        // Red is the border colour and lime the background, so the expected colours tell which of
        // the two a style used for a pixel, or whether it drew a system edge.
        DrawCheck(&Canvas, TRect{0, 0, 13, 13}, U, ecsNormal, nullptr, 0, K.Style, false, clRed, clLime, true, false,
                  false, true, nssGrayedChecked);
        EXPECT_EQ(S.At(0, 0), Sys(K.Outer));
        EXPECT_EQ(S.At(1, 1), Sys(K.Inner));
        // Halfway down the left side must look like the corner, which shows that the frame runs
        // along the edge.
        EXPECT_EQ(S.At(0, 6), Sys(K.Outer));
        EXPECT_EQ(S.At(1, 6), Sys(K.Inner));
    }
    // A width of 1 agrees with the list box, which lays out an ultra-flat check as 13 - 2 = 11
    // pixels. Either flag set to true brings the width down to 0.
    EXPECT_EQ(GetCheckBorderWidth(ebsUltraFlat, false, false), 1);
    EXPECT_EQ(GetCheckBorderWidth(ebsFlat, true, false), 0);
    EXPECT_EQ(GetCheckBorderWidth(ebsNone, false, true), 0);
    EXPECT_EQ(GetCheckBorderWidthOfKind(lfStandard, false, false), 0);
    EXPECT_EQ(GetCheckBorderWidthOfKind(lfOffice11, false, false), 1);
    EXPECT_EQ(GetCheckBorderWidthOfKind(lfOffice11, false, true), 0);
}

TEST_F(CheckDrawingTest, ThemedChecksDrawTheThemePartOfTheirState)
{
    // Without the button theme there would be no part to compare with, so the test ends here.
    ASSERT_TRUE(IsThemeClassAvailable(thcButton));
    TSize Size{};
    GetCheckSize(nullptr, true, nullptr, Size, 0);
    SIZE Part{};
    GetThemePartSize(OpenThemeClass(thcButton), nullptr, 3, 1, nullptr, TS_TRUE, Part);
    EXPECT_EQ(Size, Part);
    struct Case {
        TcxCheckBoxState State;
        TcxEditCheckState Button;
        int StateId;
    };
    // The theme numbers its states in groups of four, unchecked, checked, then grayed, and inside
    // a group normal, hot, pressed, disabled. Checked and pressed is 4 + 3 = 7; grayed and
    // disabled is 8 + 4 = 12.
    const Case Cases[] = {{U, ecsNormal, 1}, {U, ecsDisabled, 4}, {C, ecsHot, 6}, {C, ecsPressed, 7},
                          {G, ecsNormal, 9}, {G, ecsDisabled, 12}};
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.StateId);
        Surface S(16, 16), Reference(16, 16);
        TcxCanvas Canvas(S.Bitmap.GetCanvas());
        DrawCheck(&Canvas, TRect{1, 1, 14, 14}, K.State, K.Button, nullptr, 0, ebsFlat, true, clRed, clLime, true,
                  false, false, true, nssGrayedChecked);
        DrawThemeBackground(OpenThemeClass(thcButton), Reference.dc(), 3, K.StateId, TRect{1, 1, 14, 14}, nullptr);
        // Compares the full surface, so the check may neither paint outside its rectangle nor
        // leave any of the red border or lime background showing.
        ExpectSamePixels(S, Reference, TRect{0, 0, 16, 16});
    }
}

TEST(CheckGlyphTest, StatesPickTheirCellOfAUserGlyph)
{
    struct Case {
        int GlyphCount;
        bool AlwaysThree;
        TcxCheckBoxState State;
        TcxEditCheckState Button;
        int Index;
    };
    // Cells run unchecked, checked, grayed, and a second set for pressed follows if the glyph has
    // room for a full one. Six cells put grayed and pressed at 3 + 2 = 5; four cells with two
    // states put checked and pressed at 2 + 1 = 3, but with three states forced there is no full
    // second set and pressed uses the normal cell. Disabled uses the normal cell too.
    const Case Cases[] = {
        {6, false, C, ecsNormal, 1},   {6, false, G, ecsPressed, 5}, {6, false, U, ecsPressed, 3},
        {6, false, C, ecsDisabled, 1}, {2, false, G, ecsNormal, 0},  {2, false, C, ecsPressed, 1},
        {2, true, C, ecsPressed, 1},   {3, false, C, ecsPressed, 1}, {4, false, C, ecsPressed, 3},
        {4, true, G, ecsPressed, 2},   {1, false, C, ecsHot, 1},     {5, false, G, ecsPressed, 2},
    };
    for (const Case& K : Cases)
        EXPECT_EQ(GetCheckGlyphIndex(K.State, K.Button, K.GlyphCount, K.AlwaysThree), K.Index)
            << K.GlyphCount << " " << K.AlwaysThree << " " << K.State << " " << K.Button;
}

TEST_F(CheckDrawingTest, AUserGlyphIsCutFromItsCellAndDrawnAlone)
{
    // Six 10 x 12 cells; cell 0 is the colour that shows the background.
    const TColor Cells[] = {clFuchsia, clRed, clGreen, clBlue, clYellow, clAqua};
    TBitmap Glyph;
    Glyph.SetPixelFormat(pf32bit);
    Glyph.SetSize(60, 12);
    for (int I = 0; I < 6; ++I) {
        Glyph.GetCanvas()->GetBrush()->SetColor(Cells[I]);
        Glyph.GetCanvas()->FillRect(Bounds(10 * I, 0, 10, 12));
    }
    // The middle row of each cell marks where the rectangle's top lands.
    Glyph.GetCanvas()->GetBrush()->SetColor(clBlack);
    // Row 2 is painted black across all six cells, the row that becomes the top one when 12 rows
    // are centred in a height of 8: (12 - 8) / 2 = 2.
    Glyph.GetCanvas()->FillRect(TRect{0, 2, 60, 3});
    TSize Size{};
    // The cell width is the bitmap's width divided by the cell count, 60 / 6 = 10, and the height
    // is the bitmap's own.
    GetCheckSize(nullptr, false, &Glyph, Size, 6);
    EXPECT_EQ(Size, (TSize{10, 12}));

    Surface S(20, 20);
    TcxCanvas Canvas(S.Bitmap.GetCanvas());
    // Checked and pressed: cell 4; an 8-pixel-high rectangle shows rows 2..9.
    DrawCheck(&Canvas, Bounds(5, 5, 10, 8), C, ecsPressed, &Glyph, 6, ebsFlat, false, clRed, clLime, true, false,
              false, false, nssGrayedChecked);
    EXPECT_EQ(S.At(5, 5), RGB(0, 0, 0));
    // The last pixel of the rectangle is column 9, row 9 of cell 4. Its yellow shows that the
    // right cell was cut and that no flat frame was drawn around it.
    EXPECT_EQ(S.At(14, 12), Sys(clYellow));
    // The pixels just left of and just below the rectangle stay white, so the two rows cut off at
    // the bottom do not spill over.
    EXPECT_EQ(S.At(4, 5), RGB(255, 255, 255));
    EXPECT_EQ(S.At(5, 13), RGB(255, 255, 255));
    // Unchecked: cell 0, the transparent colour, so the background shows.
    DrawCheck(&Canvas, Bounds(5, 5, 10, 8), U, ecsNormal, &Glyph, 6, ebsFlat, false, clRed, clLime, true, false,
              false, false, nssGrayedChecked);
    EXPECT_EQ(S.At(7, 9), Sys(clLime));
}

}  // namespace
