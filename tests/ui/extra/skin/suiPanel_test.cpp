// The skinned panel as the program places it: pixels, children, the fold
// and unfold on the virtual clock, and what a skin file or its loss does.
#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "platform/win/Input.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/extra/skin/SkinFixture.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/extra/skin/suiThemeFile.h"

namespace {

// The pictures as drawn for the program (resources/bitmaps/make_skin_bitmaps.py):
// BlueGlass's strip is 21 rows, rows 0..10 one blue and 11..20 a darker one;
// the button's frames are 13 x 12 with a navy (hot: orange) one-pixel frame.
const COLORREF kStripUpper = RGB(104, 156, 220), kStripLower = RGB(52, 104, 180);
const COLORREF kNavy = RGB(0, 51, 153), kOrange = RGB(255, 153, 0);

class SkinPanel : public SkinTest {
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 400, 320);
        panel = new TsuiPanel(form);
        panel->SetParent(form);
        panel->SetAlign(alTop);
        panel->SetUIStyle(BlueGlass);
        panel->SetCaption("探孔基本数据");
        panel->SetHeight(295);
        child = new TPanel(form);
        child->SetParent(panel);
        child->SetAlign(alClient);
        child->SetBevelOuter(bvNone);
        child->SetColor(clYellow);
        form->Show();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        delete form;
        SkinTest::TearDown();
    }
    COLORREF Pixel(int x, int y) { return GetScreenPixel(form->GetHandle(), x, y); }
    // Heights the panel takes, one per timer step, until it stops moving.
    std::vector<int> Steps()
    {
        std::vector<int> heights;
        while (panel->GetAnimating() && heights.size() < 100) {
            RunFor(TsuiPanel::AnimationInterval);
            heights.push_back(panel->TControl::GetHeight());
        }
        return heights;
    }
    TForm* form = nullptr;
    TsuiPanel* panel = nullptr;
    TPanel* child = nullptr;
};

