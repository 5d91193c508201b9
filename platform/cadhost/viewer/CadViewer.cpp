/*
 * Runs the window through which a person watches and edits the drawings of the application object
 * while other programs drive the same object. Window messages are the single way in: they move the
 * view, answer a pick, open the menu or let the attached server handle waiting calls. After served
 * calls the window catches up with the active drawing and with the view changes asked for. A pick
 * runs a nested message loop and shares its state with the mouse and key handlers, which fill in
 * the answer that ends it. Handlers work in coordinates of the drawing area, below the menu band.
 */
#include "platform/cadhost/viewer/CadViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadScript.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/Text.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

namespace {

const char* const kClassName = "LorvaneCadViewer";
// Something arrived on the server's sockets.
constexpr UINT kServeMessage = WM_APP + 1;
}  // namespace

TCadViewer::TCadViewer(std::shared_ptr<TAcadApplication> App) : FApp(std::move(App))
{
    WNDCLASS probe;
    if (!GetClassInfo(nullptr, kClassName, &probe)) {
        WNDCLASS wc;
        wc.lpszClassName = kClassName;
        wc.style = CS_DBLCLKS;
        RegisterClass(wc);
    }
    FWnd = CreateWindowEx(0, kClassName, "lorvane-cad", WS_OVERLAPPEDWINDOW, 40, 40, 1024, 720, nullptr);
    // The procedure captures this, so the window must not outlive the viewer; the destructor
    // destroys it.
    SetWindowProc(FWnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return WndProc(h, m, w, l); });
    // Layout comes first because the zoom to the extents computes its scale from the viewport
    // size.
    Layout();
    ZoomExtents();
    FShown = FApp->ActiveDocument();
    // Drawings already open count as saved in their present state, and view changes asked for
    // before now are passed over.
    for (const auto& doc : FApp->Documents()) FSaved[doc.get()] = SignatureOf(*doc);
    FViewsSeen = FApp->Views().size();
    UpdateTitle();
    FApp->Session().Picker = [this](TPickAnswer::TKind Wanted, const String& Prompt) { return Pick(Wanted, Prompt); };
    // The title changes with the active drawing, a moment after the change
    // itself: clients find the window by its desktop number instead.
    FApp->Session().Window = [this] { return DesktopWindowId(FWnd); };

    FFileMenu = std::make_unique<TPopupMenu>(nullptr);
    auto item = [this](const char* Caption, WORD Key, std::function<void()> Run) {
        auto* i = new TMenuItem(FFileMenu.get());
        i->SetCaption(Caption);
        if (Key) i->ShortCut = ShortCut(Key, TShiftState{ssCtrl});
        i->OnClick = [Run](TObject*) { Run(); };
        FFileMenu->GetItems()->Add(i);
    };
    item("打开(&O)...", 'O', [this] { ChooseAndOpen(); });
    item("运行脚本(&R)...", 'R', [this] { ChooseAndRunScript(); });
    item("保存(&S)", 'S', [this] { Save(); });
    item("另存为(&A)...", 0, [this] { SaveAs(); });
}

TCadViewer::~TCadViewer()
{
    // The application is shared and may live longer than the viewer, so the callbacks that capture
    // this are taken back before anything else is torn down.
    FApp->Session().Picker = nullptr;
    FApp->Session().Window = nullptr;
    FreePicture();
    // Closing the window by WM_CLOSE has already destroyed it, so it may be gone by now.
    if (IsWindow(FWnd)) {
        UnwatchDescriptors(FWnd);
        DestroyWindow(FWnd);
    }
}

void TCadViewer::Show()
{
    ShowWindow(FWnd, SW_SHOW);
    SetActiveWindow(FWnd);
    SetFocus(FWnd);
    UpdateWindow(FWnd);
}

void TCadViewer::AttachServer(TRemoteServer* Server)
{
    // The server is held as a bare pointer, here and in the watch callback. Detach it with nullptr
    // before it is destroyed.
    FServer = Server;
    // The window sleeps until a client connects or calls: no wake-ups while idle.
    if (Server) WatchDescriptors(FWnd, kServeMessage, [Server] { return Server->Descriptors(); });
    else UnwatchDescriptors(FWnd);
}

