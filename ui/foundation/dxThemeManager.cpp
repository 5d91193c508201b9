/*
 * Loads UxTheme.dll at run time and routes theme calls through a table of entry points found by
 * name, so a missing module or function becomes a failure result instead of a load error. One
 * file-wide record, B, holds that table, the active flag, a cached handle per theme class and the
 * listener list. StartThemeManager fills it and has to run first; StopThemeManager empties it. In
 * between, WM_THEMECHANGED at the hidden window closes the cached handles, asks again whether a
 * style is active and then calls the listeners, after which OpenThemeClass reopens handles on
 * demand.
 */
#include "ui/foundation/dxThemeManager.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/Kernel.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace {

// The names bound from the module, in binding order.
const char* const BoundNames[] = {
    "CloseThemeData", "DrawThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "DrawThemeParentBackground",
    "DrawThemeText", "EnableThemeDialogTexture", "GetCurrentThemeName", "GetThemeAppProperties",
    "GetThemeBackgroundContentRect", "GetThemeBackgroundRegion", "GetThemeBackgroundExtent", "GetThemeBool",
    "GetThemeColor", "GetThemeDocumentationProperty", "GetThemeEnumValue", "GetThemeFilename", "GetThemeFont",
    "GetThemeInt", "GetThemeIntList", "GetThemeMargins", "GetThemeMetric", "GetThemePartSize",
    "GetThemePosition", "GetThemePropertyOrigin", "GetThemeRect", "GetThemeString", "GetThemeSysBool",
    "GetThemeSysColor", "GetThemeSysColorBrush", "GetThemeSysFont", "GetThemeSysInt", "GetThemeSysSize",
    "GetThemeSysString", "GetThemeTextExtent", "GetThemeTextMetrics", "GetWindowTheme", "HitTestThemeBackground",
    "IsAppThemed", "IsThemeActive", "IsThemePartDefined", "IsThemeBackgroundPartiallyTransparent",
    "IsThemeDialogTextureEnabled", "OpenThemeData", "SetThemeAppProperties", "SetWindowTheme",
};

// Indexed by TdxThemeClass, so the order must follow the enum: thcButton is 0 and gives L"Button",
// thcWindow is 23 and gives L"Window".
const wchar_t* const ThemeClassNames[dxThemeClassCount] = {
    L"Button", L"Clock", L"ComboBox", L"Edit", L"ExplorerBar", L"Header", L"ListView", L"Menu",
    L"Page", L"Progress", L"Rebar", L"ScrollBar", L"Spin", L"StartPanel", L"Status", L"Tab",
    L"TaskBand", L"TaskBar", L"ToolBar", L"ToolTip", L"TrackBar", L"TrayNotify", L"TreeView", L"Window",
};

// ClassList is the list the handle was opened with. It can outlive the handle:
// CloseAllThemeClasses clears Handle alone, CloseThemeClass clears both.
struct TdxThemeData {
    HTHEME Handle = nullptr;
    std::wstring ClassList;
};

struct Binding {
    bool XPOrLater = false;
    HMODULE Library = nullptr;
    // Holds just the names GetProcAddress found; a name absent here makes its wrapper answer
    // failure.
    std::map<std::string, FARPROC> Procs;
    // A snapshot of IsThemeActive, taken at start and on each WM_THEMECHANGED. The cache functions
    // read this and do not ask the module.
    bool StyleActive = false;
    TdxThemeData Cache[dxThemeClassCount];
    HWND Receiver = nullptr;
    // Null until the module is loaded and again after the stop; the notificators test for that
    // before they touch the list.
    std::vector<TdxThemeChangedNotificator*>* Notificators = nullptr;
};

Binding B;

// F comes from the ThemeProvider declaration through decltype. The cast relies on the exported
// function having that signature; nothing checks it at run time.
template <typename F>
F Entry(const char* name)
{
    auto it = B.Procs.find(name);
    return it == B.Procs.end() ? nullptr : reinterpret_cast<F>(it->second);
}