TEST_F(SkinPanel, BlueGlassPanelAsTheTestHoleWindowShowsIt)
{
    EXPECT_EQ(panel->CaptionHeight(), 21);
    EXPECT_EQ(panel->GetBorderColor(), clBlack);
    EXPECT_EQ(panel->GetCaptionFontColor(), clWhite);
    EXPECT_EQ(panel->GetColor(), clWhite);
    // The bevel of the base panel (1), then 3 more; below the 21-pixel strip by 3.
    EXPECT_EQ(child->GetBoundsRect(), Rect(4, 24, 396, 291));

    struct Named {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    const Named pixels[] = {
        {"left border", 0, 150, RGB(0, 0, 0)},
        {"right border", 399, 150, RGB(0, 0, 0)},
        {"bottom border", 200, 294, RGB(0, 0, 0)},
        {"left border beside the strip", 0, 5, RGB(0, 0, 0)},
        {"white between border and child", 2, 150, RGB(255, 255, 255)},
        {"child", 5, 150, RGB(255, 255, 0)},
        {"strip, upper rows", 300, 2, kStripUpper},
        {"strip, lower rows", 300, 18, kStripLower},
        {"strip left of the button", 382, 6, kStripUpper},
        {"button's top-left frame pixel", 383, 4, kNavy},
        {"button's bottom-left frame pixel", 383, 15, kNavy},
        {"button's top-right frame pixel", 395, 4, kNavy},
        {"strip below the button", 383, 16, kStripLower},
        {"strip right of the button", 396, 4, kStripUpper},
        {"below the panel", 200, 300, GetSysColor(COLOR_BTNFACE)},
    };
    for (const Named& p : pixels) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.what;

    // The caption is white from x 10 on; nothing whitish left of it in the
    // strip (glyph edges are blended with the blue, whose red stays low).
    int whiteFrom = -1;
    for (int x = 1; x < 200 && whiteFrom < 0; ++x)
        for (int y = 1; y < 21; ++y)
            if (GetRValue(Pixel(x, y)) > 160 && GetGValue(Pixel(x, y)) > 200) {
                whiteFrom = x;
                break;
            }
    EXPECT_GE(whiteFrom, 10);
    EXPECT_LE(whiteFrom, 14);
}

TEST_F(SkinPanel, ReadFromTheRightTheCaptionEndsShortOfTheRightEdgeAndTheButton)
{
    // The rightmost whitish caption column in the strip, by the test above's measure.
    auto whiteUpTo = [&] {
        // Not the button's picture, while it shows.
        const bool button = panel->GetShowButton();
        int last = -1;
        for (int x = 1; x < 399; ++x)
            for (int y = 1; y < 21; ++y)
                if (GetRValue(Pixel(x, y)) > 160 && GetGValue(Pixel(x, y)) > 200 &&
                    !(button && x >= 383 && x <= 395 && y <= 15)) {
                    last = x;
                    break;
                }
        return last;
    };
    const int leftToRight = whiteUpTo();
    EXPECT_LT(leftToRight, 200);
    panel->SetBiDiMode(bdRightToLeft);
    ProcessPendingMessages();
    // 10 pixels in from the right edge, and 10 more for the button.
    const int withButton = whiteUpTo();
    EXPECT_LE(withButton, 400 - 20 - 1);
    EXPECT_GE(withButton, 400 - 20 - 4);
    panel->SetShowButton(false);
    ProcessPendingMessages();
    const int withoutButton = whiteUpTo();
    EXPECT_LE(withoutButton, 400 - 10 - 1);
    EXPECT_GE(withoutButton, 400 - 10 - 4);
}

TEST_F(SkinPanel, TheButtonTurnsHotUnderThePointer)
{
    POINT at{389, 9};
    ClientToScreen(form->GetHandle(), &at);
    Input::MouseMove(at);
    ProcessPendingMessages();
    EXPECT_EQ(Pixel(383, 4), kOrange);
    POINT away{100, 100};
    ClientToScreen(form->GetHandle(), &away);
    Input::MouseMove(away);
    ProcessPendingMessages();
    panel->Repaint();
    EXPECT_EQ(Pixel(383, 4), kNavy);
}

TEST_F(SkinPanel, PushAndPopStepFifteenPixelsOnTheClock)
{
    int pushed = 0, popped = 0;
    panel->OnPush = [&](TObject*) { ++pushed; };
    panel->OnPop = [&](TObject*) { ++popped; };
    panel->Push();
    // Down by 15 while the strip's 21 lies below height - 15, then the strip.
    std::vector<int> down;
    for (int h = 295; 21 < h - 15;) down.push_back(h -= 15);
    down.push_back(21);
    EXPECT_EQ(Steps(), down);
    EXPECT_EQ(pushed, 1);
    EXPECT_FALSE(panel->GetExpanded());
    EXPECT_EQ(panel->GetHeight(), 295);   // the stored height stays
    // Folded, the button shows its third frame: the arrow points down.
    EXPECT_EQ(Pixel(383, 4), kNavy);
    EXPECT_EQ(Pixel(383 + 6, 4 + 7), RGB(0, 0, 0));

    panel->Pop();
    // Up by 15 while height + 15 stays below the stored 295, then 295.
    std::vector<int> up;
    for (int h = 21; h + 15 < 295;) up.push_back(h += 15);
    up.push_back(295);
    EXPECT_EQ(Steps(), up);
    EXPECT_EQ(popped, 1);
    EXPECT_TRUE(panel->GetExpanded());
}

TEST_F(SkinPanel, ClicksOnTheButtonFoldAndAreIgnoredWhileMoving)
{
    int pushed = 0, popped = 0;
    panel->OnPush = [&](TObject*) { ++pushed; };
    panel->OnPop = [&](TObject*) { ++popped; };
    POINT at{389, 9};
    ClientToScreen(form->GetHandle(), &at);
    Input::Click(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_TRUE(panel->GetAnimating());
    RunFor(3 * TsuiPanel::AnimationInterval);
    Input::Click(TInputButton::Left, at);   // a second click while folding does nothing
    ProcessPendingMessages();
    RunFor(1000);
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(popped, 0);
    EXPECT_EQ(panel->TControl::GetHeight(), 21);
    // A click beside the button does nothing either.
    POINT beside{300, 9};
    ClientToScreen(form->GetHandle(), &beside);
    Input::Click(TInputButton::Left, beside);
    ProcessPendingMessages();
    EXPECT_FALSE(panel->GetAnimating());
}

TEST_F(SkinPanel, FreeingThePanelWhileItMovesIsSafe)
{
    panel->Push();
    RunFor(2 * TsuiPanel::AnimationInterval);
    delete panel;
    RunFor(1000);
    EXPECT_EQ(form->GetControlCount(), 0);
}

TEST_F(SkinPanel, HeightWhileFoldedIsOnlyStoredAndResizingStores)
{
    panel->Push();
    RunFor(1000);
    panel->SetHeight(150);
    EXPECT_EQ(panel->TControl::GetHeight(), 21);
    panel->Pop();
    RunFor(1000);
    EXPECT_EQ(panel->TControl::GetHeight(), 150);
    panel->TControl::SetHeight(180);   // resized from outside while expanded
    EXPECT_EQ(panel->GetHeight(), 180);
}

// Written folded, the panel keeps its button and the height it unfolds to,
// not the strip it shows; a panel read takes that height at once. A fresh
// panel stores nothing of its button.
TEST_F(SkinPanel, AFoldedPanelIsStoredWithTheHeightItUnfoldsTo)
{
    panel->Push();
    RunFor(1000);
    ASSERT_EQ(panel->TControl::GetHeight(), 21);
    panel->SetShowButton(false);
    TStringStream out;
    out.WriteComponent(panel);
    TsuiPanel read(nullptr);
    TStringStream in(out.GetDataString());
    in.ReadComponent(&read);
    EXPECT_FALSE(read.GetShowButton());
    EXPECT_EQ(read.GetHeight(), 295);
    EXPECT_EQ(read.TControl::GetHeight(), 295);
    EXPECT_TRUE(read.GetExpanded());

    TsuiPanel fresh(nullptr);
    TStringStream none;
    none.WriteComponent(&fresh);
    EXPECT_EQ(none.GetDataString().find("ShowButton"), String::npos);
}

// The panel's style is stored where it is not what its form frame gives a
// new panel, its colours where they are not what the style gives. The
// style resets the colours when it is set; read before them as written, or
// after them as another writer may order a stream, it leaves the colours
// the stream holds as they were written and gives the others its own.
TEST_F(SkinPanel, TheStyleReadInAnyOrderKeepsTheColoursTheStreamHolds)
{
    const auto write = [](TsuiPanel* Panel) {
        TStringStream out;
        out.WriteComponent(Panel);
        return out.GetDataString();
    };
    const String style = String("\x07UIStyle\x07\x09") + "BlueGlass";
    const String tabStop = String("\x07TabStop\x09");

    TsuiPanel plain(nullptr);
    plain.SetUIStyle(BlueGlass);
    plain.SetTabStop(true);
    const String bare = write(&plain);
    EXPECT_NE(bare.find(style), String::npos);
    for (const char* colour : {"\x0B" "BorderColor", "\x10" "CaptionFontColor", "\x05" "Color"})
        EXPECT_EQ(bare.find(colour), String::npos) << colour + 1 << " is stored at the style's";
    TsuiPanel deepBlue(nullptr);
    EXPECT_EQ(write(&deepBlue).find("UIStyle"), String::npos);

    panel->SetTabStop(true);
    panel->SetColor(clYellow);
    panel->SetBorderColor(clRed);
    panel->SetCaptionFontColor(clLime);
    const String inOrder = write(panel);
    const size_t at = inOrder.find(style);
    ASSERT_NE(at, String::npos);
    String styleLast = inOrder;
    styleLast.erase(at, style.size());
    styleLast.insert(styleLast.find(tabStop), style);
    ASSERT_LT(styleLast.find("CaptionFontColor"), styleLast.find(style));

    for (const String& bytes : {inOrder, styleLast}) {
        SCOPED_TRACE(&bytes == &inOrder ? "style first" : "style last");
        TsuiPanel read(nullptr);
        TStringStream in(bytes);
        in.ReadComponent(&read);
        EXPECT_EQ(read.GetUIStyle(), BlueGlass);
        EXPECT_EQ(read.GetColor(), clYellow);
        EXPECT_EQ(read.GetBorderColor(), clRed);
        EXPECT_EQ(read.GetCaptionFontColor(), clLime);
        EXPECT_EQ(read.CaptionHeight(), 21);
        // Read, the panel takes a style as any panel does.
        read.SetUIStyle(DeepBlue);
        EXPECT_EQ(read.GetColor(), clWhite);
        EXPECT_EQ(read.GetBorderColor(), deepBlue.GetBorderColor());
    }
}

// A style of no name, a colour that is a text and a stream cut inside the
// colours are refused naming the property, and the panel keeps its looks.
TEST_F(SkinPanel, ADamagedStyleOrColourChangesNothing)
{
    panel->SetBorderColor(clRed);
    panel->SetCaptionFontColor(clLime);
    TStringStream out;
    out.WriteComponent(panel);
    const String bytes = out.GetDataString();
    const String border = String("\x0B") + "BorderColor";
    const size_t colour = bytes.find(border);
    ASSERT_NE(colour, String::npos);

    const String noName = testsupport::Replaced(bytes, String("\x09") + "BlueGlass", String("\x06") + "Purple");
    String text = bytes;
    text.replace(colour + border.size(), 1, String("\x06\x03") + "red");
    const struct {
        const char* what;
        String bytes;
        const char* names;
    } cases[] = {
        {"a style of no name", noName, "UIStyle"},
        {"a colour that is a text", text, "BorderColor"},
        {"cut inside the colour", bytes.substr(0, colour + border.size() + 2), "BorderColor"},
    };
    TsuiPanel blueGlass(nullptr);
    blueGlass.SetUIStyle(BlueGlass);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TsuiPanel target(nullptr);
        target.SetUIStyle(MacOS);
        target.SetColor(clAqua);
        const TColor targetBorder = target.GetBorderColor();
        try {
            TStringStream in(c.bytes);
            in.ReadComponent(&target);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(c.names), String::npos) << E.Message;
        }
        EXPECT_EQ(target.GetUIStyle(), MacOS);
        EXPECT_EQ(target.GetColor(), clAqua);
        EXPECT_EQ(target.GetBorderColor(), targetBorder);
        EXPECT_EQ(target.GetCaptionFontColor(), clBlack);
        // A refused read leaves no colour kept from it.
        target.SetUIStyle(BlueGlass);
        EXPECT_EQ(target.GetColor(), clWhite);
        EXPECT_EQ(target.GetBorderColor(), blueGlass.GetBorderColor());
    }
}