void TCadViewer::Layout()
{
    RECT r;
    GetClientRect(FWnd, &r);
    // The view covers the client area without the menu and status bands, so handlers subtract
    // kMenuHeight from y before asking it. A very low window still gets a height of 1.
    FView.SetViewport(r.Width(), std::max<int>(1, r.Height() - kStatusHeight - kMenuHeight));
}

void TCadViewer::ZoomExtents()
{
    auto doc = FApp->ActiveDocument();
    FView.ZoomTo(doc ? doc->Drawing().Extents() : TCadBox());
    ViewChanged();
}

void TCadViewer::Zoom(double Factor, int x, int y)
{
    FView.ZoomAt(Factor, x, y);
    ViewChanged();
}

void TCadViewer::UpdateTitle()
{
    // A drawing with changes not saved is marked, after the caption the
    // drawing program answers.
    auto doc = FApp->ActiveDocument();
    SetWindowText(FWnd, FApp->Caption() + (doc && Unsaved(*doc) ? " *" : ""));
}

void TCadViewer::InvalidateStatus()
{
    RECT r;
    GetClientRect(FWnd, &r);
    r.top = std::max<LONG>(0, r.bottom - kStatusHeight);
    InvalidateRect(FWnd, &r, false);
}

void TCadViewer::SetMessage(const String& Text)
{
    FMessage = Text;
    InvalidateStatus();
}

void TCadViewer::ViewChanged()
{
    InvalidateDrawing();
    // The mouse has not moved, but the same pixel now lies over another drawing point, so its
    // coordinates are worked out again.
    if (FCursor) ShowCursorAt(FCursor->x, FCursor->y);
}

void TCadViewer::ShowCursorAt(int x, int y)
{
    FCursor = POINT{x, y};
    const TCadPoint p = FView.ToDrawing(x, y);
    FCoordinates = FormatFloat("0.000", p.x) + ", " + FormatFloat("0.000", p.y);
    InvalidateStatus();
}

// ---- following other programs ------------------------------------------------------------

void TCadViewer::DrawingChanged()
{
    auto doc = FApp->ActiveDocument();
    // A newly active drawing is fitted first, so that view changes still waiting are applied on
    // top of that fit. While the same drawing stays active, the person's own zoom is kept.
    if (doc != FShown.lock()) {
        FShown = doc;
        ZoomExtents();
    }
    UpdateTitle();
    FollowViews();
    ViewChanged();
}

// The view changes asked for through the application object, in order.
void TCadViewer::FollowViews()
{
    const std::vector<String>& views = FApp->Views();
    // FViewsSeen marks the place reached in the list, so each request is applied once.
    for (; FViewsSeen < views.size(); ++FViewsSeen) {
        const String& v = views[FViewsSeen];
        double x1, y1, z1, x2, y2, z2;
        if (v == "ZoomPrevious") {
            if (!FPreviousViews.empty()) {
                FView = FPreviousViews.back();
                FPreviousViews.pop_back();
                // The saved view carries the viewport size of its time, and the window may have
                // been resized since.
                Layout();
            }
            continue;
        }
        // Saved before the change so that ZoomPrevious can return to it; a request that matches no
        // form below takes it off again.
        FPreviousViews.push_back(FView);
        if (v == "ZoomExtents") {
            ZoomExtents();
        } else if (std::sscanf(v.c_str(), "ZoomWindow %lf,%lf,%lf %lf,%lf,%lf", &x1, &y1, &z1, &x2, &y2, &z2) == 6) {
            TCadBox box;
            box.Add(x1, y1);
            box.Add(x2, y2);
            FView.ZoomTo(box);
        } else if (std::sscanf(v.c_str(), "ZoomCenter %lf,%lf,%lf %lf", &x1, &y1, &z1, &x2) == 4) {
            // Here x2 receives the height: "ZoomCenter 5,5,0 20" centres on (5, 5) and shows 20
            // units from top to bottom.
            FView.ZoomCenter(TCadPoint{x1, y1, z1}, x2);
        } else {
            FPreviousViews.pop_back();
        }
    }
}

// What a drawing's content has come to: entities added, erased or moved change
// it; a fence added and taken away again by a capture does not.
std::pair<uint64_t, int> TCadViewer::SignatureOf(const TAcadDocument& Doc)
{
    return {Doc.Drawing().ContentMark(), Doc.Drawing().Count()};
}