std::wstring Upper(const std::wstring& s)
{
    std::wstring out = s;
    for (wchar_t& c : out)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

// The count is in decoded characters, not bytes, and a negative one takes the whole text. A count
// beyond the end stops at the end.
std::wstring Widen(const String& s, int count)
{
    std::wstring out;
    size_t i = 0;
    for (int n = 0; i < s.size() && (count < 0 || n < count); ++n)
        out += static_cast<wchar_t>(rtl_utf8::Next(s, i));
    return out;
}

const char* const ReceiverClass = "TdxThemeChangedEventReceiver";

// The order matters: old handles are closed before the flag is refreshed, and the flag before the
// listeners run, so a listener that calls OpenThemeClass gets a handle of the new theme.
LRESULT ReceiverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_THEMECHANGED) return DefWindowProc(hwnd, msg, wParam, lParam);
    try {
        CloseAllThemeClasses();
        DefWindowProc(hwnd, msg, wParam, lParam);
        B.StyleActive = IsThemeActive();
        if (B.Notificators) {
            // A notificator may go while told; walk a copy and skip the gone.
            const std::vector<TdxThemeChangedNotificator*> told = *B.Notificators;
            for (TdxThemeChangedNotificator* n : told) {
                // Looked up anew for each entry, since a callback may create or delete
                // notificators. One created during the round is not in the copy and first hears of
                // the next change.
                const auto& live = *B.Notificators;
                if (std::find(live.begin(), live.end(), n) == live.end()) continue;
                if (n->OnThemeChanged) n->OnThemeChanged();
            }
        }
    } catch (...) {
        // The message loop goes on whatever a listener did.
        if (Application) Application->HandleException(nullptr);
    }
    return 0;
}

}  // namespace

bool RunsOnXPOrLater() { return B.XPOrLater; }
bool ThemeLibraryPresent() { return B.Library != nullptr; }

// ---- forwarding -----------------------------------------------------------------------

HTHEME OpenThemeData(HWND hwnd, const wchar_t* classList)
{
    auto f = Entry<decltype(&ThemeProvider::OpenThemeData)>("OpenThemeData");
    return f ? f(hwnd, classList) : nullptr;
}

HRESULT CloseThemeData(HTHEME theme)
{
    auto f = Entry<decltype(&ThemeProvider::CloseThemeData)>("CloseThemeData");
    return f ? f(theme) : E_FAIL;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT& rect, const RECT* clip)
{
    auto f = Entry<decltype(&ThemeProvider::DrawThemeBackground)>("DrawThemeBackground");
    return f ? f(theme, dc, part, state, &rect, clip) : E_FAIL;
}

HRESULT DrawThemeBackgroundR(HTHEME theme, HDC dc, int part, int state, const RECT& rect, const RECT* clip)
{
    return DrawThemeBackground(theme, dc, part, state, rect, clip);
}

HRESULT DrawThemeBackgroundR2(HTHEME theme, HDC dc, int part, int state, const RECT& rect, const RECT* clip)
{
    return DrawThemeBackground(theme, dc, part, state, rect, clip);
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int count, DWORD flags,
                      DWORD flags2, const RECT& rect)
{
    auto f = Entry<decltype(&ThemeProvider::DrawThemeText)>("DrawThemeText");
    return f ? f(theme, dc, part, state, text, count, flags, flags2, &rect) : E_FAIL;
}

HRESULT DrawThemeTextAnsi(HTHEME theme, HDC dc, int part, int state, const String& text, int count, DWORD flags,
                          DWORD flags2, const RECT& rect)
{
    // Widen has already applied count, so the wide text ends where it should and -1 lets the
    // module measure up to the terminator. With count 3, "Button" arrives as L"But".
    const std::wstring wide = Widen(text, count);
    return DrawThemeText(theme, dc, part, state, wide.c_str(), -1, flags, flags2, rect);
}

HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT& bounds, RECT& content)
{
    auto f = Entry<decltype(&ThemeProvider::GetThemeBackgroundContentRect)>("GetThemeBackgroundContentRect");
    return f ? f(theme, dc, part, state, &bounds, &content) : E_FAIL;
}

