// System metrics, settings and system-wide notifications.

#include "platform/win/SysMetrics.h"

#include <algorithm>
#include <map>

#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WindowInternal.h"

namespace winimpl {

namespace {

struct TSettings {
    // Values here win over both the defaults and the sizes computed from the monitors.
    std::map<int, int> Overrides;
    UINT DoubleClickTime = 500;
    UINT WheelLines = 3;
};

TSettings& Settings()
{
    static TSettings s;
    return s;
}

// The classic scheme at 96 DPI.
int DefaultMetric(int index)
{
    switch (index) {
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXFIXEDFRAME: case SM_CYFIXEDFRAME: return 3;
    case SM_CXSIZEFRAME: case SM_CYSIZEFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    // An index not listed gives 0, the same answer as a metric whose value is 0.
    default: return 0;
    }
}

LOGFONT DesktopFont(LONG weight)
{
    LOGFONT lf;
    lf.lfHeight = -12;   // 9 points at 96 DPI
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    const String face = "宋体";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return lf;
}

NONCLIENTMETRICS DefaultNonClientMetrics()
{
    // Fields not set below keep the initial values from the struct.
    NONCLIENTMETRICS m;
    m.iScrollWidth = DefaultMetric(SM_CXVSCROLL);
    m.iScrollHeight = DefaultMetric(SM_CYHSCROLL);
    m.lfCaptionFont = DesktopFont(FW_BOLD);
    m.lfSmCaptionFont = DesktopFont(FW_BOLD);
    m.lfMenuFont = DesktopFont(FW_NORMAL);
    m.lfStatusFont = DesktopFont(FW_NORMAL);
    m.lfMessageFont = DesktopFont(FW_NORMAL);
    return m;
}

}  // namespace

void ResetMetrics()
{
    // Drops the overrides, the double-click time and the wheel lines together. A work area set
    // through SPI_SETWORKAREA is handed to SetMonitors and is not undone here.
    Settings() = TSettings{};
}

}  // namespace winimpl

using namespace winimpl;

int GetSystemMetrics(int index)
{
    auto& o = Settings().Overrides;
    auto it = o.find(index);
    // Checked first, so even a screen size can be replaced by SetSystemMetric.
    if (it != o.end()) return it->second;
    const auto monitors = GetMonitors();
    // The first monitor counts as the primary one, so the list must not be empty. The reference
    // points into the local copy, which has to outlive it.
    const RECT& primary = monitors.front().Bounds;
    RECT all{};
    // Monitors spanning 0 to 1920 and -1280 to 0 give a left edge of -1280 and a width of 3200, so
    // the virtual origin can be negative.
    for (const auto& m : monitors) all = UnionOf(all, m.Bounds);
    switch (index) {
    case SM_CXSCREEN: return primary.Width();
    case SM_CYSCREEN: return primary.Height();
    case SM_CXFULLSCREEN: return monitors.front().WorkArea.Width();
    // Uses the default caption height, so overriding SM_CYCAPTION does not alter this: a work area
    // 1040 high gives 1040 - 19 = 1021.
    case SM_CYFULLSCREEN: return monitors.front().WorkArea.Height() - DefaultMetric(SM_CYCAPTION);
    // A maximised window hangs its sizing frame over each edge: a work area 1920 wide gives 1920 +
    // 2 * 4 = 1928.
    case SM_CXMAXIMIZED: return monitors.front().WorkArea.Width() + 2 * DefaultMetric(SM_CXSIZEFRAME);
    case SM_CYMAXIMIZED: return monitors.front().WorkArea.Height() + 2 * DefaultMetric(SM_CYSIZEFRAME);
    case SM_XVIRTUALSCREEN: return all.left;
    case SM_YVIRTUALSCREEN: return all.top;
    case SM_CXVIRTUALSCREEN: return all.Width();
    case SM_CYVIRTUALSCREEN: return all.Height();
    case SM_CMONITORS: return static_cast<int>(monitors.size());
    default: return DefaultMetric(index);
    }
}

void SetSystemMetric(int index, int value) { Settings().Overrides[index] = value; }

UINT GetDoubleClickTime() { return Settings().DoubleClickTime; }

