// The pixels of top-level windows, device contexts on windows, BeginPaint,
// window regions and the default painting of backgrounds and frames.

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/win/DCWindow.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiInternal.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysColors.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
#include "platform/win/WindowInternal.h"
#include "platform/win/WindowScrollBars.h"

namespace winimpl {

namespace {

// Keeps one cairo image surface per top-level window and hands out device contexts that draw on
// it, clipped to what shows of the window asked for. Child windows have no surface of their own:
// their drawing lands on their root's surface, shifted by their origin there. MakeDC finds the
// clip through VisibleArea and notes the DC in a shared table; ReleaseDC takes it out again and
// tells the presenter which box may have changed, so drawing through a DC is announced only on its
// release. BeginPaint narrows the clip to the update region, while scrolling moves pixels on the
// surface directly.
constexpr int kMaxSurfaceSide = 32767;

struct TSurfaces {
    // SurfaceOf fills this on demand and replaces an entry when the window's size changes;
    // ForgetWindowSurface destroys the entry.
    std::map<HWND, cairo_surface_t*> ByWindow;
    struct TOpenDC {
        HWND Window;
        RECT Area;   // what it may touch, surface coordinates
    };
    // An entry lives from MakeDC to ReleaseDC. A null Window marks a DC on the screen, which
    // DrawOnScreenWindows looks for.
    std::map<HDC, TOpenDC> OpenDCs;
    cairo_surface_t* Nowhere = nullptr;   // behind DCs that may draw nothing
    TPresenter* Presenter = nullptr;
};

TSurfaces& Surfaces()
{
    // Never destroyed: objects that live until exit (a unit's screen canvas)
    // release their DCs from their destructors, which may run after this
    // table's would have.
    static auto* s = new TSurfaces;
    return *s;
}

cairo_surface_t* Nowhere()
{
    // One pixel shared by all such DCs. ReleaseDC compares surfaces with it, so that drawing to
    // nowhere is not reported to the presenter.
    TSurfaces& s = Surfaces();
    if (!s.Nowhere) s.Nowhere = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    return s.Nowhere;
}

// The surface of a top-level window at its present size, made on demand.
cairo_surface_t* SurfaceOf(HWND top)
{
    TWindow* w = Find(top);
    if (!w || !IsTopLevel(*w)) return nullptr;
    // No surface is wider or taller than 32,767 pixels: a larger window keeps
    // the part that fits, and draws nothing beyond it.
    int width = std::clamp(static_cast<int>(w->Rect.Width()), 1, kMaxSurfaceSide);
    // The lower bound gives a window of no height a surface one pixel high, and a height of 40000
    // is cut to 32767.
    int height = std::clamp(static_cast<int>(w->Rect.Height()), 1, kMaxSurfaceSide);
    // A reference into the map, so that assigning to it below also stores the new surface.
    cairo_surface_t*& surface = Surfaces().ByWindow[top];
    // A change of size drops the old pixels. The new surface holds only the window colour until
    // the window paints again.
    if (surface && (cairo_image_surface_get_width(surface) != width ||
                    cairo_image_surface_get_height(surface) != height)) {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    if (!surface) {
        // A window that has not painted shows the window colour, not black.
        const uint32_t window = gdi::Pix(GetSysColor(COLOR_WINDOW));
        surface = gdi::NewFilledSurface(width, height, window);
        // More pixels than memory holds: the window shows one pixel rather
        // than handing out a surface without any.
        if (!surface) surface = gdi::NewFilledSurface(1, 1, window);
        if (!surface) surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    }
    return surface;
}

// The window's rectangle cut by its region, if it has one. Regions are in window coordinates, so
// the cut comes before the shift to the surface.
RectRegion WindowShape(const TWindow& w, POINT windowOriginOnSurface)
{
    RectRegion shape(RECT{0, 0, w.Rect.Width(), w.Rect.Height()});
    if (w.Region)
        if (const RectRegion* r = RegionOf(w.Region)) shape = shape.Intersect(*r);
    shape.Offset(windowOriginOnSurface.x, windowOriginOnSurface.y);
    return shape;
}

// What of a window can be drawn on its top-level surface (surface coordinates).
RectRegion VisibleArea(HWND hwnd, bool clientOnly, POINT* originOnSurface)
{
    // Starts with the window's own box and takes away what hides it, from the inside out. All
    // steps work in surface coordinates, which are screen coordinates less the root window's
    // origin.
    HWND top = GetAncestor(hwnd, GA_ROOT);
    TWindow* w = Find(hwnd);
    POINT topOrigin = WindowOrigin(top);
    POINT origin = clientOnly ? ClientOrigin(hwnd) : WindowOrigin(hwnd);
    *originOnSurface = POINT{origin.x - topOrigin.x, origin.y - topOrigin.y};
    // The origin is already set here, so a caller can use it even when a hidden window gives an
    // empty area.
    if (!w || !IsWindowVisible(hwnd)) return RectRegion();

    RECT own = clientOnly ? ClientInWindow(*w) : RECT{0, 0, w->Rect.Width(), w->Rect.Height()};
    POINT wo = WindowOrigin(hwnd);
    POINT wOnSurface{wo.x - topOrigin.x, wo.y - topOrigin.y};
    // With the window at (10, 20) on the surface and its client area at (3, 25) inside the window,
    // the client area starts at (13, 45).
    RectRegion area(Shifted(own, wOnSurface.x, wOnSurface.y));
    area = area.Intersect(WindowShape(*w, wOnSurface));

    // Child rectangles are relative to the parent's client area, hence the client origin here. A
    // child with a region takes away only its shape, so the parent still draws in the corners the
    // region leaves out.
    if (clientOnly && (w->Style & WS_CLIPCHILDREN)) {
        POINT co{origin.x - topOrigin.x, origin.y - topOrigin.y};
        for (HWND c : w->Children) {
            TWindow* cw = Find(c);
            if (cw && (cw->Style & WS_VISIBLE))
                area = area.Subtract(WindowShape(*cw, POINT{co.x + cw->Rect.left, co.y + cw->Rect.top}));
        }
    }
    // Up the chain: parents' client areas and, where asked, siblings above.
    for (TWindow* cur = w; cur && !IsRoot(cur->Handle); cur = Find(cur->Parent)) {
        TWindow* parent = Find(cur->Parent);
        // Stops at top-level windows. They are not clipped against each other, because each has
        // its own surface.
        if (!parent || IsRoot(parent->Handle)) break;
        POINT po = ClientOrigin(parent->Handle);
        POINT pOnSurface{po.x - topOrigin.x, po.y - topOrigin.y};
        RECT pc = ClientInWindow(*parent);
        area = area.Intersect(RECT{pOnSurface.x, pOnSurface.y, pOnSurface.x + pc.Width(), pOnSurface.y + pc.Height()});
        POINT pwo = WindowOrigin(parent->Handle);
        // The parent's region is applied as well as its client box, since it may cut into the
        // client area.
        area = area.Intersect(WindowShape(*parent, POINT{pwo.x - topOrigin.x, pwo.y - topOrigin.y}));
        if (cur->Style & WS_CLIPSIBLINGS) {
            for (HWND s : parent->Children) {
                // The list runs from the topmost sibling down, so the walk ends at the window
                // itself and those below it take nothing away.
                if (s == cur->Handle) break;   // only those above it
                TWindow* sw = Find(s);
                if (sw && (sw->Style & WS_VISIBLE))
                    area = area.Subtract(WindowShape(*sw, POINT{pOnSurface.x + sw->Rect.left, pOnSurface.y + sw->Rect.top}));
            }
        }
    }
    return area;
}

// Makes every window DC and records it for ReleaseDC. The limit, when given, is in the coordinates
// of the area asked for: client coordinates for BeginPaint and GetUpdateRectErase, which pass the
// update region.
HDC MakeDC(HWND hwnd, bool clientOnly, const RectRegion* limit)
{
    TSurfaces& s = Surfaces();
    HWND top = GetAncestor(hwnd, GA_ROOT);
    TWindow* t = Find(top);
    HDC dc = nullptr;
    RECT box{};
    if (!t || !IsTopLevel(*t)) {
        // Message-only windows and the screen: a DC that draws nowhere.
        HRGN none = CreateRectRgn(0, 0, 0, 0);
        dc = CreateDCForSurface(Nowhere(), POINT{0, 0}, none);
        DeleteObject(none);
    } else {
        POINT origin;
        RectRegion area = VisibleArea(hwnd, clientOnly, &origin);
        if (limit) {
            RectRegion l = *limit;
            // Shifted on a copy, because the caller goes on using its region in client
            // coordinates.
            l.Offset(origin.x, origin.y);
            area = area.Intersect(l);
        }
        // Only the bounding box is kept, so the presenter may be told of more pixels than the clip
        // lets through.
        box = area.Box();
        HRGN clip = CreateRgnFromRegion(area);
        dc = CreateDCForSurface(SurfaceOf(top), origin, clip);
        DeleteObject(clip);
    }
    s.OpenDCs[dc] = TSurfaces::TOpenDC{hwnd, box};
    return dc;
}

void FillWithBrush(HDC dc, HWND hwnd, HBRUSH brush)
{
    RECT c;
    GetClientRect(hwnd, &c);
    // Class brushes may name a system colour as its index + 1.
    auto v = reinterpret_cast<uintptr_t>(brush);
    // A value of 6, for instance, becomes the brush of system colour 5. Zero and values above
    // SYS_COLOR_COUNT pass through as they are.
    if (v > 0 && v <= static_cast<uintptr_t>(SYS_COLOR_COUNT)) brush = GetSysColorBrush(static_cast<int>(v - 1));
    FillRect(dc, &c, brush);
}

void PaintFrame(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w) return;
    RECT inset = DefaultNcInset(w->Style, w->ExStyle);
    // A style without any frame leaves nothing to draw, so no DC is made and the presenter hears
    // nothing.
    if (inset == RECT{}) return;
    HDC dc = GetWindowDC(hwnd);
    RECT r{0, 0, w->Rect.Width(), w->Rect.Height()};
    RECT client = ClientInWindow(*w);
    // The frame in the face colour with a dark outline, the caption in the
    // caption colours of the window's activation state.
    HRGN frame = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    HRGN inner = CreateRectRgn(client.left, client.top, client.right, client.bottom);
    // Leaves the ring between window and client area. The window DC also covers the client area,
    // so filling the whole rectangle would wipe out what was painted there.
    CombineRgn(frame, frame, inner, RGN_DIFF);
    FillRgn(dc, frame, GetSysColorBrush(COLOR_BTNFACE));
    DeleteObject(frame);
    DeleteObject(inner);
    if (w->Style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    if (w->ExStyle & WS_EX_CLIENTEDGE) {
        // The sunken edge lies two pixels outside the client area: a client starting at (5, 30)
        // gets an edge starting at (3, 28), with the second, darker line at (4, 29).
        RECT e{client.left - 2, client.top - 2, client.right + 2, client.bottom + 2};
        if (w->Style & WS_VSCROLL) {
            const RECT bar = ScrollBarInWindow(*w, SB_VERT);
            // The edge encloses the bar too. Taking the minimum and maximum serves a bar on either
            // side of the client area.
            e.left = std::min(e.left, bar.left - 2);
            e.right = std::max(e.right, bar.right + 2);
        }
        if (w->Style & WS_HSCROLL) e.bottom += GetSystemMetrics(SM_CYHSCROLL);
        FrameRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&e, -1, -1);
        FrameRect(dc, &e, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. A test for non-zero would give a
    // caption to a window with a plain border.
    if ((w->Style & WS_CAPTION) == WS_CAPTION) {
        int f = inset.left;
        RECT cap{f, f, r.right - f, client.top - 1};
        bool active = GetActiveWindow() == hwnd;
        FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        NONCLIENTMETRICS ncm;
        SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
        HFONT font = CreateFontIndirect((w->ExStyle & WS_EX_TOOLWINDOW) ? &ncm.lfSmCaptionFont : &ncm.lfCaptionFont);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT text{cap.left + 4, cap.top, cap.right - 2, cap.bottom};
        DrawText(dc, w->Text, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The font must leave the DC before it is deleted, as GDI does not allow deleting a
        // selected object.
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    // Comes after the frame fill, which covers the strips where the bars lie.
    PaintScrollBars(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

}  // namespace

// Answers, in client coordinates, the pixels that a scroll may read and write. ScrollWindowEx
// intersects both the source and the landing place with it and has the rest repainted.
RectRegion ClientPixelsShown(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    TWindow* top = Find(GetAncestor(hwnd, GA_ROOT));
    // Message-only windows have no pixels anywhere.
    if (!w || !top || !IsTopLevel(*top)) return RectRegion();
    POINT origin;
    RectRegion area = VisibleArea(hwnd, true, &origin);
    // Children keep their own pixels whatever the window's clipping style.
    for (HWND c : w->Children) {
        TWindow* cw = Find(c);
        if (cw && (cw->Style & WS_VISIBLE))
            area = area.Subtract(WindowShape(*cw, POINT{origin.x + cw->Rect.left, origin.y + cw->Rect.top}));
    }
    // VisibleArea worked in surface coordinates; this undoes the shift by the client origin.
    area.Offset(-origin.x, -origin.y);
    return area;
}

// The region names where pixels land, in client coordinates; each comes from (x - dx, y - dy).
// Working out which pixels may move, and invalidating the rest, is left to the caller.
void MoveClientPixels(HWND hwnd, const RectRegion& dest, int dx, int dy)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    cairo_surface_t* surface = SurfaceOf(top);
    if (!surface || dest.Empty()) return;
    const POINT c = ClientOrigin(hwnd), t = WindowOrigin(top);
    const RECT bounds{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
    // Pixels that lie on the surface and whose source lies on it too.
    RectRegion target = dest;
    target.Offset(c.x - t.x, c.y - t.y);
    // On a surface 100 rows high with dy = 10, the shifted bounds cover rows 10 to 109, which
    // leaves 10 to 99 as targets. Their sources are rows 0 to 89, so neither reads nor writes
    // leave the buffer.
    target = target.Intersect(bounds).Intersect(Shifted(bounds, dx, dy));
    if (target.Empty()) return;
    // Cairo requires a flush before its pixels are accessed directly, and the mark_dirty below
    // once they have been changed.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const RECT box = target.Box();
    const std::vector<RECT>& rects = target.Rects();
    auto at = [&](int x, int y) { return data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4; };
    // Rows are moved in place, in the order that reads each source row
    // before anything is written into it: from the bottom up when the
    // pixels move down. A sideways move reads and writes the same row, so
    // that row's sources go through a copy of their own first. A scroll of
    // a whole window is one pass over its pixels, with nothing allocated.
    std::vector<uint32_t> row;
    // One rectangle per row needs no copy, because memmove copes with its overlap. With several,
    // writing the first could destroy the source of the next.
    if (dy == 0 && rects.size() > 1) row.resize(static_cast<size_t>(box.Width()));
    auto moveRow = [&](int y) {
        // Points at the source of the box's left column, so each rectangle finds its pixels at its
        // distance from that column, in the surface and in the copy alike.
        const unsigned char* from = at(box.left - dx, y - dy);
        if (!row.empty()) {
            std::memcpy(row.data(), from, row.size() * 4);
            from = reinterpret_cast<const unsigned char*>(row.data());
        }
        for (const RECT& r : rects)
            if (y >= r.top && y < r.bottom)
                std::memmove(at(r.left, y), from + static_cast<ptrdiff_t>(r.left - box.left) * 4,
                             static_cast<size_t>(r.right - r.left) * 4);
    };
    // With dy = 3, row 9 is filled from row 6 before row 6 is itself overwritten from row 3.
    if (dy > 0)
        for (int y = box.bottom - 1; y >= box.top; --y) moveRow(y);
    else
        for (int y = box.top; y < box.bottom; ++y) moveRow(y);
    cairo_surface_mark_dirty(surface);
    if (TPresenter* p = Surfaces().Presenter) p->PixelsChanged(top, box);
}

void NotifyWindowChanged(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    // Changes to child windows are not passed on. A handle that Find does not know still is, so
    // the presenter can hear of a window that is gone.
    if (w && !IsTopLevel(*w)) return;
    if (TPresenter* p = Surfaces().Presenter) p->WindowChanged(hwnd);
}

// Frees the surface and the region the window owns. The presenter is told last, when
// GetWindowSurface already answers null for the window.
void ForgetWindowSurface(HWND hwnd)
{
    TSurfaces& s = Surfaces();
    auto it = s.ByWindow.find(hwnd);
    if (it != s.ByWindow.end()) {
        cairo_surface_destroy(it->second);
        s.ByWindow.erase(it);
    }
    if (TWindow* w = Find(hwnd)) {
        if (w->Region) DeleteObject(w->Region);
        w->Region = nullptr;
        if (IsTopLevel(*w) && s.Presenter) s.Presenter->WindowChanged(hwnd);
    }
}

void GetUpdateRectErase(HWND hwnd)
{
    TWindow* w = Find(hwnd);
    if (!w || !w->Erase) return;
    // Cleared before the message goes out, so that a handler asking for the update rectangle with
    // erase does not send it again. The update region itself stays, and WM_PAINT is still due.
    w->Erase = false;
    RectRegion area = w->Update;
    HDC dc = MakeDC(hwnd, true, &area);
    SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
}

LRESULT DefPaintMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM, bool* handled)
{
    *handled = true;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even without drawing anything this pair does the work: BeginPaint sends the owed frame
        // and background messages and empties the update region.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = GetClassBackground(hwnd);
        // Answering 0 makes BeginPaint set fErase, which tells the painter that the background is
        // still to be erased.
        if (!brush || !wParam) return 0;
        FillWithBrush(reinterpret_cast<HDC>(wParam), hwnd, brush);
        return 1;
    }
    case WM_NCPAINT:
        PaintFrame(hwnd);
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

}  // namespace winimpl

using namespace winimpl;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    TWindow* w = Find(hwnd);
    if (!w || !ps) return nullptr;
    if (w->NcPaint) {
        // Cleared before sending, so a frame change made by the handler sets the flag anew instead
        // of being lost.
        w->NcPaint = false;
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
        // The handler may have destroyed the window, so the earlier pointer must not be used
        // again.
        if (!(w = Find(hwnd))) return nullptr;
    }
    RectRegion area = w->Update;
    bool erase = w->Erase;
    // Emptied before the erase message and the painting, so whatever is invalidated meanwhile
    // collects in a fresh region. The copy in area serves for the clip and for rcPaint.
    w->Update = RectRegion();
    w->Erase = false;
    w->InPaint = true;
    // AfterValidateByDispatch reads this: if NcPaint has been set again since, it keeps the update
    // region instead of clearing it.
    w->PaintBegun = true;
    HDC dc = MakeDC(hwnd, true, &area);
    ps->hdc = dc;
    ps->rcPaint = area.Box();
    ps->fErase = false;
    if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    return dc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (TWindow* w = Find(hwnd)) w->InPaint = false;
    // After a BeginPaint that failed, hdc still has its initial null, and there is nothing to
    // release.
    if (!ps || !ps->hdc) return false;
    ReleaseDC(hwnd, ps->hdc);
    return true;
}

HDC GetDC(HWND hwnd) { return MakeDC(hwnd, true, nullptr); }

namespace gdi {

// Repeats a drawing meant for the screen on each visible top-level window, since the screen DC
// itself draws nowhere. Answers false for any other DC, without calling draw.
bool DrawOnScreenWindows(HDC dc, const std::function<void(HDC windowDC, POINT origin)>& draw)
{
    TSurfaces& s = Surfaces();
    auto it = s.OpenDCs.find(dc);
    if (it == s.OpenDCs.end() || it->second.Window) return false;
    for (HWND top : GetChildWindows(nullptr)) {
        if (!IsWindowVisible(top)) continue;
        RECT wr;
        GetWindowRect(top, &wr);
        HDC w = GetWindowDC(top);
        // The origin is the window's place on the screen: in a window at (100, 50), the screen
        // point (120, 60) lies at (20, 10).
        draw(w, POINT{wr.left, wr.top});
        ReleaseDC(top, w);
    }
    return true;
}

}  // namespace gdi
HDC GetWindowDC(HWND hwnd) { return MakeDC(hwnd, false, nullptr); }

HWND WindowFromDC(HDC dc)
{
    TSurfaces& s = Surfaces();
    auto it = s.OpenDCs.find(dc);
    // Null stands both for a DC that is not in the table and for one on the screen.
    return it == s.OpenDCs.end() ? nullptr : it->second.Window;
}

// The window argument is ignored, as the table knows the owner. A DC that is not in the table,
// such as one already released, is left alone and answers 0.
int ReleaseDC(HWND, HDC dc)
{
    TSurfaces& s = Surfaces();
    auto it = s.OpenDCs.find(dc);
    if (it == s.OpenDCs.end()) return 0;
    // Owner and area are copied out first, because erasing the entry invalidates the iterator. The
    // surface is likewise fetched before the DC is deleted.
    HWND owner = it->second.Window;
    RECT area = it->second.Area;
    s.OpenDCs.erase(it);
    cairo_surface_t* surface = GetDCSurface(dc);
    DeleteDC(dc);
    if (s.Presenter && surface != s.Nowhere && !RectEmpty(area)) s.Presenter->PixelsChanged(GetAncestor(owner, GA_ROOT), area);
    return 1;
}

int SetWindowRgn(HWND hwnd, HRGN rgn, bool redraw)
{
    TWindow* w = Find(hwnd);
    // On this failure the region is not taken over and stays with the caller.
    if (!w || IsRoot(hwnd)) return 0;
    HRGN old = w->Region;
    w->Region = rgn;
    if (old) DeleteObject(old);
    // A presenter that shapes real windows takes the new outline.
    if (IsTopLevel(*w) && IsWindowVisible(hwnd)) NotifyWindowChanged(hwnd);
    if (redraw && IsWindowVisible(hwnd)) {
        InvalidateWhole(hwnd, true, true);
        // A smaller outline uncovers parts of the parent, which must paint there. The window's
        // rectangle is already in the parent's client coordinates.
        if (!IsTopLevel(*w)) {
            RECT r = w->Rect;
            RedrawWindow(w->Parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn)
{
    TWindow* w = Find(hwnd);
    if (!w || !w->Region || !RegionOf(rgn)) return RGN_ERROR;
    return CombineRgn(rgn, w->Region, nullptr, RGN_COPY);
}

// ---- presenters -------------------------------------------------------------------

cairo_surface_t* GetWindowSurface(HWND topLevel)
{
    // Only looks the surface up. Unlike SurfaceOf it makes none, so the answer is null until
    // something has first needed the window's pixels.
    auto& m = Surfaces().ByWindow;
    auto it = m.find(topLevel);
    return it == m.end() ? nullptr : it->second;
}

COLORREF GetScreenPixel(HWND hwnd, int x, int y)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    cairo_surface_t* s = GetWindowSurface(top);
    if (!s) return CLR_INVALID;
    POINT c = ClientOrigin(hwnd), t = WindowOrigin(top);
    // With the client origin at (110, 80) on the screen and the root at (100, 50), client point
    // (5, 5) is surface pixel (15, 35).
    int sx = x + c.x - t.x, sy = y + c.y - t.y;
    if (sx < 0 || sy < 0 || sx >= cairo_image_surface_get_width(s) || sy >= cairo_image_surface_get_height(s))
        return CLR_INVALID;
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + sy * cairo_image_surface_get_stride(s);
    uint32_t px = reinterpret_cast<const uint32_t*>(row)[sx];
    // An RGB24 pixel holds red in bits 16 to 23 and blue in the lowest byte, while a COLORREF has
    // them the other way round: 0x112233 gives red 0x11 and blue 0x33.
    return RGB(static_cast<BYTE>(px >> 16), static_cast<BYTE>(px >> 8), static_cast<BYTE>(px));
}

COLORREF GetDesktopPixel(int x, int y)
{
    // The first window in the list that contains the point decides the answer; those after it are
    // not looked at.
    for (HWND top : GetChildWindows(nullptr)) {
        TWindow* w = Find(top);
        if (!w || !(w->Style & WS_VISIBLE) || w->Minimized) continue;
        POINT o = WindowOrigin(top);
        const int wx = x - o.x, wy = y - o.y;
        if (wx < 0 || wy < 0 || wx >= w->Rect.Width() || wy >= w->Rect.Height()) continue;
        // A point cut out by the region falls through to the next window.
        if (w->Region && !PtInRegion(w->Region, wx, wy)) continue;
        // Makes the surface if need be, so a window that has not painted yet answers the window
        // colour here, where GetScreenPixel answers CLR_INVALID.
        cairo_surface_t* s = SurfaceOf(top);
        if (!s || wx >= cairo_image_surface_get_width(s) || wy >= cairo_image_surface_get_height(s))
            return CLR_INVALID;
        cairo_surface_flush(s);
        const unsigned char* row = cairo_image_surface_get_data(s) + wy * cairo_image_surface_get_stride(s);
        uint32_t px = reinterpret_cast<const uint32_t*>(row)[wx];
        return RGB(static_cast<BYTE>(px >> 16), static_cast<BYTE>(px >> 8), static_cast<BYTE>(px));
    }
    return CLR_INVALID;
}

bool SaveWindowToPng(HWND topLevel, const String& fileName)
{
    cairo_surface_t* s = GetWindowSurface(topLevel);
    // False as well for a window that has no surface yet.
    return s && cairo_surface_write_to_png(s, fileName.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Only the pointer is kept, so the presenter must outlive its use here. Null detaches it, and each
// call to it tests for that first.
void SetPresenter(TPresenter* presenter) { Surfaces().Presenter = presenter; }
TPresenter* GetPresenter() { return Surfaces().Presenter; }