bool TCadViewer::Unsaved(const TAcadDocument& Doc) const
{
    auto saved = FSaved.find(&Doc);
    // A drawing made since the window opened has never been saved: it counts once it holds something.
    return saved == FSaved.end() ? Doc.Drawing().Count() > 0 : saved->second != SignatureOf(Doc);
}

bool TCadViewer::HasUnsavedChanges() const
{
    for (const auto& doc : FApp->Documents())
        if (Unsaved(*doc)) return true;
    return false;
}

// ---- picks ----------------------------------------------------------------------------------

TPickAnswer TCadViewer::Pick(TPickAnswer::TKind Wanted, const String& Prompt)
{
    TPickAnswer cancel;
    cancel.Kind = TPickAnswer::Cancel;
    // One pick at a time: a request that arrives while another is waiting is answered with Cancel
    // at once.
    if (FPick || !IsWindow(FWnd)) return cancel;
    FPick = TPickState{Wanted, Prompt, String(), std::nullopt};
    // Ends the pick on every way out, exceptions included. The return value is built before this
    // destructor runs, so the answer is copied out before FPick is reset.
    struct TEnd {
        TCadViewer& V;
        ~TEnd()
        {
            V.FPick.reset();
            V.SetMessage(String());
        }
    } end{*this};
    // Calls served in the same batch as this one (a zoom back, a new drawing)
    // are shown before the person is asked: a click answers what is on the screen.
    DrawingChanged();
    SetMessage(Prompt);
    if (!IsWindowVisible(FWnd)) Show();
    SetForegroundWindow(FWnd);
    SetFocus(FWnd);
    UpdateWindow(FWnd);

    TModalLoopInfo info;
    info.Kind = "pick";
    info.Window = FWnd;
    info.Caption = GetWindowText(FWnd);
    info.Text = Prompt;
    // A nonzero answer means the loop is not to be run, and the pick counts as cancelled.
    if (AnnounceModalLoop(info) != 0) return cancel;
    // Messages dispatched by this loop reach Click and KeyDown, which set the answer. It also ends
    // when the window is destroyed or the calling client has gone, so that nobody is asked for an
    // answer that no one awaits.
    RunModalLoop([this] {
        return !FPick || FPick->Answer.has_value() || !IsWindow(FWnd) || (FServer && FServer->CallerGone());
    });
    return FPick && FPick->Answer ? *FPick->Answer : cancel;
}

void TCadViewer::Click(int x, int y)
{
    if (!FPick || FPick->Answer || y < 0 || y >= FView.Height()) return;
    const TCadPoint p = FView.ToDrawing(x, y);
    TPickAnswer a;
    a.Where = p;
    if (FPick->Wanted == TPickAnswer::Point) {
        a.Kind = TPickAnswer::Point;
        FPick->Answer = a;
    } else if (FPick->Wanted == TPickAnswer::Entity) {
        auto doc = FApp->ActiveDocument();
        // Pixels become drawing units by dividing by the scale, so the reach on screen is the same
        // at every zoom. At 4 pixels per unit, one pixel is 0.25 units.
        auto e = doc ? NearestEntity(doc->Drawing(), p.x, p.y, kPickPixels / FView.Scale(), 1 / FView.Scale())
                     : nullptr;
        if (!e) {
            SetMessage(FPick->Prompt + "  （那里没有图形：请选择直线、多段线或文字）");
            return;
        }
        a.Kind = TPickAnswer::Entity;
        a.Handle = e->Handle;
        FPick->Answer = a;
    }
}