TEST_F(SkinPanel, WithoutTheButtonOrAlignedToFillNothingFolds)
{
    panel->SetShowButton(false);
    EXPECT_EQ(Pixel(383, 4), kStripUpper);
    POINT at{389, 9};
    ClientToScreen(form->GetHandle(), &at);
    Input::Click(TInputButton::Left, at);
    ProcessPendingMessages();
    EXPECT_FALSE(panel->GetAnimating());

    panel->SetShowButton(true);
    panel->SetAlign(alClient);
    ProcessPendingMessages();
    EXPECT_EQ(Pixel(383, 4), kStripUpper);
    EXPECT_EQ(testsupport::WhatThrew([&] { panel->Push(); }),
              testsupport::Threw<Exception>("Can't push when Align is alClient, alLeft or alRight."));
    EXPECT_TRUE(panel->GetExpanded());
}

class SkinPanelTheme : public SkinPanel {
protected:
    std::string Skin(int32_t fontColour)
    {
        return skinfile::Write({{"SideChannelBarImage", skinfile::Image, skinfile::BitmapData(1, 30, clGreen)},
                                {"ControlBorderColor", skinfile::Integer, skinfile::IntData(0x0000FF)},
                                {"ControlFontColor", skinfile::Integer, skinfile::IntData(fontColour)}});
    }
    testsupport::TempDir dir;
};

