// The link editor: the prefix put in front of a link, which links reach the
// desktop's opener and with which prefix, and the ways the user opens one.
#include "ui/editors/value/cxHyperLinkEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"

#include "platform/shell/ShellOpen.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/foundation/cxEditRepository.h"

namespace {

using LinkRepositoryItem = TcxEditRepositoryItemOf<TcxHyperLinkEditProperties>;

// Records what would have gone to the desktop's opener.
class HyperLinkEditTest : public ValueEditTest {
protected:
    // Replaces the opener once the base fixture is up. The lambda holds this fixture and answers
    // true for whatever it is given, so links under test end in the Opened list and not on the
    // desktop.
    void SetUp() override
    {
        ValueEditTest::SetUp();
        SetShellOpener([this](const String& Target) {
            Opened.push_back(Target);
            return true;
        });
    }
    // The opener is taken out first, because its lambda writes into a member of this fixture and
    // must not outlive it.
    void TearDown() override
    {
        SetShellOpener(nullptr);
        ValueEditTest::TearDown();
    }
    // Targets in the order they arrived. Nothing empties it within a test unless the test does so,
    // so sizes read from it are running totals.
    std::vector<String> Opened;
};

TEST_F(HyperLinkEditTest, ThePrefixGoesBeforeATrimmedTextThatLacksIt)
{
    struct Case {
        const char* Prefix;
        const char* Text;
        const char* Link;
    };
    const Case Cases[] = {
        {"http://", "www.a.cn", "http://www.a.cn"},
        {"http://", "  www.a.cn  ", "http://www.a.cn"},
        {"http://", "http://a.cn", "http://a.cn"},
        {"http://", "  http://a.cn ", "  http://a.cn "},   // already a link: kept as typed
        {"http://", "HTTP://a.cn", "http://HTTP://a.cn"},  // letter case counts
        {"http://", "", ""},
        {"http://", "   ", "   "},
        {"", " a.cn ", " a.cn "},
        {"mailto:", "地质@a.cn", "mailto:地质@a.cn"},
    };
    TcxHyperLinkEditProperties P(nullptr);
    // The default is checked here because the loop overwrites it.
    EXPECT_EQ(P.Prefix, "http://");
    for (const Case& C : Cases) {
        P.Prefix = C.Prefix;
        String Link;
        P.AddPrefix(C.Text, Link);
        EXPECT_EQ(Link, C.Link) << C.Prefix << " | " << C.Text;
    }
}

TEST_F(HyperLinkEditTest, OnlyWebAndMailLinksReachTheOpener)
{
    struct Case {
        const char* Prefix;
        const char* Text;
        const char* Opened;   // nullptr: nothing opens, with a beep
    };
    const Case Cases[] = {
        {"http://", "www.a.cn", "http://www.a.cn"},
        {"http://", " https://a.cn/路径 ", "http://https://a.cn/路径"},
        {"", "https://a.cn", "https://a.cn"},
        {"", "FTP://h/x.txt", "FTP://h/x.txt"},
        {"", "mailto:a@b.cn", "mailto:a@b.cn"},
        {"", "  http://a.cn  ", "http://a.cn"},
        {"", "/usr/bin/xterm", nullptr},
        {"", "rm -rf ~", nullptr},
        {"", "file:///etc/passwd", nullptr},
        {"", "javascript:alert(1)", nullptr},
        {"", "http://", nullptr},
        {"file://", "/etc/passwd", nullptr},
        {"http://", "", nullptr},   // a blank text opens nothing, silently
        {"http://", "   ", nullptr},
    };
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    for (const Case& C : Cases) {
        // Emptied for each case, since the comparison below expects exactly one target and not a
        // history.
        Opened.clear();
        E->GetProperties()->Prefix = C.Prefix;
        E->SetText(C.Text);
        // The beep counter runs on across cases, so its value before the call is kept and the
        // difference is tested.
        const int Beeps = GetBeepCount();
        E->OpenLink();
        if (C.Opened) {
            EXPECT_EQ(Opened, std::vector<String>{C.Opened}) << C.Prefix << " | " << C.Text;
        } else {
            EXPECT_TRUE(Opened.empty()) << C.Prefix << " | " << C.Text;
            // A refused link beeps once and a blank text not at all: "rm -rf ~" gives 1, "   "
            // trims to nothing and gives 0.
            EXPECT_EQ(GetBeepCount() - Beeps, Trim(C.Text).empty() ? 0 : 1) << C.Text;
        }
    }
}

// An attached repository item's settings win over the editor's own when the link is opened.
TEST_F(HyperLinkEditTest, TheLinkTakesThePrefixOfTheSettingsInForce)
{
    auto* Repository = new TcxEditRepository(Form);
    auto* Item = new LinkRepositoryItem(Repository);
    static_cast<TcxHyperLinkEditProperties*>(Item->GetProperties())->Prefix = "https://";
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    E->GetProperties()->Prefix = "";
    E->SetRepositoryItem(Item);
    E->SetText("a.cn");
    E->OpenLink();
    EXPECT_EQ(Opened, std::vector<String>{"https://a.cn"});
}

TEST_F(HyperLinkEditTest, AStartHandlerTakesTheOpeningFromTheOpener)
{
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    int Started = 0;
    // The handler refers to locals of this test, so it may run only while the test body does.
    E->GetProperties()->OnStartClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, E);
        ++Started;
    };
    E->SetText("www.a.cn");
    E->OpenLink();
    EXPECT_EQ(Started, 1);
    // With a handler set, the opener is not called as well; the handler replaces it.
    EXPECT_TRUE(Opened.empty());
}

