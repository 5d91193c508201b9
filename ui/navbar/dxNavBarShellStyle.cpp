/*
 * Keeps one shared copy of the shell style's pictures, fonts and border colour, counted by the
 * views that hold it. Binding has to come before the first acquire, or no style module is found.
 * The first acquire asks the shell for the module, then loads the pictures and reads the style
 * sheet from it; a refresh repeats those steps, and the last release empties the store. The lookup
 * functions at the end only read what is stored.
 */
#include "ui/navbar/dxNavBarShellStyle.h"

#include <cassert>
#include <cstring>
#include <map>
#include <memory>

#include "platform/win/Gdi.h"
#include "platform/win/Resources.h"
#include "platform/win/SysMetrics.h"
#include "ui/navbar/dxStyleSheetParser.h"

namespace {

using TShellStyleInstanceFunc = HINSTANCE (*)();

// Instance points into Shell32, so the two are set and cleared together. The pictures and fonts
// belong to this struct: pointers handed out by the lookups die at a refresh or at the last
// release, and must be fetched anew after it.
struct ShellStyle {
    HMODULE Shell32 = nullptr;
    TShellStyleInstanceFunc Instance = nullptr;
    HINSTANCE Handle = nullptr;
    int References = 0;
    std::map<int, std::unique_ptr<TBitmap>> Bitmaps;
    std::unique_ptr<TFont> LinkFont, LinkHotFont, CaptionFont, CaptionHotFont;
    TColor BorderColor = clNone;
};

ShellStyle& S()
{
    static ShellStyle s;
    return s;
}

// The pictures loaded while the style is held, in the order they are loaded.
constexpr int kLoadedBitmaps[] = {dxShellCaptionSpecial,          dxShellCaptionNormal,
                                  dxShellSignSpecialExpandedHot,  dxShellSignNormalExpandedHot,
                                  dxShellSignSpecialExpanded,     dxShellSignNormalExpanded,
                                  dxShellSignSpecialCollapsedHot, dxShellSignNormalCollapsedHot,
                                  dxShellSignSpecialCollapsed,    dxShellSignNormalCollapsed,
                                  dxShellBackground};

void AskForTheStyleModule()
{
    // Without the shell's function the handle becomes null, which the loaders take as no style.
    S().Handle = S().Instance ? S().Instance() : nullptr;
}

}  // namespace

void BindShellStyleInstance()
{
    // Releases an earlier binding first, so that each LoadLibrary is matched by one FreeLibrary
    // when this is called twice.
    UnbindShell32();
    S().Shell32 = LoadLibrary("shell32.dll");
    if (S().Shell32) S().Instance = GetProc<TShellStyleInstanceFunc>(S().Shell32, "SHGetShellStyleHInstance");
}

void UnbindShell32()
{
    if (S().Shell32) FreeLibrary(S().Shell32);
    S().Shell32 = nullptr;
    S().Instance = nullptr;
}

void AcquireShellStyle()
{
    if (S().References == 0) {
        AskForTheStyleModule();
        LoadShellStyleBitmaps();
        ReadShellStyleSheet();
    }
    // Counted only after loading, so a load that throws leaves the count at 0 and the next acquire
    // tries again.
    ++S().References;
}

void RefreshShellStyle()
{
    // With no holder, a refresh would load things that no release is due to free.
    if (S().References <= 0) return;
    S().Handle = nullptr;
    // The old pictures must go before the new ones load: loading replaces only the numbers the new
    // module has, so one it lacks would otherwise keep its old picture.
    FreeShellStyleBitmaps();
    FreeShellStyleFonts();
    AskForTheStyleModule();
    LoadShellStyleBitmaps();
    ReadShellStyleSheet();
}

void ReleaseShellStyle()
{
    assert(S().References > 0);
    if (--S().References > 0) return;
    S().Handle = nullptr;
    FreeShellStyleBitmaps();
    FreeShellStyleFonts();
}

bool HasShellStyle()
{
    // Compared as a signed number, so a value that reads as negative counts as no style, just as
    // null does.
    return reinterpret_cast<intptr_t>(S().Handle) > 0;
}

TBitmap* LoadShellStyleBitmap(int AId)
{
    if (!HasShellStyle() || !FindResource(S().Handle, MAKEINTRESOURCE(AId), RT_BITMAP)) return nullptr;
    HBITMAP handle = LoadBitmap(S().Handle, MAKEINTRESOURCE(AId));
    if (!handle) return nullptr;
    auto* bitmap = new TBitmap;
    bitmap->SetHandle(handle);
    return bitmap;
}

