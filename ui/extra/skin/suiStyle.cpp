// The element table of the built-in styles and the routines the skinned
// controls share.
#include "ui/extra/skin/suiStyle.h"

#include <cstdlib>

#include "platform/controls/Forms.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

namespace {

// Holds the looks of the built-in styles in one table and gives the skinned controls typed access
// to it, along with shared picture, form and theme helpers. A lookup goes from a 1-based element
// number through SkinElement to a row, then by style number less one to a column. The picture
// loaders take the resource name found that way and either load the whole picture or cut one frame
// from it. The table is constant and the routines keep no state between calls, apart from a name
// list built once.
#define SUI_IMAGES(suffix) \
    { "MACOS_" suffix, "WINXP_" suffix, "DEEPBLUE_" suffix, "PROTEIN_" suffix, "BLUEGLASS_" suffix }
// Fills the picture columns of rows that are not images. GetBuiltinImageName checks the row's kind
// before it reads a name, so these null pointers do not reach a String.
#define SUI_NONE {nullptr, nullptr, nullptr, nullptr, nullptr}
#define SUI_NOIMAGE {"", "", "", "", ""}

// Values in the order MacOS, WinXP, DeepBlue, Protein, BlueGlass; colours as
// stored, 0x00BBGGRR.
const TsuiElement kElements[suiElementCount] = {
    {"ButtonImage", sekImage, {}, SUI_IMAGES("BUTTON")},
    {"ButtonTransparentBool", sekBool, {1, 0, 0, 0, 1}, SUI_NONE},
    {"CheckBoxImage", sekImage, {}, SUI_IMAGES("CHECKBOX")},
    {"RadioButtonImage", sekImage, {}, SUI_IMAGES("RADIOBUTTON")},
    {"TitleBarButtonImage", sekImage, {}, SUI_IMAGES("TITLEBTN")},
    {"TitleBarButtonTransparentBool", sekBool, {0, 0, 0, 1, 1}, SUI_NONE},
    {"TitleBarButtonLeftOffsetInt", sekInteger, {3, 2, 0, 0, 4}, SUI_NONE},
    {"TitleBarButtonRightOffsetInt", sekInteger, {-2, -2, 0, 0, -3}, SUI_NONE},
    {"TitleBarButtonTopInt", sekInteger, {4, 5, 2, 2, 6}, SUI_NONE},
    {"TitleBarLeftImage", sekImage, {}, SUI_IMAGES("TITLE_LEFT")},
    {"TitleBarClientImage", sekImage, {}, SUI_IMAGES("TITLE_CLIENT")},
    {"TitleBarRightImage", sekImage, {}, SUI_IMAGES("TITLE_RIGHT")},
    {"FormMinWidthInt", sekInteger, {130, 150, 130, 130, 270}, SUI_NONE},
    {"FormRoundCornerInt", sekInteger, {0, 13, 0, 0, 11}, SUI_NONE},
    {"FormBackgroundColor", sekColor, {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}, SUI_NONE},
    {"FormBorderColor", sekColor, {0x7F7F7F, 0xC82C00, 0x000000, 0x000000, 0x000000}, SUI_NONE},
    {"FormBorderWidthInt", sekInteger, {1, 3, 1, 1, 1}, SUI_NONE},
    {"MenuSelectedBorderColor", sekColor, {0xC47339, 0xC66931, 0xA04A44, 0xC4302D, 0xEC5E5E}, SUI_NONE},
    {"MenuSelectedBackgroundColor", sekColor, {0xC47339, 0xEFD3C6, 0xA04A44, 0xC4302D, 0xEC5E5E}, SUI_NONE},
    {"MenuSelectedFontColor", sekColor, {0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, SUI_NONE},
    {"MenuBackgroundColor", sekColor, {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xE7E7E7}, SUI_NONE},
    {"MenuFontColor", sekColor, {0x000000, 0x000000, 0x000000, 0x000000, 0x000000}, SUI_NONE},
    {"MenuBarColor", sekColor, {0x000000, 0xCED3D6, 0xCED3D6, 0xCED3D6, 0xCED3D6}, SUI_NONE},
    {"ProgressBarImage", sekImage, {}, SUI_IMAGES("PROGRESSBAR")},
    {"ControlBorderColor", sekColor, {0x7F7F7F, 0x686868, 0x000000, 0x000000, 0x000000}, SUI_NONE},
    {"ControlBackgroundColor", sekColor, {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}, SUI_NONE},
    {"ControlFontColor", sekColor, {0x000000, 0xCF4602, 0x000000, 0x000000, 0x000000}, SUI_NONE},
    {"TrackBarBarImage", sekImage, {}, SUI_IMAGES("TRACKBAR_BAR")},
    {"TrackBarSliderImage", sekImage, {}, SUI_IMAGES("TRACKBAR_SLIDER")},
    {"TrackBarSliderVImage", sekImage, {}, SUI_IMAGES("TRACKBAR_SLIDER_V")},
    {"ScrollBarBackgroundColor", sekColor, {0xC9C9C9, 0xF9F9F9, 0xF5F5F5, 0xF5F5F5, 0xF4F4F4}, SUI_NONE},
    {"ScrollBarButtonImage", sekImage, {}, SUI_IMAGES("SCROLLBAR_BUTTON")},
    {"ScrollBarSliderImage", sekImage, {}, SUI_IMAGES("SCROLLBAR_TRACK")},
    {"CheckListBoxImage", sekImage, {}, SUI_IMAGES("CHECKLIST")},
    {"ToolBarButtonBorderColor", sekColor, {0x474747, 0xC66931, 0x474747, 0x474747, 0x474747}, SUI_NONE},
    {"ToolBarButtonBackgroundColor", sekColor, {0xEFEFEF, 0xEFD3C6, 0xEFEFEF, 0xEFEFEF, 0xEFEFEF}, SUI_NONE},
    {"ToolBarButtonDownBackgroundColor", sekColor, {0xD8D8D8, 0xE1AC93, 0xD8D8D8, 0xD8D8D8, 0xD8D8D8}, SUI_NONE},
    {"ScrollButtonImage", sekImage, {},
     {"MACOS_SCROLLBUTTON", "WINXP_SCROLLBUTTON", "MORE_SCROLLBUTTON", "MORE_SCROLLBUTTON", "MORE_SCROLLBUTTON"}},
    {"TabControlTabImage", sekImage, {}, SUI_IMAGES("TAB")},
    {"TabControlBarImage", sekImage, {}, SUI_IMAGES("TAB_LINE")},
    {"SideChannelHandleImage", sekImage, {}, SUI_IMAGES("SIDECHENNEL_HANDLE")},
    {"SideChannelBarImage", sekImage, {}, SUI_IMAGES("SIDECHENNEL_BAR")},
    {"TitleBarMinimizedImage", sekImage, {}, SUI_NOIMAGE},
    {"TitleBarFontColor", sekColor, {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, SUI_NONE},
    {"FormLeftBorderImage", sekImage, {}, SUI_NOIMAGE},
    {"FormBottomBorderImage", sekImage, {}, SUI_NOIMAGE},
    {"FormBottomRoundCornerInt", sekInteger, {0, 0, 0, 0, 0}, SUI_NONE},
    {"MenuMenuBarColor", sekColor, {0xE7E7E7, 0xDEEBEF, 0xE8E8E8, 0xFBFBFB, 0xE7E7E7}, SUI_NONE},
};

#undef SUI_IMAGES
#undef SUI_NONE
#undef SUI_NOIMAGE

// Must hold before Style - 1 is used as a column: it lets through 1 to 5, giving columns 0 to 4,
// and keeps out FromThemeFile, which would index -1.
bool IsBuiltin(TsuiUIStyle Style) { return Style >= MacOS && Style <= BlueGlass; }

// The variable is looked up at every call, so a change to the environment shows in the next search
// for a skin file.
String FolderFromEnvironment(const char* Name, const char* Fallback)
{
    const char* v = std::getenv(Name);
    // A variable set to nothing counts as unset. The trailing delimiter lets callers append a bare
    // file name.
    return IncludeTrailingPathDelimiter(v && *v ? String(v) : String(Fallback));
}

}  // namespace

// The position in the list is the style's enum value, so the order must follow TsuiUIStyle.
// suiUIStyleNames below holds the same names and has to change with it.
const std::vector<String> kUIStyleNames = {"FromThemeFile", "MacOS", "WinXP", "DeepBlue", "Protein", "BlueGlass"};

// Element numbers start at 1 while the array starts at 0. The 0 that SkinElementByKey returns for
// an unknown key therefore gives nullptr here, not the first row.
const TsuiElement* SkinElement(int n) { return n >= 1 && n <= suiElementCount ? &kElements[n - 1] : nullptr; }

int SkinElementByKey(const String& Key)
{
    for (int n = 1; n <= suiElementCount; ++n)
        if (AnsiSameText(Key, kElements[n - 1].Key)) return n;
    return 0;
}

// An image row reports 0 as its value, so callers must look at Kind first. WinXP with element 13
// reads column 1 and gives 150 as an integer; DeepBlue with element 5 gives 0 as an image.
TsuiBuiltinValue GetBuiltinElement(TsuiUIStyle Style, int n)
{
    const TsuiElement* e = SkinElement(n);
    if (!e || !IsBuiltin(Style)) return {-1, sekInteger};
    return {e->Kind == sekImage ? 0 : e->Values[Style - 1], e->Kind};
}

// Negative numbers can be real values: element 8 is -2 for MacOS. Test for exactly -1 to find a
// missing integer, not for anything below zero.
int GetBuiltinInt(TsuiUIStyle Style, int n)
{
    TsuiBuiltinValue v = GetBuiltinElement(Style, n);
    return v.Kind == sekInteger ? v.Value : -1;
}

// A result of 0 is also plain black, as element 16 is in DeepBlue, so it does not tell a caller
// that the element is missing.
TColor GetBuiltinColor(TsuiUIStyle Style, int n)
{
    TsuiBuiltinValue v = GetBuiltinElement(Style, n);
    return v.Kind == sekColor && IsBuiltin(Style) ? static_cast<TColor>(v.Value) : 0;
}

bool GetBuiltinBool(TsuiUIStyle Style, int n)
{
    TsuiBuiltinValue v = GetBuiltinElement(Style, n);
    return v.Kind == sekBool && IsBuiltin(Style) && v.Value != 0;
}

String GetBuiltinImageName(TsuiUIStyle Style, int n)
{
    const TsuiElement* e = SkinElement(n);
    if (!e || e->Kind != sekImage || !IsBuiltin(Style)) return String();
    return e->Images[Style - 1];
}

void LoadBuiltinBitmap(TsuiUIStyle Style, int n, TBitmap* Bitmap)
{
    if (!Bitmap) return;
    String name = GetBuiltinImageName(Style, n);
    if (!name.empty()) LoadBitmapFromResourceName(Bitmap, name);
}

void GetBuiltinBitmap(TsuiUIStyle Style, int n, TBitmap* Bitmap, int FrameIndex, int FrameCount)
{
    if (!Bitmap) return;
    // Only a count of exactly 0 means the whole picture. A negative count goes on to CutSubImage,
    // which refuses it and leaves Bitmap as it was.
    if (FrameCount == 0) {
        LoadBuiltinBitmap(Style, n, Bitmap);
        return;
    }
    String name = GetBuiltinImageName(Style, n);
    if (name.empty()) return;
    TBitmap strip;
    LoadBitmapFromResourceName(&strip, name);
    CutSubImage(&strip, Bitmap, FrameCount, FrameIndex);
}

void CutSubImage(TBitmap* Source, TBitmap* Dest, int n, int k)
{
    if (!Source || !Dest || n <= 0) return;
    // The division drops a remainder: a picture 100 pixels wide cut in 3 gives frames of 33, and
    // the last column belongs to none.
    const int w = Source->GetWidth() / n, h = Source->GetHeight();
    // The frame is built in a bitmap of its own because Dest may be Source; sizing Dest first
    // would destroy the pixels still to be copied.
    TBitmap frame;
    frame.SetSize(w, h);
    // With a width of 80 and n of 4, w is 20 and frame 2 covers columns 20 up to 40. k is not
    // checked here, so the caller must keep it within 1 to n.
    frame.GetCanvas()->CopyRect(Rect(0, 0, w, h), Source->GetCanvas(), Rect(w * (k - 1), 0, w * k, h));
    Dest->Assign(&frame);
}

void DrawThreeSliceBitmap(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, bool TopRowKey, bool CornerKey)
{
    if (!Bitmap || Bitmap->GetEmpty()) return;
    // The see-through colour is the picture's own left corner pixel, top or bottom by TopRowKey,
    // or else magenta. TopRowKey has no effect unless CornerKey is set.
    TColor key = CornerKey ? static_cast<TColor>(Bitmap->PixelAt(0, TopRowKey ? 0 : Bitmap->GetHeight() - 1))
                           : static_cast<TColor>(0xFF00FF);
    TBitmap parts[3];
    for (int i = 0; i < 3; ++i) {
        CutSubImage(Bitmap, &parts[i], 3, i + 1);
        parts[i].SetTransparentColor(key);
        parts[i].SetTransparent(true);
    }
    const int fw = parts[0].GetWidth();
    // The end pieces keep their own size; just the middle is stretched, across and down. A 30
    // pixel picture drawn into columns 0 to 100 puts its ends at 0 and 90 and stretches the middle
    // over 10 to 90.
    Canvas->Draw(R.left, R.top, &parts[0]);
    Canvas->Draw(R.right - fw, R.top, &parts[2]);
    Canvas->StretchDraw(Rect(R.left + fw, R.top, R.right - fw, R.bottom), &parts[1]);
}

void RotateBitmap180(TBitmap* Bitmap)
{
    if (!Bitmap) return;
    const int w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    // The turned pixels go to a second bitmap, since writing them in place would overwrite pixels
    // not yet read. In a 4 by 3 picture, pixel (0, 0) moves to (3, 2).
    TBitmap turned;
    turned.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            turned.GetCanvas()->SetPixel(w - 1 - x, h - 1 - y, static_cast<TColor>(Bitmap->PixelAt(x, y)));
    Bitmap->GetCanvas()->Draw(0, 0, &turned);
}

// Unlike the Windows convention, the right and bottom edges belong to the rectangle. Two
// rectangles that touch share their common edge, so the one tested first takes a point on it.
bool InRect(const TPoint& P, const TRect& R)
{
    return P.x >= R.left && P.x <= R.right && P.y >= R.top && P.y <= R.bottom;
}

void ApplyBoundsRect(TControl* Control, const TRect& R)
{
    Control->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
}

// Prefers the monitor that the main form is on, or nearest to, which needs a window handle to ask
// about.
TRect GetWorkAreaRect()
{
    TCustomForm* main = Application ? Application->GetMainForm() : nullptr;
    if (main && main->HandleAllocated()) {
        MONITORINFO info;
        if (GetMonitorInfo(MonitorFromWindow(main->GetHandle(), MONITOR_DEFAULTTONEAREST), &info))
            return info.rcWork;
    }
    RECT r{};
    // Without a main form window, or when the monitor query fails, this gives the work area of the
    // primary monitor.
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

bool IsFormActive(TCustomForm* Form)
{
    // A form that is not there has nothing to be inactive about; asking it
    // for its flag would read through nil.
    if (!Form) return true;
    TCustomForm* main = Application ? Application->GetMainForm() : nullptr;
    // With no main form to compare against, the form's own flag decides.
    if (!main) return Form->GetActive();
    // This stands before the application test on purpose: an MDI main form counts as active even
    // while another program is in front.
    if (main->GetFormStyle() == fsMDIForm && Form == main) return true;
    // From here on the program itself must be active. While it is, the main form counts as active
    // even if another of its forms has the focus.
    if (!Application->GetActive()) return false;
    if (Form == main) return true;
    // A document counts from the moment its frame's client names it active.
    if (main->GetFormStyle() == fsMDIForm && main->GetClientHandle() && Form->HandleAllocated() &&
        reinterpret_cast<HWND>(SendMessage(main->GetClientHandle(), WM_MDIGETACTIVE, 0, 0)) == Form->GetHandle())
        return true;
    return Form->GetActive();
}

const TEnumNames& suiUIStyleNames()
{
    // Built at the first call, so code that runs during static initialisation in other units can
    // use it too.
    static const TEnumNames names = {"FromThemeFile", "MacOS", "WinXP", "DeepBlue", "Protein", "BlueGlass"};
    return names;
}

TsuiUIStyle GetOwnerFrameStyle(TComponent* Owner)
{
    auto* form = dynamic_cast<TCustomForm*>(Owner);
    // The cast gives nullptr for a nil owner as well as for an owner that is no form, so one test
    // covers both.
    if (!form) return DeepBlue;
    for (int i = 0; i < form->GetControlCount(); ++i)
        if (auto* frame = dynamic_cast<IsuiFormFrame*>(form->GetControl(i))) return frame->GetUIStyle();
    return DeepBlue;
}

// Goes one level down only: skinned controls inside a nested container are not reached unless that
// container passes the look on itself.
void ApplyThemeToChildren(TWinControl* Container, TsuiUIStyle Style, TsuiFileTheme* Theme)
{
    if (!Container) return;
    for (int i = 0; i < Container->GetControlCount(); ++i)
        if (auto* child = dynamic_cast<IsuiSkinnable*>(Container->GetControl(i))) {
            // The theme goes first so that a child switched to FromThemeFile already has the file
            // to draw from when its style is set.
            child->SetFileTheme(Theme);
            child->SetUIStyle(Style);
        }
}

String GetWindowsFolder() { return FolderFromEnvironment("LORVANE_WINDOWS_DIR", "/usr/share/lorvane/windows"); }
String GetSystemFolder() { return FolderFromEnvironment("LORVANE_SYSTEM_DIR", "/usr/share/lorvane/system"); }