// The expected sizes are running totals: 1 after Ctrl+Enter, 2 after F5, 3 after the double click,
// 4 after the single click. The steps between them must leave the total as it was, so moving a
// step changes the numbers after it.
TEST_F(HyperLinkEditTest, TheUserOpensByShortcutDoubleClickOrSingleClick)
{
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    E->SetText("www.a.cn");
    Focus(E);
    PressWith(false, true, VK_RETURN);
    EXPECT_EQ(Opened.size(), 1u) << "Ctrl+Enter";
    Press(VK_RETURN);
    EXPECT_EQ(Opened.size(), 1u) << "Enter alone";
    E->GetProperties()->StartKey = ShortCut(VK_F5, TShiftState());
    Press(VK_F5);
    EXPECT_EQ(Opened.size(), 2u) << "a shortcut of the program's choice";

    Input::Click(TInputButton::Left, OnScreen(E, 30, 10));
    ProcessPendingMessages();
    EXPECT_EQ(Opened.size(), 2u) << "one click without SingleClick";
    Input::DoubleClick(TInputButton::Left, OnScreen(E, 30, 10));
    ProcessPendingMessages();
    EXPECT_EQ(Opened.size(), 3u) << "double click";

    E->GetProperties()->SetSingleClick(true);
    // Without the pause this click, at the same point as the earlier ones, could be taken as part
    // of a double click.
    AdvanceClock(1000);   // past the double-click time
    Input::Click(TInputButton::Left, OnScreen(E, 30, 10));
    ProcessPendingMessages();
    EXPECT_EQ(Opened.size(), 4u) << "single click";
    // A selection dragged across the text is no click on the link.
    Input::MouseDown(TInputButton::Left, OnScreen(E, 10, 10));
    Input::MouseMove(OnScreen(E, 60, 10));
    Input::MouseUp(TInputButton::Left, OnScreen(E, 60, 10));
    ProcessPendingMessages();
    // Proves that the drag did select text; otherwise the unchanged total below would say nothing
    // about selections.
    EXPECT_GT(E->GetSelLength(), 0);
    EXPECT_EQ(Opened.size(), 4u) << "drag selection";
}

TEST_F(HyperLinkEditTest, ValidationPutsThePrefixInFrontOfTheTypedText)
{
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    Focus(E);
    Type(" www.地质.cn ");
    EXPECT_TRUE(E->ValidateEdit(true));
    EXPECT_EQ(E->GetText(), "http://www.地质.cn");
    E->GetProperties()->AutoComplete = false;
    E->SetText("a.cn");
    // The text was set by the program and not typed, so the modified mark is set by hand. The
    // unchanged result is then due to AutoComplete and not to an edit that counts as untouched.
    E->SetModifiedAfterEnter(true);
    EXPECT_TRUE(E->ValidateEdit(true));
    EXPECT_EQ(E->GetText(), "a.cn");
}

TEST_F(HyperLinkEditTest, TheLinkIsDrawnUnderlinedInTheLinkColour)
{
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    EXPECT_EQ(E->GetStyle()->GetTextColor(), clBlue);
    EXPECT_TRUE(E->GetStyle()->GetTextStyle().Contains(fsUnderline));
    // Set on an editor that already exists: the change must reach both the style's text colour and
    // the font it hands out.
    E->GetProperties()->SetLinkColor(clMaroon);
    EXPECT_EQ(E->GetStyle()->GetTextColor(), clMaroon);
    EXPECT_EQ(E->GetStyle()->GetVisibleFont()->GetColor(), clMaroon);
}

