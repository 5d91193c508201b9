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
#include "platform/rtl/Utf8.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

namespace {

const char* const kClassName = "LorvaneCadViewer";
// Something arrived on the server's sockets.
constexpr UINT kServeMessage = WM_APP + 1;
constexpr COLORREF kScreen = RGB(0, 0, 0);
constexpr COLORREF kStatusFace = RGB(236, 236, 236);
constexpr COLORREF kStatusText = RGB(0, 0, 0);

COLORREF ScreenColor(int Index)
{
    int r, g, b;
    ColorOfIndex(Index, r, g, b);
    return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

// Cuts the segment a-b to the rectangle; false when nothing of it is inside.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double L, double T, double R, double B)
{
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - L, R - ax, ay - T, B - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double x0 = ax + t0 * dx, y0 = ay + t0 * dy;
    bx = ax + t1 * dx;
    by = ay + t1 * dy;
    ax = x0;
    ay = y0;
    return true;
}

// Draws the shapes of a drawing into a device context through the view.
class TPaintSink : public TCadShapeSink {
public:
    TPaintSink(HDC Dc, const TCadView& View) : FDc(Dc), FView(View) {}
    ~TPaintSink() override
    {
        SelectObject(FDc, GetStockObject(BLACK_PEN));
        for (auto& [key, pen] : FPens) DeleteObject(pen);
    }

    void Polyline(const TCadEntity& Owner, int Color, const std::vector<TCadPoint>& Points) override
    {
        SelectPen(Color, Owner.Highlighted);
        // Pieces far outside the window are cut at a margin around it, so
        // that pixel coordinates stay small whatever the zoom.
        const double m = 64, L = -m, T = -m, R = FView.Width() + m, B = FView.Height() + m;
        std::vector<POINT> run;
        // A run ends on its last point, included: the window system's lines leave it out.
        auto flush = [&] {
            if (run.size() > 1) ::Polyline(FDc, run.data(), static_cast<int>(run.size()));
            if (!run.empty()) SetPixel(FDc, run.back().x, run.back().y, ScreenColor(Color));
            run.clear();
        };
        auto add = [&](double x, double y) {
            const POINT p{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
            if (run.empty() || run.back().x != p.x || run.back().y != p.y) run.push_back(p);
        };
        if (Points.size() == 1) {
            double x, y;
            FView.ToScreen(Points[0].x, Points[0].y, x, y);
            if (x >= L && x <= R && y >= T && y <= B) add(x, y);
        }
        for (size_t i = 1; i < Points.size(); ++i) {
            double ax, ay, bx, by;
            FView.ToScreen(Points[i - 1].x, Points[i - 1].y, ax, ay);
            FView.ToScreen(Points[i].x, Points[i].y, bx, by);
            const double ex = bx, ey = by;
            if (!ClipSegment(ax, ay, bx, by, L, T, R, B)) {
                flush();
                continue;
            }
            const POINT start{static_cast<LONG>(std::lround(ax)), static_cast<LONG>(std::lround(ay))};
            if (!run.empty() && (run.back().x != start.x || run.back().y != start.y)) flush();
            add(ax, ay);
            add(bx, by);
            if (bx != ex || by != ey) flush();   // the segment leaves the window here
        }
        flush();
    }

    void Text(const TCadEntity&, int Color, const TCadTextShape& S) override
    {
        const double px = S.Height * FView.Scale();
        if (px < 4 || px > 4000 || S.Text.empty()) return;   // too small to read, or absurdly large
        double x, y;
        FView.ToScreen(S.x, S.y, x, y);
        if (S.Vertical == 2) {
            // Middle: the base line lies half a height below the anchor.
            x += std::sin(S.Rotation) * px / 2;
            y += std::cos(S.Rotation) * px / 2;
        }
        const int escapement = static_cast<int>(std::lround(S.Rotation * 1800 / M_PI));
        HFONT font = CreateFont(-static_cast<int>(std::lround(px)), 0, escapement, escapement, FW_NORMAL, 0, 0, 0,
                                DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
        HGDIOBJ old = SelectObject(FDc, font);
        SetTextColor(FDc, ScreenColor(Color));
        SetBkMode(FDc, TRANSPARENT);
        const UINT h = S.Horizontal == 1 ? TA_CENTER : S.Horizontal == 2 ? TA_RIGHT : TA_LEFT;
        const UINT v = S.Vertical == 3 ? TA_TOP : S.Vertical == 1 ? TA_BOTTOM : TA_BASELINE;
        SetTextAlign(FDc, h | v);
        TextOut(FDc, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), S.Text);
        SelectObject(FDc, old);
        DeleteObject(font);
    }

private:
    void SelectPen(int Color, bool Dotted)
    {
        const int key = Color * 2 + (Dotted ? 1 : 0);
        auto it = FPens.find(key);
        if (it == FPens.end()) it = FPens.emplace(key, CreatePen(Dotted ? PS_DOT : PS_SOLID, 1, ScreenColor(Color))).first;
        SelectObject(FDc, it->second);
    }

    HDC FDc;
    const TCadView& FView;
    std::map<int, HPEN> FPens;
};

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
    SetWindowProc(FWnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return WndProc(h, m, w, l); });
    Layout();
    ZoomExtents();
    FShown = FApp->ActiveDocument();
    for (const auto& doc : FApp->Documents()) FSaved[doc.get()] = SignatureOf(*doc);
    FViewsSeen = FApp->Views().size();
    UpdateTitle();
    FApp->Session().Picker = [this](TPickAnswer::TKind Wanted, const String& Prompt) { return Pick(Wanted, Prompt); };

    FFileMenu = std::make_unique<TPopupMenu>(nullptr);
    auto item = [this](const char* Caption, WORD Key, std::function<void()> Run) {
        auto* i = new TMenuItem(FFileMenu.get());
        i->SetCaption(Caption);
        i->ShortCut = ShortCut(Key, TShiftState{ssCtrl});
        i->OnClick = [Run](TObject*) { Run(); };
        FFileMenu->GetItems()->Add(i);
    };
    item("&Run script...", 'R', [this] { ChooseAndRunScript(); });
    item("&Save", 'S', [this] { Save(); });
}

TCadViewer::~TCadViewer()
{
    FApp->Session().Picker = nullptr;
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
    FServer = Server;
    // The window sleeps until a client connects or calls: no wake-ups while idle.
    if (Server) WatchDescriptors(FWnd, kServeMessage, [Server] { return Server->Descriptors(); });
    else UnwatchDescriptors(FWnd);
}

void TCadViewer::Layout()
{
    RECT r;
    GetClientRect(FWnd, &r);
    FView.SetViewport(r.Width(), std::max<int>(1, r.Height() - kStatusHeight - kMenuHeight));
}

void TCadViewer::ZoomExtents()
{
    auto doc = FApp->ActiveDocument();
    FView.ZoomTo(doc ? doc->Drawing().Extents() : TCadBox());
    InvalidateRect(FWnd, nullptr, false);
}

void TCadViewer::Zoom(double Factor, int x, int y)
{
    FView.ZoomAt(Factor, x, y);
    InvalidateRect(FWnd, nullptr, false);
}

void TCadViewer::UpdateTitle()
{
    SetWindowText(FWnd, FApp->Caption());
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

void TCadViewer::ShowCursorAt(int x, int y)
{
    const TCadPoint p = FView.ToDrawing(x, y);
    FCoordinates = FormatFloat("0.000", p.x) + ", " + FormatFloat("0.000", p.y);
    InvalidateStatus();
}

// ---- painting -------------------------------------------------------------------------

void TCadViewer::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FWnd, &ps);
    RECT client;
    GetClientRect(FWnd, &client);
    RECT area{0, kMenuHeight, client.right, client.bottom - kStatusHeight};
    HBRUSH screen = CreateSolidBrush(kScreen);
    FillRect(dc, &area, screen);
    DeleteObject(screen);

    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    // The view's pixels count from the top of the drawing area.
    OffsetViewportOrgEx(dc, 0, kMenuHeight, nullptr);
    if (auto doc = FApp->ActiveDocument()) {
        TPaintSink sink(dc, FView);
        WalkDrawing(doc->Drawing(), FView.Visible(), 1 / FView.Scale(), sink);
    }
    RestoreDC(dc, saved);