void TCadViewer::KeyDown(int vk)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // A running load takes Escape before a pick does, so one key press does not end both.
    if (FLoad && vk == VK_ESCAPE) {
        FLoad->Stop = true;
        return;
    }
    if (FPick && vk == VK_ESCAPE) {
        TPickAnswer a;
        a.Kind = TPickAnswer::Cancel;
        FPick->Answer = a;
        return;
    }
    if (FPick && FPick->Wanted == TPickAnswer::Number && vk == VK_RETURN) {
        double value;
        // Text that is no finite number is cleared and the pick stays open for another try.
        if (!FPick->Typed.empty() && TryStrToFloat(FPick->Typed, value) && std::isfinite(value)) {
            TPickAnswer a;
            a.Kind = TPickAnswer::Number;
            a.Value = value;
            FPick->Answer = a;
        } else {
            FPick->Typed.clear();
            SetMessage(FPick->Prompt + "  （请输入一个数）");
        }
        return;
    }
    if (FPick && FPick->Wanted == TPickAnswer::Number && vk == VK_BACK) {
        if (!FPick->Typed.empty()) FPick->Typed.pop_back();
        SetMessage(FPick->Prompt + " " + FPick->Typed);
        return;
    }
    // The File menu's shortcuts run its items, as the menu shows them.
    TMessage key{WM_KEYDOWN, static_cast<WPARAM>(vk), 0, 0};
    // During a pick the menu's shortcuts are left out, while the arrow keys below still move the
    // view.
    if (ctrl && !FPick && FFileMenu->IsShortCut(key)) return;
    const double stepX = FView.Width() / 8.0, stepY = FView.Height() / 8.0;
    switch (vk) {
    case VK_LEFT: FView.PanBy(stepX, 0); break;
    case VK_RIGHT: FView.PanBy(-stepX, 0); break;
    case VK_UP: FView.PanBy(0, stepY); break;
    case VK_DOWN: FView.PanBy(0, -stepY); break;
    default: return;
    }
    ViewChanged();
}

void TCadViewer::Char(char32_t c)
{
    if (c < 0x20) return;   // control characters come with Ctrl+letter shortcuts
    // While a number is wanted, plus, minus and e belong to it and do not zoom; other characters
    // are dropped.
    if (FPick && FPick->Wanted == TPickAnswer::Number) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E') {
            FPick->Typed += static_cast<char>(c);
            SetMessage(FPick->Prompt + " " + FPick->Typed);
        }
        return;
    }
    const int cx = FView.Width() / 2, cy = FView.Height() / 2;
    if (c == '+' || c == '=') Zoom(1.25, cx, cy);
    else if (c == '-') Zoom(0.8, cx, cy);
    else if (c == 'e' || c == 'E') ZoomExtents();
}

// ---- messages --------------------------------------------------------------------------------

LRESULT TCadViewer::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        Layout();
        FPictureStale = true;
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case WM_ERASEBKGND:
        return 1;   // painting covers the whole client area
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursor(nullptr, IDC_CROSS));
            return 1;
        }
        break;
    case WM_MOUSEMOVE: {
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (FPanning) {
            // The start point moves along with the mouse, so each message pans by the step since
            // the last one.
            FView.PanBy(x - FPanFrom.x, y - FPanFrom.y);
            FPanFrom = POINT{x, y};
            InvalidateDrawing();
        }
        if (y >= kMenuHeight) ShowCursorAt(x, y - kMenuHeight);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (y >= kMenuHeight) Click(x, y - kMenuHeight);
        else if (x < kFileTitleWidth) OpenFileMenu(false);
        return 0;
    }
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        FPanning = true;
        FPanFrom = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // With the capture, the button's release arrives even when the mouse has left the window.
        SetCapture(hwnd);
        return 0;
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        if (FPanning) {
            // Cleared before the release, because ReleaseCapture itself brings WM_CAPTURECHANGED.
            FPanning = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        FPanning = false;
        return 0;
    case WM_MOUSEWHEEL: {
        // Wheel messages carry screen coordinates, unlike the other mouse messages here.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &p);
        // One notch forward zooms by 1.25, two by 1.5625 and one back by 0.8; part of a notch
        // gives a matching part of the step.
        Zoom(std::pow(1.25, GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA)), p.x,
             p.y - kMenuHeight);
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Alt+F opens the File menu; F10 comes as a system key too.
        if (wParam == 'F' || wParam == VK_F10) {
            if (!FPick) OpenFileMenu(true);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        KeyDown(static_cast<int>(wParam));
        return 0;
    case WM_CHAR:
        Char(static_cast<char32_t>(wParam));
        return 0;
    // FPick is looked at after the burst. A pick started by one of its calls has ended by then, so
    // the result is shown; a burst served inside a waiting pick leaves the view under the person's
    // mouse alone.
    case kServeMessage:
        // A run of calls is answered together; the drawing is shown again after it.
        if (FServer && FServer->ServeBurst(5, 100) > 0 && !FPick) DrawingChanged();
        return 0;
    case WM_CLOSE:
        // When SaveChangesOfAll answers false, the window stays open.
        if (!SaveChangesOfAll()) return 0;
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        if (QuitWhenClosed) PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