HRESULT GetThemeBackgroundContentRectR(HTHEME theme, HDC dc, int part, int state, const RECT& bounds,
                                       RECT& content)
{
    return GetThemeBackgroundContentRect(theme, dc, part, state, bounds, content);
}

HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE kind, SIZE& size)
{
    auto f = Entry<decltype(&ThemeProvider::GetThemePartSize)>("GetThemePartSize");
    return f ? f(theme, dc, part, state, rect, kind, &size) : E_FAIL;
}

HRESULT GetThemePartSizeNoRect(HTHEME theme, HDC dc, int part, int state, THEMESIZE kind, SIZE& size)
{
    return GetThemePartSize(theme, dc, part, state, nullptr, kind, size);
}

HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT& rect, HRGN& region)
{
    auto f = Entry<decltype(&ThemeProvider::GetThemeBackgroundRegion)>("GetThemeBackgroundRegion");
    return f ? f(theme, dc, part, state, &rect, &region) : E_FAIL;
}

HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT& dest, UINT edge, UINT flags,
                      RECT* content)
{
    auto f = Entry<decltype(&ThemeProvider::DrawThemeEdge)>("DrawThemeEdge");
    return f ? f(theme, dc, part, state, &dest, edge, flags, content) : E_FAIL;
}

bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state)
{
    auto f = Entry<decltype(&ThemeProvider::IsThemeBackgroundPartiallyTransparent)>(
        "IsThemeBackgroundPartiallyTransparent");
    // A missing entry point reads as opaque.
    return f && f(theme, part, state);
}

HRESULT DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect)
{
    auto f = Entry<decltype(&ThemeProvider::DrawThemeParentBackground)>("DrawThemeParentBackground");
    if (!f) return E_FAIL;
    // Read before the call and selected again after it, whether the call succeeded or failed.
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    const HRESULT hr = f(hwnd, dc, rect);
    SelectObject(dc, font);
    return hr;
}

HRESULT GetThemeColor(HTHEME theme, int part, int state, int propId, COLORREF& color)
{
    auto f = Entry<decltype(&ThemeProvider::GetThemeColor)>("GetThemeColor");
    return f ? f(theme, part, state, propId, &color) : E_FAIL;
}

bool IsThemeActive()
{
    auto f = Entry<decltype(&ThemeProvider::IsThemeActive)>("IsThemeActive");
    return f && f();
}

HRESULT GetCurrentThemeName(wchar_t* fileName, int maxFileChars, wchar_t* colorName, int maxColorChars,
                            wchar_t* sizeName, int maxSizeChars)
{
    auto f = Entry<decltype(&ThemeProvider::GetCurrentThemeName)>("GetCurrentThemeName");
    return f ? f(fileName, maxFileChars, colorName, maxColorChars, sizeName, maxSizeChars) : E_FAIL;
}

// ---- the cache ---------------------------------------------------------------------------

HTHEME OpenThemeClass(TdxThemeClass AThemeClass, const wchar_t* AClassList)
{
    // The empty set skips the loop in AreThemeClassesAvailable, so this asks about style and
    // module alone and does not recurse back into this function.
    if (!AreThemeClassesAvailable({})) return nullptr;
    TdxThemeData& data = B.Cache[AThemeClass];
    if (data.Handle) {
        // Without a list, whatever handle is open will do, even one opened with a special list. A
        // different list closes the old handle first, as a class has one slot.
        if (!AClassList || Upper(AClassList) == Upper(data.ClassList)) return data.Handle;
        CloseThemeClass(AThemeClass);
    }
    // The given list comes first, then the one kept across a theme change, then the default name.
    // A class opened with L"Explorer::ListView" thus gets that list again after
    // CloseAllThemeClasses.
    std::wstring list = AClassList ? std::wstring(AClassList)
                                   : (!data.ClassList.empty() ? data.ClassList : ThemeClassNames[AThemeClass]);
    data.Handle = OpenThemeData(nullptr, list.c_str());
    // A failed open is not remembered: the text is emptied, and the next call without a list tries
    // the default name.
    if (data.Handle)
        data.ClassList = list;
    else
        data.ClassList.clear();
    return data.Handle;
}