TEST_F(SkinPanelTheme, AFileThemeDrawsOnlyForFromThemeFile)
{
    testsupport::WriteFileBytes(dir.File("a.skn"), Skin(0x7A5316));
    auto* theme = new TsuiFileTheme(form);
    theme->SetThemeFile(dir.File("a.skn"));
    panel->SetFileTheme(theme);   // a built-in style ignores it
    EXPECT_EQ(panel->CaptionHeight(), 21);
    EXPECT_EQ(Pixel(300, 2), kStripUpper);
    panel->SetUIStyle(FromThemeFile);
    EXPECT_EQ(panel->CaptionHeight(), 30);
    EXPECT_EQ(panel->GetBorderColor(), static_cast<TColor>(0x0000FF));
    EXPECT_EQ(panel->GetCaptionFontColor(), clBlack);
    EXPECT_EQ(child->GetTop(), 33);
    EXPECT_EQ(Pixel(300, 2), RGB(0, 128, 0));

    testsupport::WriteFileBytes(dir.File("b.skn"), Skin(0x000000));
    theme->SetThemeFile(dir.File("b.skn"));
    EXPECT_EQ(panel->GetCaptionFontColor(), clWhite);
}

TEST_F(SkinPanelTheme, AThemeFreedElsewhereTurnsThePanelAndItsChildrenDeepBlue)
{
    testsupport::WriteFileBytes(dir.File("a.skn"), Skin(0x7A5316));
    auto* other = new TForm(Application);
    auto* theme = new TsuiFileTheme(other);
    theme->SetThemeFile(dir.File("a.skn"));
    auto* inner = new TsuiPanel(form);
    inner->SetParent(panel);
    inner->SetFileTheme(theme);
    inner->SetUIStyle(FromThemeFile);
    panel->SetFileTheme(theme);
    panel->SetUIStyle(FromThemeFile);
    delete other;   // frees the theme with its form
    EXPECT_EQ(panel->GetFileTheme(), nullptr);
    EXPECT_EQ(panel->GetUIStyle(), DeepBlue);
    EXPECT_EQ(inner->GetFileTheme(), nullptr);
    EXPECT_EQ(inner->GetUIStyle(), DeepBlue);
    EXPECT_EQ(panel->CaptionHeight(), 20);   // DeepBlue's strip
    panel->Repaint();
}

}  // namespace
