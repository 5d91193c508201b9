#include "ui/navbar/dxNavBarShellStyle.h"

#include <cmath>

#include "platform/win/Resources.h"
#include "tests/ui/navbar/NavBarFixture.h"

namespace {

void PutWord(String& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A bitmap resource: the 40-byte header, the colour table, the rows bottom-up.
String BitmapResource(int AWidth, int AHeight, int ABits, const std::vector<uint32_t>& ATable,
                      const std::vector<unsigned char>& ARows)
{
    String s;
    for (uint32_t v : {40u, static_cast<uint32_t>(AWidth), static_cast<uint32_t>(AHeight),
                       1u | static_cast<uint32_t>(ABits) << 16, 0u, 0u, 0u, 0u, static_cast<uint32_t>(ATable.size()), 0u})
        PutWord(s, v);
    for (uint32_t c : ATable) PutWord(s, c);
    s.append(ARows.begin(), ARows.end());
    return s;
}

// One colour all over (table entries are 0xRRGGBB read as blue, green, red bytes).
String SolidResource(uint32_t ARgb)
{
    return BitmapResource(4, 4, 8, {ARgb}, std::vector<unsigned char>(16, 0));
}

constexpr const char* StyleModule = "ShellStyleTest.dll";

HINSTANCE TestStyleInstance()
{
    return LoadLibrary(StyleModule);
}

// The shell offers its style module: the captions and the background in flat
// colours, every sign three pixels wide (opaque red, half-opaque grey, clear),
// and a style sheet.
class ShellStyleTest : public NavBarFormTest {
protected:
    void SetUp() override
    {
        NavBarFormTest::SetUp();
        HMODULE shell = LoadLibrary("shell32.dll");
        ShellWasOffered = shell != nullptr;
        if (shell) FreeLibrary(shell);
        RegisterModule(StyleModule, {});
        AddModuleResource(StyleModule, RT_BITMAP, MAKEINTRESOURCE(dxShellCaptionNormal), SolidResource(0x0A14C8));
        AddModuleResource(StyleModule, RT_BITMAP, MAKEINTRESOURCE(dxShellCaptionSpecial), SolidResource(0xC8140A));
        AddModuleResource(StyleModule, RT_BITMAP, MAKEINTRESOURCE(dxShellBackground), SolidResource(0x008000));
        for (int id = dxShellSignNormalExpanded; id <= dxShellSignSpecialCollapsedHot; ++id)
            AddModuleResource(StyleModule, RT_BITMAP, MAKEINTRESOURCE(id),
                              BitmapResource(3, 1, 32, {}, {0, 0, 250, 255, 200, 200, 200, 128, 0, 0, 0, 0}));
        const char sheet[] = "BODY {font-size: 8pt; color: #215DC6}\r\n"
                             "A {background-color: #FFFFFF; color: #6375D6; text-decoration: underline}\r\n"
                             ".LEARNABOUTCAPTION {font-weight: bold; text-decoration: underline}\r\n"
                             ".LEARNABOUTBOX {border: 1px solid #C6D3F7}\r\n"
                             "\0A {color: #010101}";
        AddModuleResource(StyleModule, RT_HTML, "CPWEBVW.CSS", String(sheet, sizeof sheet - 1));
        AddModuleProc("shell32.dll", "SHGetShellStyleHInstance", reinterpret_cast<FARPROC>(&TestStyleInstance));
        BindShellStyleInstance();
    }
    void TearDown() override
    {
        NavBarFormTest::TearDown();
        RemoveModuleProc("shell32.dll", "SHGetShellStyleHInstance");
        if (!ShellWasOffered) UnregisterModule("shell32.dll");
        BindShellStyleInstance();
        for (int id = dxShellSignNormalExpanded; id <= dxShellBackground; ++id)
            RemoveModuleResource(StyleModule, RT_BITMAP, MAKEINTRESOURCE(id));
        RemoveModuleResource(StyleModule, RT_HTML, "CPWEBVW.CSS");
        UnregisterModule(StyleModule);
    }
    bool ShellWasOffered = false;
};

TEST_F(ShellStyleTest, TheStyleIsHeldWhileAViewHoldsIt)
{
    RefreshShellStyle();   // before any acquire: nothing loads
    EXPECT_FALSE(HasShellStyle());
    EXPECT_EQ(ShellCaptionFont(), nullptr);
    AcquireShellStyle();
    AcquireShellStyle();
    ASSERT_TRUE(HasShellStyle());
    ASSERT_NE(ShellStyleBitmap(dxShellBackground), nullptr);
    EXPECT_EQ(ShellStyleBitmap(dxShellBackground)->GetWidth(), 4);
    EXPECT_EQ(ShellStyleSignBitmap(true, false, true), ShellStyleBitmap(dxShellSignSpecialCollapsedHot));
    EXPECT_EQ(ShellStyleCaptionBitmap(false), ShellStyleBitmap(dxShellCaptionNormal));
    EXPECT_EQ(ShellStyleBitmap(108), nullptr);   // not one the view uses
    // The style sheet: every font from the body rule (8 points, its colour),
    // the links from "A " as well, the captions bold; the text ends at its zero byte.
    struct Case {
        const char* Name;
        TFont* Font;
        COLORREF Colour;
        bool Bold, Underline;
    };
    const Case fonts[] = {
        {"caption", ShellCaptionFont(), RGB(0x21, 0x5D, 0xC6), true, true},
        {"hot caption", ShellCaptionHotFont(), RGB(0x21, 0x5D, 0xC6), true, true},
        {"link", ShellLinkFont(), RGB(0x63, 0x75, 0xD6), false, true},
        {"hot link", ShellLinkHotFont(), RGB(0x63, 0x75, 0xD6), false, true},
    };
    for (const Case& c : fonts) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(c.Font, nullptr);
        EXPECT_EQ(c.Font->GetSize(), 8);
        EXPECT_EQ(ColorToRGB(c.Font->GetColor()), c.Colour);
        EXPECT_EQ(c.Font->GetStyle().Contains(fsBold), c.Bold);
        EXPECT_EQ(c.Font->GetStyle().Contains(fsUnderline), c.Underline);
    }
    EXPECT_EQ(ShellStyleBorderColor(), static_cast<TColor>(RGB(0xC6, 0xD3, 0xF7)));
    // One release keeps what the other holder still uses; the last drops it.
    ReleaseShellStyle();
    EXPECT_NE(ShellStyleBitmap(dxShellBackground), nullptr);
    ReleaseShellStyle();
    EXPECT_FALSE(HasShellStyle());
    EXPECT_EQ(ShellStyleBitmap(dxShellBackground), nullptr);
    EXPECT_EQ(ShellLinkFont(), nullptr);
    EXPECT_EQ(ShellStyleBorderColor(), clNone);

    // Without the shell's function there is no style: the fonts are the message font.
    RemoveModuleProc("shell32.dll", "SHGetShellStyleHInstance");
    BindShellStyleInstance();
    AcquireShellStyle();
    EXPECT_FALSE(HasShellStyle());
    EXPECT_EQ(ShellStyleBitmap(dxShellBackground), nullptr);
    ASSERT_NE(ShellCaptionFont(), nullptr);
    TFont message;
    AssignMessageFont(&message);
    EXPECT_EQ(ShellCaptionFont()->GetSize(), message.GetSize());
    EXPECT_EQ(ShellCaptionFont()->GetName(), message.GetName());
    EXPECT_EQ(ShellStyleBorderColor(), clNone);
    ReleaseShellStyle();
}

TEST_F(ShellStyleTest, View11DrawsWithTheShellsPicturesAndFonts)
{
    ProgramBar(11);
    EXPECT_EQ(Pixel(2, 300), RGB(0, 128, 0));   // the background picture, stretched
    TdxNavBarGroupViewInfo* work = GroupInfo(0);
    TdxNavBarGroupViewInfo* section = GroupInfo(1);
    EXPECT_EQ(Pixel(section->CaptionRect.left + 2, section->CaptionRect.top + 2), RGB(10, 20, 200));
    EXPECT_EQ(Pixel(work->CaptionRect.left + 2, work->CaptionRect.top + 2), RGB(200, 20, 10));
    // The group border comes from the style sheet.
    EXPECT_EQ(Pixel(section->ItemsRect.left, section->ItemsRect.top + 2), RGB(0xC6, 0xD3, 0xF7));
    // Over a caption picture the sign lies by its alpha: each channel
    // ((sign * a + (255 - a) * caption) >> 8) + 1 over the caption's (10, 20, 200).
    const TPoint sign{section->CaptionSignRect.left, section->CaptionSignRect.top};
    EXPECT_EQ(Pixel(sign.x, sign.y), RGB(250, 1, 1));
    EXPECT_EQ(Pixel(sign.x + 1, sign.y), RGB(105, 110, 200));
    EXPECT_EQ(Pixel(sign.x + 2, sign.y), RGB(10, 20, 200));

    // Captions take the shell's caption font without its underline; the
    // special group's text is white.
    TFont* caption = section->GetCaptionFont();
    EXPECT_EQ(caption->GetSize(), 8);
    EXPECT_TRUE(caption->GetStyle().Contains(fsBold));
    EXPECT_FALSE(caption->GetStyle().Contains(fsUnderline));
    EXPECT_EQ(ColorToRGB(section->GetCaptionFontColor()), RGB(0x21, 0x5D, 0xC6));
    EXPECT_EQ(work->GetCaptionFontColor(), clWhite);
    // Links take the shell's link font; a disabled one loses its underline and
    // shows the link colour made soft (80 % of each component, plus 51).
    TdxNavBarLinkViewInfo* enabled = LinkInfo("nbSectionLinkCAD");
    TdxNavBarLinkViewInfo* disabled = LinkInfo("nbSectionSelectLine");
    EXPECT_TRUE(enabled->GetFont()->GetStyle().Contains(fsUnderline));
    EXPECT_FALSE(disabled->GetFont()->GetStyle().Contains(fsUnderline));
    EXPECT_EQ(ColorToRGB(enabled->GetFontColor()), RGB(0x63, 0x75, 0xD6));
    auto soft = [](int v) { return static_cast<int>(std::nearbyint(v * 0.8) + 51); };
    EXPECT_EQ(ColorToRGB(disabled->GetFontColor()), RGB(soft(0x63), soft(0x75), soft(0xD6)));

    // In classic colours the theme class does not open: the plain explorer bar again.
    SetThemeProviderState(TThemeProviderState::Classic);
    Paint();
    EXPECT_NE(Pixel(2, 300), RGB(0, 128, 0));
    EXPECT_NE(ColorToRGB(GroupInfo(1)->GetCaptionFontColor()), RGB(0x21, 0x5D, 0xC6));
}

}  // namespace