    RECT status{0, area.bottom, client.right, client.bottom};
    RECT bar{0, 0, client.right, kMenuHeight};
    HBRUSH face = CreateSolidBrush(kStatusFace);
    FillRect(dc, &status, face);
    FillRect(dc, &bar, face);
    DeleteObject(face);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kStatusText);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    RECT title{0, 0, kFileTitleWidth, kMenuHeight};
    DrawText(dc, "&File", &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT text = status;
    text.left += 6;
    text.right -= 6;
    DrawText(dc, FCoordinates, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    text.right -= 220;
    DrawText(dc, FMessage, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    EndPaint(FWnd, &ps);
}

// ---- saving and following other programs ------------------------------------------------

bool TCadViewer::Save()
{
    auto doc = FApp->ActiveDocument();
    if (!doc) {
        SetMessage("No drawing is open.");
        return false;
    }
    String path = doc->FullName();
    if (path.empty()) {
        // A new drawing gets a file of its own; an existing file is never overwritten.
        const String base = ChangeFileExt(doc->Name(), "");
        path = base + ".dxf";
        for (int n = 2; FileExists(path); ++n) path = base + "-" + IntToStr(n) + ".dxf";
    }
    try {
        doc->SaveAs(path);
    } catch (const Exception& e) {
        SetMessage("Cannot save " + path + ": " + e.Message);
        return false;
    }
    FSaved[doc.get()] = SignatureOf(*doc);
    FCloseWarned = false;
    SetMessage("Saved " + path);
    UpdateTitle();
    return true;
}

bool TCadViewer::ChooseAndRunScript()
{
    if (FPick) return false;
    TOpenDialog dialog(nullptr);
    dialog.Title = "Run script";
    dialog.Filter = "Command scripts (*.scr)|*.scr|All files|*";
    dialog.Options.Include(ofFileMustExist);
    dialog.InitialDir = FScriptFolder;
    if (!dialog.Execute()) return false;
    FScriptFolder = ExtractFileDir(dialog.FileName);
    return RunScript(dialog.FileName);
}

void TCadViewer::OpenFileMenu()
{
    if (FPick || FScriptName) return;
    POINT below{0, kMenuHeight};
    ClientToScreen(FWnd, &below);
    FFileMenu->Popup(below.x, below.y);
}

bool TCadViewer::RunScript(const String& FileName)
{
    TCadScriptOptions options;
    options.OnCommand = [this](const String& Line) {
        SetMessage("Command: " + Line);
        UpdateWindow(FWnd);
    };
    std::vector<String> notes;
    try {
        notes = RunCadScript(*FApp, FileName, options);
    } catch (const Exception& e) {
        SetMessage(e.Message);
        return false;
    }
    DrawingChanged();
    SetMessage("Ran " + FileName + (notes.empty() ? String() : "; " + notes.front() +
                                    (notes.size() > 1 ? " (and " + IntToStr(notes.size() - 1) + " more)" : String())));
    return true;
}

void TCadViewer::DrawingChanged()
{
    auto doc = FApp->ActiveDocument();
    if (doc != FShown.lock()) {
        FShown = doc;
        ZoomExtents();
        UpdateTitle();
    }
    FollowViews();
    InvalidateRect(FWnd, nullptr, false);
}

// The view changes asked for through the application object, in order.
void TCadViewer::FollowViews()
{
    const std::vector<String>& views = FApp->Views();
    for (; FViewsSeen < views.size(); ++FViewsSeen) {
        const String& v = views[FViewsSeen];
        double x1, y1, z1, x2, y2, z2;
        if (v == "ZoomPrevious") {
            if (!FPreviousViews.empty()) {
                FView = FPreviousViews.back();
                FPreviousViews.pop_back();
                Layout();
            }
            continue;
        }
        FPreviousViews.push_back(FView);
        if (v == "ZoomExtents") {
            ZoomExtents();
        } else if (std::sscanf(v.c_str(), "ZoomWindow %lf,%lf,%lf %lf,%lf,%lf", &x1, &y1, &z1, &x2, &y2, &z2) == 6) {
            TCadBox box;
            box.Add(x1, y1);
            box.Add(x2, y2);
            FView.ZoomTo(box);
        } else if (std::sscanf(v.c_str(), "ZoomCenter %lf,%lf,%lf %lf", &x1, &y1, &z1, &x2) == 4) {
            FView.ZoomCenter(TCadPoint{x1, y1, z1}, x2);
        } else {
            FPreviousViews.pop_back();
        }
    }
}

// What a drawing's content has come to: entities added or erased change it.
std::pair<uint64_t, int> TCadViewer::SignatureOf(const TAcadDocument& Doc)
{
    return {Doc.Drawing().HandleSeed(), Doc.Drawing().Count()};
}

bool TCadViewer::HasUnsavedChanges() const
{
    for (const auto& doc : FApp->Documents()) {
        auto saved = FSaved.find(doc.get());
        // A drawing made since the window opened has never been saved: it counts once it holds something.
        if (saved == FSaved.end() ? doc->Drawing().Count() > 0 : saved->second != SignatureOf(*doc)) return true;
    }
    return false;
}

// ---- picks ----------------------------------------------------------------------------------

TPickAnswer TCadViewer::Pick(TPickAnswer::TKind Wanted, const String& Prompt)
{
    TPickAnswer cancel;
    cancel.Kind = TPickAnswer::Cancel;
    if (FPick || !IsWindow(FWnd)) return cancel;
    FPick = TPickState{Wanted, Prompt, String(), std::nullopt};
    struct TEnd {
        TCadViewer& V;
        ~TEnd()
        {
            V.FPick.reset();
            V.SetMessage(String());
        }
    } end{*this};
    SetMessage(Prompt);
    if (!IsWindowVisible(FWnd)) Show();
    SetForegroundWindow(FWnd);
    SetFocus(FWnd);

    TModalLoopInfo info;
    info.Kind = "pick";
    info.Window = FWnd;
    info.Caption = GetWindowText(FWnd);
    info.Text = Prompt;
    if (AnnounceModalLoop(info) != 0) return cancel;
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
        auto e = doc ? NearestEntity(doc->Drawing(), p.x, p.y, kPickPixels / FView.Scale(), 1 / FView.Scale())
                     : nullptr;
        if (!e) {
            SetMessage(FPick->Prompt + "  (nothing there: pick a line, a polyline or a text)");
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
    if (FPick && vk == VK_ESCAPE) {
        TPickAnswer a;
        a.Kind = TPickAnswer::Cancel;
        FPick->Answer = a;
        return;
    }
    if (FPick && FPick->Wanted == TPickAnswer::Number && vk == VK_RETURN) {
        double value;
        if (!FPick->Typed.empty() && TryStrToFloat(FPick->Typed, value) && std::isfinite(value)) {
            TPickAnswer a;
            a.Kind = TPickAnswer::Number;
            a.Value = value;
            FPick->Answer = a;
        } else {
            FPick->Typed.clear();
            SetMessage(FPick->Prompt + "  (a number is needed)");
        }
        return;
    }
    if (FPick && FPick->Wanted == TPickAnswer::Number && vk == VK_BACK) {
        if (!FPick->Typed.empty()) FPick->Typed.pop_back();
        SetMessage(FPick->Prompt + " " + FPick->Typed);
        return;
    }
    if (FScriptName) {
        if (vk == VK_ESCAPE) {
            FScriptName.reset();
            SetMessage(String());
        } else if (vk == VK_RETURN) {
            const String name = *FScriptName;
            FScriptName.reset();
            if (!name.empty()) RunScript(name);
        } else if (vk == VK_BACK && !FScriptName->empty()) {
            size_t last = 0;
            for (size_t i = 0; i < FScriptName->size(); i += rtl_utf8::SequenceLength(*FScriptName, i)) last = i;
            FScriptName->resize(last);
            SetMessage("Run script: " + *FScriptName);
        }
        return;
    }
    if (ctrl && vk == 'R' && !FPick) {
        FScriptName = String();
        SetMessage("Run script: ");
        return;
    }
    const double stepX = FView.Width() / 8.0, stepY = FView.Height() / 8.0;
    switch (vk) {
    case VK_LEFT: FView.PanBy(stepX, 0); break;
    case VK_RIGHT: FView.PanBy(-stepX, 0); break;
    case VK_UP: FView.PanBy(0, stepY); break;
    case VK_DOWN: FView.PanBy(0, -stepY); break;
    case 'S':
        if (ctrl) Save();
        return;
    default: return;
    }
    InvalidateRect(FWnd, nullptr, false);
}

void TCadViewer::Char(char32_t c)
{
    if (c < 0x20) return;   // control characters come with Ctrl+letter shortcuts
    if (FScriptName) {
        rtl_utf8::Append(*FScriptName, c);
        SetMessage("Run script: " + *FScriptName);
        return;
    }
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
            FView.PanBy(x - FPanFrom.x, y - FPanFrom.y);
            FPanFrom = POINT{x, y};
            InvalidateRect(hwnd, nullptr, false);
        }
        if (y >= kMenuHeight) ShowCursorAt(x, y - kMenuHeight);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (y >= kMenuHeight) Click(x, y - kMenuHeight);
        else if (x < kFileTitleWidth) OpenFileMenu();
        return 0;
    }
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        FPanning = true;
        FPanFrom = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SetCapture(hwnd);
        return 0;
    case WM_MBUTTONUP:
    case WM_RBUTTONUP:
        if (FPanning) {
            FPanning = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        FPanning = false;
        return 0;
    case WM_MOUSEWHEEL: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &p);
        Zoom(std::pow(1.25, GET_WHEEL_DELTA_WPARAM(wParam) / static_cast<double>(WHEEL_DELTA)), p.x,
             p.y - kMenuHeight);
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Alt+F opens the File menu.
        if (wParam == 'F') {
            OpenFileMenu();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        KeyDown(static_cast<int>(wParam));
        return 0;
    case WM_CHAR:
        Char(static_cast<char32_t>(wParam));
        return 0;
    case kServeMessage:
        // A run of calls is answered together; the drawing is shown again after it.
        if (FServer && FServer->ServeBurst(5, 100) > 0 && !FPick) DrawingChanged();
        return 0;
    case WM_CLOSE:
        // Without dialogs to ask with, the first close of changed drawings only warns.
        if (!FCloseWarned && HasUnsavedChanges()) {
            FCloseWarned = true;
            SetMessage("The drawing has changes that are not saved: Ctrl+S saves them, closing again leaves them.");
            return 0;
        }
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
