// Painting the viewer: the drawing's picture is kept between paints, so
// that the status line, a hover, a menu or an uncovered corner costs a copy
// of pixels rather than a walk of the drawing. The picture is drawn again
// only when the view, the window's size or the drawing has changed.

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/viewer/CadViewer.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"

namespace {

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

bool Meets(const RECT& A, const RECT& B)
{
    return A.left < B.right && B.left < A.right && A.top < B.bottom && B.top < A.bottom;
}

}  // namespace

RECT TCadViewer::DrawingArea() const
{
    RECT client;
    GetClientRect(FWnd, &client);
    return RECT{0, kMenuHeight, client.right, std::max<LONG>(kMenuHeight, client.bottom - kStatusHeight)};
}

void TCadViewer::InvalidateDrawing()
{
    FPictureStale = true;
    const RECT area = DrawingArea();
    InvalidateRect(FWnd, &area, false);
}

void TCadViewer::FreePicture()
{
    if (FPictureDc) {
        SelectObject(FPictureDc, FPictureOld);
        DeleteDC(FPictureDc);
    }
    if (FPicture) DeleteObject(FPicture);
    FPictureDc = nullptr;
    FPicture = nullptr;
    FPictureOld = nullptr;
}

// Draws the drawing as the view shows it into the kept picture.
void TCadViewer::DrawPicture(HDC WindowDc)
{
    const int w = FView.Width(), h = FView.Height();
    if (!FPicture || FPictureSize.cx != w || FPictureSize.cy != h) {
        FreePicture();
        FPictureDc = CreateCompatibleDC(WindowDc);
        FPicture = CreateCompatibleBitmap(WindowDc, w, h);
        FPictureOld = SelectObject(FPictureDc, FPicture);
        FPictureSize = SIZE{w, h};
    }
    const RECT all{0, 0, w, h};
    HBRUSH screen = CreateSolidBrush(kScreen);
    FillRect(FPictureDc, &all, screen);
    DeleteObject(screen);
    if (auto doc = FApp->ActiveDocument()) {
        TPaintSink sink(FPictureDc, FView);
        WalkDrawing(doc->Drawing(), FView.Visible(), 1 / FView.Scale(), sink);
    }
    FPictureStale = false;
    ++FPicturesDrawn;
}

void TCadViewer::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(FWnd, &ps);
    RECT client;
    GetClientRect(FWnd, &client);
    const RECT area = DrawingArea();
    if (Meets(ps.rcPaint, area)) {
        if (FPictureStale || !FPicture) DrawPicture(dc);
        // Only what is to be painted is copied; the view's pixels count from the top of the drawing area.
        const LONG left = std::max(ps.rcPaint.left, area.left), right = std::min(ps.rcPaint.right, area.right);
        const LONG top = std::max(ps.rcPaint.top, area.top), bottom = std::min(ps.rcPaint.bottom, area.bottom);
        BitBlt(dc, left, top, right - left, bottom - top, FPictureDc, left, top - kMenuHeight, SRCCOPY);
    }

    const RECT status{0, area.bottom, client.right, client.bottom};
    const RECT bar{0, 0, client.right, kMenuHeight};
    const bool paintStatus = Meets(ps.rcPaint, status), paintBar = Meets(ps.rcPaint, bar);
    if (paintStatus || paintBar) {
        HBRUSH face = CreateSolidBrush(kStatusFace);
        if (paintStatus) FillRect(dc, &status, face);
        if (paintBar) FillRect(dc, &bar, face);
        DeleteObject(face);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kStatusText);
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        if (paintBar) {
            RECT title{0, 0, kFileTitleWidth, kMenuHeight};
            DrawText(dc, "文件(&F)", &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        if (paintStatus) {
            RECT text = status;
            text.left += 6;
            text.right -= 6;
            if (FLoad) {
                // How far a drawing being read has come, where the coordinates stand otherwise.
                const RECT frame{text.right - 200, status.top + 6, text.right, status.bottom - 6};
                RECT done = frame;
                done.right = done.left + static_cast<LONG>((frame.right - frame.left) * std::clamp(FLoad->Done.load(), 0.0, 1.0));
                HBRUSH fill = CreateSolidBrush(kStatusText);
                FillRect(dc, &done, fill);
                FrameRect(dc, &frame, fill);
                DeleteObject(fill);
            } else {
                DrawText(dc, FCoordinates, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            text.right -= 220;
            DrawText(dc, FMessage, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        SelectObject(dc, oldFont);
    }
    EndPaint(FWnd, &ps);
}