HRESULT CloseThemeClass(TdxThemeClass AThemeClass)
{
    if (!AreThemeClassesAvailable({})) return 1;
    TdxThemeData& data = B.Cache[AThemeClass];
    if (!data.Handle) return 0;
    const HRESULT hr = CloseThemeData(data.Handle);
    // The slot is emptied even when the close reported failure, so the handle is not used again.
    data.Handle = nullptr;
    data.ClassList.clear();
    return hr;
}

// Goes to CloseThemeData directly, without the availability test of CloseThemeClass. Handles are
// therefore released even after the style was switched off or StopThemeManager cleared the flag.
void CloseAllThemeClasses()
{
    // The list texts stay, so a class reopens with the list it had.
    for (TdxThemeData& data : B.Cache)
        if (data.Handle) {
            CloseThemeData(data.Handle);
            data.Handle = nullptr;
        }
}

bool IsThemeClassAvailable(TdxThemeClass AThemeClass)
{
    // A true answer leaves the class open in the cache.
    return B.StyleActive && ThemeLibraryPresent() && OpenThemeClass(AThemeClass) != nullptr;
}

bool AreThemeClassesAvailable(TdxThemeClasses AThemeClasses)
{
    if (!B.StyleActive || !ThemeLibraryPresent()) return false;
    // Classes open in enum order until one fails; those opened before it stay in the cache.
    for (int c = 0; c < dxThemeClassCount; ++c)
        if (AThemeClasses.Contains(static_cast<TdxThemeClass>(c)) &&
            !OpenThemeClass(static_cast<TdxThemeClass>(c)))
            return false;
    return true;
}

// ---- notificators ---------------------------------------------------------------------------

TdxThemeChangedNotificator::TdxThemeChangedNotificator()
{
    // An object made before the start, or without the module, is not registered, and a later start
    // does not pick it up.
    if (ThemeLibraryPresent() && B.Notificators) B.Notificators->push_back(this);
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator()
{
    if (!B.Notificators) return;
    auto& list = *B.Notificators;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// ---- start and end ----------------------------------------------------------------------------

void StartThemeManager()
{
    OSVERSIONINFO info;
    GetVersionEx(&info);
    // 5.0 is refused, 5.1 passes, and 6.0 passes by the first test, as its minor number of 0 would
    // fail the second.
    B.XPOrLater = info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1);
    if (B.XPOrLater) B.Library = LoadLibrary("UxTheme.dll");
    // Without the module nothing more is set up: the flag stays false and there is no list to
    // register with.
    if (!B.Library) return;
    for (const char* name : BoundNames)
        if (FARPROC p = GetProcAddress(B.Library, name)) B.Procs[name] = p;
    // Needs the table filled just above, because IsThemeActive looks up its own entry there.
    B.StyleActive = IsThemeActive();
    WNDCLASS wc;
    wc.lpszClassName = ReceiverClass;
    wc.lpfnWndProc = &ReceiverProc;
    RegisterClass(wc);
    // A hidden top-level window: only those hear what is broadcast.
    B.Receiver = CreateWindowEx(0, ReceiverClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
    B.Notificators = new std::vector<TdxThemeChangedNotificator*>;
}

void StopThemeManager()
{
    if (B.Library) {
        // The window goes first, so no theme change arrives while the rest is taken down. The
        // handles are closed before FreeLibrary, since closing them calls into the module.
        if (B.Receiver) DestroyWindow(B.Receiver);
        UnregisterClass(ReceiverClass);
        B.Receiver = nullptr;
        B.StyleActive = false;
        CloseAllThemeClasses();
        delete B.Notificators;
        // Lets a notificator that outlives the manager find no list in its destructor.
        B.Notificators = nullptr;
        FreeLibrary(B.Library);
    }
    for (TdxThemeData& data : B.Cache) data = TdxThemeData{};
    // The addresses point into the unloaded module; once they are gone the wrappers answer
    // failure.
    B.Procs.clear();
    B.Library = nullptr;
}