UINT GetCaretBlinkTime() { return 530; }

bool SetDoubleClickTime(UINT ms)
{
    Settings().DoubleClickTime = ms ? ms : 500;
    return true;
}

bool SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT winIni)
{
    // Cases that read a setting return at once. Those that change one break out of the switch
    // instead and reach the shared broadcast at the end.
    TSettings& s = Settings();
    auto asInt = [&](int v) {
        if (!pvParam) return false;
        *static_cast<int*>(pvParam) = v;
        return true;
    };
    switch (action) {
    case SPI_GETWORKAREA:
        if (!pvParam) return false;
        *static_cast<RECT*>(pvParam) = GetMonitors().front().WorkArea;
        return true;
    case SPI_SETWORKAREA: {
        if (!pvParam) return false;
        // The list is changed as a copy and handed back whole; the other monitors stay as they
        // were.
        auto ms = GetMonitors();
        ms.front().WorkArea = *static_cast<const RECT*>(pvParam);
        SetMonitors(ms);
        break;
    }
    case SPI_GETWHEELSCROLLLINES:
        if (!pvParam) return false;
        *static_cast<UINT*>(pvParam) = s.WheelLines;
        return true;
    case SPI_SETWHEELSCROLLLINES:
        // The new value arrives in uiParam itself, not through pvParam.
        s.WheelLines = uiParam;
        break;
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICS*>(pvParam);
        if (!m) return false;
        *m = DefaultNonClientMetrics();
        // Replaces the default scroll sizes with the current ones, so a size set by
        // SPI_SETNONCLIENTMETRICS or SetSystemMetric is read back.
        m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        m->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
        return true;
    }
    case SPI_SETNONCLIENTMETRICS: {
        auto* m = static_cast<const NONCLIENTMETRICS*>(pvParam);
        if (!m) return false;
        // The width also sets the arrow length of a vertical bar, and the height below does the
        // same for a horizontal one, which keeps the arrow buttons square. A width of 20 makes
        // GetScrollBarInfo report 20 as the line button of a vertical bar.
        s.Overrides[SM_CXVSCROLL] = s.Overrides[SM_CYVSCROLL] = m->iScrollWidth;
        s.Overrides[SM_CYHSCROLL] = s.Overrides[SM_CXHSCROLL] = m->iScrollHeight;
        break;
    }
    case SPI_GETBORDER: return asInt(1);
    case SPI_GETKEYBOARDDELAY: return asInt(1);
    case SPI_GETKEYBOARDSPEED: return asInt(31);
    case SPI_GETMENUSHOWDELAY: return asInt(400);
    // Effects stay off: what a test sees does not depend on animation.
    case SPI_GETDRAGFULLWINDOWS: case SPI_GETFLATMENU: case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION: case SPI_GETMENUFADE: case SPI_GETTOOLTIPANIMATION:
    case SPI_GETDROPSHADOW: case SPI_GETKEYBOARDCUES:
        return asInt(0);
    case SPI_GETGRADIENTCAPTIONS: case SPI_GETHOTTRACKING:
        return asInt(1);
    default:
        return false;
    }
    // Sent after the setting is stored, so a window that reads it back while handling the message
    // gets the new value.
    if (winIni & SPIF_SENDCHANGE) BroadcastSystemMessage(WM_SETTINGCHANGE, action, 0);
    return true;
}

void BroadcastSystemMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // This message is not passed on to the windows here; it is turned into a change of the active
    // window.
    if (msg == WM_ACTIVATEAPP) {
        // Another application taking or giving back the activation.
        if (wParam) {
            // The last active window gets the activation back only if it still exists and is
            // visible. Otherwise nothing happens.
            HWND last = LastActiveWindow();
            if (last && IsWindowVisible(last)) SetActiveWindow(last);
        } else if (IsApplicationActive()) {
            // Reached only while the application is active, so a second deactivation in a row does
            // nothing.
            SetActiveWindow(nullptr);
        }
        return;
    }
    // A handler may destroy windows further down the list, so each handle is checked just before
    // its own send.
    for (HWND h : GetChildWindows(nullptr))
        if (IsWindow(h)) SendMessage(h, msg, wParam, lParam);
}