String LoadShellStyleText(const String& AName)
{
    if (!HasShellStyle()) return "";
    HRSRC found = FindResource(S().Handle, AName.c_str(), RT_HTML);
    if (!found) return "";
    const auto* data = static_cast<const char*>(LockResource(LoadResource(S().Handle, found)));
    const size_t size = SizeofResource(S().Handle, found);
    // The resource need not end in a zero byte, so its size bounds the search for one.
    return String(data, data ? strnlen(data, size) : 0);
}

void LoadShellStyleBitmaps()
{
    // A picture the module lacks gets no entry, and its lookup then gives nullptr.
    for (int id : kLoadedBitmaps)
        if (TBitmap* bitmap = LoadShellStyleBitmap(id)) S().Bitmaps[id].reset(bitmap);
}

void FreeShellStyleBitmaps()
{
    S().Bitmaps.clear();
}

void ReadShellStyleSheet()
{
    const TdxStyleSheetParser parser(LoadShellStyleText("CPWEBVW.CSS"));
    ShellStyle& s = S();
    // The fonts are made even when the style sheet is empty, and then start from the message font.
    for (auto* font : {&s.LinkFont, &s.LinkHotFont, &s.CaptionFont, &s.CaptionHotFont}) {
        *font = std::make_unique<TFont>();
        AssignMessageFont(font->get());
    }
    // The rules run from general to specific, and the order matters where two set the same thing.
    // The hot caption font, for one, takes BODY, then .LEARNABOUTCAPTION, then A:HOVER.
    for (TFont* font : {s.CaptionFont.get(), s.CaptionHotFont.get(), s.LinkFont.get(), s.LinkHotFont.get()})
        parser.ApplyFont(font, "BODY ");
    for (TFont* font : {s.LinkFont.get(), s.LinkHotFont.get()}) parser.ApplyFont(font, "A ");
    for (TFont* font : {s.CaptionFont.get(), s.CaptionHotFont.get()}) parser.ApplyFont(font, ".LEARNABOUTCAPTION ");
    for (TFont* font : {s.CaptionHotFont.get(), s.LinkHotFont.get()}) parser.ApplyFont(font, "A:HOVER ");
    parser.GetBorderColor(s.BorderColor, ".LEARNABOUTBOX");
}

void FreeShellStyleFonts()
{
    ShellStyle& s = S();
    s.LinkFont.reset();
    s.LinkHotFont.reset();
    s.CaptionFont.reset();
    s.CaptionHotFont.reset();
    s.BorderColor = clNone;
}

void AssignMessageFont(TFont* AFont)
{
    NONCLIENTMETRICS metrics;
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        HFONT font = CreateFontIndirect(&metrics.lfMessageFont);
        AFont->SetHandle(font);
        DeleteObject(font);
    } else {
        AFont->SetHandle(GetStockObject(DEFAULT_GUI_FONT));
    }
}

TBitmap* ShellStyleBitmap(int AId)
{
    // Uses find because operator[] would add an empty entry for an unknown number.
    auto it = S().Bitmaps.find(AId);
    return it == S().Bitmaps.end() ? nullptr : it->second.get();
}

TBitmap* ShellStyleSignBitmap(bool ASpecial, bool AExpanded, bool AHot)
{
    // The signs run expanded, expanded hot, collapsed, collapsed hot from each first number. A
    // special, collapsed, hot sign is 104 + 2 + 1 = 107, dxShellSignSpecialCollapsedHot.
    const int first = ASpecial ? dxShellSignSpecialExpanded : dxShellSignNormalExpanded;
    return ShellStyleBitmap(first + (AExpanded ? 0 : 2) + (AHot ? 1 : 0));
}

TBitmap* ShellStyleCaptionBitmap(bool ASpecial)
{
    return ShellStyleBitmap(ASpecial ? dxShellCaptionSpecial : dxShellCaptionNormal);
}

TFont* ShellLinkFont() { return S().LinkFont.get(); }
TFont* ShellLinkHotFont() { return S().LinkHotFont.get(); }
TFont* ShellCaptionFont() { return S().CaptionFont.get(); }
TFont* ShellCaptionHotFont() { return S().CaptionHotFont.get(); }
TColor ShellStyleBorderColor() { return S().BorderColor; }