// A cell drawn without an editor: the style alone would give the default
// link colour, the view info gives the settings' link colour and the
// underline, which is one unbroken run of that colour under the text.
TEST_F(HyperLinkEditTest, ACellWithoutAnEditorDrawsALink)
{
    TcxHyperLinkEditProperties P(nullptr);
    P.SetLinkColor(clMaroon);
    std::unique_ptr<TcxCustomEditStyle> Style(
        static_cast<TcxCustomEditStyle*>(NewContainerStyleOf<TcxHyperLinkStyle>(nullptr, true, nullptr, cssNormal)));
    TBitmap Picture;
    Picture.SetSize(160, 21);
    TcxCanvas Canvas(Picture.GetCanvas());
    // The white ground matters to the scan below, which takes white as empty and anything else as
    // drawn.
    Canvas.SetBrushColor(clWhite);
    Canvas.FillRect(TRect{0, 0, 160, 21});
    std::unique_ptr<TcxCustomEditViewData> Data(P.CreateViewData(Style.get(), true));
    std::unique_ptr<TcxCustomEditViewInfo> Info(CreateAs<TcxCustomEditViewInfo>(P.GetViewInfoClass()));
    ASSERT_NE(dynamic_cast<TcxHyperLinkEditViewInfo*>(Info.get()), nullptr);
    // The steps depend on one another: the value goes into the view info, Calculate lays it out
    // within the bounds, and Paint draws what was laid out.
    Data->EditValueToDrawValue(&Canvas, Variant(String("www.lorvane.cn")), Info.get());
    Data->Calculate(&Canvas, TRect{0, 0, 160, 21}, TPoint{-1, -1}, cmbNone, TShiftState(), Info.get(), false);
    Info->Paint(&Canvas);

    // The text is smoothed: its pixels are told by their hue, red for the
    // settings' maroon, blue for the default colour.
    int LinkPixels = 0, DefaultPixels = 0, LongestRun = 0;
    for (int Y = 0; Y < 21; ++Y) {
        // Starts again on each row, so a run cannot continue from the end of one row into the
        // next.
        int Run = 0;
        for (int X = 0; X < 160; ++X) {
            const COLORREF C = static_cast<COLORREF>(Picture.GetCanvas()->GetPixel(X, Y));
            const int R = GetRValue(C), G = GetGValue(C), B = GetBValue(C);
            // A channel must lead both others by more than 40. Maroon mixed half with white, about
            // (192, 128, 128), still counts as red since 192 > 168; greys have equal channels and
            // count as neither.
            LinkPixels += R > G + 40 && R > B + 40;
            DefaultPixels += B > R + 40 && B > G + 40;
            Run = C != RGB(255, 255, 255) ? Run + 1 : 0;
            LongestRun = std::max(LongestRun, Run);
        }
    }
    EXPECT_GT(LinkPixels, 20);
    EXPECT_EQ(DefaultPixels, 0);
    // Fourteen characters make a run far longer than any one glyph's stroke.
    EXPECT_GE(LongestRun, 40);
}

// The font a cell's text is drawn with: underlined always, in the link
// colour unless the cell is selected; an editor's own view info leaves the
// font to its style.
TEST_F(HyperLinkEditTest, TheCellFontFollowsTheLinkUnlessSelectedOrEdited)
{
    TcxHyperLinkEditProperties P(nullptr);
    P.SetLinkColor(clGreen);
    auto* E = NewValueEdit<TcxHyperLinkEdit>();
    struct Case {
        const char* Name;
        bool Selected;
        bool InEditor;
        TColor Colour;
        bool Underline;
    };
    const Case Cases[] = {
        {"cell", false, false, clGreen, true},
        {"selected cell", true, false, clHighlightText, true},
        {"editor", false, true, clHighlightText, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TcxHyperLinkEditViewInfo V;
        V.EditProperties = &P;
        V.IsSelected = C.Selected;
        // The view info tells a cell from an editor by this pointer: null stands for a cell.
        V.Edit = C.InEditor ? E : nullptr;
        TBitmap Picture;
        Picture.SetSize(4, 4);
        TFont* Font = Picture.GetCanvas()->GetFont();
        // The font starts in the highlight colour without styles, so each case shows what
        // PrepareTextFont changed: colour and underline for a cell, the underline alone for a
        // selected cell, nothing for an editor.
        Font->SetColor(clHighlightText);
        Font->SetStyle(TFontStyles());
        V.PrepareTextFont(Picture.GetCanvas());
        EXPECT_EQ(Font->GetColor(), C.Colour);
        EXPECT_EQ(Font->GetStyle().Contains(fsUnderline), C.Underline);
    }
}

// With SingleClick the whole cell hot-tracks; without it only buttons would.
TEST_F(HyperLinkEditTest, ASingleClickCellHotTracksAsAWhole)
{
    TcxHyperLinkEditProperties P(nullptr);
    TcxHyperLinkEditViewInfo V;
    V.EditProperties = &P;
    // The left and top edges belong to the hot area and the right edge does not: with SingleClick
    // on, (10, 10) is hot and (90, 20) is not.
    V.ControlBounds = TRect{10, 10, 90, 30};
    struct Case {
        bool SingleClick;
        TPoint Point;
        bool Hot;
    };
    const Case Cases[] = {
        {false, TPoint{50, 20}, false},
        {true, TPoint{50, 20}, true},
        {true, TPoint{10, 10}, true},
        {true, TPoint{90, 20}, false},
        {true, TPoint{5, 20}, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.SingleClick << " " << C.Point.x << "," << C.Point.y);
        P.SetSingleClick(C.SingleClick);
        // Depends on the setting alone, so it holds even for the cases whose point lies outside
        // the bounds.
        EXPECT_EQ(V.HasHotButton(), C.SingleClick);
        EXPECT_EQ(V.IsHotTrackPoint(C.Point), C.Hot);
    }
}

}  // namespace
